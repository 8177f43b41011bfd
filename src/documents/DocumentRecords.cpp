/*
 * Builds the SQL texts that read orders, their lines, buyers and product origin, and turns the
 * results into StoredOrder, DocumentLine and BuyerDetails values. Queries by key put the number
 * straight into the text, while queries by name pass it through sql::escape. firstRecord and
 * readLines are the readers beneath the rest: the first gives the first row's fields as text, or
 * nothing, and the second gives every row as a line read from a given column on. The remaining
 * helpers join a party's details into the one-line texts the documents print.
 */
#include "documents/DocumentRecords.h"

#include "data/Recordset.h"
#include "data/SqlText.h"
#include "data/Tables.h"

namespace documents {

namespace {

QString originLinesQuery(const QString& lines, qlonglong id) {
    // The inner join keeps only lines whose name is in Товары, so a line naming an unknown product
    // is dropped. The columns are the key at 0, then name, Ед_изм, Кол_во and Цена at 1 to 4, then
    // Страна and N декларации at 5 and 6, which matches readOriginLines' namePos of 1.
    return QStringLiteral("SELECT %1.ID_заказа, Товары.Наименование, %1.Ед_изм, %1.Кол_во, %1.Цена, Товары.Страна, "
                          "Товары.[N декларации] FROM Товары INNER JOIN %1 ON Товары.Наименование = "
                          "%1.Наименование WHERE (((%1.ID_заказа)=")
               .arg(lines) +
           QString::number(id) + QStringLiteral("));");
}

QString orderQuery(const QString& table, qlonglong id) {
    // %1 appears twice in the text, and arg fills both places with the table name.
    return QStringLiteral("SELECT * From %1 WHERE (((%1.ID)=").arg(table) + QString::number(id) + QStringLiteral("));");
}

} // namespace

QString salesLinesQuery(qlonglong id) {
    return QStringLiteral("SELECT * From Расход_Т WHERE (((Расход_Т.ID_заказа)=") + QString::number(id) +
           QStringLiteral("));");
}

QString salesOriginLinesQuery(qlonglong id) {
    return originLinesQuery(tables::salesLines, id);
}

QString purchaseOriginLinesQuery(qlonglong id) {
    return originLinesQuery(tables::purchaseLines, id);
}

QString salesOrderQuery(qlonglong id) {
    return orderQuery(tables::sales, id);
}

QString purchaseOrderQuery(qlonglong id) {
    return orderQuery(tables::purchases, id);
}

QString buyerQuery(const QString& name) {
    return QStringLiteral("SELECT * From Покупатели WHERE ((Покупатели.Наименование)='") + sql::escape(name) +
           QStringLiteral("');");
}

QString productOriginQuery(const QString& name) {
    return QStringLiteral("SELECT Товары.Наименование, Товары.Страна, Товары.[N декларации] from Товары WHERE "
                          "(((Товары.Наименование)='") +
           sql::escape(name) + QStringLiteral("'));");
}

std::optional<BuyerDetails> readBuyer(Database& db, const QString& name) {
    namespace f = tables::party;
    const std::optional<QStringList> b = firstRecord(db, buyerQuery(name));
    if (!b) return std::nullopt;
    // value() gives an empty string for a position past the end of the record.
    return BuyerDetails{b->value(f::inn),         b->value(f::kpp),   b->value(f::legalAddress), b->value(f::address),
                        b->value(f::okpo),        b->value(f::phone), b->value(f::fax),          b->value(f::account),
                        b->value(f::corrAccount), b->value(f::bank),  b->value(f::bik)};
}

BuyerDetails firmParty(const ownrecords::FirmDetails& firm) {
    using F = ownrecords::FirmDetails;
    // Giving the own firm the same shape as a buyer lets partyLine and the other helpers take
    // either one.
    return BuyerDetails{firm[F::Inn],         firm[F::Kpp],   firm[F::LegalAddress], firm[F::Address],
                        firm[F::Okpo],        firm[F::Phone], firm[F::Fax],          firm[F::Account],
                        firm[F::CorrAccount], firm[F::Bank],  firm[F::Bik]};
}

QString partyLine(const QString& name, const BuyerDetails& party) {
    QStringList parts;
    // Each part is trimmed and skipped when blank, so the joined text never holds empty pieces
    // between commas.
    const auto put = [&parts](const QString& prefix, const QString& value) {
        if (!value.trimmed().isEmpty()) parts << prefix + value.trimmed();
    };
    put(QString(), name);
    put(QStringLiteral("ИНН "), party.inn);
    put(QStringLiteral("КПП "), party.kpp);
    // The address field is preferred, and the legal address is used only when it is blank.
    put(QString(), party.address.trimmed().isEmpty() ? party.legalAddress : party.address);
    put(QStringLiteral("тел. "), party.phone);
    put(QStringLiteral("факс "), party.fax);
    // An account with a bank becomes "р/с 40702 в Банк", and without a bank just "р/с 40702". With
    // no account, the bank is not shown at all.
    if (!party.account.trimmed().isEmpty())
        put(QStringLiteral("р/с "), party.bank.trimmed().isEmpty()
                                        ? party.account
                                        : party.account.trimmed() + QStringLiteral(" в ") + party.bank.trimmed());
    put(QStringLiteral("БИК "), party.bik);
    put(QStringLiteral("к/с "), party.corrAccount);
    return parts.join(QStringLiteral(", "));
}

QString registeredAddress(const QString& legal, const QString& physical) {
    // The legal address is preferred here, the reverse of partyLine's choice. The physical address
    // is used only when the legal one is blank.
    return legal.trimmed().isEmpty() ? physical : legal;
}

QString innKpp(const QString& inn, const QString& kpp) {
    // "7705000001" with a blank КПП gives "7705000001", and with "770501001" it gives
    // "7705000001/770501001". Neither value is trimmed.
    return kpp.trimmed().isEmpty() ? inn : inn + u'/' + kpp;
}

QString withInn(const QString& name, const QString& inn) {
    // The ИНН is trimmed before it is appended, and the name is left as it is.
    return inn.trimmed().isEmpty() ? name : name + QStringLiteral(", ИНН ") + inn.trimmed();
}

QString withAddress(const QString& name, const QString& address) {
    // The address is appended untrimmed, and only the blank test trims it.
    return address.trimmed().isEmpty() ? name : name + QStringLiteral(", ") + address;
}

std::optional<QStringList> firstRecord(Database& db, const QString& query) {
    Recordset rs;
    // A failed open and an empty result both give nothing, so callers cannot tell the two apart.
    if (!rs.open(db, query) || rs.rowCount() == 0) return std::nullopt;
    QStringList fields;
    // Every field of the first row is taken as text, in column order.
    for (int i = 0; i < rs.fieldCount(); ++i)
        fields << rs.text(i);
    return fields;
}

std::vector<DocumentLine> readLines(Database& db, const QString& query, int namePos, bool withOrigin) {
    std::vector<DocumentLine> lines;
    Recordset rs;
    // A failed open gives an empty list, the same as an order with no lines.
    if (!rs.open(db, query)) return lines;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        // Fields namePos to namePos+3 fill the line's first four members, and the last two start
        // empty.
        DocumentLine line{rs.text(namePos), rs.text(namePos + 1), rs.text(namePos + 2), rs.text(namePos + 3), {}, {}};
        if (withOrigin) {
            line.country = rs.text(namePos + 4);
            line.declaration = rs.text(namePos + 5);
        }
        lines.push_back(line);
    }
    return lines;
}

