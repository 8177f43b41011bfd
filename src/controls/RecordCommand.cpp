/*
 * Helpers the record commands call around their own work. selected() turns the list's current row
 * into a Selection. afterWrite() reports a failed write and rebuilds the list under one
 * ListView::Rebuild. afterDelete() either drops the deleted row itself or falls back to
 * afterWrite's rebuild. Each delete path ends with showList() giving focus back to the list.
 */
#include "controls/RecordCommand.h"

#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/WriteFailure.h"

#include <algorithm>

namespace command {

bool listShowsRows(Workspace& ws) {
    return ws.database() && ws.recordList() && ws.recordList()->rowCount() > 0;
}

std::optional<Selection> selected(Workspace& ws) {
    if (!listShowsRows(ws)) return std::nullopt;
    ListView* list = ws.recordList();
    const int row = list->currentRow();
    // A negative current row means no selection, and keyOf may still give nothing for a row.
    const std::optional<qlonglong> id = row >= 0 ? list->keyOf(row) : std::nullopt;
    if (!id) return std::nullopt;
    return Selection{ws.database(), list, row, *id};
}

void selectKey(ListView& list, qlonglong id) {
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.keyOf(row) == id) return list.setCurrentRow(row);
}

void showList(Workspace& ws) {
    ws.recordList()->setFocus();
    ws.listClick();
}

MarkerDialog::Saved afterWrite(Workspace& ws, bool written, const QString& stale,
                               const std::function<void(ListView& list)>& reread) {
    // Only a failed write is reported; a true answer marks the record as gone, which makes the
    // dialog cancel instead of stay.
    const bool gone = !written && reportWriteFailure(ws.window(), *ws.database(), stale);
    {
        // The Rebuild object lives only for this block, so the rebuild ends before the result is
        // chosen.
        ListView::Rebuild rebuild(*ws.recordList());
        reread(*ws.recordList());
    }
    using Saved = MarkerDialog::Saved;
    return written ? Saved::Close : gone ? Saved::Cancel : Saved::Stay;
}

void afterDelete(Workspace& ws, const Selection& deleted, bool done, const QString& stale,
                 const std::function<void()>& refresh) {
    if (done) {
        deleted.list->removeRow(deleted.row);
        // Deleting the last row selects the new last one: with 5 rows and row 4 deleted, min(4, 3)
        // gives 3; an emptied list gives -1.
        deleted.list->setCurrentRow(std::min(deleted.row, deleted.list->rowCount() - 1));
    } else {
        afterWrite(ws, false, stale, [&](ListView& list) {
            refresh();
            selectKey(list, deleted.id);
        });
    }
    showList(ws);
}

} // namespace command
