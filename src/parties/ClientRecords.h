#pragma once
// Reads and writes of the buyers and suppliers tables, which have the same fields. Each write runs in one
// transaction of its own: it either stores everything or, on the first failing step, nothing, and returns false
// with the reason in Database::error(). A record that is no longer there is skipped, not counted as a failure.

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

bool addClient(Database& db, const QString& table, const QStringList& fields);
bool changeClient(Database& db, const QString& table, qlonglong id, const QStringList& fields);
bool deleteClient(Database& db, const QString& table, qlonglong id);

} // namespace parties
