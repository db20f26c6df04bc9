#include "papertest/generator_notice.h"
#include "ui_generator_notice.h"

#include "common/handler.h"
#include "common/widgets.h"

TOKRightDlg123::TOKRightDlg123(QWidget* parent)
    : NoticeDialog(parent), ui(std::make_unique<Ui::TOKRightDlg123>())
{
    ui->setupUi(this);
    // The notice's text is a label, not a memo, so its frame is set here rather than by
    // finishNotice: clBtnFace, and a small tool window without a caption.
    designDialog(this, objectName(), QString(), width(), height(), QColor(240, 240, 240));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    applyDesignedFonts(this);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    guarded([this] { FormCreate(); });
}

TOKRightDlg123::~TOKRightDlg123() = default;

void TOKRightDlg123::FormCreate()
{
    // The designed text breaks its line with a CR, which a label here would draw as a
    // blank.
    QString text = QStringLiteral("У вас нет столько задач.\r Повторите заново.");
    ui->Label1->setText(text.replace(u'\r', u'\n'));
}

int TOKRightDlg123::showShortage(const QString& reason)
{
    ui->ReasonLabel->setText(reason);
    return showNotice();
}
