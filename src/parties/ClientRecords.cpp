/*
 * Builds the key and name queries of the buyers and suppliers tables and runs their reads and
 * writes through Recordset. Add, change and delete each open a Transaction and commit only after
 * every step has passed. Change and delete first check, inside that same transaction, that the
 * record still reads as it did, so the check and the write happen together. LastRow keeps one
 * Recordset open from open to write, so it writes the row it read.
 */
#include "parties/ClientRecords.h"

#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowStamp.h"
#include "data/SqlText.h"
#include "data/Tables.h"

namespace parties {
namespace {

// Writes fields 1 to 14 into the row started by addNew or edit.
bool setClient(Recordset& rs, const QStringList& fields) {
    // Field 0 is the key, so list entries 0 to 13 go to fields 1 to 14. A missing entry is written
    // as empty text, and the first failing field stops the loop before update.
    for (int n = 1; n <= clientFieldCount; ++n)
        if (!rs.setField(n, fields.value(n - 1))) return false;
    return rs.update();
}

} // namespace

QString clientTable(bool suppliers) {
    return suppliers ? tables::suppliers : tables::buyers;
}

// For example, clientQuery("Покупатели", 7) gives SELECT * From Покупатели WHERE
// (((Покупатели.ID)=7));
QString clientQuery(const QString& table, qlonglong id) {
    return QStringLiteral("SELECT * From ") + table + QStringLiteral(" WHERE (((") + table + QStringLiteral(".ID)=") +
           QString::number(id) + QStringLiteral("));");
}

std::optional<QStringList> readClient(Database& db, const QString& table, qlonglong id) {
    Recordset rs;
    // A failed open and an empty result both give nothing.
    if (!rs.open(db, clientQuery(table, id)) || rs.rowCount() == 0) return std::nullopt;
    QStringList out;
    for (int n = 1; n <= clientFieldCount; ++n)
        out << rs.text(n);
    return out;
}

// except leaves out the record being edited, so it may keep its own name. A query that fails to
// open counts as the name being free.
bool clientNameTaken(Database& db, const QString& table, const QString& name, std::optional<qlonglong> except) {
    QString query = QStringLiteral("SELECT ") + table + QStringLiteral(".ID From ") + table +
                    QStringLiteral(" WHERE (((") + table + QStringLiteral(".Наименование)=") + sql::quote(name) +
                    QStringLiteral(")");
    if (except)
        query += QStringLiteral(" AND ((") + table + QStringLiteral(".ID)<>") + QString::number(*except) +
                 QStringLiteral(")");
    query += QStringLiteral(");");
    Recordset rs;
    return rs.open(db, query) && rs.rowCount() > 0;
}

bool addClient(Database& db, const QString& table, const QStringList& fields) {
    Transaction tx(db);
    if (!tx.ok()) return false;
    // An empty set of the table's fields: appending needs no read of the rows already there.
    Recordset rs;
    if (!rs.open(db, clientQuery(table, 0)) || !rs.addNew() || !setClient(rs, fields)) return false;
    return tx.commit();
}

QStringList clientStamp(Database& db, const QString& table, qlonglong id) {
    return rowstamp::read(db, {clientQuery(table, id)});
}

bool changeClient(Database& db, const QString& table, qlonglong id, const QStringList& seen,
                  const QStringList& fields) {
    Transaction tx(db);
    // The stamp is compared before the row is opened for edit, so a record changed since seen is
    // never overwritten.
    if (!tx.ok() || !rowstamp::unchanged(db, {clientQuery(table, id)}, seen)) return false;
    Recordset rs;
    if (!rs.open(db, clientQuery(table, id)) || !(rs.edit() && setClient(rs, fields))) return false;
    return tx.commit();
}

bool deleteClient(Database& db, const QString& table, qlonglong id, const QString& name) {
    Transaction tx(db);
    const QString nameQuery = QStringLiteral("SELECT ") + table + QStringLiteral(".Наименование From ") + table +
                              QStringLiteral(" WHERE (((") + table + QStringLiteral(".ID)=") + QString::number(id) +
                              QStringLiteral("));");
    // Checking the name alone catches both a deleted record and a renamed one.
    if (!tx.ok() || !rowstamp::stillReads(db, nameQuery, name)) return false;
    Recordset rs;
    if (!rs.open(db, clientQuery(table, id)) || !rs.remove()) return false;
    return tx.commit();
}

// The recordset opens on the whole table. The initial values start at field 0, because these
// tables have no key, unlike setClient.
bool LastRow::open(Database& db, const QString& table, const QStringList& initial) {
    if (!rs_.open(db, table)) return false;
    if (rs_.rowCount() == 0) {
        Transaction tx(db);
        bool ok = tx.ok() && rs_.addNew();
        for (int i = 0; ok && i < initial.size(); ++i)
            ok = rs_.setField(i, initial[i]);
        ok = ok && rs_.update() && tx.commit();
        if (!ok) {
            // Drops the half-made new row, so the recordset is not left in add mode.
            rs_.cancelUpdate();
            return false;
        }
    }
    // Both a seeded and an existing table end positioned on the last row.
    return rs_.moveLast();
}

QStringList LastRow::values(int count) const {
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << rs_.text(i);
    return texts;
}

bool LastRow::write(Database& db, const QStringList& values) {
    Transaction tx(db);
    // Moves to the last row again before editing, so the write goes to the row open() settled on.
    bool ok = tx.ok() && rs_.moveLast() && rs_.edit();
    for (int i = 0; ok && i < values.size(); ++i)
        ok = rs_.setField(i, values[i]);
    ok = ok && rs_.update() && tx.commit();
    if (!ok) rs_.cancelUpdate();
    return ok;
}

} // namespace parties
