#pragma once
// The journals and reports as tables for a spreadsheet: the same statements, rows and headings as their pages, with
// each column's kind, so the sums add up in Excel and the dates sort as dates. A run with no rows gives a table
// without rows; the dialogs say so as they do for the page.

#include "documents/TableExport.h"
#include "reports/Reports.h"

class Database;

namespace reports {

table_export::Table journalTable(Database& db, const JournalRequest& request);
table_export::Table periodTable(Database& db, const PeriodRequest& request);
table_export::Table partiesTable(Database& db, const PartiesRequest& request);
table_export::Table directoryTable(Database& db, bool suppliers, const DirectoryColumns& columns);

} // namespace reports
