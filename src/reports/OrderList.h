#pragma once
// "Журнал заказов": the sales or purchase orders of a period, filtered by counterparty and by state, with the
// columns the user ticks. "OK" writes the journal's page and hides the dialog; with no order to list it says so
// and stays.

#include "controls/MarkerDialog.h"
#include "reports/Reports.h"

#include <array>

class Database;
class DateBox;
class QCheckBox;
class QComboBox;

namespace reports {

class StatusBox;

class OrderList : public MarkerDialog {
    Q_OBJECT
public:
    OrderList(Database& db, OrderKind kind, QWidget* owner);
    JournalRequest request() const;

protected:
    void ok() override;

private:
    Database& db_;
    OrderKind kind_;
    DateBox* from_ = nullptr;
    DateBox* to_ = nullptr;
    QComboBox* party_ = nullptr;
    StatusBox* status_ = nullptr;
    std::array<QCheckBox*, journalColumnCount> columns_{};
};

} // namespace reports
