#pragma once
struct sqlite3;

// The functions and the collation the program's SQL dialect relies on: Year, Month, Day, DateValue, cdbl, the old
// LIKE wildcards, and the reader's text order.
void registerDialectFunctions(sqlite3* db);
