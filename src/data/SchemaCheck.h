#pragma once
// Whether a file's schema is the template's: its tables defined word for word as the schema defines them, no
// trigger, no view, no table of its own, and no index but plain ones. A file that passes runs no SQL of its author's on
// the program's writes and reads, and its rows lie in the fields the program expects.

#include "data/DbError.h"

#include <QStringList>

struct sqlite3;

namespace schema {

// The schema of the file db has open, compared with the template's; the first difference found is the reason, in
// words that name its cause and never repeat what the file's author wrote.
DbError checkFile(sqlite3* db);

// The words of an SQL text as the engine reads them: white space and comments left out, identifiers unquoted and in
// upper case (the engine ignores the case of Latin letters in names), string literals kept apart from names. Two
// texts with the same words define the same thing.
QStringList sqlWords(const QString& sql);

} // namespace schema
