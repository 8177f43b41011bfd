#pragma once
// The record lists of the main window's sections: what each shows, where its widths and sort are kept, and how it
// is filled from the open database.

#include "base/Settings.h"
#include "controls/ListCells.h"
#include "data/Tables.h"

#include <QString>
#include <optional>
#include <vector>

class Database;
class ListView;
class uSc_ListView_Xtended_Sort;

namespace lists {

struct Column {
    QString caption;
    double width; // twips; 0 for the hidden key and sort-key columns
    int sortType; // 0 none, 1 text, 2 integer, 4 decimal, 5 date
    Qt::Alignment alignment = Qt::AlignLeft;
    bool grows = false;                      // takes a share of the list's spare room while the user has set no width
    ListNumbers numbers = ListNumbers::None; // money and record keys are kept as numbers
};

// The columns of a section's list ("Товары", "Покупатели", "Поставщики", "Приход", "Расход").
const std::vector<Column>& columns(const QString& section);
// Where a section keeps its column widths and its sort; the lists that keep no sort have none.
std::optional<Settings::Key> widthKey(const QString& section);
struct SortKeys {
    Settings::Key column;
    Settings::Key order;
};
std::optional<SortKeys> sortKeys(const QString& section);

// The order filter's conditions for its marked item (1 to 5): {paid, shipped/received}.
std::pair<QString, QString> filterConditions(int item);
// The caption of the filter's item (1 to 5), as its menu entry reads.
QString filterCaption(int item);

// Each refresh rebuilds the list in one go and returns the text of the status bar's first pane.
QString productsRefresh(ListView& list, Database* db);
QString counterpartyRefresh(ListView& list, uSc_ListView_Xtended_Sort& sorter, Database* db, bool suppliers);
QString orderRefresh(ListView& list, uSc_ListView_Xtended_Sort& sorter, Database* db, OrderKind kind, int filterItem);

} // namespace lists
