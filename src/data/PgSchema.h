#pragma once
// A server database of the program: made from the same schema definition as the file, and checked against it when
// opened as a file is. The server has no header for our mark and version, so a table of our own holds them; the
// dialect's functions and the Russian collation live in the database, where every statement finds them.

#include "data/DbError.h"

#include <QString>
#include <QStringList>

namespace pg {
class Connection;
}

namespace pgschema {

// The column the tables without a key (Фирма, Валюта) are given behind their fields: their rows' address and order,
// which the file has in its row ids. A query of "*" on them is written out field by field, so it is never read.
inline constexpr const char* rowColumn = "kamora_row";
// The table with the application's mark and the schema's version.
inline constexpr const char* markTable = "kamora_mark";

// The channel every change of a table is told on, the table's name as the message: the lists of other computers
// follow what this one writes.
inline constexpr const char* changeChannel = "kamora_changes";

// What makes an empty server database one of ours, statement by statement.
QStringList createStatements();
// Gives a database made by an earlier build what this one makes too: the triggers that tell other computers the
// changes. A database whose user may not add them (or whose tables another program holds for a while) stays as it is
// and opens all the same, only without them: false then, and nothing is changed.
bool addMissing(pg::Connection& c);
// The checks of a database before the program trusts it: the mark, the version, the ten tables with their fields in
// order and their kinds. The first difference found is the reason.
DbError check(pg::Connection& c);

} // namespace pgschema
