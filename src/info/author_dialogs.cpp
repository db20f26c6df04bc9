/*
 * Holds two dialogs. The author gate checks the typed password against the stored one. When it
 * matches, the gate writes the three fields, cut to their capacities, as the author record and
 * reports them. The author form only closes.
 */
#include "info/author_dialogs.h"
#include "ui_author_form.h"
#include "ui_author_gate.h"

#include "common/handler.h"
#include "common/short_text.h"
#include "common/widgets.h"
#include "info/author_record.h"
#include "password/password_store.h"

namespace
{
void starMask(QLineEdit* field)
{
    // The mask character is set through the style sheet's password-character property.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}
} // namespace

TPasswordDlg12::TPasswordDlg12(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AuthorGate>())
{
    ui->setupUi(this);
    designDialog(this, objectName(), windowTitle(), width(), height());
    starMask(ui->Password);
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        // OK always accepts after OKBtnClick, even on a wrong password; that case has already
        // hidden the dialog and signalled.
        OKBtnClick();
        accept();
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

TPasswordDlg12::~TPasswordDlg12() = default;

void TPasswordDlg12::OKBtnClick()
{
    guarded([this] {
        const QByteArray stored = readStoredPassword();
        const QString typed = ui->Password->text();
        // Cleared right after reading, so the typed password does not stay in the field on any
        // path below.
        ui->Password->clear();
        if (!passwordMatches(typed, stored)) {
            hide();
            Q_EMIT wrongPassword();
            return;
        }
        // Accepted is signalled before the record is written, so it goes out even if the write
        // then fails.
        Q_EMIT passwordAccepted();
        avtor record;
        // Cut to 40, 40 and 255 characters, the capacities of the record's three fields.
        record.author = shortText(ui->Edit1->text(), avtor::AuthorCapacity);
        record.school = shortText(ui->Edit2->text(), avtor::SchoolCapacity);
        record.topic = shortText(ui->Edit3->text(), avtor::TopicCapacity);
        writeAuthorRecord(record);
        Q_EMIT authorSaved(record.author, record.school, record.topic);
    });
    // A failed read never leaves the typed password in the field.
    ui->Password->clear();
}

Tdanavtora::Tdanavtora(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::AuthorForm>())
{
    ui->setupUi(this);
    designDialog(this, objectName(), windowTitle(), width(), height());
    starMask(ui->Edit4);
    connect(ui->OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

Tdanavtora::~Tdanavtora() = default;
