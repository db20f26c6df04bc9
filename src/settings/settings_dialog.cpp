#include "settings/settings_dialog.h"

#include "common/errors.h"
#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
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

TOkRightDlg2* OkRightDlg2 = nullptr;

namespace
{

template <typename W>
W* place(QWidget* parent, const char* name, int left, int top, int width = -1, int height = -1)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->move(left, top);
    if (width > 0)
        w->resize(width, height);
    return w;
}

QLabel* label(QWidget* parent, const char* name, int left, int top, const QString& text,
              bool red = false)
{
    auto* l = place<QLabel>(parent, name, left, top);
    l->setText(text);
    if (red) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Colors::Red);
        l->setPalette(p);
    }
    l->adjustSize();
    return l;
}

QLineEdit* flatEdit(QWidget* parent, const char* name, int left, int top)
{
    auto* e = place<QLineEdit>(parent, name, left, top, 121, 21);
    e->setFrame(false);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    auto* b = place<QPushButton>(parent, name, left, top, 75, 25);
    b->setText(text);
    return b;
}

} // namespace

TOkRightDlg2::TOkRightDlg2(QWidget* parent) : QDialog(parent)
{
    designDialog(this, QStringLiteral("OkRightDlg2"), QStringLiteral("Настройка"), 792, 477);

    Label1 = label(this, "Label1", 47, 19, QString(), true);
    setHint(Label1, QStringLiteral("Количество вопросов в тесте без рисунков"));
    Memo1 = place<QPlainTextEdit>(this, "Memo1", 35, 39, 321, 112);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    {
        QPalette p = Memo1->palette();
        p.setColor(QPalette::Base, Colors::SkyBlue);
        Memo1->setPalette(p);
    }
    setHint(Memo1, QStringLiteral("Предыдущая настройка"));
    Image1 = place<QLabel>(this, "Image1", 553, 31, 193, 121);
    Image1->setScaledContents(true);

    Label4 = label(this, "Label4", 65, 181, QStringLiteral("Количество вопросов"));
    Edit2 = flatEdit(this, "Edit2", 200, 176);
    Label5 = label(this, "Label5", 121, 203, QStringLiteral("Оценки:"), true);
    Label13 = label(this, "Label13", 192, 209,
                    QStringLiteral("Введите количество верных ответов, например, 10-10"));
    Label6 = label(this, "Label6", 144, 229, QStringLiteral("отлично"));
    Edit3 = flatEdit(this, "Edit3", 200, 228);
    Label10 = label(this, "Label10", 198, 256,
                    QStringLiteral("Введите количество верных ответов,например, 6-9"));
    Label7 = label(this, "Label7", 148, 278, QStringLiteral("хорошо"));
    Edit4 = flatEdit(this, "Edit4", 200, 278);
    Label11 = label(this, "Label11", 232, 303, QStringLiteral("например,  4-5  (можно 5-5)"));
    Label8 = label(this, "Label8", 78, 323, QStringLiteral("удовлетворительно"));
    Edit5 = flatEdit(this, "Edit5", 200, 323);
    Label12 = label(this, "Label12", 232, 349, QStringLiteral("например,  0-3"));
    Label9 = label(this, "Label9", 64, 371, QStringLiteral("неудовлетворительно"));
    Edit6 = flatEdit(this, "Edit6", 200, 371);
    // The examples sit just above their fields; keep the fields on top where they touch.
    for (QLineEdit* e : {Edit2, Edit3, Edit4, Edit5, Edit6})
        e->raise();

    OKBtn = button(this, "OKBtn", 200, 414, QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = button(this, "CancelBtn", 390, 414, QStringLiteral("Выход"));

    GroupBox1 = place<QGroupBox>(this, "GroupBox1", 553, 165, 193, 211);
    Label3 = label(GroupBox1, "Label3", 41, 15, QStringLiteral("Интервал времени"));
    CheckBox1 = place<QCheckBox>(GroupBox1, "CheckBox1", 24, 37, 150, 17);
    CheckBox1->setText(QStringLiteral("Время ответа"));
    setHint(CheckBox1, QStringLiteral("Установить время ответа"));
    CheckBox2 = place<QCheckBox>(GroupBox1, "CheckBox2", 24, 68, 150, 17);
    CheckBox2->setText(QStringLiteral("Показывать время"));
    setHint(CheckBox2, QStringLiteral("При установке флажка ученик будет видеть время "));
    CheckBox2->setEnabled(false);
    Edit1 = place<QLineEdit>(GroupBox1, "Edit1", 24, 104, 33, 24);
    Edit1->setText(QStringLiteral("1"));
    Edit1->setEnabled(false);
    UpDown1 = place<UpDown>(GroupBox1, "UpDown1", 57, 104, 16, 24);
    UpDown1->setBuddy(Edit1);
    UpDown1->setRange(0, 100);
    UpDown1->setPosition(1);
    Label2 = label(GroupBox1, "Label2", 24, 134, QStringLiteral("Минуты"));
    Button1 = button(GroupBox1, "Button1", 13, 173, QStringLiteral("Применить"));
    Button2 = button(GroupBox1, "Button2", 104, 173, QStringLiteral("Выход"));

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, Edit2);
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit6);
    setTabOrder(Edit6, Memo1);
    setTabOrder(Memo1, CheckBox1);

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

