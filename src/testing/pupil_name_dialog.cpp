#include "testing/pupil_name_dialog.h"
#include "ui_pupil_name_dialog.h"

#include "common/handler.h"
#include "common/messages.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "testing/session.h"

#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
        if (!nameToBeFixed_)
            accept();
    });
}

TOKRightDlg::~TOKRightDlg() = default;

void TOKRightDlg::useClassList(std::optional<SchoolClass> schoolClass)
{
    if (schoolClass && schoolClass->pupils.empty())
        schoolClass.reset();
    class_ = std::move(schoolClass);
    // The dialog lives as long as the program: the list of the last start goes with it.
    QCompleter* previous = Edit1->completer();
    Edit1->setCompleter(nullptr);
    delete previous;
    if (!class_)
        return;
    // Typing any part of the name finds it: a pupil may begin with the first name.
    auto* completer = new QCompleter(class_->sortedNames(), Edit1);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    Edit1->setCompleter(completer);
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
        nameToBeFixed_ = false;
        QString name = Edit1->text();
        if (const auto refusal =
                controlCharactersRefusal(name, QStringLiteral("фамилии и имени"))) {
            nameToBeFixed_ = true;
            messageBoxes().information(*refusal);
            return;
        }
        if (!nameAccepted(name)) {
            nameToBeFixed_ = true;
            return;
        }
        if (const auto question = unstorableNameQuestion(name, QStringLiteral("фамилии и имени"))) {
            nameToBeFixed_ = !messageBoxes().confirm(*question);
            if (nameToBeFixed_)
                return;
        }
        Edit1->clear();
        session_.takePupilName(name);
    });
}

bool TOKRightDlg::nameAccepted(QString& name)
{
    if (!class_)
        return true;
    // A name of the list goes to the journal as the list spells it, so that " иванов иван"
    // does not become a pupil of its own.
    if (const Pupil* pupil = class_->pupilOf(pupilKey(name))) {
        name = pupil->name;
        return true;
    }
    return messageBoxes().confirm(
        QStringLiteral("Нет в списке %1. Записать как есть?").arg(class_->name));
}
