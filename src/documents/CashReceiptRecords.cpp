/*
 * Reads one sales order's number, date, buyer, total and discount, with its lines, into the
 * receipt's source. It returns nothing when the query fails or finds no row.
 */
#include "documents/CashReceiptRecords.h"

#include "base/Decimal.h"
#include "data/Recordset.h"
#include "documents/DocumentRecords.h"

namespace documents {

namespace {

QString orderQuery(qlonglong id) {
    return QStringLiteral("SELECT Расход.N, Расход.Дата, Расход.Покупатель, Расход.Сумма, Расход.Скидка From Расход "
                          "WHERE (((Расход.ID)=") +
           QString::number(id) + QStringLiteral("));");
}

} // namespace

std::optional<PrihSource> salesOrderSource(Database& db, qlonglong id) {
    Recordset rs;
    if (!rs.open(db, orderQuery(id)) || rs.rowCount() == 0) return std::nullopt;
    // The lines are read from their name in column 2 on, without country or declaration. The total
    // is passed through money::of, while the discount stays text.
    return PrihSource{
        rs.text(0), rs.text(1), rs.text(2), money::of(rs.text(3)), readLines(db, salesLinesQuery(id), 2, false),
        rs.text(4)};
}

} // namespace documents
