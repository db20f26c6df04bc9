#pragma once

#include "common/program_state.h"
#include "settings/settings_records.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class UpDown;

namespace Ui
{
class TOkRightDlg2;
}

// The settings dialog: the question count and the four mark intervals, the time-limit
// group, and the one-second timer that drives the test countdown.
class TOkRightDlg2 : public QDialog
{
    Q_OBJECT

public:
    explicit TOkRightDlg2(ProgramState& program, QWidget* parent = nullptr);
    ~TOkRightDlg2() override;

    // Fills the dialog for an opening from the main window: the bank's size, the previous
    // settings and the stored time limit. Failures throw.
    void openFromMainWindow(qint64 bankSize);
    // Shows the dialog with the notice that there is nothing to test with.
    void showNoDataNotice();

    // The one-second timer of the test countdown.
    void startCountdownTimer();
    void stopCountdownTimer();

    // The time limit as the dialog holds it: the stored record with the switches the
    // teacher changed since, applied or not. The test run counts down by it.
    const vremya& timeLimit() const { return timeLimit_; }
    // The settings last read or saved here.
    const nastroika& settings() const { return settings_; }

    // Reads "timdat.dat" again and, where it says the limit is on, sets the
    // time-limit controls from it (opening from the main window). Failures throw.
    void restoreTimeLimitFromFile();
    // Sets the time-limit controls from the held record when its limit is on; otherwise leaves
    // them as they are: the boxes are only ever ticked from the record, never cleared.
    void showTimeLimitRecord();

protected:
    void showEvent(QShowEvent* event) override;

Q_SIGNALS:
    // The time limit was switched off: the test window empties its time-up notice.
    void timeLimitSwitchedOff();
    // A second of the countdown has passed.
    void countdownTick();
    // The settings were refused; the notice says why.
    void settingsRefused();

private:
    void FormCreate();
    void FormActivate();
    void OKBtnClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void Button1Click(); // "Применить"
    void Button2Click(); // "Выход"

    void applyTimeLimitRecord(bool editShowsSpinner);

    std::unique_ptr<Ui::TOkRightDlg2> ui;
    ProgramState& program_;
    nastroika settings_;
    vremya timeLimit_;

    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QLabel* Image1;
    QLabel* Label4;
    QLineEdit* Edit2;
    QLabel* Label5;
    QLabel* Label13;
    QLabel* Label6;
    QLineEdit* Edit3;
    QLabel* Label10;
    QLabel* Label7;
    QLineEdit* Edit4;
    QLabel* Label11;
    QLabel* Label8;
    QLineEdit* Edit5;
    QLabel* Label12;
    QLabel* Label9;
    QLineEdit* Edit6;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    QGroupBox* GroupBox1;
    QLabel* Label3;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QLineEdit* Edit1;
    UpDown* UpDown1;
    QLabel* Label2;
    QPushButton* Button1;
    QPushButton* Button2;

    QTimer* Timer1;
};
