/*
 * Builds the diagram dialog and, when the charts module can be loaded, hands its three chart
 * places to the module's entry function; without the module, every show call does nothing. The
 * show methods turn results into chart data and pass them on. Each save button asks for a PNG
 * name, draws the chart for paper and writes it.
 */
#include "results/diagram_window.h"
#include "ui_diagram_window.h"

#include "common/errors.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/module_loader.h"
#include "common/widgets.h"
#include "results/chart_data.h"
#include "results/diagram_charts.h"
#include "results/percent.h"
#include "results/save_names.h"

#include <QImageWriter>
#include <QSaveFile>
#include <QScrollBar>

TFormDiagram::TFormDiagram(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DiagramWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormDiagram"), QStringLiteral("Диаграмма"), 980, 640);
    // A null function, from a missing module or entry, leaves charts_ empty.
    if (const auto create = reinterpret_cast<CreateDiagramCharts>(moduleFunction(
            programModuleFolders(), QStringLiteral("zachet_charts"), CreateDiagramChartsName))) {
        const QFont titleFont = tahoma(13, true);
        const QString marksTitle = QStringLiteral("Оценки в журнале: нажмите \"Статистика\"");
        const QString sharesTitle = QStringLiteral("Доля верных ответов: нажмите \"Статистика\"");
        const QString itemsTitle =
            QStringLiteral("Лёгкость и дискриминация: откройте \"Анализ вопросов\"");
        // The font and titles are locals passed by pointer, so they are valid only during this
        // call. The returned object is owned and deleted by charts_.
        charts_.reset(create(ui->MarksPlace, ui->SharesPlace, ui->ItemsPlace, &titleFont,
                             &marksTitle, &sharesTitle, &itemsTitle));
    }

    connect(ui->SaveMarksBtn, &QPushButton::clicked, this, &TFormDiagram::SaveMarksBtnClick);
    connect(ui->SaveSharesBtn, &QPushButton::clicked, this, &TFormDiagram::SaveSharesBtnClick);
    connect(ui->SaveItemsBtn, &QPushButton::clicked, this, &TFormDiagram::SaveItemsBtnClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TFormDiagram::~TFormDiagram() = default;

void TFormDiagram::showJournalSummary(const JournalSummary& journal)
{
    if (charts_)
        charts_->showMarks(markChartData(journal, localeDecimalPoint()));
}

void TFormDiagram::showQuestionResults(const std::vector<QuestionResult>& results)
{
    if (charts_)
        charts_->showShares(shareChartData(results));
    // A new computation is read from its top, where the least known questions are.
    ui->SharesScroll->verticalScrollBar()->setValue(0);
}

void TFormDiagram::showQuestionAnalysis(const QuestionAnalysis& analysis)
{
    if (charts_)
        charts_->showItems(itemChartData(analysis));
}

void TFormDiagram::openDiagram()
{
    showModal(*this);
}

void TFormDiagram::SaveMarksBtnClick()
{
    savePicture(DiagramChart::Marks, ui->MarksPlace, QStringLiteral("Оценки.png"));
}

void TFormDiagram::SaveSharesBtnClick()
{
    savePicture(DiagramChart::Shares, ui->SharesPlace, QStringLiteral("Вопросы.png"));
}

void TFormDiagram::SaveItemsBtnClick()
{
    savePicture(DiagramChart::Items, ui->ItemsPlace, QStringLiteral("Анализ вопросов.png"));
}

void TFormDiagram::savePicture(DiagramChart which, QWidget* place, const QString& suggested)
{
    guarded([&] {
        const QString name = askPngFileName(this, suggested);
        if (name.isEmpty())
            return;
        // The name is checked before any drawing, so a refused name costs no picture.
        requireExportTarget(name);
        // Without the charts module the place is empty, and so is its picture.
        const QImage picture =
            charts_ ? charts_->picture(which, PictureDotsPerInch) : place->grab().toImage();
        // QSaveFile writes to a temporary file and replaces `name` only on commit, so a failed
        // write leaves any earlier picture in place.
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(IoText::AccessDenied, name);
        QImageWriter writer(&file, "png");
        if (!writer.write(picture)) {
            // Discards the partial temporary file before the error is shown.
            file.cancelWriting();
            throw AppError(IoText::DiskFull, name);
        }
        if (!file.commit())
            throw AppError(IoText::DiskFull, name);
    });
}
