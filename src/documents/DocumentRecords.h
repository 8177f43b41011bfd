#pragma once
// The queries of the sales documents and the purchase waybill: the order, its lines, the buyer's details and a
// product's origin. Names go in escaped, so a name with an apostrophe finds its own record only.

#include "data/OwnRecords.h"
#include "data/Tables.h"
#include "documents/DocumentRows.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace documents {

// The lines of a sales order: every field of Расход_Т (2 name, 3 unit, 4 quantity, 5 price).
QString salesLinesQuery(qlonglong id);
// The lines of a sales or purchase order joined to the catalogue by name: 1 name, 2 unit, 3 quantity, 4 price,
// 5 country, 6 declaration number. A line whose product is gone has no row.
QString salesOriginLinesQuery(qlonglong id);
QString purchaseOriginLinesQuery(qlonglong id);
// The order itself, every field: 1 number, 2 date, 3 counterparty, 4 total, 5 discount (sales).
QString salesOrderQuery(qlonglong id);
QString purchaseOrderQuery(qlonglong id);
// The buyer of that name: 2 ИНН, 3 КПП, 7 physical address.
QString buyerQuery(const QString& name);
// The product of that name: 1 country, 2 declaration number.
QString productOriginQuery(const QString& name);

// A buyer as the documents print it, read by name.
struct BuyerDetails {
    QString inn;
    QString kpp;
    QString legalAddress;
    QString address; // physical, where the goods go
    QString okpo;
    QString phone;
    QString fax;
    QString account;
    QString corrAccount;
    QString bank;
    QString bik;
};
std::optional<BuyerDetails> readBuyer(Database& db, const QString& name);
// The own firm in the same shape, for the forms that print both sides alike.
BuyerDetails firmParty(const ownrecords::FirmDetails& firm);
// A party as the waybill forms want it on one line: "name, ИНН …, КПП …, address, тел. …, факс …, р/с … в bank,
// БИК …, к/с …", each part only when it is known.
QString partyLine(const QString& name, const BuyerDetails& party);
// The address the tax forms ask for, the one in ЕГРЮЛ/ЕГРИП: the legal address, else the physical one.
QString registeredAddress(const QString& legal, const QString& physical);
// "ИНН/КПП" as the forms print it; an entrepreneur has no КПП, and then no "/" either.
QString innKpp(const QString& inn, const QString& kpp);
// "name, ИНН 7701234567", or the name alone.
QString withInn(const QString& name, const QString& inn);
// "name, address", or the name alone.
QString withAddress(const QString& name, const QString& address);

// The first record of a query, all its fields as text; nothing when there is none or the query fails.
std::optional<QStringList> firstRecord(Database& db, const QString& query);
// Every record of a query as order lines: name, unit, quantity and price in the fields from namePos on, then the
// country and the declaration number when withOrigin.
std::vector<DocumentLine> readLines(Database& db, const QString& query, int namePos, bool withOrigin);
// An order as the documents print it, every text as stored (date dd.MM.yyyy); a purchase's discount is "0".
struct StoredOrder {
    QString number;
    QString date;
    QString counterparty;
    QString total;
    QString discount;
};
// The order of that key; nothing when there is none or it cannot be read.
std::optional<StoredOrder> readOrder(Database& db, OrderKind kind, qlonglong id);
// A sales order's lines as stored, without their origin.
std::vector<DocumentLine> readSalesLines(Database& db, qlonglong id);
// An order's lines with the country and declaration of their products; a line whose product is gone has none.
std::vector<DocumentLine> readOriginLines(Database& db, OrderKind kind, qlonglong id);
// Country and declaration number of the product of that name; two empty texts when there is none.
QStringList productOrigin(Database& db, const QString& name);

} // namespace documents
