#pragma once
// The main window's record list to Excel or CSV, as it is shown: its visible columns in order, the rows its filter
// and search left, in their sorted order.

#include "documents/ExportCommand.h"

#include <optional>

class Workspace;

namespace lists {

// The current section's list as shown, read while it is written; none on the home page.
std::optional<table_export::Table> shownTable(Workspace& workspace);
// Asks for the file and writes shownTable into it.
void exportList(Workspace& workspace, table_export::Format format);

} // namespace lists
