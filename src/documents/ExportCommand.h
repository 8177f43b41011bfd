#pragma once
// "Экспорт в Excel…" and "Экспорт в CSV…" as the user meets them: where to save, a progress window with "Отмена"
// while a long table is written, the reason when it fails, and the offer to open the file in the program the desktop
// opens such files with.

#include "documents/TableExport.h"

#include <functional>
#include <optional>

class ListView;
class QBoxLayout;
class QWidget;

namespace table_export {

enum class Format { Excel, Csv };

// Asks for the file (name proposed from the table's title), writes it and offers to open it. Returns the file
// written, "" when the user cancelled or it failed (the user has been told why).
QString exportTable(QWidget* parent, const Table& table, Format format);

// The cells of list as it shows them: the columns given, in order, with their kinds; the rows in their shown order.
// The table reads the list while it is written, so the list must outlive the export.
Table tableOfList(const ListView& list, const std::vector<std::pair<int, Kind>>& columns);

// "Excel..." and "CSV..." in a dialog's row of buttons, before its last two (OK and Отмена): each asks make for the
// table of the dialog's choices as they stand and exports it; make gives none when it has told the user why there is
// nothing to export.
void addExportButtons(QWidget* dialog, QBoxLayout* row, const std::function<std::optional<Table>()>& make);

} // namespace table_export
