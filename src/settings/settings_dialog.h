#pragma once

#include "settings/settings_records.h"
#include "settings/time_limit.h"

#include <QDialog>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UpDown;

namespace Ui
{
class TOkRightDlg2;
}

// What the program's start-up reads for the settings dialog, before the dialog is made: the
// clock picture and, once the picture is read, the stored time limit. Each read that fails
// has shown its box and gives nothing.
struct SettingsDialogFiles {
    std::optional<QImage> clock;
    bool timeLimitRead = false;
};

// Reads the dialog's files as its creation did: the time limit read becomes the one in force.
SettingsDialogFiles readSettingsDialogFiles(TimeLimit& limit);

// The settings dialog: the question count and the four mark intervals, and the time-limit
// group, which edits the time limit in force.
class TOkRightDlg2 : public QDialog
{
    Q_OBJECT

public:
    // The dialog shows `files` as read by the start-up; `limit` outlives it.
    TOkRightDlg2(TimeLimit& limit, const SettingsDialogFiles& files, QWidget* parent = nullptr);
    ~TOkRightDlg2() override;

    // Fills the dialog for an opening from the main window: the bank's size, the previous
    // settings and the stored time limit. Failures throw.
    void openFromMainWindow(qint64 bankSize);
    // How "OK" learns the size of the bank, which it counts again to check the question
    // count against; it throws when the bank cannot be read.
    void setBankCounter(std::function<qint64()> count) { countBank_ = std::move(count); }
    // Shows the dialog with the notice that there is nothing to test with.
    void showNoDataNotice();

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
    // The settings were refused; the notice says why.
    void settingsRefused();

private:
    void FormCreate(const SettingsDialogFiles& files);
    void FormActivate();
    void OKBtnClick();
    void CheckBox1Click();
    void CheckBox2Click();
    void Button1Click(); // "Применить"
    void Button2Click(); // "Выход"

    void applyTimeLimitRecord(bool editShowsSpinner);

    std::unique_ptr<Ui::TOkRightDlg2> ui;
    TimeLimit& limit_;
    nastroika settings_;
    std::function<qint64()> countBank_ = [] { return qint64(0); };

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
};
