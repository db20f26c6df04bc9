#include "testing/pupil_name_dialog.h"

#include "common/handler.h"
#include "common/platform.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "settings/settings_records.h"
#include "testing/test_run.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TOKRightDlg* OKRightDlg = nullptr;

TOKRightDlg::TOKRightDlg(QWidget* parent) : QDialog(parent)
{
    designDialog(this, QStringLiteral("OKRightDlg"), QStringLiteral("Фамилия, имя ученика"), 364,
                 143);

    Label1 = new QLabel(QStringLiteral("Введите фамилю, имя и  нажмите ОК"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(tahoma(13, true));
    Label1->move(40, 16);
    Label1->adjustSize();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(40, 48, 284, 24);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setFont(tahoma(11, true));
    OKBtn->setGeometry(145, 96, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
}

void TOKRightDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TOKRightDlg::FormActivate()
{
    Edit1->setFocus();
}

void TOKRightDlg::OKBtnClick()
{
    guarded([&] {
        Edit1->setFocus();
        const QString name = shortText(Edit1->text(), ocenka::NameCapacity);
        Edit1->clear();
        TestRun.JournalEntry.date = shortText(currentShortDate(), ocenka::DateCapacity);
        TestRun.JournalEntry.pupilName = name;

        if (startCountdown(TimeLimit.minutes))
            Q_EMIT countdownStarted();
        else
            Q_EMIT untimedRunStarted();
    });
}
