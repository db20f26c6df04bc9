#include "papertest/generator_notice.h"
#include "ui_generator_notice.h"

#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"

TOKRightDlg123::TOKRightDlg123(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOKRightDlg123>())
{
    ui->setupUi(this);
    // clBtnFace, the face of the platform's buttons.
    designDialog(this, QStringLiteral("OKRightDlg123"), QString(), 280, 130, QColor(240, 240, 240));
    // A small tool window without a caption.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    ui->Label1->setFont(tahoma(13));
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    guarded([this] { FormCreate(); });
}

TOKRightDlg123::~TOKRightDlg123() = default;

void TOKRightDlg123::showNotice()
{
    showModal(*this);
}

void TOKRightDlg123::FormCreate()
{
    // The designed text breaks its line with a CR, which a label here would draw as a
    // blank.
    QString text = QStringLiteral("У вас нет столько задач.\r Повторите заново.");
    ui->Label1->setText(text.replace(u'\r', u'\n'));
}
