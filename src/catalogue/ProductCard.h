#pragma once
// The card of the catalogue list's selected row: what the preview pane shows and "Карточка товара..." prints.

#include <QStringList>
#include <optional>

class Database;
class ListView;
class Workspace;

namespace catalogue {

// The product's card read afresh from the file, or an empty page for a group row; nothing while no row is selected.
std::optional<QStringList> selectedProductCard(Database& db, const ListView& list);

// "Карточка товара...": the selected row's card in the viewer, while the list shows a row.
void mnuProductsPrintCard(Workspace& ws);

} // namespace catalogue
