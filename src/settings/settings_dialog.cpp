/*
 * Runs the settings dialog. It shows the start-up reads, fills the memo and labels on each
 * opening, and on OK normalises and saves the five fields. Its time-limit group edits the shared
 * TimeLimit record. The check boxes change limit_.record in memory at once, and only Button1
 * writes it to the file. OK reports a refused record through settingsRefused instead of saving it.
 */
#include "settings/settings_dialog.h"
#include "ui_settings_dialog.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/picture_file.h"
#include "common/up_down.h"
#include "common/widgets.h"
#include "settings/normalize.h"
#include "settings/settings_records.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>

// The clock is loaded first. A throw there skips the time-limit read, so timeLimitRead stays false
// and limit keeps its old record.
SettingsDialogFiles readSettingsDialogFiles(TimeLimit& limit)
{
    SettingsDialogFiles files;
    guarded([&] {
        files.clock = loadPicture(Files::ClockPicture);
        limit.record = readTimeLimitRecord();
        files.timeLimitRead = true;
    });
    return files;
}

TOkRightDlg2::TOkRightDlg2(TimeLimit& limit, const SettingsDialogFiles& files, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOkRightDlg2>()), limit_(limit)
{
    ui->setupUi(this);
    designDialog(this, objectName(), windowTitle(), width(), height());
    applyDesignedFonts(this);

    Label1 = ui->Label1;
    Memo1 = ui->Memo1;
    Image1 = ui->Image1;
    Label4 = ui->Label4;
    Edit2 = ui->Edit2;
    Label5 = ui->Label5;
    Label13 = ui->Label13;
    Label6 = ui->Label6;
    Edit3 = ui->Edit3;
    Label10 = ui->Label10;
    Label7 = ui->Label7;
    Edit4 = ui->Edit4;
    Label11 = ui->Label11;
    Label8 = ui->Label8;
    Edit5 = ui->Edit5;
    Label12 = ui->Label12;
    Label9 = ui->Label9;
    Edit6 = ui->Edit6;
    OKBtn = ui->OKBtn;
    CancelBtn = ui->CancelBtn;
    GroupBox1 = ui->GroupBox1;
    Label3 = ui->Label3;
    CheckBox1 = ui->CheckBox1;
    CheckBox2 = ui->CheckBox2;
    Edit1 = ui->Edit1;
    UpDown1 = ui->UpDown1;
    Label2 = ui->Label2;
    Button1 = ui->Button1;
    Button2 = ui->Button2;

    // The captions size their labels, as in the design.
    for (QLabel* label : findChildren<QLabel*>())
        if (label != Image1)
            label->adjustSize();
    // The examples sit just above their fields; keep the fields on top where they touch.
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->raise();
    // The spinner drives Edit1, spans 0 to 100 and starts at 1 until a stored limit replaces that.
    UpDown1->setBuddy(Edit1);
    UpDown1->setRange(0, 100);
    UpDown1->setPosition(1);

    // accept follows whether the settings were saved or refused, because a refusal only emits a
    // signal.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The boxes' handlers run on every change of state, also when the program sets it.
    connect(CheckBox1, &QCheckBox::toggled, this, &TOkRightDlg2::CheckBox1Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TOkRightDlg2::CheckBox2Click);
    connect(Button1, &QPushButton::clicked, this, &TOkRightDlg2::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TOkRightDlg2::Button2Click);

    // FormCreate comes after the connects, so ticking the boxes from the record runs their
    // handlers and updates limit_.record.
    FormCreate(files);
}

TOkRightDlg2::~TOkRightDlg2() = default;

void TOkRightDlg2::FormCreate(const SettingsDialogFiles& files)
{
    // A clock that failed to load leaves the image empty.
    if (files.clock)
        Image1->setPixmap(QPixmap::fromImage(*files.clock));
    // The limit the start-up read is in force already; the boxes show it now.
    if (files.timeLimitRead)
        applyTimeLimitRecord(true);
}

void TOkRightDlg2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TOkRightDlg2::FormActivate()
{
    // Runs on every showing, so typing always starts at the question count.
    Edit2->setFocus();
}

void TOkRightDlg2::restoreTimeLimitFromFile()
{
    // The file's record replaces the one in memory, and switches changed since the last apply are
    // lost.
    limit_.record = readTimeLimitRecord();
    showTimeLimitRecord();
}

