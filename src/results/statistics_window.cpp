/*
 * Runs the statistics dialog: it builds the form, a CSV context menu with diagram and analysis
 * actions, and four panel buttons. Panel1Click is the one computation: it reads the statistics
 * file into QuestionResults and shows the listing, then summarizes the journal into the mark
 * labels, emitting a signal after each part. Panel3Click reorders the kept QuestionResults in
 * place and redraws them, so ordering works only on what the last computation left. Panel2Click
 * only emits clearRequested and clears nothing itself.
 */
#include "results/statistics_window.h"
#include "ui_statistics_window.h"

#include "common/file_names.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"
#include "results/csv.h"
#include "results/csv_list_menu.h"
#include "results/percent.h"

#include <QAction>

namespace
{
QFont listFont()
{
    // The other settings of tahoma(13) are kept, but the list is shown at 10 points, smaller than
    // the memo's font set in the constructor.
    QFont font = tahoma(13);
    font.setPointSize(10);
    return font;
}
} // namespace

TForm5::TForm5(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::StatisticsWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("Form5"), QStringLiteral("Статистика"), 954, 694);
    ui->Label1->setFont(tahoma(12));
    ui->Label13->setFont(tahoma(11));
    ui->Memo2->setFont(tahoma(13));
    ui->Memo2->setUndoRedoEnabled(false); // a read-only list has nothing to undo

    auto* diagram = new QAction(QStringLiteral("Диаграмма…"), this);
    diagram->setObjectName(QStringLiteral("DiagramAction"));
    auto* analysis = new QAction(QStringLiteral("Анализ вопросов…"), this);
    analysis->setObjectName(QStringLiteral("AnalysisAction"));
    addCsvContextMenu(this, ui->Memo2, QStringLiteral("Статистика.csv"), exportStatisticsCsv,
                      {diagram, analysis});

    connect(ui->Panel1, &PanelButton::clicked, this, &TForm5::Panel1Click);
    connect(ui->Panel2, &PanelButton::clicked, this, &TForm5::Panel2Click);
    connect(ui->Panel3, &PanelButton::clicked, this, &TForm5::Panel3Click);
    connect(ui->Panel4, &PanelButton::clicked, this, &TForm5::Panel4Click);
    connect(diagram, &QAction::triggered, this, &TForm5::diagramRequested);
    connect(analysis, &QAction::triggered, this, &TForm5::analysisRequested);

    guarded([this] { FormCreate(); });
}

TForm5::~TForm5() = default;

void TForm5::FormCreate()
{
    ui->Label4->setText(QStringLiteral("Статистика оценок в журнале"));
}

void TForm5::openStatistics()
{
    ui->Memo2->clear();
    // The figures of an earlier computation go, so the window opens blank until "Статистика" is
    // pressed again.
    for (QLabel* label :
         {ui->Label1, ui->Label2, ui->Label3, ui->Label7, ui->Label8, ui->Label11, ui->Label12})
        label->clear();
    ui->Label1->setText(QStringLiteral("Статистика ответов на вопросы"));
    showModal(*this);
}

void TForm5::clearStatisticsView()
{
    ui->Memo2->clear();
    ui->Label1->clear();
    ui->Label2->clear();
    ui->Label3->clear();
}

void TForm5::showList()
{
    ui->Memo2->clear();
    // The font is set again on every redraw, replacing the constructor's tahoma(13) while a list
    // is shown.
    ui->Memo2->setFont(listFont());
    ui->Memo2->setPlainText(listingLines(QuestionResults).join(u'\n'));
}

void TForm5::Panel1Click()
{
    guarded([this] {
        StatisticsReport report = computeStatistics(Files::Statistics);
        // statisticsHeading needs dates, which only a file with entries gives; with none, the
        // heading keeps the text set by openStatistics.
        if (report.entryCount > 0)
            ui->Label1->setText(statisticsHeading(report));
        // The results are moved into the window, so from here on the signal and showList use the
        // kept copy, not report.results.
        QuestionResults = std::move(report.results);
        showList();
        Q_EMIT questionResultsComputed(QuestionResults);

        const JournalSummary journal = summarizeJournal(Files::Journal);
        ui->Label13->setText(journal.periodText());
        // averageText and qualityText are only asked for when the journal has entries; with none,
        // the average label is blanked.
        if (journal.count == 0)
            ui->Label3->clear();
        ui->Label12->setText(QString::number(journal.twos));
        ui->Label11->setText(QString::number(journal.threes));
        ui->Label8->setText(QString::number(journal.fours));
        ui->Label7->setText(QString::number(journal.fives));
        if (journal.count > 0) {
            ui->Label3->setText(journal.averageText(localeDecimalPoint()));
            ui->Label2->setText(journal.qualityText());
        }
        Q_EMIT journalSummarized(journal);

        // The note is appended after the list. With no entries listingLines has nothing to give,
        // so the memo holds only the note.
        if (report.entryCount == 0)
            ui->Memo2->appendPlainText(QStringLiteral("    Нет данных опроса"));
    });
}

void TForm5::Panel2Click()
{
    Q_EMIT clearRequested();
}

void TForm5::Panel3Click()
{
    // Orders the kept results in place; before any computation it orders an empty list and the
    // memo stays empty.
    orderByPercent(QuestionResults);
    showList();
}

void TForm5::Panel4Click()
{
    close();
}
