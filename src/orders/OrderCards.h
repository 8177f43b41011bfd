#pragma once
// The order cards: the card of the order selected in a main-window list (the preview pane, "Карточка заказа") and
// the card of the order as it stands in an order dialog ("Карточка заказа..." there).

#include "documents/Cards.h"
#include "orders/OrderRecords.h"

#include <optional>

class ListView;
class Workspace;

namespace orders {

// The stored order's card: with its date; a purchase order's card from the list has no discount and no total to
// pay. An order that cannot be read gives a card of empty values.
documents::OrderCard listCard(OrderKind kind, const std::optional<Order>& order);
// The dialog's card: without a date, and with the discount and total to pay for purchases too.
documents::OrderCard dialogCard(OrderKind kind, const Order& order);

// The card of the list's selected order read afresh from the file; nothing while no row is selected.
std::optional<QStringList> selectedOrderCard(Database& db, const ListView& list, OrderKind kind);

// "Карточка заказа..." of the sales section and "Карточка заказа" of the purchase section: the selected order's
// card in the viewer; a list without rows prints an empty page.
void mnuSalesPrintCard(Workspace& ws);
void mnuPrihPrintCard(Workspace& ws);

} // namespace orders
