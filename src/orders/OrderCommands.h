#pragma once
// The record commands of the sales ("Расход") and purchase ("Приход") sections: create, change and delete an order,
// with the stock its lines move. Change and delete act on the row selected in the record list.

class Workspace;

namespace orders {

void mnuSalesAdd(Workspace& ws);
void mnuSalesEdit(Workspace& ws);
void mnuSalesDel(Workspace& ws);
void mnuPrihAdd(Workspace& ws);
void mnuPrihEdit(Workspace& ws);
void mnuPrihDel(Workspace& ws);

} // namespace orders
