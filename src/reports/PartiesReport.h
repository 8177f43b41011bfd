#pragma once
// "Отчет" by buyers or by suppliers: the orders' sums of a period per counterparty, for every order or for one
// paid and shipped (received) state. "OK" writes the report's page and hides the dialog; with no order to count it
// says so and stays.

#include "controls/MarkerDialog.h"
#include "reports/Reports.h"

class Database;
class DateBox;

namespace reports {

class StatusBox;

class PartiesReport : public MarkerDialog {
    Q_OBJECT
public:
    PartiesReport(Database& db, OrderKind kind, QWidget* owner);
    PartiesRequest request() const;

protected:
    void ok() override;

private:
    Database& db_;
    OrderKind kind_;
    DateBox* from_ = nullptr;
    DateBox* to_ = nullptr;
    StatusBox* status_ = nullptr;
};

} // namespace reports
