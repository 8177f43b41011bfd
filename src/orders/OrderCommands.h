#pragma once
// The record commands of the sales ("Расход") and purchase ("Приход") sections: create, change and delete an order,
// with the stock its lines move. Change and delete act on the row selected in the record list.

#include "controls/MarkerDialog.h"
#include "orders/OrderRecords.h"

#include <QStringList>
#include <optional>

class Workspace;

namespace orders {

// A stored order a dialog changes: its key, its number and what the dialog read of it when it opened (orderStamp).
struct Replacing {
    qlonglong id;
    QString number;
    QStringList seen;
};

// What "OK" in the order dialog does before the dialog goes: order written (as a new one, or in place of the stored
// order replacing) with the record list hidden, then the list rebuilt from the file with the order selected. Stay
// keeps the dialog open with everything typed: the user declined to sell below the stock, or the write failed, which
// is explained before the list shows what the file really holds. An order another window changed or deleted since
// the dialog opened it is not written over: the user is told, the list shows the file, and Cancel closes the dialog.
// proposed, for a new order, is the number the program proposed: when another computer saved an order of that number
// since, the user is told, proposed becomes the next number for the dialog to show, and the dialog stays.
MarkerDialog::Saved saveOrder(Workspace& ws, OrderKind kind, const Order& order,
                              const std::optional<Replacing>& replacing, QString* proposed = nullptr);

void mnuSalesAdd(Workspace& ws);
void mnuSalesEdit(Workspace& ws);
void mnuSalesDel(Workspace& ws);
void mnuPrihAdd(Workspace& ws);
void mnuPrihEdit(Workspace& ws);
void mnuPrihDel(Workspace& ws);

} // namespace orders
