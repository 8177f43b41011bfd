/*
 * A tabbed dialog holding the report's HtmlPane and its ChartPage; navigate and chart pass through
 * to those pages, and removeChartTab drops the chart for reports without one.
 */
#include "documents/RepPreview.h"

#include "documents/ChartPage.h"
#include "documents/HtmlPane.h"

#include <QTabWidget>

namespace documents {

RepPreview::RepPreview(QWidget* parent) : QDialog(parent) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    reportPage_ = new HtmlPane(tabs_, true);
    chartPage_ = new ChartPage(tabs_);
    tabs_->addTab(reportPage_, QStringLiteral("Отчет"));
    tabs_->addTab(chartPage_, QStringLiteral("График"));

    setUpViewer(this, QStringLiteral("RepPreview"), QStringLiteral("Просмотр отчета"), tabs_);
}

QChart* RepPreview::chart() const {
    return chartPage_->chart();
}

void RepPreview::navigate(const QString& path) {
    reportPage_->navigate(path);
}

void RepPreview::removeChartTab() {
    const int index = tabs_->indexOf(chartPage_);
    // indexOf gives -1 once the tab is gone, so a second call does nothing; removeTab keeps the
    // page widget, so chart() still answers.
    if (index >= 0) tabs_->removeTab(index);
}

} // namespace documents
