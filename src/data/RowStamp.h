#pragma once
// What a window saw of a record when it opened it, kept so that its write can tell whether another window (another
// copy of the program on the same file) changed or deleted the record since. A write that finds the record other
// than seen writes nothing: saving over it would undo the other window's work or bring a deleted record back.

#include <QString>
#include <QStringList>

class Database;

namespace rowstamp {

// Every field of every row the queries give, as text, one query after another: empty when there is no such record
// (or the file cannot be read, which the write's own check then reports).
QStringList read(Database& db, const QStringList& queries);

// For a write's transaction, before it changes anything: the queries still give what was seen. Otherwise false, with
// the error of kind Stale, or with the read's own error when the file could not be read.
bool unchanged(Database& db, const QStringList& queries, const QStringList& seen);

// The same for a record a list shows: query gives the record's one field that the list shows as text (its name, an
// order's number), and it still reads so.
bool stillReads(Database& db, const QString& query, const QString& text);

} // namespace rowstamp
