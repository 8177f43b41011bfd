#pragma once
// The viewer "Просмотр отчета" of a report: the report's page on one tab and its chart on another. The caller
// writes the page, points the window at it, fills the chart (or removes its tab) and shows the window.

#include <QDialog>

class QChart;
class QTabWidget;

namespace documents {

class ChartPage;
class HtmlPane;

class RepPreview : public QDialog {
    Q_OBJECT
public:
    explicit RepPreview(QWidget* parent = nullptr);
    HtmlPane* reportPage() const { return reportPage_; }
    ChartPage* chartPage() const { return chartPage_; }
    QChart* chart() const;
    QTabWidget* tabs() const { return tabs_; }

    void navigate(const QString& path);
    void removeChartTab(); // for a report without a chart

private:
    QTabWidget* tabs_ = nullptr;
    HtmlPane* reportPage_ = nullptr;
    ChartPage* chartPage_ = nullptr;
};

} // namespace documents
