#pragma once

#include "results/chart_data.h"

class QFont;
class QWidget;

// The two charts of the diagram window. They are drawn with Qt Charts, which lives in the
// program's charts module: the window loads it when it is made, so that the start-up does
// not load Qt Charts.
class DiagramCharts
{
public:
    virtual ~DiagramCharts() = default;
    virtual void showMarks(const MarkChartData& data) = 0;
    virtual void showShares(const ShareChartData& data) = 0;
    virtual void showItems(const ItemChartData& data) = 0;
};

// The charts module's entry: chart views named "MarksChart", "SharesChart" and "ItemsChart"
// fill the three given places, with empty charts titled `marksTitle`, `sharesTitle` and
// `itemsTitle` until the first data.
using CreateDiagramCharts = DiagramCharts* (*)(QWidget* marksPlace, QWidget* sharesPlace,
                                               QWidget* itemsPlace, const QFont* titleFont,
                                               const QString* marksTitle,
                                               const QString* sharesTitle,
                                               const QString* itemsTitle);
inline constexpr char CreateDiagramChartsName[] = "zachetCreateDiagramCharts";