std::optional<StoredOrder> readOrder(Database& db, OrderKind kind, qlonglong id) {
    const tables::OrderFields& f = tables::of(kind).fields;
    const std::optional<QStringList> o =
        firstRecord(db, kind == OrderKind::Sales ? salesOrderQuery(id) : purchaseOrderQuery(id));
    if (!o) return std::nullopt;
    // Column positions come from the kind's field table. A kind whose discount index is negative
    // gets the discount "0".
    return StoredOrder{o->value(f.number), o->value(f.date), o->value(f.party), o->value(f.total),
                       f.discount < 0 ? QStringLiteral("0") : o->value(f.discount)};
}

std::vector<DocumentLine> readSalesLines(Database& db, qlonglong id) {
    return readLines(db, salesLinesQuery(id), tables::line::name, false);
}

std::vector<DocumentLine> readOriginLines(Database& db, OrderKind kind, qlonglong id) {
    // The origin query gives the line's fields from its name on in the place after the order's key.
    return readLines(db, kind == OrderKind::Sales ? salesOriginLinesQuery(id) : purchaseOriginLinesQuery(id), 1, true);
}

QStringList productOrigin(Database& db, const QString& name) {
    const std::optional<QStringList> product = firstRecord(db, productOriginQuery(name));
    // Two entries are always returned, empty when the product is not found, so callers may use
    // value(0) and value(1) without a check.
    return product ? QStringList{product->value(1), product->value(2)} : QStringList{QString(), QString()};
}

} // namespace documents
