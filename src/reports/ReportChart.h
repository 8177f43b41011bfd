#pragma once
// The bar chart of a sales or receipts report: one series, bars labelled 1 to n, no legend, the report's title.

#include "reports/Reports.h"

class QChart;

namespace reports {

void showBars(QChart* chart, const BarChart& data);

} // namespace reports
