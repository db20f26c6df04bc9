#include "password/wrong_password_notice.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"

#include <QPlainTextEdit>
#include <QPushButton>

TOKRightDlg1* OKRightDlg1 = nullptr;

TOKRightDlg1::TOKRightDlg1(QWidget* parent) : QDialog(parent)
{
    designDialog(this, QStringLiteral("OKRightDlg1"), QString(), 269, 109, Colors::MenuBar);
    setHint(this, QStringLiteral("Может нажата клавиша Caps Lock"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 253, 57);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(tahoma(13));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    Memo1->setToolTip(toolTip());

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(97, 74, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });

    guarded([this] { FormCreate(); });
}

void TOKRightDlg1::showNotice()
{
    showModal(*this);
}

void TOKRightDlg1::FormCreate()
{
    Memo1->appendPlainText(QStringLiteral("           Забыли пароль?"));
    Memo1->appendPlainText(QStringLiteral("           Повторите заново."));
}

void TOKRightDlg1::OKBtnClick()
{
    hide();
}
