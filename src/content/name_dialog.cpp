#include "content/name_dialog.h"
#include "ui_name_dialog.h"

#include "common/handler.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "content/active_topic.h"
#include "content/topics.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TOkNameTestDlg::TOkNameTestDlg(ActiveTopic& active, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOkNameTestDlg>()), active_(active)
{
    ui->setupUi(this);
    Edit1 = ui->Edit1;
    OKBtn = ui->OKBtn;
    designDialog(this, objectName(), windowTitle(), width(), height());
    applyDesignedFonts(this);
    // A dialog frame without a close box: the dialog is left through "OK" only.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        if (!nameToBeFixed_)
            accept();
    });
}

TOkNameTestDlg::~TOkNameTestDlg() = default;

void TOkNameTestDlg::openAfterSave(AuthoringMode mode)
{
    // A text that was never named may have been corrected since: it becomes a topic of its
    // own rather than going over the active topic's questions.
    mode_ = active_.BankUnnamed ? AuthoringMode::NewTest : mode;
    const bool creating = mode_ != AuthoringMode::Correction;
    Edit1->clear();
    if (!creating)
        Edit1->setText(active_.name());
    Edit1->setEnabled(creating);
    showModal(*this);
}

void TOkNameTestDlg::openForMerge()
{
    mode_ = AuthoringMode::Merge;
    Edit1->setEnabled(true);
    showModal(*this);
}

void TOkNameTestDlg::FormActivate()
{
    if (mode_ != AuthoringMode::Correction)
        Edit1->setFocus();
}

void TOkNameTestDlg::OKBtnClick()
{
    guarded([this] {
        // Closing on an empty name would leave the saved text unnamed in the bank.
        nameToBeFixed_ = true;
        if (Edit1->text().isEmpty()) {
            messageBoxes().information(QStringLiteral("ВВедите имя темы"));
            return;
        }
        nameToBeFixed_ = false;
        if (mode_ != AuthoringMode::Correction) {
            if (const auto question =
                    unstorableNameQuestion(Edit1->text(), QStringLiteral("имени темы"))) {
                nameToBeFixed_ = !messageBoxes().confirm(*question);
                if (nameToBeFixed_)
                    return;
            }
            fileNewTopic(active_, Edit1->text());
        } else {
            saveCorrectedTopic(active_.name());
        }
        Q_EMIT namingDone();
    });
}

void TOkNameTestDlg::reject()
{
}

void TOkNameTestDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TOkNameTestDlg::keyPressEvent(QKeyEvent* event)
{
    // Without a cancel button Esc does not leave the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
