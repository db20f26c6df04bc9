#pragma once

#include "pupils/class_lists.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class TestSession;

namespace Ui
{
class TOKRightDlg;
}

// Asks for the pupil's surname and name at the start of a test run.
class TOKRightDlg : public QDialog
{
    Q_OBJECT

public:
    // The name goes to `session`, which outlives the dialog.
    explicit TOKRightDlg(TestSession& session, QWidget* parent = nullptr);
    ~TOKRightDlg() override;

    // The class now testing: its names are offered as the pupil types, and a name not in it
    // is questioned once. Nothing, or a class without pupils, leaves the name free.
    void useClassList(std::optional<SchoolClass> schoolClass);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    // Gives the name to the session, which keeps it with the date and starts the countdown.
    void OKBtnClick();
    // False when the pupil chose to correct a name the class list does not have.
    bool nameAccepted(QString& name);

    std::unique_ptr<Ui::TOKRightDlg> ui;
    TestSession& session_;
    std::optional<SchoolClass> class_;
    // The pupil chose to fix the name typed: the dialog stays up.
    bool nameToBeFixed_ = false;
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
};
