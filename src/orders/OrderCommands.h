#pragma once
// The record commands of the sales ("Расход") and purchase ("Приход") sections: create, change and delete an order,
// with the stock its lines move. Change and delete act on the row selected in the record list.

#include "orders/OrderRecords.h"

#include <optional>

class Workspace;

namespace orders {

// What "OK" in the order dialog does before the dialog goes: order written (as a new one, or in place of the stored
// order replacing) with the record list hidden, then the list rebuilt from the file with the order selected. False
// keeps the dialog open with everything typed: the user declined to sell below the stock, or the write failed, which
// is explained before the list shows what the file really holds.
bool saveOrder(Workspace& ws, Kind kind, const Order& order, std::optional<qlonglong> replacing);

void mnuSalesAdd(Workspace& ws);
void mnuSalesEdit(Workspace& ws);
void mnuSalesDel(Workspace& ws);
void mnuPrihAdd(Workspace& ws);
void mnuPrihEdit(Workspace& ws);
void mnuPrihDel(Workspace& ws);

} // namespace orders
