/*
 * Flattens what queries read into one list of strings, and compares a later read with an earlier
 * one inside a write, so that a changed or deleted record fails the write with a Stale error. Each
 * query gives its row count and then every field of every row: a null as a null QString, any other
 * value as its text after "=", so that a null and an empty text stay apart. read() turns a failed
 * open into an empty list, while unchanged() and stillReads() return false and keep the open's own
 * error.
 */
#include "data/RowStamp.h"

#include "data/Database.h"
#include "data/Recordset.h"

#include <optional>

namespace rowstamp {
namespace {

std::optional<QStringList> readAll(Database& db, const QStringList& queries) {
    QStringList out;
    for (const QString& query : queries) {
        Recordset rs;
        if (!rs.open(db, query)) return std::nullopt;
        // A row count first: an empty field and a missing row never read alike.
        out << QString::number(rs.rowCount());
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
            for (int field = 0; field < rs.fieldCount(); ++field)
                out << (rs.isNull(field) ? QString() : rs.text(field).prepend(u'='));
    }
    return out;
}

bool stale(Database& db) {
    db.setError(DbError::Kind::Stale, QStringLiteral("запись изменена или удалена в другом окне"));
    return false;
}

} // namespace

QStringList read(Database& db, const QStringList& queries) {
    return readAll(db, queries).value_or(QStringList());
}

bool unchanged(Database& db, const QStringList& queries, const QStringList& seen) {
    const std::optional<QStringList> now = readAll(db, queries);
    if (!now) return false;
    // seen is empty only when read() could not open a query or had no queries, because each opened
    // query adds at least its row count; such a seen list never matches, and the write is refused
    // as stale.
    return (*now == seen && !seen.isEmpty()) || stale(db);
}

bool stillReads(Database& db, const QString& query, const QString& text) {
    Recordset rs;
    if (!rs.open(db, query)) return false;
    // Zero rows or several rows count as stale just as a changed text does.
    return (rs.rowCount() == 1 && rs.text(0) == text) || stale(db);
}

} // namespace rowstamp
