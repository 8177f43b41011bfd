/*
 * Redraws a chart from a BarChart. It clears the old series and axes, adds a single bar series
 * from data.bars, labels the bars 1 to n, and scales the value axis from zero up to the tallest
 * bar.
 */
#include "reports/ReportChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QValueAxis>
#include <algorithm>

namespace reports {
namespace {
// The colours of the home dashboard's chart, so that the business's figures look alike wherever they are shown.
const QColor barColour(0xEA, 0x9E, 0x00);
const QColor ruleColour(0xD9, 0xD9, 0xD9);
const QColor gridColour(0xEE, 0xEE, 0xEE);
} // namespace

void showBars(QChart* chart, const BarChart& data) {
    // Clearing first lets the same chart be redrawn. Axes are deleted here because removeAxis
    // hands them back to the caller.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* set = new QBarSet(QString());
    set->setColor(barColour);
    set->setBorderColor(barColour);
    set->append(QList<qreal>(data.bars.begin(), data.bars.end()));
    auto* series = new QBarSeries;
    series->setBarWidth(0.7);
    series->append(set);
    chart->addSeries(series);
    chart->setTitle(data.title);
    QFont titleFont = chart->titleFont();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    QStringList categories;
    // Labels count from 1. For example, three bars are labelled "1", "2" and "3".
    for (size_t i = 1; i <= data.bars.size(); ++i)
        categories << QString::number(i);
    auto* x = new QBarCategoryAxis;
    x->setCategories(categories);
    x->setGridLineVisible(false);
    x->setLinePenColor(ruleColour);
    x->setTruncateLabels(false);
    auto* y = new QValueAxis;
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setGridLineColor(gridColour);
    // No bars, or no bar above zero, gives the axis a range of 0 to 1000 so it still has a span.
    // For example, bars {0, 0} give a range of 0 to 1000.
    const double top = data.bars.empty() ? 0.0 : *std::max_element(data.bars.begin(), data.bars.end());
    y->setRange(0, top > 0 ? top : 1000);
    // Rounding the range to nice steps can move the lower bound. setMin(0) puts the baseline back
    // at zero.
    y->applyNiceNumbers();
    y->setMin(0);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The axes must be added to the chart before the series can attach to them.
    series->attachAxis(x);
    series->attachAxis(y);
}

} // namespace reports
