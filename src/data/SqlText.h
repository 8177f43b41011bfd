#pragma once
#include <QString>

// The one way a value enters an SQL text: the fixed pieces carry the quotes, the value is escaped.
namespace sql {
// The value ready to stand between single quotes: apostrophes doubled, NUL characters dropped.
QString escape(const QString& value);
// The value with its quotes: 'O''Brien'.
QString quote(const QString& value);
} // namespace sql
