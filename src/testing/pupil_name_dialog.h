#pragma once

#include "common/program_state.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
struct TestRunState;

namespace Ui
{
class TOKRightDlg;
}

// Asks for the pupil's surname and name at the start of a test run.
class TOKRightDlg : public QDialog
{
    Q_OBJECT

public:
    // The name goes into `run`'s journal entry; the run outlives the dialog.
    explicit TOKRightDlg(TestRunState& run, ProgramState& program, QWidget* parent = nullptr);
    ~TOKRightDlg() override;

    // Where the dialog finds the minutes of the time limit in force (none: no countdown).
    void setTimeLimitMinutes(std::function<qint32()> minutes)
    {
        timeLimitMinutes_ = std::move(minutes);
    }

Q_SIGNALS:
    // The run is timed: the one-second timer starts and the clock shows.
    void countdownStarted();
    // The run has no time limit: no timer runs and no clock shows.
    void untimedRunStarted();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    // Keeps the name and the date for the journal and starts the countdown.
    void OKBtnClick();

    std::unique_ptr<Ui::TOKRightDlg> ui;
    TestRunState& run_;
    ProgramState& program_;
    std::function<qint32()> timeLimitMinutes_ = [] { return 0; };
    QLabel* Label1;
    QLineEdit* Edit1;
    QPushButton* OKBtn;
};
