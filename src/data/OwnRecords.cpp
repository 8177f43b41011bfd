/*
 * The firm's and currency's rows are read whole by position through Recordset, then copied field
 * by field into fixed-size records.
 */
#include "data/OwnRecords.h"

#include "data/Recordset.h"

namespace ownrecords {

QStringList readLastRow(Database& db, const QString& table, int count) {
    Recordset rs;
    // The list always gets exactly count entries, so readLastRecord can index every field of the
    // record without checking the row's size.
    const bool found = rs.open(db, table) && rs.moveLast();
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (found ? rs.text(i) : QString());
    return out;
}

FirmDetails readFirm(Database& db) {
    return readLastRecord<FirmDetails>(db, firmTable);
}

QStringList currencyDefaults() {
    return {QStringLiteral("руб."), QStringLiteral("рубль"),   QStringLiteral("рубля"),   QStringLiteral("рублей"),
            QStringLiteral("коп."), QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек")};
}

CurrencyForms readCurrency(Database& db) {
    return readLastRecord<CurrencyForms>(db, currencyTable);
}

} // namespace ownrecords
