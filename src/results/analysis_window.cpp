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
#include "results/save_names.h"
#include "results/work_report.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSet>
#include <QTextDocument>

#include <algorithm>

namespace
{

enum Column {
    QuestionColumn,
    RunsColumn,
    FacilityColumn,
    DiscriminationColumn,
    FirstAnswerColumn, // answers 1 to 4
    NoneColumn = FirstAnswerColumn + 4,
    SecondsColumn,
    RevisionColumn,
    ColumnCount
};

// The role of the sort key of a number column and of the question's index in the log.
constexpr int SortRole = Qt::UserRole;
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
        return data(SortRole).toDouble() < other.data(SortRole).toDouble();
    }
};

const QDate NoDate(2000, 1, 1);

QColor revisionColor(Revision revision)
{
    switch (revision) {
    case Revision::VeryLikely:
        return QColor(255, 204, 204);
    case Revision::Likely:
        return QColor(255, 240, 190);
    default:
        return {};
    }
}

} // namespace

TFormAnalysis::TFormAnalysis(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::AnalysisWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormAnalysis"), QStringLiteral("Анализ вопросов"), 1100,
                 680);
    for (QDateEdit* date : {ui->FromDate, ui->ToDate}) {
        date->setMinimumDate(NoDate);
        date->setDate(NoDate);
    }
    ui->Table->setColumnCount(ColumnCount);
    ui->Table->setHorizontalHeaderLabels(
        {QStringLiteral("Вопрос"), QStringLiteral("Попыток"), QStringLiteral("Лёгкость, %"),
         QStringLiteral("Дискриминация"), QStringLiteral("1"), QStringLiteral("2"),
         QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Нет ответа"),
         QStringLiteral("Среднее время, с"), QStringLiteral("Требует доработки")});
    ui->Table->horizontalHeader()->setSectionResizeMode(QuestionColumn, QHeaderView::Stretch);
    ui->Table->verticalHeader()->hide();

    saveCsvAction_ = new QAction(QStringLiteral("Сохранить как CSV…"), this);
    saveCsvAction_->setObjectName(QStringLiteral("SaveCsvAction"));

    connect(ui->TopicBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_)
            guarded([this] { showAnalysis(); });
    });
    for (QDateEdit* date : {ui->FromDate, ui->ToDate})
        connect(date, &QDateEdit::dateChanged, this, [this] {
            if (!filling_)
                guarded([this] { showAnalysis(); });
        });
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
    if (ui->TopicBox->currentIndex() > 0)
        f.topic = ui->TopicBox->currentText();
    if (ui->FromDate->date() != NoDate)
        f.from = ui->FromDate->date();
    if (ui->ToDate->date() != NoDate)
        f.to = ui->ToDate->date();
    return f;
}

void TFormAnalysis::loadLog()
{
    log_ = readAnswersLog();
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
    const QString chosen =
        ui->TopicBox->currentIndex() > 0 ? ui->TopicBox->currentText() : QString();
    QStringList topics;
    QSet<QString> seen;
    for (const LoggedRun& run : log_.runs)
        if (!seen.contains(run.topic)) {
            seen.insert(run.topic);
            topics.append(run.topic);
        }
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
    analysis_ = analyseLog(log_, filter());
    const QString point = localeDecimalPoint();
    const SelectionFigures& s = analysis_.selection;
    QString summary = QStringLiteral("Попыток: %1").arg(s.runs);
    if (s.runs > 0)
        summary +=
            QStringLiteral("   Средний результат: %1%   Стандартное отклонение: %2%   "
                           "Надёжность (KR-20): %3   Стандартная ошибка: %4")
                .arg(percentText(s.meanPercent, point), percentText(s.sdPercent, point),
                     reliabilityText(s, point),
                     s.semPercent ? percentText(*s.semPercent, point) + u'%' : QStringLiteral("—"));
    ui->SummaryLabel->setText(summary);

    QTableWidget* table = ui->Table;
    const int sortColumn = table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder order = table->horizontalHeader()->sortIndicatorOrder();
    table->setSortingEnabled(false);
    table->clearContents();
    table->setRowCount(int(analysis_.rows.size()));
    int r = 0;
    for (const QuestionRow& row : analysis_.rows) {
        const vopros& q = log_.questions[row.question].question;
        auto* text = new QTableWidgetItem(questionStart(q.question, 80));
        text->setData(QuestionRole, row.question);
        text->setToolTip(q.question);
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
        if (const QColor color = revisionColor(row.revision); color.isValid())
            for (int c = 0; c < ColumnCount; ++c)
                table->item(r, c)->setBackground(color);
        ++r;
    }
    table->setSortingEnabled(true);
    table->sortByColumn(sortColumn, order);
    Q_EMIT analysisShown(analysis_);
}

quint32 TFormAnalysis::questionAt(int row) const
{
    return ui->Table->item(row, QuestionColumn)->data(QuestionRole).toUInt();
}

void TFormAnalysis::TableDoubleClick(int row)
{
    guarded([&] {
        const quint32 index = questionAt(row);
        const vopros& q = log_.questions[index].question;
        const auto found = std::find_if(analysis_.rows.begin(), analysis_.rows.end(),
                                        [&](const QuestionRow& r) { return r.question == index; });
        const AnswerSet correct = answerSetOfCode(q.rightAnswerCode);
        QString text = q.question;
        for (int j = 1; j <= 4; ++j) {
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
        const QString name = askCsvFileName(this, QStringLiteral("Анализ вопросов.csv"));
        if (name.isEmpty())
            return;
        writeExportFile(name, csvDocument(analysisCsvRows(log_, analysis_)));
    });
}

void TFormAnalysis::PrintReportClick()
{
    guarded([this] {
        QTextDocument document;
        document.setHtml(workReportHtml(log_, analysis_, filter(), localeDecimalPoint()));
        printDialogs().print(this, document);
    });
}

void TFormAnalysis::PdfReportClick()
{
    guarded([this] {
        QString name = fileDialogs().saveFileName(this, QStringLiteral("Сохранить отчёт"),
                                                  QStringLiteral("PDF (*.pdf)"),
                                                  QStringLiteral("Анализ контрольной работы.pdf"));
        if (name.isEmpty())
            return;
        if (!name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            name += QStringLiteral(".pdf");
        saveWorkReportPdf(workReportHtml(log_, analysis_, filter(), localeDecimalPoint()), name);
    });
}
