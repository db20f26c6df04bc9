// The program's charts module: the diagram window's charts with Qt Charts.
#include "results/diagram_charts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QHorizontalBarSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cmath>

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

// A chart drawn on paper keeps the screen's sizes in points: it is laid out at the page's
// width in screen pixels and then painted scaled up to the printer's dots.
constexpr double ScreenDotsPerInch = 96.0;
constexpr double MaxPictureBytes = 120.0 * 1024 * 1024;

QString tooltipHtml(const QString& text)
{
    // Rich text, so that a long question wraps instead of running off the screen.
    return QStringLiteral("<p>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")) +
           QStringLiteral("</p>");
}

// The label holds only the start of a question: the whole one shows when the pointer
// rests anywhere on its row, also on a row whose bar has no length.
class RowTooltips : public QObject
{
public:
    explicit RowTooltips(QChartView* view) : view_(view)
    {
        view->viewport()->installEventFilter(this);
    }

    QStringList tooltips; // least known first, as the data
    QAbstractBarSeries* series = nullptr;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip || watched != view_->viewport())
            return false;
        auto* help = static_cast<QHelpEvent*>(event);
        QChart* chart = view_->chart();
        const QPointF inChart = chart->mapFromScene(view_->mapToScene(help->pos()));
        QString text;
        if (series && chart->plotArea().contains(inChart)) {
            // The bars run bottom up: the least known question is the last category.
            const qsizetype category = qRound(chart->mapToValue(inChart, series).y());
            const qsizetype place = tooltips.size() - 1 - category;
            if (place >= 0 && place < tooltips.size())
                text = tooltipHtml(tooltips[place]);
        }
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, view_);
        return true;
    }

private:
    QChartView* view_;
};

class QtDiagramCharts : public DiagramCharts
{
public:
    QtDiagramCharts(QWidget* marksPlace, QWidget* sharesPlace, QWidget* itemsPlace,
                    const QFont& titleFont)
        : marks_(chartIn(marksPlace, QStringLiteral("MarksChart"))),
          shares_(chartIn(sharesPlace, QStringLiteral("SharesChart"))),
          items_(chartIn(itemsPlace, QStringLiteral("ItemsChart"))), titleFont_(titleFont),
          sharesTooltips_(shares_)
    {
    }

    QChart* newChart(const QString& title) const
    {
        auto* chart = new QChart;
        chart->setTitle(title);
        chart->legend()->hide();
        chart->setAnimationOptions(QChart::NoAnimation);
        chart->setTitleFont(titleFont_);
        return chart;
    }

    static void putChart(QChartView* view, QChart* chart)
    {
        // The view owns the new chart but only lets go of the one before (at first the
        // empty chart it was made with), so that one is deleted here.
        QChart* previous = view->chart();
        view->setChart(chart);
        delete previous;
    }

    void showTitles(const QString& marksTitle, const QString& sharesTitle,
                    const QString& itemsTitle)
    {
        marksData_.title = marksTitle;
        sharesData_.title = sharesTitle;
        itemsData_.title = itemsTitle;
        putChart(marks_, newChart(marksTitle));
        putChart(shares_, newChart(sharesTitle));
        putChart(items_, newChart(itemsTitle));
    }

    void showMarks(const MarkChartData& data) override
    {
        marksData_ = data;
        putChart(marks_, marksChart(data));
    }

    void showShares(const ShareChartData& data) override
    {
        sharesData_ = data;
        QChart* chart = sharesChart(data);
        putChart(shares_, chart);
        shares_->setMinimumHeight(shareChartHeight(data.percents.size()));
        sharesTooltips_.tooltips = data.tooltips;
        sharesTooltips_.series = static_cast<QAbstractBarSeries*>(chart->series().value(0));
    }

    void showItems(const ItemChartData& data) override
    {
        itemsData_ = data;
        putChart(items_, itemsChart(data));
    }

