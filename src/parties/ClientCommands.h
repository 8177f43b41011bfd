#pragma once
// The record commands of the buyers and suppliers sections. Each works on the table of the current section
// (suppliers in "Поставщики", buyers everywhere else) and on the selected row of the record list.

class Workspace;

namespace parties {

// "Добавить...": a new counterparty from the dialog; its name must be new to the table.
void mnuClientAdd(Workspace& ws);
// "Изменить...": the selected counterparty in the dialog; it may keep its own name, not take another's.
void mnuClientEdit(Workspace& ws);
// "Удалить": the selected counterparty, after the user's Yes. Orders naming it keep the name.
void mnuClientDel(Workspace& ws);

} // namespace parties
