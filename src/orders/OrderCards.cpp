/*
 * Builds order cards for the card viewer. card copies an order's number, counterparty, comment,
 * lines, discount and total. listCard adds the date and turns totals on for sales only, while
 * dialogCard uses the dialog's order as it stands. selectedOrderCard reads the selected row's
 * order afresh by its key. printSelected sends that card, or the empty-list page for a list
 * without rows, to the viewer.
 */
#include "orders/OrderCards.h"

#include "base/Conventions.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "documents/CardPrint.h"

namespace orders {

namespace {

documents::OrderCard card(OrderKind kind, const Order& order) {
    documents::OrderCard c;
    c.purchase = kind == OrderKind::Purchase;
    c.number = order.number;
    c.counterparty = order.counterparty;
    c.comment = order.comment;
    for (const Line& line : order.lines)
        c.lines.append({line.name, line.unit, line.quantity, line.price});
    c.discount = order.discount;
    c.total = order.total;
    return c;
}

void printSelected(Workspace& ws, OrderKind kind) {
    ListView* list = ws.recordList();
    if (!ws.database() || !list) return;
    // A list with no rows prints the empty-list page instead of a card.
    if (list->rowCount() == 0) return documents::printCard(ws.window(), documents::emptyListPage());
    // No card is printed while no row is selected.
    if (const std::optional<QStringList> lines = selectedOrderCard(*ws.database(), *list, kind))
        documents::printCard(ws.window(), documents::cardPage(*lines));
}

} // namespace

documents::OrderCard listCard(OrderKind kind, const std::optional<Order>& order) {
    // An unreadable order becomes a default Order, so the card has empty values and no date.
    documents::OrderCard c = card(kind, order.value_or(Order{}));
    if (order) c.date = conv::date(order->date);
    c.withTotals = kind == OrderKind::Sales;
    return c;
}

documents::OrderCard dialogCard(OrderKind kind, const Order& order) {
    return card(kind, order);
}

std::optional<QStringList> selectedOrderCard(Database& db, const ListView& list, OrderKind kind) {
    const int row = list.currentRow();
    if (row < 0) return std::nullopt;
    const std::optional<qlonglong> id = list.keyOf(row);
    // A row without a key gives the empty card rather than nothing.
    return documents::orderCard(listCard(kind, id ? storedOrder(db, kind, *id) : std::nullopt));
}

void mnuSalesPrintCard(Workspace& ws) {
    printSelected(ws, OrderKind::Sales);
}

void mnuPrihPrintCard(Workspace& ws) {
    printSelected(ws, OrderKind::Purchase);
}

} // namespace orders
