#pragma once
// The record commands of the catalogue section: add, change and delete a group or product. Each acts on the
// selected row of the workspace's record list and rebuilds the list afterwards.

class Workspace;

namespace catalogue {

void mnuProductsAdd(Workspace& ws);  // "Добавить группу/товар..."
void mnuProductsEdit(Workspace& ws); // "Изменить..."
void mnuProductsDel(Workspace& ws);  // "Удалить"

} // namespace catalogue