    QImage picture(DiagramChart which, int dotsPerInch) override
    {
        // The page in screen pixels; the chart of questions is as tall as its bars need.
        const double pageWidth = PictureWidthMm / 25.4 * ScreenDotsPerInch;
        double pageHeight = PictureHeightMm / 25.4 * ScreenDotsPerInch;
        QChart* chart = nullptr;
        switch (which) {
        case DiagramChart::Marks:
            chart = marksChart(marksData_);
            break;
        case DiagramChart::Shares:
            chart = sharesChart(sharesData_);
            pageHeight = shareChartHeight(sharesData_.percents.size());
            break;
        case DiagramChart::Items:
            chart = itemsChart(itemsData_);
            break;
        }
        // Image viewers, Qt's own reader among them, refuse pictures of more than 128 MB:
        // a very long chart is drawn at a lower resolution, still on a page's width.
        const double fullDots = pageWidth * pageHeight * 4.0 * dotsPerInch * dotsPerInch /
                                (ScreenDotsPerInch * ScreenDotsPerInch);
        if (fullDots > MaxPictureBytes)
            dotsPerInch = int(dotsPerInch * std::sqrt(MaxPictureBytes / fullDots));
        const double scale = dotsPerInch / ScreenDotsPerInch;
        const int width = qRound(PictureWidthMm / 25.4 * dotsPerInch);
        const int height = qCeil(pageHeight * scale);
        QGraphicsScene scene;
        scene.addItem(chart); // the scene deletes it
        chart->setGeometry(QRectF(0, 0, width / scale, height / scale));
        if (chart->layout())
            chart->layout()->activate();

        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            scene.render(&painter, QRectF(0, 0, width, height), chart->geometry());
        }
        // Only now: the fonts were laid out for the screen and painted scaled.
        const int dotsPerMeter = qRound(dotsPerInch / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }

private:
    QChart* marksChart(const MarkChartData& data) const
    {
        QChart* chart = newChart(data.title);
        if (data.counts.isEmpty())
            return chart;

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
        return chart;
    }

    QChart* sharesChart(const ShareChartData& data) const
    {
        QChart* chart = newChart(data.title);
        if (data.percents.isEmpty())
            return chart;

        // A horizontal chart draws its first category at the bottom: the least known
        // question goes last, so that it is read first, at the top.
        auto* set = new QBarSet(QStringLiteral("Верных ответов, %"));
        QStringList labels;
        for (qsizetype i = data.percents.size() - 1; i >= 0; --i) {
            set->append(data.percents[i]);
            labels.append(data.labels[i]);
        }
        set->setColor(QColor(60, 160, 90));
        set->setLabelColor(Qt::black);
        auto* series = new QHorizontalBarSeries;
        series->append(set);
        series->setBarWidth(0.7);
        chart->addSeries(series);
        // The series' own labels leave a bar of 0% without its "0%", and that is the bar a
        // teacher looks for: each bar's percentage is a text of ours beside its end.
        QList<QGraphicsSimpleTextItem*> percents;
        for (qsizetype i = 0; i < set->count(); ++i) {
            auto* label = new QGraphicsSimpleTextItem(
                QString::number(set->at(i)) + QStringLiteral("%"), chart);
            label->setZValue(10);
            percents.append(label);
        }
        QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart, series, set, percents] {
            for (qsizetype i = 0; i < percents.size(); ++i) {
                const QPointF end = chart->mapToPosition(QPointF(set->at(i), qreal(i)), series);
                const QRectF box = percents[i]->boundingRect();
                percents[i]->setPos(end.x() + 4, end.y() - box.height() / 2);
            }
        });
        // Room right of a full bar for its percentage.
        chart->setMargins(QMargins(10, 10, 40, 10));

        auto* questions = new QBarCategoryAxis;
        questions->append(labels);
        chart->addAxis(questions, Qt::AlignLeft);
        series->attachAxis(questions);
        auto* share = new QValueAxis;
        share->setRange(0, 100);
        share->setLabelFormat(QStringLiteral("%d"));
        share->setTitleText(QStringLiteral("Верных ответов, %"));
        // Above the bars, where the least known questions are: a long chart is read from
        // its top.
        chart->addAxis(share, Qt::AlignTop);
        series->attachAxis(share);
        return chart;
    }

    QChart* itemsChart(const ItemChartData& data) const
    {
        QChart* chart = newChart(data.title);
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
            {data.keyToCheck, QStringLiteral("Проверьте ключ"), QColor(120, 0, 120)},
            {data.veryLikely, QStringLiteral("Переделать: весьма вероятно"), QColor(200, 40, 40)},
            {data.likely, QStringLiteral("Переделать: вероятно"), QColor(230, 150, 20)},
            {data.unlikely, QStringLiteral("Работает"), QColor(60, 160, 90)},
            {data.noDiscrimination, QStringLiteral("Дискриминация не вычисляется"),
             QColor(40, 90, 200)},
            {data.fewData, QStringLiteral("Мало данных"), QColor(160, 160, 160)},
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
        return chart;
    }

    QChartView* marks_;
    QChartView* shares_;
    QChartView* items_;
    QFont titleFont_;
    MarkChartData marksData_;
    ShareChartData sharesData_;
    ItemChartData itemsData_;
    RowTooltips sharesTooltips_;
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
