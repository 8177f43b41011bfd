#pragma once
// The chart of a report on a page of its own: print the chart alone on a page, or save it as a picture.

#include <QWidget>

class QChart;
class QChartView;

namespace documents {

class ChartPage : public QWidget {
    Q_OBJECT
public:
    explicit ChartPage(QWidget* parent = nullptr);
    QChart* chart() const;
    QChartView* chartView() const { return chartView_; }

    void print();         // "Печать"
    void saveAsPicture(); // "Сохранить как BMP"

private:
    QChartView* chartView_ = nullptr;
};

} // namespace documents
