/*
 * Collects how many variants of how many tasks to draw from the table stored by setTasks, and
 * reports the result only through signals: the requested total, a shortage reason, the drawn
 * variants and their paragraphs. Each showing puts 0 in both fields and clears Label4. A
 * successful generation also puts 0 in the fields, unticks the answer-key box and hides the
 * dialog. OK always ends the modal loop as Accepted.
 */
#include "papertest/generator_dialog.h"
#include "ui_generator_dialog.h"

#include "common/convert.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/platform.h"
#include "common/widgets.h"

namespace
{
const QString CountLine = QStringLiteral("Количество вопросов  -  ");
} // namespace

TFormRedaktor::TFormRedaktor(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TFormRedaktor>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormRedaktor"), QStringLiteral("Установка параметров"), 486,
                 250);
    applyDesignedFonts(this);
    // Both spinners run from 0 to 100 and start at 0, so pressing OK without changes asks for no
    // tasks.
    ui->UpDown1->setBuddy(ui->Edit1);
    ui->UpDown1->setRange(0, 100);
    ui->UpDown1->setPosition(0);
    ui->UpDown2->setBuddy(ui->Edit2);
    ui->UpDown2->setRange(0, 100);
    ui->UpDown2->setPosition(0);

    // Also when the program unticks the box after a generation.
    connect(ui->CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });
    // done(Accepted) follows a refused or failed request as well, so the result of runDialog does
    // not tell whether paragraphs were generated.
    connect(ui->OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        done(QDialog::Accepted);
    });
    connect(ui->CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(ui->SheetsPdf, &QAction::triggered, this, &TFormRedaktor::answerSheetsRequested);
    connect(ui->PrintSheets, &QAction::triggered, this, &TFormRedaktor::answerSheetsPrintRequested);
}

TFormRedaktor::~TFormRedaktor() = default;

void TFormRedaktor::setTasks(PaperTaskTable tasks)
{
    tasks_ = std::move(tasks);
    ui->Label1->setText(QStringLiteral("Всего задач в тесте - ") + QString::number(tasks_.count()));
}

int TFormRedaktor::runDialog()
{
    return showModal(*this);
}

void TFormRedaktor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormRedaktor::FormActivate()
{
    ui->Edit1->setFocus();
    ui->Label4->clear();
    ui->Edit1->setText(QStringLiteral("0"));
    ui->Edit2->setText(QStringLiteral("0"));
}

void TFormRedaktor::CheckBox1Click()
{
    ShowAnswerKey = ui->CheckBox1->isChecked();
}

void TFormRedaktor::OKBtnClick()
{
    guarded([this] {
        qint32 variants = 0;
        qint32 perVariant = 0;
        if (!ui->Edit1->text().isEmpty() && !ui->Edit2->text().isEmpty()) {
            variants = strToInt(ui->Edit1->text());
            perVariant = strToInt(ui->Edit2->text());
        } else {
            // An empty field asks for nothing: after the tone the total is 0, and no
            // variant is written.
            warningTone();
        }
        // The total is announced before the fit check, so the line appears even when the request
        // is refused.
        const qint64 total = paperTestTotal(variants, perVariant);
        Q_EMIT requestedTotalAnnounced(CountLine + QString::number(total));
        if (!paperTestFits(variants, perVariant, tasks_.count())) {
            Q_EMIT notEnoughTasks(paperTestShortage(variants, perVariant, tasks_.count()));
            return;
        }
        random_.seedFromCounter();
        std::vector<std::vector<vopros>> drawn;
        const QStringList paragraphs =
            paperTestLines(tasks_, variants, perVariant, ShowAnswerKey, random_, &drawn);
        ui->Edit1->setText(QStringLiteral("0"));
        ui->Edit2->setText(QStringLiteral("0"));
        // Unticking a ticked box fires toggled, so CheckBox1Click clears ShowAnswerKey as well.
        ui->CheckBox1->setChecked(false);
        // variantsDrawn is emitted before generated, so a receiver that stores the variants has
        // them by the time the paragraphs are shown.
        Q_EMIT variantsDrawn(drawn);
        Q_EMIT generated(paragraphs);
        hide();
    });
}

void TFormRedaktor::CancelBtnClick()
{
    reject();
}
