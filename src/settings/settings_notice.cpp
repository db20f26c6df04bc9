#include "settings/settings_notice.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"

#include <QPlainTextEdit>
#include <QPushButton>

TOKRightDlg12* OKRightDlg12 = nullptr;

TOKRightDlg12::TOKRightDlg12(QWidget* parent) : QDialog(parent)
{
    designDialog(this, QStringLiteral("OKRightDlg12"), QStringLiteral("Настройка"), 353, 231);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 337, 177);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setFont(tahoma(15));
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->viewport()->setAutoFillBackground(false);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(139, 196, 75, 25);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    guarded([this] { FormCreate(); });
}

void TOKRightDlg12::showNotice()
{
    showModal(*this);
}

void TOKRightDlg12::FormCreate()
{
    Memo1->appendPlainText(QStringLiteral("Вы неверно заполнили или количество"));
    Memo1->appendPlainText(QStringLiteral("вопросов в тесте превышает их"));
    Memo1->appendPlainText(QStringLiteral("общее количество."));
    Memo1->appendPlainText(QStringLiteral("Возможно, интервалы пересекаются."));
    Memo1->appendPlainText(QStringLiteral("Вернитесь назад и заполните снова."));
    Memo1->appendPlainText(QStringLiteral("Количество вопросов в тесте должно быть не больше 30."));
}
