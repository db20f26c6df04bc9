#include "testing/pupil_name_dialog.h"
#include "ui_pupil_name_dialog.h"

#include "common/handler.h"
#include "common/messages.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "testing/session.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// The pupil chose to fix a name that cannot be stored as typed: the dialog stays up.
bool nameToBeFixed = false;
} // namespace

TOKRightDlg::TOKRightDlg(TestSession& session, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TOKRightDlg>()), session_(session)
{
    ui->setupUi(this);
    Label1 = ui->Label1;
    Edit1 = ui->Edit1;
    OKBtn = ui->OKBtn;
    designDialog(this, objectName(), windowTitle(), width(), height());
    applyDesignedFonts(this);
    Label1->adjustSize();

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        if (!nameToBeFixed)
            accept();
    });
}

TOKRightDlg::~TOKRightDlg() = default;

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
        nameToBeFixed = false;
        if (const auto refusal =
                controlCharactersRefusal(Edit1->text(), QStringLiteral("фамилии и имени"))) {
            nameToBeFixed = true;
            messageBoxes().information(*refusal);
            return;
        }
        if (const auto question =
                unstorableNameQuestion(Edit1->text(), QStringLiteral("фамилии и имени"))) {
            nameToBeFixed = !messageBoxes().confirm(*question);
            if (nameToBeFixed)
                return;
        }
        const QString name = Edit1->text();
        Edit1->clear();
        session_.takePupilName(name);
    });
}
