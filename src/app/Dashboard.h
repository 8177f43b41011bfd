#pragma once
// The home section's dashboard: sales volumes, order counts and the sales chart.

#include "app/DashboardRecords.h"

#include <QStringList>
#include <QWidget>

class Database;
class QBarCategoryAxis;
class QBarSet;
class QChart;
class QChartView;
class QLabel;
class QRadioButton;
class QValueAxis;

class HomeDashboard : public QWidget {
    Q_OBJECT
public:
    explicit HomeDashboard(QWidget* parent = nullptr);

    // Fills the panel from db for today's periods. The panel keeps db for the option buttons, so the owner calls
    // mainrep again (with nullptr when the file closes) before the database goes away.
    void mainrep(Database* db);
    // Selects the option kept in the settings, without storing anything.
    void restoreOption();

    const DashboardFigures& figures() const { return figures_; }
    bool byYear() const;
    QRadioButton* optionYear() const { return optionYear_; }
    QRadioButton* optionMonth() const { return optionMonth_; }
    QChartView* chartView() const { return chartView_; }

    // What the chart shows now: one value and one category label per row.
    QVector<double> chartValues() const;
    QStringList chartCategories() const;
    int chartSeriesCount() const;
    bool chartLegendVisible() const;

private:
    void optionClicked(bool year);
    void showChart(const QVector<double>& values);

    Database* db_ = nullptr;
    DashboardFigures figures_;
    QLabel* year_;
    QLabel* month_;
    QLabel* day_;
    QLabel* total_;
    QLabel* unpaid_;
    QLabel* undelivered_;
    QRadioButton* optionYear_;
    QRadioButton* optionMonth_;
    QChart* chart_;
    QChartView* chartView_;
    QBarSet* set_;
    QBarCategoryAxis* axisX_;
    QValueAxis* axisY_;
};
