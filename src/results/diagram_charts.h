#pragma once

#include "results/chart_data.h"

#include <QImage>

class QFont;
class QWidget;

enum class DiagramChart { Marks, Shares, Items };

// The A4 page a saved picture is drawn for: its width, and the height of a chart of fixed
// size (half the page, so that two fit on one sheet).
inline constexpr double PictureWidthMm = 210.0;
inline constexpr double PictureHeightMm = 148.5;

// The three charts of the diagram window. They are drawn with Qt Charts, which lives in the
// program's charts module: the window loads it when it is made, so that the start-up does
// not load Qt Charts.
class DiagramCharts
{
public:
    virtual ~DiagramCharts() = default;
    virtual void showMarks(const MarkChartData& data) = 0;
    virtual void showShares(const ShareChartData& data) = 0;
    virtual void showItems(const ItemChartData& data) = 0;
    // The chart last shown, drawn anew for paper at `dotsPerInch`: as wide as an A4 page,
    // and as tall as half of one or, for the question chart, as its bars need. The screen's
    // picture would be blurred on paper and would hold only the part scrolled into view.
    virtual QImage picture(DiagramChart which, int dotsPerInch) = 0;
};

// The charts module's entry: chart views named "MarksChart", "SharesChart" and "ItemsChart"
// fill the three given places (the question chart's place asks for the height its bars
// need, so it belongs in a scrolling area), with empty charts titled `marksTitle`, `sharesTitle`
// and `itemsTitle` until the first data.
using CreateDiagramCharts = DiagramCharts* (*)(QWidget* marksPlace, QWidget* sharesPlace,
                                               QWidget* itemsPlace, const QFont* titleFont,
                                               const QString* marksTitle,
                                               const QString* sharesTitle,
                                               const QString* itemsTitle);
inline constexpr char CreateDiagramChartsName[] = "zachetCreateDiagramCharts";
