// The program's charts module: the diagram window's charts with Qt Charts.
#include "results/diagram_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QHorizontalBarSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>

namespace
{

QChartView* chartIn(QWidget* place, const QString& name)
{
    auto* view = new QChartView(place);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QHBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    return view;
}

class QtDiagramCharts : public DiagramCharts
{
public:
    QtDiagramCharts(QWidget* marksPlace, QWidget* sharesPlace, QWidget* itemsPlace,
                    const QFont& titleFont)
        : marks_(chartIn(marksPlace, QStringLiteral("MarksChart"))),
          shares_(chartIn(sharesPlace, QStringLiteral("SharesChart"))),
          items_(chartIn(itemsPlace, QStringLiteral("ItemsChart"))), titleFont_(titleFont)
    {
    }

    QChart* freshChart(QChartView* view, const QString& title)
    {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitleFont(titleFont_);
        // The view owns the new chart but only lets go of the one before (at first the
        // empty chart it was made with), so that one is deleted here.
        QChart* previous = view->chart();
        view->setChart(chart);
        delete previous;
        return chart;
    }

    void showTitles(const QString& marksTitle, const QString& sharesTitle,
                    const QString& itemsTitle)
    {
        freshChart(marks_, marksTitle);
        freshChart(shares_, sharesTitle);
        freshChart(items_, itemsTitle);
    }

    void showMarks(const MarkChartData& data) override
    {
        QChart* chart = freshChart(marks_, data.title);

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

    void showShares(const ShareChartData& data) override
    {
        QChart* chart = freshChart(shares_, data.title);

        // A horizontal chart draws its first category at the bottom: the least known
        // question goes last, so that it is read first, at the top.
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

    void showItems(const ItemChartData& data) override
    {
        QChart* chart = freshChart(items_, data.title);
        chart->legend()->show();
        chart->legend()->setAlignment(Qt::AlignRight);
        auto* facility = new QValueAxis;
        facility->setRange(0, 100);
        facility->setLabelFormat(QStringLiteral("%d"));
        facility->setTitleText(QStringLiteral("Лёгкость, %"));
        chart->addAxis(facility, Qt::AlignBottom);
        auto* discrimination = new QValueAxis;
        discrimination->setRange(-100, 100);
        discrimination->setLabelFormat(QStringLiteral("%d"));
        discrimination->setTitleText(QStringLiteral("Дискриминация"));
        chart->addAxis(discrimination, Qt::AlignLeft);
        const struct {
            const QList<QPointF>& points;
            QString name;
            QColor color;
        } groups[] = {
            {data.veryLikely, QStringLiteral("Переделать: весьма вероятно"), QColor(200, 40, 40)},
            {data.likely, QStringLiteral("Переделать: вероятно"), QColor(230, 150, 20)},
            {data.unlikely, QStringLiteral("Работает"), QColor(60, 160, 90)},
        };
        for (const auto& group : groups) {
            auto* series = new QScatterSeries;
            series->setName(group.name);
            series->setColor(group.color);
            series->setMarkerSize(9);
            series->append(group.points);
            chart->addSeries(series);
            series->attachAxis(facility);
            series->attachAxis(discrimination);
        }
    }

private:
    QChartView* marks_;
    QChartView* shares_;
    QChartView* items_;
    QFont titleFont_;
};

} // namespace

extern "C" Q_DECL_EXPORT DiagramCharts*
zachetCreateDiagramCharts(QWidget* marksPlace, QWidget* sharesPlace, QWidget* itemsPlace,
                          const QFont* titleFont, const QString* marksTitle,
                          const QString* sharesTitle, const QString* itemsTitle)
{
    auto* charts = new QtDiagramCharts(marksPlace, sharesPlace, itemsPlace, *titleFont);
    charts->showTitles(*marksTitle, *sharesTitle, *itemsTitle);
    return charts;
}
