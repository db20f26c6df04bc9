#include "settings/settings_dialog.h"
#include "ui_settings_dialog.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/picture_file.h"
#include "common/program_state.h"
#include "common/up_down.h"
#include "common/widgets.h"
#include "content/bank_files.h"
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
#include <QTimer>

TOkRightDlg2::TOkRightDlg2(ProgramState& program, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOkRightDlg2>()), program_(program)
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
    UpDown1->setBuddy(Edit1);
    UpDown1->setRange(0, 100);
    UpDown1->setPosition(1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TOkRightDlg2::countdownTick);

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

    guarded([this] { FormCreate(); });
}

TOkRightDlg2::~TOkRightDlg2() = default;

void TOkRightDlg2::FormCreate()
{
    Image1->setPixmap(QPixmap::fromImage(loadPicture(Files::ClockPicture)));

    timeLimit_ = readTimeLimitRecord();
    applyTimeLimitRecord(true);
}

void TOkRightDlg2::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TOkRightDlg2::FormActivate()
{
    Edit2->setFocus();
}

void TOkRightDlg2::restoreTimeLimitFromFile()
{
    timeLimit_ = readTimeLimitRecord();
    showTimeLimitRecord();
}

void TOkRightDlg2::showTimeLimitRecord()
{
    applyTimeLimitRecord(false);
}

void TOkRightDlg2::applyTimeLimitRecord(bool editShowsSpinner)
{
    if (!timeLimit_.limitOn)
        return;
    // Keep the record: ticking the box changes the copy in memory.
    const vremya record = timeLimit_;
    CheckBox1->setChecked(true);
    // The spinner's position is a 16-bit number; it keeps it within its range itself.
    UpDown1->setPosition(static_cast<qint16>(record.minutes & 0xFFFF));
    Edit1->setText(QString::number(editShowsSpinner ? UpDown1->position() : record.minutes));
    program_.MinutesLeft = record.minutes;
    program_.SecondsLeft = 1;
    if (record.showClock)
        CheckBox2->setChecked(true);
}

void TOkRightDlg2::OKBtnClick()
{
    guarded([this] {
        const qint64 bankSize = countBankQuestions(Files::Bank);
        const QString ranges[4] = {Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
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
        timeLimit_.limitSwitch = 1;
        timeLimit_.limitOn = 1;
        program_.MinutesLeft = timeLimit_.minutes;
        program_.SecondsLeft = 1;
        if (CheckBox2->isChecked())
            timeLimit_.showClock = 1;
    } else {
        CheckBox2->setChecked(false);
        CheckBox2->setEnabled(false);
        Edit1->setEnabled(false);
        UpDown1->setEnabled(false);
        Edit1->setText(QStringLiteral("0"));
        timeLimit_.limitSwitch = 0;
        timeLimit_.limitOn = 0;
        Label3->setEnabled(false);
        program_.MinutesLeft = 0;
        timeLimit_.showClock = 0;
        Q_EMIT timeLimitSwitchedOff();
    }
}

void TOkRightDlg2::CheckBox2Click()
{
    timeLimit_.showClock = CheckBox1->isChecked() && CheckBox2->isChecked() ? 1 : 0;
}

void TOkRightDlg2::Button1Click()
{
    guarded([this] {
        timeLimit_.minutes = UpDown1->position();
        writeTimeLimitRecord(timeLimit_);
    });
}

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
    if (!stored)
        Memo1->appendPlainText(NoSettingsLine);
}

void TOkRightDlg2::showNoDataNotice()
{
    Memo1->clear();
    for (const char16_t* line : {u"Возможно у вас нет ", u"вопросов для тестирования.",
                                 u"Или нет данных", u"для контроля."})
        Memo1->appendPlainText(QString::fromUtf16(line));
    showModal(*this);
}

void TOkRightDlg2::startCountdownTimer()
{
    Timer1->start();
}

void TOkRightDlg2::stopCountdownTimer()
{
    Timer1->stop();
}

void TOkRightDlg2::Button2Click()
{
    reject();
}
