#pragma once
// The main window's record list to Excel or CSV, as it is shown: its visible columns in order, the rows its filter
// and search left, in their sorted order.

#include "documents/ExportCommand.h"

class Workspace;

namespace lists {

// The current section's list; nothing on the home page.
void exportList(Workspace& workspace, table_export::Format format);

} // namespace lists
