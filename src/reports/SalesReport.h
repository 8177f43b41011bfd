#pragma once
// "Отчет" of sales or receipts: the orders' sums of a month day by day, or of a year month by month, for every
// order or for one paid and shipped (received) state. "OK" writes the report's page and its chart's bars and hides
// the dialog; with no order to count it says so and stays.

#include "controls/MarkerDialog.h"
#include "reports/Reports.h"

class Database;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace reports {

class StatusBox;

class SalesReport : public MarkerDialog {
    Q_OBJECT
public:
    SalesReport(Database& db, OrderKind kind, QWidget* owner);
    PeriodRequest request() const;
    const BarChart& chartData() const { return chart_; }

protected:
    void ok() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void repairYear();
    void stepYear(int step);

    Database& db_;
    OrderKind kind_;
    QRadioButton* month_ = nullptr;
    QRadioButton* year_ = nullptr;
    QLineEdit* yearBox_ = nullptr;
    QComboBox* months_ = nullptr;
    StatusBox* status_ = nullptr;
    BarChart chart_;
};

} // namespace reports
