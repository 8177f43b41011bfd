#include "documents/DocumentRecords.h"

#include "data/Recordset.h"
#include "data/SqlText.h"

namespace documents {

namespace {

QString originLinesQuery(const QString& lines, qlonglong id) {
    return QStringLiteral("SELECT %1.ID_заказа, Товары.Наименование, %1.Ед_изм, %1.Кол_во, %1.Цена, Товары.Страна, "
                          "Товары.[N декларации] FROM Товары INNER JOIN %1 ON Товары.Наименование = "
                          "%1.Наименование WHERE (((%1.ID_заказа)=")
               .arg(lines) +
           QString::number(id) + QStringLiteral("));");
}

QString orderQuery(const QString& table, qlonglong id) {
    return QStringLiteral("SELECT * From %1 WHERE (((%1.ID)=").arg(table) + QString::number(id) + QStringLiteral("));");
}

} // namespace

QString salesLinesQuery(qlonglong id) {
    return QStringLiteral("SELECT * From Расход_Т WHERE (((Расход_Т.ID_заказа)=") + QString::number(id) +
           QStringLiteral("));");
}

QString salesOriginLinesQuery(qlonglong id) {
    return originLinesQuery(QStringLiteral("Расход_Т"), id);
}

QString purchaseOriginLinesQuery(qlonglong id) {
    return originLinesQuery(QStringLiteral("Приход_Т"), id);
}

QString salesOrderQuery(qlonglong id) {
    return orderQuery(QStringLiteral("Расход"), id);
}

QString purchaseOrderQuery(qlonglong id) {
    return orderQuery(QStringLiteral("Приход"), id);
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
    enum BuyerField {
        bInn = 2,
        bKpp = 3,
        bOkpo = 4,
        bLegalAddress = 6,
        bAddress = 7,
        bPhone = 8,
        bFax = 9,
        bAccount = 10,
        bCorrAccount = 11,
        bBank = 12,
        bBik = 13
    };
    const std::optional<QStringList> b = firstRecord(db, buyerQuery(name));
    if (!b) return std::nullopt;
    return BuyerDetails{b->value(bInn),         b->value(bKpp),   b->value(bLegalAddress), b->value(bAddress),
                        b->value(bOkpo),        b->value(bPhone), b->value(bFax),          b->value(bAccount),
                        b->value(bCorrAccount), b->value(bBank),  b->value(bBik)};
}

BuyerDetails firmParty(const ownrecords::FirmDetails& firm) {
    using F = ownrecords::FirmDetails;
    return BuyerDetails{firm[F::Inn],         firm[F::Kpp],   firm[F::LegalAddress], firm[F::Address],
                        firm[F::Okpo],        firm[F::Phone], firm[F::Fax],          firm[F::Account],
                        firm[F::CorrAccount], firm[F::Bank],  firm[F::Bik]};
}

QString partyLine(const QString& name, const BuyerDetails& party) {
    QStringList parts;
    const auto put = [&parts](const QString& prefix, const QString& value) {
        if (!value.trimmed().isEmpty()) parts << prefix + value.trimmed();
    };
    put(QString(), name);
    put(QStringLiteral("ИНН "), party.inn);
    put(QStringLiteral("КПП "), party.kpp);
    put(QString(), party.address.trimmed().isEmpty() ? party.legalAddress : party.address);
    put(QStringLiteral("тел. "), party.phone);
    put(QStringLiteral("факс "), party.fax);
    if (!party.account.trimmed().isEmpty())
        put(QStringLiteral("р/с "), party.bank.trimmed().isEmpty()
                                        ? party.account
                                        : party.account.trimmed() + QStringLiteral(" в ") + party.bank.trimmed());
    put(QStringLiteral("БИК "), party.bik);
    put(QStringLiteral("к/с "), party.corrAccount);
    return parts.join(QStringLiteral(", "));
}

QString registeredAddress(const QString& legal, const QString& physical) {
    return legal.trimmed().isEmpty() ? physical : legal;
}

QString innKpp(const QString& inn, const QString& kpp) {
    return kpp.trimmed().isEmpty() ? inn : inn + u'/' + kpp;
}

QString withInn(const QString& name, const QString& inn) {
    return inn.trimmed().isEmpty() ? name : name + QStringLiteral(", ИНН ") + inn.trimmed();
}

QString withAddress(const QString& name, const QString& address) {
    return address.trimmed().isEmpty() ? name : name + QStringLiteral(", ") + address;
}

std::optional<QStringList> firstRecord(Database& db, const QString& query) {
    Recordset rs;
    if (!rs.open(db, query) || rs.rowCount() == 0) return std::nullopt;
    QStringList fields;
    for (int i = 0; i < rs.fieldCount(); ++i)
        fields << rs.text(i);
    return fields;
}

std::vector<DocumentLine> readLines(Database& db, const QString& query, int namePos, bool withOrigin) {
    std::vector<DocumentLine> lines;
    Recordset rs;
    if (!rs.open(db, query)) return lines;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        DocumentLine line{rs.text(namePos), rs.text(namePos + 1), rs.text(namePos + 2), rs.text(namePos + 3), {}, {}};
        if (withOrigin) {
            line.country = rs.text(namePos + 4);
            line.declaration = rs.text(namePos + 5);
        }
        lines.push_back(line);
    }
    return lines;
}

QStringList productOrigin(Database& db, const QString& name) {
    const std::optional<QStringList> product = firstRecord(db, productOriginQuery(name));
    return product ? QStringList{product->value(1), product->value(2)} : QStringList{QString(), QString()};
}

} // namespace documents
