#pragma once
// The program's SQL texts are written in one dialect and kept exactly as written; this turns them into what the
// engine runs. What the engine cannot do by a function is done here: a year compared with a quoted text,
// Between with its ends in either order, and the reader's text order in ORDER BY and for groups without one. A year,
// month or day of a stored date compared with a number also becomes a range on the date, which its index can read,
// and a filter on "any value" (Like '*') becomes a test for null where that keeps the same rows.

#include <QString>

namespace dialect {

// The collation ORDER BY terms are given.
inline constexpr const char* collationName = "kamora_ru";

// The engine a text is written for: the database file, or a database server.
enum class Engine { File, Server };

struct Query {
    QString sql;             // what the engine runs
    QString table;           // the one table the rows come from, when they can be changed; "" otherwise
    bool rowidFirst = false; // the row's address (the file's row id, the server's key) was put in front of the fields
};

// A record source: a bare table name or an SQL text of the dialect. For the server, texts that write are translated
// too, their "?" becoming the server's $1, $2, ...
Query translate(const QString& source, Engine engine = Engine::File);

} // namespace dialect
