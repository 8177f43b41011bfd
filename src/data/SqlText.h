#pragma once
#include <QString>

// The one way a value enters an SQL text: the fixed pieces carry the quotes, the value is escaped.
namespace sql {
// The one rule for a text value, quoted into SQL or written through a record set alike: control characters other
// than tab are removed, so a name never stands for another one that differs from it by an invisible character.
QString clean(const QString& value);
// The value ready to stand between single quotes: cleaned, apostrophes doubled.
QString escape(const QString& value);
// The value with its quotes: 'O''Brien'.
QString quote(const QString& value);
// A Like pattern that matches the name itself and nothing else: its wildcards in brackets ([*], [?], [#], [[]).
QString likeLiteral(const QString& name);
} // namespace sql
