#include "results/diagram_window.h"
#include "ui_diagram_window.h"

#include "common/errors.h"
#include "common/handler.h"
#include "common/modal.h"
#include "common/widgets.h"
#include "results/chart_data.h"
#include "results/percent.h"
#include "results/save_names.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QImageWriter>
#include <QSaveFile>
#include <QValueAxis>

namespace
{

QChart* freshChart(QChartView* view, const QString& title)
{
    auto* chart = new QChart;
    chart->setTitle(title);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    QFont font = tahoma(13, true);
    chart->setTitleFont(font);
    // The view owns the new chart but only lets go of the one before (at first the empty
    // chart it was made with), so that one is deleted here.
    QChart* previous = view->chart();
    view->setChart(chart);
    delete previous;
    view->setRenderHint(QPainter::Antialiasing);
    return chart;
}

} // namespace

TFormDiagram::TFormDiagram(QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::DiagramWindow>())
{
    ui->setupUi(this);
    designDialog(this, QStringLiteral("FormDiagram"), QStringLiteral("Диаграмма"), 1000, 700);
    freshChart(ui->MarksChart, QStringLiteral("Оценки в журнале: нажмите \"Статистика\""));
    freshChart(ui->SharesChart, QStringLiteral("Доля верных ответов: нажмите \"Статистика\""));

    connect(ui->SaveMarksBtn, &QPushButton::clicked, this, &TFormDiagram::SaveMarksBtnClick);
    connect(ui->SaveSharesBtn, &QPushButton::clicked, this, &TFormDiagram::SaveSharesBtnClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
}

TFormDiagram::~TFormDiagram() = default;

void TFormDiagram::showJournalSummary(const JournalSummary& journal)
{
    const MarkChartData data = markChartData(journal, localeDecimalPoint());
    QChart* chart = freshChart(ui->MarksChart, data.title);

    auto* set = new QBarSet(QStringLiteral("Оценки"));
    qint64 highest = 0;
    for (const qint64 count : data.counts) {
        set->append(double(count));
        highest = std::max(highest, count);
    }
    set->setColor(QColor(70, 130, 180));
    set->setLabelColor(Qt::black);
    auto* series = new QBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(12);
    chart->addSeries(series);

    auto* marks = new QBarCategoryAxis;
    marks->append(data.categories);
    marks->setTitleText(QStringLiteral("Оценка"));
    chart->addAxis(marks, Qt::AlignBottom);
    series->attachAxis(marks);
    auto* counts = new QValueAxis;
    // Room above the highest bar for its label; whole numbers only.
    counts->setRange(0, double(std::max<qint64>(highest + highest / 5 + 1, 4)));
    counts->setLabelFormat(QStringLiteral("%d"));
    counts->setTitleText(QStringLiteral("Учащихся"));
    counts->applyNiceNumbers();
    chart->addAxis(counts, Qt::AlignLeft);
    series->attachAxis(counts);
}

void TFormDiagram::showQuestionResults(const std::vector<QuestionResult>& results)
{
    const ShareChartData data = shareChartData(results);
    QChart* chart = freshChart(ui->SharesChart, data.title);

    // A horizontal chart draws its first category at the bottom: the least known question
    // goes last, so that it is read first, at the top.
    auto* set = new QBarSet(QStringLiteral("Верных ответов, %"));
    QStringList labels;
    for (qsizetype i = data.percents.size() - 1; i >= 0; --i) {
        set->append(data.percents[i]);
        labels.append(data.labels[i]);
    }
    set->setColor(QColor(60, 160, 90));
    auto* series = new QHorizontalBarSeries;
    series->append(set);
    series->setLabelsVisible(true);
    series->setLabelsFormat(QStringLiteral("@value%"));
    chart->addSeries(series);

    auto* questions = new QBarCategoryAxis;
    questions->append(labels);
    chart->addAxis(questions, Qt::AlignLeft);
    series->attachAxis(questions);
    auto* share = new QValueAxis;
    share->setRange(0, 100);
    share->setLabelFormat(QStringLiteral("%d"));
    share->setTitleText(QStringLiteral("Верных ответов, %"));
    chart->addAxis(share, Qt::AlignBottom);
    series->attachAxis(share);
}

void TFormDiagram::openDiagram()
{
    showModal(*this);
}

void TFormDiagram::SaveMarksBtnClick()
{
    savePicture(ui->MarksChart, QStringLiteral("Оценки.png"));
}

void TFormDiagram::SaveSharesBtnClick()
{
    savePicture(ui->SharesChart, QStringLiteral("Вопросы.png"));
}

void TFormDiagram::savePicture(QChartView* view, const QString& suggested)
{
    guarded([&] {
        const QString name = askPngFileName(this, suggested);
        if (name.isEmpty())
            return;
        const QImage picture = view->grab().toImage();
        QSaveFile file(name);
        if (!file.open(QIODevice::WriteOnly))
            throw AppError(IoText::AccessDenied);
        QImageWriter writer(&file, "png");
        if (!writer.write(picture)) {
            file.cancelWriting();
            throw AppError(IoText::DiskFull);
        }
        if (!file.commit())
            throw AppError(IoText::DiskFull);
    });
}
