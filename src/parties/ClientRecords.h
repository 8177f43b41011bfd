#pragma once
// Reads and writes of the buyers and suppliers tables, which have the same fields, and of the one-row tables of the
// own firm and the currency forms. Each write runs in one transaction of its own: it either stores everything or, on
// the first failing step, nothing, and returns false with the reason in Database::error(). A change or delete of a
// record another window changed or deleted since this one read it writes nothing and fails with the error of kind
// Stale.

#include "data/Recordset.h"

#include <QString>
#include <QStringList>
#include <optional>

class Database;

namespace parties {

// Fields 1 to 14 after the key: Наименование, ИНН, ... , Комментарий.
constexpr int clientFieldCount = 14;

// "Поставщики" or "Покупатели": the directory's table, which its list opens by name.
QString clientTable(bool suppliers);
// The record of that key, every field.
QString clientQuery(const QString& table, qlonglong id);

// Fields 1 to 14 of the record; nothing when there is no such record or it cannot be read.
std::optional<QStringList> readClient(Database& db, const QString& table, qlonglong id);
// Another record of the table already carries the name; the comparison is exact, letter case included.
bool clientNameTaken(Database& db, const QString& table, const QString& name, std::optional<qlonglong> except);

// The record as it reads now, every field: kept when a dialog opens it, for the change to compare.
QStringList clientStamp(Database& db, const QString& table, qlonglong id);

bool addClient(Database& db, const QString& table, const QStringList& fields);
// seen is the record's clientStamp when the dialog opened it.
bool changeClient(Database& db, const QString& table, qlonglong id, const QStringList& seen, const QStringList& fields);
// The record must still have the name the list showed.
bool deleteClient(Database& db, const QString& table, qlonglong id, const QString& name);

// The own firm's and the currency forms' tables hold one row without a key each, and the row in use is the last one.
// The row stays open between reading it and writing it back, so the write goes to the very row that was shown.
class LastRow {
public:
    // Opens the table on its last row. An empty table first gets the row `initial` in one transaction (it stays
    // even if nothing is written later); false when there is no row, the reason then in db.error().
    bool open(Database& db, const QString& table, const QStringList& initial);
    // The row's first count fields as text.
    QStringList values(int count) const;
    // Writes the values into the row's first fields in one transaction; false with the reason in db.error().
    bool write(Database& db, const QStringList& values);

private:
    Recordset rs_;
};

} // namespace parties
