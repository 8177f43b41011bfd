#pragma once
// What every record command of the main window does around its own work: find the selected row and its record's key,
// select a record's row again after the list was read anew, give the list back the focus, and after a write tell the
// user what failed and rebuild the list from what the file really holds.

#include "controls/MarkerDialog.h"

#include <QString>
#include <functional>
#include <optional>

class Database;
class ListView;
class Workspace;

namespace command {

// A file is open and the record list shows at least one row.
bool listShowsRows(Workspace& ws);

// The selected row of a record list that shows rows, and its record's key.
struct Selection {
    Database* db;
    ListView* list;
    int row;
    qlonglong id;
};
// Nothing while no file is open, the list is empty, no row is selected or the row carries no key.
std::optional<Selection> selected(Workspace& ws);

// Selects the row of the record of key id; the selection stays as it was when no row has it.
void selectKey(ListView& list, qlonglong id);

// The list takes the focus back and the preview pane follows its selected row, as a click on it would.
void showList(Workspace& ws);

// After a command's write. A write that failed is told first (stale names the record when another window changed or
// deleted it since it was read); then reread rebuilds the list and selects the row to show, drawn once. What the
// dialog makes of "OK": close when written; cancel when the record went elsewhere, which no new try mends; else stay
// with what was typed for another try.
MarkerDialog::Saved afterWrite(Workspace& ws, bool written, const QString& stale,
                               const std::function<void(ListView& list)>& reread);

// After a delete of the selected record, the list shown again. One row went: the list loses it instead of being read
// again, the row below taking its place. A delete that failed is told; refresh then rebuilds the list and the
// record's row is selected again if it is still there.
void afterDelete(Workspace& ws, const Selection& deleted, bool done, const QString& stale,
                 const std::function<void()>& refresh);

} // namespace command
