/*
 * Builds the per-counterparty report dialog from a period frame and a status frame. request
 * bundles the kind, the two dates and the status filter. "OK" writes the report to reportPath and
 * hides the dialog only on success, and the export buttons build their table from the same
 * request.
 */
#include "reports/PartiesReport.h"

#include "controls/DateBox.h"
#include "reports/DialogParts.h"
#include "reports/ReportTables.h"

#include <QGridLayout>
#include <QLabel>

namespace reports {

PartiesReport::PartiesReport(Database& db, OrderKind kind, QWidget* owner)
    : MarkerDialog(owner, QStringLiteral("Отчет")), db_(db), kind_(kind) {
    setObjectName(QStringLiteral("rep_Clients"));

    auto* period = new QGroupBox(QStringLiteral("Период"), this);
    from_ = datePicker(QStringLiteral("DTPicker1"), period);
    to_ = datePicker(QStringLiteral("DTPicker2"), period);
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(new QLabel(QStringLiteral("с"), period), 0, 0);
    periodLayout->addWidget(from_, 0, 1);
    periodLayout->addWidget(new QLabel(QStringLiteral("по"), period), 1, 0);
    periodLayout->addWidget(to_, 1, 1);
    status_ = new StatusBox(QStringLiteral("Статус заказов"), this);
    // A hidden label carries "1" for purchases and "0" for sales.
    auto* mode = new QLabel(kind == OrderKind::Purchase ? QStringLiteral("1") : QStringLiteral("0"), this);
    mode->setObjectName(QStringLiteral("Label1"));
    mode->hide();

    // The buttons take the names Command2 and Command3 instead of makeButtons' defaults.
    arrange(this, {period, status_}, makeButtons(QStringLiteral("Command2"), QStringLiteral("Command3")));
    addExportButtons(this, [this] { return partiesTable(db_, request()); });
}

PartiesRequest PartiesReport::request() const {
    // Dates are read as they stand at the moment of the call.
    return {kind_, from_->date(), to_->date(), status_->filter()};
}

void PartiesReport::ok() {
    if (written(this, writePartiesReport(db_, request(), reportPath()))) accept();
}

} // namespace reports
