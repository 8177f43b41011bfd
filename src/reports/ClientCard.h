#pragma once
// The card of the buyers' or suppliers' list's selected row: what the preview pane shows and "Карточка" prints. It
// stands here, beside the counterparty journal, because it joins the directories' records with the card pages.

#include <QStringList>
#include <optional>

class Database;
class ListView;
class Workspace;

namespace reports {

// The counterparty's card read afresh from the suppliers' (or buyers') table; nothing while no row is selected.
std::optional<QStringList> selectedClientCard(Database& db, const ListView& list, bool suppliers);

// "Карточка" of the buyers or suppliers section, after the current section: the selected row's card in the
// viewer, while the list shows a row.
void mnuClientPrintCard(Workspace& ws);

} // namespace reports
