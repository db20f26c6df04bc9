/*
 * A dialog that shows how each question in the answers log worked for the runs the teacher selects
 * by topic, dates and which attempt counts. loadLog reads the log into log_, refills the topic box
 * with fillTopics, and calls showAnalysis. showAnalysis recomputes analysis_ from log_ and the
 * current controls, then rebuilds the summary and the table. Any filter change calls showAnalysis
 * again unless filling_ is set. The double-click details, the CSV export and the reports all use
 * analysis_, so they describe what is on screen. Each table row keeps its question's log index, so
 * sorting never loses the link.
 */
#include "results/analysis_window.h"
#include "ui_analysis_window.h"

#include "common/dialog_seams.h"
#include "common/export_target.h"
#include "common/handler.h"
#include "common/messages.h"
#include "common/modal.h"
#include "common/record_file.h"
#include "common/widgets.h"
#include "results/analysis_csv.h"
#include "results/chart_data.h"
#include "results/percent.h"
#include "results/report_details_dialog.h"
#include "results/save_names.h"
#include "results/work_report.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QSet>

#include <algorithm>

namespace
{

// The order must match the header labels set in the constructor: 12 columns, with answers 1–4 in
// columns 4 to 7.
enum Column {
    QuestionColumn,
    RunsColumn,
    FacilityColumn,
    DiscriminationColumn,
    FirstAnswerColumn, // answers 1 to 4
    NoneColumn = FirstAnswerColumn + 4,
    SecondsColumn,
    RevisionColumn,
    AdviceColumn,
    ColumnCount
};

// The role of the sort key of a number column and of the question's index in the log.
constexpr int SortRole = Qt::UserRole;
// Set only on the question-column item; questionAt reads it back as the index into log_.questions.
constexpr int QuestionRole = Qt::UserRole + 1;

// A dash sorts below every figure.
constexpr double NoFigure = -1e9;

// Sorted by its key, not by its text: "9,5" comes before "10,0", "—" before all.
class FigureItem : public QTableWidgetItem
{
public:
    FigureItem(const QString& text, double key) : QTableWidgetItem(text)
    {
        setData(SortRole, key);
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTableWidgetItem& other) const override
    {
        // Every number column is made of FigureItems, so comparisons within a column always use
        // the numeric key. The question column keeps the plain text order.
        return data(SortRole).toDouble() < other.data(SortRole).toDouble();
    }
};

// Both date edits start at this minimum, and filter() reads it as "no bound". Choosing 1 January
// 2000 itself therefore sets no bound.
const QDate NoDate(2000, 1, 1);

// The advice column wraps its text to two lines at this width.
constexpr int AdviceWidth = 300;

QColor urgencyColor(Urgency urgency)
{
    switch (urgency) {
    case Urgency::Serious:
        return QColor(255, 204, 204);
    case Urgency::Notable:
        return QColor(255, 240, 190);
    case Urgency::None:
        break;
    }
    // Returns an invalid colour for no urgency; showAnalysis checks this and leaves the background
    // alone.
    return {};
}

// A question's figures that mean little for want of runs.
const QColor FewDataText(128, 128, 128);

// Rich text, so that a long question wraps instead of running off the screen.
QString wholeQuestionTip(const QString& question)
{
    // Escaping makes "<" and "&" in a question show literally, and each line break becomes <br>.
    return QStringLiteral("<p>") + question.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

} // namespace

TFormAnalysis::TFormAnalysis(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AnalysisWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormAnalysis"), QStringLiteral("Анализ вопросов"), 1340,
                 690);
    // A table to read: the window takes what the screen gives, down to a laptop's 1366×768.
    setMinimumSize(800, 480);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    setWindowFlags(windowFlags() & ~Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    if (const QScreen* screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // The window is shrunk to fit the free screen area, less a margin. On a 1366×728 free
        // area, 1340×690 becomes 1340×688.
        resize(std::min(width(), room.width() - 20), std::min(height(), room.height() - 40));
        centerOnScreen(this);
    }
    for (QDateEdit* date : {ui->FromDate, ui->ToDate}) {
        date->setMinimumDate(NoDate);
        date->setDate(NoDate);
    }

    QTableWidget* table = ui->Table;
    table->setColumnCount(ColumnCount);
    table->setHorizontalHeaderLabels(
        {QStringLiteral("Вопрос"), QStringLiteral("Попыток"), QStringLiteral("Лёгкость, %"),
         QStringLiteral("Дискриминация"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Нет\nответа"),
         QStringLiteral("Среднее\nвремя, с"), QStringLiteral("Требует\nдоработки"),
         QStringLiteral("Совет")});
    table->horizontalHeaderItem(RevisionColumn)
        ->setToolTip(QStringLiteral("По дискриминации: ниже 30 — «Весьма вероятно», ниже 50 — "
                                    "«Вероятно», иначе «Маловероятно». При малом числе попыток "
                                    "не оценивается."));
    table->horizontalHeaderItem(AdviceColumn)->setToolTip(adviceRules());
    table->setWhatsThis(adviceRules());
    QHeaderView* header = table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(QuestionColumn, QHeaderView::Stretch);
    // showAnalysis reads this indicator and sorts by it again, so the first fill comes out
    // ascending by advice key, which is worst first.
    header->setSortIndicator(AdviceColumn, Qt::AscendingOrder);
    table->setTextElideMode(Qt::ElideRight);
    // Two lines a row: a question's start reads, and the advice whole.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height of two text lines plus 6 pixels.
    table->verticalHeader()->setDefaultSectionSize(2 * table->fontMetrics().lineSpacing() + 6);
    table->verticalHeader()->hide();

    saveCsvAction_ = new QAction(QStringLiteral("Сохранить как CSV…"), this);
    saveCsvAction_->setObjectName(QStringLiteral("SaveCsvAction"));

    for (QComboBox* box : {ui->TopicBox, ui->AttemptBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            // fillTopics sets filling_ while it clears and refills the box, so its index changes
            // do not recompute against a half-filled list.
            if (!filling_)
                guarded([this] { showAnalysis(); });
        });
    for (QDateEdit* date : {ui->FromDate, ui->ToDate})
        connect(date, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                guarded([this] { showAnalysis(); });
        });
    // The row given here is the row as displayed after sorting; TableDoubleClick maps it back
    // through questionAt.
    connect(ui->Table, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { TableDoubleClick(row); });
    connect(ui->Table, &QWidget::customContextMenuRequested, this,
            &TFormAnalysis::TableContextMenu);
    connect(saveCsvAction_, &QAction::triggered, this, &TFormAnalysis::SaveCsvClick);
    connect(ui->PrintReportBtn, &QPushButton::clicked, this, &TFormAnalysis::PrintReportClick);
    connect(ui->PdfReportBtn, &QPushButton::clicked, this, &TFormAnalysis::PdfReportClick);
    connect(ui->ClearBtn, &QPushButton::clicked, this, &TFormAnalysis::clearRequested);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TFormAnalysis::~TFormAnalysis() = default;

RunFilter TFormAnalysis::filter() const
{
    RunFilter f;
    // Index 0 is "Все темы", which sets no topic.
    if (ui->TopicBox->currentIndex() > 0)
        f.topic = ui->TopicBox->currentText();
    if (ui->FromDate->date() != NoDate)
        f.from = ui->FromDate->date();
    if (ui->ToDate->date() != NoDate)
        f.to = ui->ToDate->date();
    return f;
}

AttemptChoice TFormAnalysis::attempt() const
{
    // The box's entries are taken in the order first, last, best; any other index counts as first.
    switch (ui->AttemptBox->currentIndex()) {
    case 1:
        return AttemptChoice::Last;
    case 2:
        return AttemptChoice::Best;
    default:
        return AttemptChoice::First;
    }
}

void TFormAnalysis::setClassRoster(const std::optional<QStringList>& roster)
{
    roster_ = roster;
}

void TFormAnalysis::loadLog()
{
    log_ = readAnswersLog();
    // The topics are refilled before showAnalysis, so filter() reads the new box. The
    // damaged-record message comes only after the table is shown.
    fillTopics();
    showAnalysis();
    if (log_.damagedRecords > 0)
        messageBoxes().error(QStringLiteral("В файле \"otvety.dat\" повреждено записей: %1.\n\r"
                                            "Они пропущены, остальные ответы учтены.")
                                 .arg(log_.damagedRecords));
}

void TFormAnalysis::openAnalysis()
{
    guarded([this] { loadLog(); });
    showModal(*this);
}

void TFormAnalysis::fillTopics()
{
    // The chosen topic is kept by its text, so rereading the log keeps the selection if that topic
    // still exists.
    const QString chosen =
        ui->TopicBox->currentIndex() > 0 ? ui->TopicBox->currentText() : QString();
    QStringList topics;
    QSet<QString> seen;
    for (const LoggedRun& run : log_.runs)
        if (!seen.contains(run.topic)) {
            seen.insert(run.topic);
            topics.append(run.topic);
        }
    // Duplicates are dropped in first-seen order, then the list is sorted ignoring case.
    topics.sort(Qt::CaseInsensitive);
    filling_ = true;
    ui->TopicBox->clear();
    ui->TopicBox->addItem(QStringLiteral("Все темы"));
    ui->TopicBox->addItems(topics);
    ui->TopicBox->setCurrentIndex(
        std::max(0, int(topics.indexOf(chosen)) + (chosen.isEmpty() ? 0 : 1)));
    filling_ = false;
}

void TFormAnalysis::showAnalysis()
{
    analysis_ = analyseLog(log_, filter(), attempt());
    const QString point = localeDecimalPoint();
    const SelectionFigures& s = analysis_.selection;
    QString summary =
        QStringLiteral("Учеников: %1   Попыток: %2").arg(s.runs).arg(analysis_.attempts);
    // With no runs the summary shows only the two counts, without the figures.
    if (s.runs > 0)
        summary +=
            QStringLiteral("   Средний результат: %1%   Стандартное отклонение: %2%   "
                           "Надёжность (KR-20): %3   Стандартная ошибка: %4")
                .arg(percentText(s.meanPercent, point), percentText(s.sdPercent, point),
                     reliabilityText(s, point),
                     s.semPercent ? percentText(*s.semPercent, point) + u'%' : QStringLiteral("—"));
    ui->SummaryLabel->setText(summary);

    QTableWidget* table = ui->Table;
    // The sort column and order are saved, and sorting is switched off while filling, so rows stay
    // in place as items go in. Afterwards the saved order is applied again.
    const int sortColumn = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(int(analysis_.rows.size()));
    int r = 0;
    for (const QuestionRow& row : analysis_.rows) {
        const vopros& q = log_.questions[row.question].question;
        auto* text = new QTableWidgetItem(q.question.simplified());
        text->setData(QuestionRole, row.question);
        table->setItem(r, QuestionColumn, text);
        table->setItem(r, RunsColumn,
                       new FigureItem(QString::number(row.figures.runs), double(row.figures.runs)));
        table->setItem(
            r, FacilityColumn,
            new FigureItem(percentText(row.figures.facility, point), row.figures.facility));
        const auto& d = row.figures.discrimination;
        table->setItem(
            r, DiscriminationColumn,
            new FigureItem(d ? percentText(*d, point) : QStringLiteral("—"), d ? *d : NoFigure));
        for (int j = 1; j <= 4; ++j)
            table->setItem(
                r, FirstAnswerColumn + j - 1,
                new FigureItem(answerCountText(row, j), double(row.chosen[size_t(j - 1)])));
        table->setItem(r, NoneColumn, new FigureItem(QString::number(row.none), double(row.none)));
        table->setItem(r, SecondsColumn,
                       new FigureItem(percentText(row.meanSeconds, point), row.meanSeconds));
        table->setItem(r, RevisionColumn,
                       new FigureItem(revisionText(row.revision), double(int(row.revision))));
        // Worst first: the rank of the advice, then the facility within it.
        auto* advice =
            new FigureItem(adviceText(row.advice), adviceRank(row) * 1000.0 + row.figures.facility);
        advice->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(r, AdviceColumn, advice);
        const QColor color = urgencyColor(urgencyOf(row));
        const QString tip = wholeQuestionTip(q.question);
        // Every cell gets the whole question as a tooltip, the urgency colour, and grey text when
        // data are few. This relies on every column having been set above.
        for (int c = 0; c < ColumnCount; ++c) {
            QTableWidgetItem* item = table->item(r, c);
            item->setToolTip(tip);
            if (color.isValid())
                item->setBackground(color);
            if (row.advice.fewData)
                item->setForeground(FewDataText);
        }
        ++r;
    }
    table->setSortingEnabled(true);
    table->sortByColumn(sortColumn, order);
    // Only the number columns fit their contents; the question column stretches and the advice
    // column keeps a fixed width.
    for (int c = RunsColumn; c < AdviceColumn; ++c)
        table->resizeColumnToContents(c);
    table->setColumnWidth(AdviceColumn, AdviceWidth);
    Q_EMIT analysisShown(analysis_);
}

quint32 TFormAnalysis::questionAt(int row) const
{
    // The row must exist and hold a question item; its stored index survives any sorting.
    return ui->Table->item(row, QuestionColumn)->data(QuestionRole).toUInt();
}

void TFormAnalysis::TableDoubleClick(int row)
{
    guarded([&] {
        const quint32 index = questionAt(row);
        const vopros& q = log_.questions[index].question;
        // The choice counts are added only when the question has a row in the current analysis.
        const auto found = std::find_if(analysis_.rows.begin(), analysis_.rows.end(),
                                        [&](const QuestionRow& r) { return r.question == index; });
        const AnswerSet correct = answerSetOfCode(q.rightAnswerCode);
        QString text = q.question;
        for (int j = 1; j <= 4; ++j) {
            // Each answer goes on its own line, marked as correct from the bit mask, followed by
            // how many pupils chose it.
            text += QStringLiteral("\n\r%1) %2").arg(j).arg(q.answer(j));
            if (correct & (1u << (j - 1)))
                text += QStringLiteral("  (верный)");
            if (found != analysis_.rows.end())
                text += QStringLiteral("  — выбрали %1").arg(found->chosen[size_t(j - 1)]);
        }
        messageBoxes().information(text);
    });
}

void TFormAnalysis::TableContextMenu(const QPoint& at)
{
    QMenu menu;
    menu.addAction(saveCsvAction_);
    menu.exec(ui->Table->viewport()->mapToGlobal(at));
}

void TFormAnalysis::SaveCsvClick()
{
    guarded([this] {
        // An empty name means the teacher cancelled.
        const QString name = askCsvFileName(this, QStringLiteral("Анализ вопросов.csv"));
        if (name.isEmpty())
            return;
        // Writes the analysis as shown, without rereading the log, unlike exportAnalysisCsv.
        writeExportFile(name, csvDocument(analysisCsvRows(log_, analysis_)));
    });
}

std::optional<WorkReport> TFormAnalysis::askReport()
{
    TOkReportDlg dialog(this);
    WorkDetails offered = offeredWorkDetails(loadWorkDetails(), log_, analysis_);
    // The title offered is the topic of the current selection.
    offered.title = analysis_.filter.topic;
    dialog.offer(offered);
    if (showModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    const WorkDetails typed = dialog.details();
    // The typed details are saved before the report is built, so they are offered again next time.
    saveWorkDetails(typed);
    return makeWorkReport(log_, analysis_, typed, roster_);
}

void TFormAnalysis::PrintReportClick()
{
    guarded([this] {
        const auto report = askReport();
        if (!report)
            return;
        const QString html = workReportHtml(log_, *report, localeDecimalPoint());
        printDialogs().printPages(
            this, [&](QPagedPaintDevice& device) { paintWorkReport(device, html); });
    });
}

void TFormAnalysis::PdfReportClick()
{
    guarded([this] {
        const auto report = askReport();
        if (!report)
            return;
        QString name = fileDialogs().saveFileName(this, QStringLiteral("Сохранить отчёт"),
                                                  QStringLiteral("PDF (*.pdf)"),
                                                  QStringLiteral("Анализ контрольной работы.pdf"));
        if (name.isEmpty())
            return;
        // Adds the extension when the typed name lacks it, in any letter case.
        if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        saveWorkReportPdf(workReportHtml(log_, *report, localeDecimalPoint()), name);
    });
}