void TOkRightDlg2::FormCreate()
{
    Image1->setPixmap(loadPicture(Files::ClockPicture, "BMP"));

    TimeLimit = readTimeLimitRecord();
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
    TimeLimit = readTimeLimitRecord();
    showTimeLimitRecord();
}

void TOkRightDlg2::showTimeLimitRecord()
{
    applyTimeLimitRecord(false);
}

void TOkRightDlg2::applyTimeLimitRecord(bool editShowsSpinner)
{
    if (!TimeLimit.limitOn)
        return;
    // Keep the record: ticking the box changes the copy in memory.
    const vremya record = TimeLimit;
    CheckBox1->setChecked(true);
    // The spinner's position is a 16-bit number; it keeps it within its range itself.
    UpDown1->setPosition(static_cast<qint16>(record.minutes & 0xFFFF));
    Edit1->setText(QString::number(editShowsSpinner ? UpDown1->position() : record.minutes));
    Program.MinutesLeft = record.minutes;
    Program.SecondsLeft = 1;
    if (record.showClock)
        CheckBox2->setChecked(true);
}

void TOkRightDlg2::OKBtnClick()
{
    guarded([this] {
        const qint64 bankSize = countBankQuestions(Files::Bank);
        const QString ranges[4] = {Edit3->text(), Edit4->text(), Edit5->text(), Edit6->text()};
        if (normalizeSettings(Settings, Edit2->text(), ranges, bankSize))
            writeSettingsRecord(Settings);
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
        TimeLimit.limitSwitch = 1;
        TimeLimit.limitOn = 1;
        Program.MinutesLeft = TimeLimit.minutes;
        Program.SecondsLeft = 1;
        if (CheckBox2->isChecked())
            TimeLimit.showClock = 1;
    } else {
        CheckBox2->setChecked(false);
        CheckBox2->setEnabled(false);
        Edit1->setEnabled(false);
        UpDown1->setEnabled(false);
        Edit1->setText(QStringLiteral("0"));
        TimeLimit.limitSwitch = 0;
        TimeLimit.limitOn = 0;
        Label3->setEnabled(false);
        Program.MinutesLeft = 0;
        TimeLimit.showClock = 0;
        Q_EMIT timeLimitSwitchedOff();
    }
}

void TOkRightDlg2::CheckBox2Click()
{
    TimeLimit.showClock = CheckBox1->isChecked() && CheckBox2->isChecked() ? 1 : 0;
}

void TOkRightDlg2::Button1Click()
{
    guarded([this] {
        TimeLimit.minutes = UpDown1->position();
        writeTimeLimitRecord(TimeLimit);
    });
}

void TOkRightDlg2::openFromMainWindow(qint64 bankSize)
{
    Label1->setText(QStringLiteral("Всего вопросов - ") + QString::number(bankSize));
    Label1->adjustSize();

    Memo1->clear();
    const bool stored = countSettingsRecords() > 0;
    if (stored)
        Settings = readSettingsRecord();
    // Set as a whole: appending to an empty memo would swallow the leading empty line.
    Memo1->setPlainText(previousSettingsLines(Settings).join(u'\n'));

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
