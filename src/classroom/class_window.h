#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

class ClassClock;
class ClassServer;
class ClassSession;

namespace Ui
{
class ClassWindow;
}

// The teacher's window of a class in the browser: where the pupils go (the address and its
// QR code), the class code, every pupil's progress and mark, and "Завершить". The class
// goes on while the window is hidden; it ends with "Завершить" or with the window's owner.
class ClassWindow : public QWidget
{
    Q_OBJECT

public:
    // `clock` outlives the window.
    explicit ClassWindow(ClassClock& clock, QWidget* parent = nullptr);
    ~ClassWindow() override;

    // Shows the window, brought to the front.
    void open();
    // The pupils' pages are being served: during the class, and after "Завершить" until the
    // window is closed or a new class starts, so that pupils still see their results.
    bool serving() const { return server_ != nullptr; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void StartButtonClick();
    void EndButtonClick();
    void RetakeClick();
    // "Разрешить пересдачу" applies to the selected pupil once that pupil has finished.
    void updateRetake();
    void showPupils();
    void showClass(const QStringList& addresses);

    std::unique_ptr<Ui::ClassWindow> ui;
    std::unique_ptr<ClassSession> session_;
    std::unique_ptr<ClassServer> server_;
    QTimer refresh_;
};