void TOkRightDlg2::showTimeLimitRecord()
{
    applyTimeLimitRecord(false);
}

void TOkRightDlg2::applyTimeLimitRecord(bool editShowsSpinner)
{
    if (!limit_.record.limitOn)
        return;
    // Keep the record: ticking the box changes the copy in memory.
    const vremya record = limit_.record;
    CheckBox1->setChecked(true);
    // The spinner's position is a 16-bit number; it keeps it within its range itself.
    UpDown1->setPosition(static_cast<qint16>(record.minutes & 0xFFFF));
    // At start-up Edit1 shows the spinner's position, kept within its range. On reopening it shows
    // the stored minutes as they are, for example 150.
    Edit1->setText(QString::number(editShowsSpinner ? UpDown1->position() : record.minutes));
    // Ticking runs CheckBox2Click, and with box 1 already ticked that sets showClock.
    if (record.showClock)
        CheckBox2->setChecked(true);
}

void TOkRightDlg2::OKBtnClick()
{
    guarded([this] {
        // Without setBankCounter the bank counts 0. Any count above 0 then becomes "0", so every
        // record is refused.
        const qint64 bankSize = countBank_();
        const QString ranges[4] = {Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
        // Refused or not, settings_ holds the normalised texts afterwards.
        if (normalizeSettings(settings_, Edit2->text(), ranges, bankSize))
            writeSettingsRecord(settings_);
        else
            Q_EMIT settingsRefused();
    });
}

void TOkRightDlg2::CheckBox1Click()
{
    if (CheckBox1->isChecked()) {
        CheckBox2->setEnabled(true);
        Edit1->setEnabled(true);
        UpDown1->setEnabled(true);
        Label3->setEnabled(true);
        limit_.record.limitSwitch = 1;
        limit_.record.limitOn = 1;
        // showClock is set only when box 2 is already ticked. It is not cleared here, because
        // CheckBox2Click keeps it in step.
        if (CheckBox2->isChecked())
            limit_.record.showClock = 1;
    } else {
        // Unticking box 2 first runs CheckBox2Click, which already zeroes showClock.
        CheckBox2->setChecked(false);
        CheckBox2->setEnabled(false);
        Edit1->setEnabled(false);
        UpDown1->setEnabled(false);
        // Only the text is reset. The spinner's position and the record's minutes keep their
        // values.
        Edit1->setText(QStringLiteral("0"));
        limit_.record.limitSwitch = 0;
        limit_.record.limitOn = 0;
        Label3->setEnabled(false);
        limit_.record.showClock = 0;
        Q_EMIT timeLimitSwitchedOff();
    }
}

void TOkRightDlg2::CheckBox2Click()
{
    // The clock is shown only while both boxes are ticked.
    limit_.record.showClock = CheckBox1->isChecked() && CheckBox2->isChecked() ? 1 : 0;
}

void TOkRightDlg2::Button1Click()
{
    guarded([this] {
        // The minutes come from the spinner, not from Edit1's text. The whole record, switches
        // included, replaces the file.
        limit_.record.minutes = UpDown1->position();
        writeTimeLimitRecord(limit_.record);
    });
}

// Does what Panel11Click does, but keeps the record in the dialog's own settings_.
void TOkRightDlg2::openFromMainWindow(qint64 bankSize)
{
    Label1->setText(QStringLiteral("Всего вопросов - ") + QString::number(bankSize));
    Label1->adjustSize();

    Memo1->clear();
    const bool stored = countSettingsRecords() > 0;
    if (stored)
        settings_ = readSettingsRecord();
    // Set as a whole: appending to an empty memo would swallow the leading empty line.
    Memo1->setPlainText(previousSettingsLines(settings_).join(u'\n'));

    restoreTimeLimitFromFile();
    // The no-data line follows the restored time limit, so a throw in that read leaves it out.
    if (!stored)
        Memo1->appendPlainText(NoSettingsLine);
}

void TOkRightDlg2::showNoDataNotice()
{
    Memo1->clear();
    // These lines replace the memo, so the previous settings are not shown alongside them.
    for (const char16_t* line : {u"Возможно у вас нет ", u"вопросов для тестирования.",
                                 u"Или нет данных", u"для контроля."})
        Memo1->appendPlainText(QString::fromUtf16(line));
    showModal(*this);
}

void TOkRightDlg2::Button2Click()
{
    // "Выход" closes like Cancel and does not save the time limit.
    reject();
}
