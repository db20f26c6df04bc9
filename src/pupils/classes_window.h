#pragma once

#include "pupils/class_lists.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui
{
class ClassesWindow;
}

// "Классы": the teacher's classes and their pupils. Names are typed into the field under
// each list: "Добавить" adds the typed name, "Переименовать" gives it to the selected entry.
// "Импорт списка…" adds the pupils of a file to the selected class; the current class is the
// one now testing. Every change is stored at once, whole.
class TFormKlassy : public QDialog
{
    Q_OBJECT

public:
    explicit TFormKlassy(QWidget* parent = nullptr);
    ~TFormKlassy() override;

    // Reads the lists and shows the window. Lists that cannot be read are reported, and the
    // window is not shown: nothing is ever written over them.
    void openClasses();
    // Reads the lists again, keeping the selection: another window changed them.
    void reload();

    QString selectedClass() const;

Q_SIGNALS:
    // "Ведомость…" of the selected class.
    void markSheetRequested(const QString& className);
    void currentClassChanged(const QString& className);

private:
    void AddClassBtnClick();
    void RenameClassBtnClick();
    void DeleteClassBtnClick();
    void AddPupilBtnClick();
    void RenamePupilBtnClick();
    void DeletePupilBtnClick();
    void ImportBtnClick();
    void MarkSheetBtnClick();
    void CurrentClassBoxChanged();

    // Stores a change of the lists and shows them, with `select` the class selected after it.
    void change(const std::function<void(ClassLists&)>& edit, const QString& select);
    void showLists(const QString& select);
    void showPupils();
    QString selectedPupil() const;
    QString requireSelectedClass() const;

    std::unique_ptr<Ui::ClassesWindow> ui;
    ClassLists lists_;
    bool filling_ = false;
};
