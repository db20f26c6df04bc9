#include "content/name_dialog.h"
#include "ui_name_dialog.h"

#include "common/handler.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/program_state.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "content/topics.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

TOkNameTestDlg::TOkNameTestDlg(ProgramState& program, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOkNameTestDlg>()), program_(program)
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

void TOkNameTestDlg::openAfterSave()
{
    // A text that was never named may have been corrected since: it becomes a topic of its
    // own rather than going over the active topic's questions.
    if (program_.BankUnnamed)
        program_.CreatingNewTest = true;
    Edit1->clear();
    if (!program_.CreatingNewTest)
        Edit1->setText(program_.ActiveTopicName);
    Edit1->setEnabled(program_.CreatingNewTest);
    showModal(*this);
}

void TOkNameTestDlg::openForMerge()
{
    Edit1->setEnabled(true);
    showModal(*this);
}

void TOkNameTestDlg::FormActivate()
{
    if (program_.CreatingNewTest)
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
        if (program_.CreatingNewTest) {
            if (const auto question =
                    unstorableNameQuestion(Edit1->text(), QStringLiteral("имени темы"))) {
                nameToBeFixed_ = !messageBoxes().confirm(*question);
                if (nameToBeFixed_)
                    return;
            }
            fileNewTopic(program_, Edit1->text());
            Q_EMIT newTopicFiled();
        } else {
            saveCorrectedTopic(program_.ActiveTopicName);
        }
        if (program_.RefreshTopicList)
            Q_EMIT topicListOutdated();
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
