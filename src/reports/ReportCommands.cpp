/*
 * Holds the menu commands for the journals and reports. Each command builds its dialog on the
 * workspace's database, and run shows the result only when the dialog reports success. Journals
 * show their page through showReport. The period report opens the preview with its page and bar
 * chart, and the parties report opens the same preview with the chart tab removed.
 */
#include "reports/ReportCommands.h"

#include "base/Sections.h"
#include "base/Workspace.h"
#include "controls/Modal.h"
#include "controls/RecordCommand.h"
#include "documents/RepPreview.h"
#include "documents/ReportWindow.h"
#include "reports/ClientList.h"
#include "reports/OrderList.h"
#include "reports/PartiesReport.h"
#include "reports/ReportChart.h"
#include "reports/SalesReport.h"

namespace reports {
namespace {

// The dialog runs; when it wrote its page, show runs the viewer; the dialog goes when the viewer returns.
template <typename Dialog, typename Show> void run(Dialog& dialog, Show show) {
    // unload comes after show, so the dialog stays alive while the viewer is open. periodReport's
    // show still reads chartData from it.
    if (dialog.run()) show(dialog);
    dialog.unload();
}

void journal(Workspace& ws, OrderKind kind) {
    // Journals need the list to show rows, while the reports below need only an open database.
    if (!command::listShowsRows(ws)) return;
    OrderList dialog(*ws.database(), kind, ws.window());
    run(dialog, [&ws](OrderList&) { documents::showReport(ws.window()); });
}

void periodReport(Workspace& ws, OrderKind kind) {
    if (!ws.database()) return;
    SalesReport dialog(*ws.database(), kind, ws.window());
    run(dialog, [&ws](SalesReport& d) {
        documents::RepPreview viewer(ws.window());
        viewer.navigate(reportPath());
        // The chart is drawn from the dialog's choices as they stood when the page was written.
        showBars(viewer.chart(), d.chartData());
        Modal::exec(&viewer);
    });
}

void partiesReport(Workspace& ws, OrderKind kind) {
    if (!ws.database()) return;
    PartiesReport dialog(*ws.database(), kind, ws.window());
    run(dialog, [&ws](PartiesReport&) {
        documents::RepPreview viewer(ws.window());
        // The chart tab is removed before the page loads, because this report has no chart.
        viewer.removeChartTab();
        viewer.navigate(reportPath());
        Modal::exec(&viewer);
    });
}

} // namespace

void mnuSalesPrint1(Workspace& ws) {
    journal(ws, OrderKind::Sales);
}

void mnuPrihPrint1(Workspace& ws) {
    journal(ws, OrderKind::Purchase);
}

void mnuClientPrint1(Workspace& ws) {
    if (!command::listShowsRows(ws)) return;
    // Whether the journal covers suppliers or buyers follows the section shown at the moment.
    ClientList dialog(*ws.database(), ws.section() == sections::suppliers, ws.window());
    run(dialog, [&ws](ClientList&) { documents::showReport(ws.window()); });
}

void mnuReportsSales(Workspace& ws) {
    periodReport(ws, OrderKind::Sales);
}

void mnuReportsPrih(Workspace& ws) {
    periodReport(ws, OrderKind::Purchase);
}

// "Clients" reports on sales orders per buyer. mnuReportsPost does the same for purchase orders
// per supplier.
void mnuReportsClients(Workspace& ws) {
    partiesReport(ws, OrderKind::Sales);
}

void mnuReportsPost(Workspace& ws) {
    partiesReport(ws, OrderKind::Purchase);
}

} // namespace reports
