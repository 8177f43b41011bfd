// The description of the tables against the schema it describes, the one way both readers write a stored value, and
// the records of documents and reports read by that description, built and run without any widget.

#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowReader.h"
#include "data/Schema.h"
#include "data/Tables.h"
#include "documents/DocumentRecords.h"
#include "reports/ReportRecords.h"

#include <QTest>
#include <algorithm>

namespace {

// A field the program reads by place, with the name the schema gives that place.
struct Place {
    QString table;
    QString field;
    int place;
};

std::vector<Place> places() {
    namespace p = tables::product;
    namespace c = tables::party;
    namespace l = tables::line;
    std::vector<Place> out = {{tables::groups, "ID", tables::group::id},
                              {tables::groups, "Наименование", tables::group::name},
                              {tables::groups, "Комментарий", tables::group::comment},
                              {tables::products, "ID", p::id},
                              {tables::products, "Группа", p::group},
                              {tables::products, "Наименование", p::name},
                              {tables::products, "Страна", p::country},
                              {tables::products, "N декларации", p::declaration},
                              {tables::products, "Ед_изм", p::unit},
                              {tables::products, "Цена_закупа", p::buyPrice},
                              {tables::products, "Цена_продажи", p::sellPrice},
                              {tables::products, "Склад", p::stock},
                              {tables::products, "Комментарий", p::comment}};
    for (const QString& t : {tables::buyers, tables::suppliers})
        out.insert(out.end(), {{t, "ID", c::id},
                               {t, "Наименование", c::name},
                               {t, "ИНН", c::inn},
                               {t, "КПП", c::kpp},
                               {t, "ОКПО", c::okpo},
                               {t, "ОКВЭД", c::okved},
                               {t, "Юр_адрес", c::legalAddress},
                               {t, "Физ_адрес", c::address},
                               {t, "Телефон", c::phone},
                               {t, "Факс", c::fax},
                               {t, "Расч_счет", c::account},
                               {t, "Кор_счет", c::corrAccount},
                               {t, "Банк", c::bank},
                               {t, "БИК", c::bik},
                               {t, "Комментарий", c::comment}});
    for (const OrderKind kind : {OrderKind::Sales, OrderKind::Purchase}) {
        const tables::OrderTables& o = tables::of(kind);
        const tables::OrderFields& f = o.fields;
        out.insert(out.end(), {{o.orders, "ID", f.id},
                               {o.orders, "N", f.number},
                               {o.orders, "Дата", f.date},
                               {o.orders, o.party, f.party},
                               {o.orders, "Сумма", f.total},
                               {o.orders, "Скидка", f.discount},
                               {o.orders, o.paid, f.paid},
                               {o.orders, o.shipped, f.shipped},
                               {o.orders, "Комментарий", f.comment},
                               {o.lines, "ID", l::id},
                               {o.lines, "ID_заказа", l::order},
                               {o.lines, "Наименование", l::name},
                               {o.lines, "Ед_изм", l::unit},
                               {o.lines, "Кол_во", l::quantity},
                               {o.lines, "Цена", l::price}});
    }
    return out;
}

// A database with one row of each order kind, its lines, a product and a buyer.
std::unique_ptr<Database> ordersFixture(const TestEnvironment& env) {
    auto db = makeDatabase(env.file(QStringLiteral("orders.hbd")));
    if (!db) return db;
    addRecord(*db, tables::products, {"Чай", "Чай черный", "Индия", "10702/1", "кг", "100", "150", "5", ""});
    addRecord(*db, tables::buyers, {"ООО «Ромашка»", "7701234567", "770101001"});
    addRecord(*db, tables::sales, {"17", "05.03.2024", "ООО «Ромашка»", "270", "10", "ДА", "НЕТ", "к обеду"});
    addRecord(*db, tables::salesLines, {"1", "Чай черный", "кг", "2", "150"});
    addRecord(*db, tables::purchases, {"4", "01.02.2024", "ООО «Чайный дом»", "200", "НЕТ", "ДА", ""});
    addRecord(*db, tables::purchaseLines, {"1", "Чай черный", "кг", "2", "100"});
    return db;
}

} // namespace

class TstTables : public QObject {
    Q_OBJECT

private slots:
    // Every place the program reads a field by is the place the schema gives that field; a field that is not there
    // (a purchase's discount) is at -1 on both sides.
    void placesAreTheSchemas() {
        for (const Place& p : places()) {
            const schema::Table* t = schema::table(p.table);
            QVERIFY2(t, qPrintable(p.table));
            QVERIFY2(t->indexOf(p.field) == p.place, qPrintable(p.table + u'.' + p.field));
        }
    }

    // The two kinds name different tables, each order table's lines point into it, and the counterparties are the
    // kind's own.
    void orderKindsNameTheirTables() {
        const tables::OrderTables& sales = tables::of(OrderKind::Sales);
        const tables::OrderTables& purchases = tables::of(OrderKind::Purchase);
        QCOMPARE(sales.orders, QStringLiteral("Расход"));
        QCOMPARE(purchases.orders, QStringLiteral("Приход"));
        QCOMPARE(sales.parties, QStringLiteral("Покупатели"));
        QCOMPARE(purchases.parties, QStringLiteral("Поставщики"));
        QCOMPARE(sales.shipped, QStringLiteral("Отгружен"));
        QCOMPARE(purchases.shipped, QStringLiteral("Получен"));
        for (const tables::OrderTables* o : {&sales, &purchases}) {
            const auto& links = schema::orderLines();
            QVERIFY(std::any_of(links.begin(), links.end(), [o](const schema::OrderLines& l) {
                return l.lines == o->lines && l.orders == o->orders;
            }));
            QVERIFY(schema::table(o->parties));
        }
    }

    // Recordset and RowReader write every stored value alike: by the field's kind, whatever the engine stored in it.
    void bothReadersWriteAlike_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        // The fixture's rows: a price stored as a whole number, a fraction and a text; dates stored as ISO text, as
        // the program's own text and as a fraction; a name stored as a number's text.
        QTest::newRow("price, whole") << "SELECT Товары.Цена_закупа FROM Товары WHERE Товары.ID=1"
                                      << "5";
        QTest::newRow("price, fraction") << "SELECT Товары.Цена_закупа FROM Товары WHERE Товары.ID=2"
                                         << "5.5";
        QTest::newRow("price, no number") << "SELECT Товары.Цена_закупа FROM Товары WHERE Товары.ID=3"
                                          << "дорого";
        QTest::newRow("date, ISO") << "SELECT Расход.Дата FROM Расход WHERE Расход.ID=1"
                                   << "05.03.2024";
        QTest::newRow("date, fraction") << "SELECT Расход.Дата FROM Расход WHERE Расход.ID=2"
                                        << "2024.5";
        QTest::newRow("date, no date") << "SELECT Расход.Дата FROM Расход WHERE Расход.ID=3"
                                       << "завтра";
        QTest::newRow("name of digits") << "SELECT Товары.Наименование FROM Товары WHERE Товары.ID=1"
                                        << "42";
        QTest::newRow("empty text") << "SELECT Товары.Страна FROM Товары WHERE Товары.ID=1"
                                    << "";
        QTest::newRow("empty value") << "SELECT Товары.Комментарий FROM Товары WHERE Товары.ID=1"
                                     << "";
        QTest::newRow("key") << "SELECT Товары.ID FROM Товары WHERE Товары.ID=3"
                             << "3";
        QTest::newRow("no field's, whole") << "SELECT 7"
                                           << "7";
        QTest::newRow("no field's, fraction") << "SELECT 1.5"
                                              << "1.5";
        QTest::newRow("no field's, text") << "SELECT 'ДА'"
                                          << "ДА";
    }
    void bothReadersWriteAlike() {
        QFETCH(QString, query);
        QFETCH(QString, text);
        TestEnvironment env;
        auto db = makeDatabase(env.file(QStringLiteral("values.hbd")));
        QVERIFY(db);
        // Written past the record set, so that each value keeps the type the engine was given.
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Товары (ID, Наименование, Страна, Цена_закупа) VALUES "
                                        "(1, '42', '', 5), (2, 'Б', 'Индия', 5.5), (3, 'В', 'Китай', 'дорого')")));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Расход (ID, Дата) VALUES "
                                        "(1, '2024-03-05'), (2, 2024.5), (3, 'завтра')")));
        Recordset rs;
        QVERIFY(rs.open(*db, query));
        QCOMPARE(rs.rowCount(), 1);
        RowReader reader(*db, query);
        QVERIFY(reader.next());
        QCOMPARE(rs.text(0), text);
        QCOMPARE(reader.text(0), text);
        QCOMPARE(QString::fromUtf8(reader.utf8(0)), text);
        QCOMPARE(RowReader::textOf(reader.kind(0), reader.stored(0)), text);
    }

    // The documents read an order by its kind's places: a purchase has no discount, so its flags stand one place
    // earlier than a sale's.
    void documentsReadAnOrderByItsKind() {
        TestEnvironment env;
        auto db = ordersFixture(env);
        QVERIFY(db);
        const auto sale = documents::readOrder(*db, OrderKind::Sales, 1);
        QVERIFY(sale);
        QCOMPARE(QStringList({sale->number, sale->date, sale->counterparty, sale->total, sale->discount}),
                 QStringList({"17", "05.03.2024", "ООО «Ромашка»", "270", "10"}));
        const auto purchase = documents::readOrder(*db, OrderKind::Purchase, 1);
        QVERIFY(purchase);
        QCOMPARE(QStringList(
                     {purchase->number, purchase->date, purchase->counterparty, purchase->total, purchase->discount}),
                 QStringList({"4", "01.02.2024", "ООО «Чайный дом»", "200", "0"}));
        QVERIFY(!documents::readOrder(*db, OrderKind::Sales, 2));

        const auto lines = documents::readSalesLines(*db, 1);
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(QStringList({lines[0].name, lines[0].unit, lines[0].quantity, lines[0].price}),
                 QStringList({"Чай черный", "кг", "2", "150"}));
        for (const OrderKind kind : {OrderKind::Sales, OrderKind::Purchase}) {
            const auto origin = documents::readOriginLines(*db, kind, 1);
            QCOMPARE(origin.size(), size_t(1));
            QCOMPARE(QStringList({origin[0].name, origin[0].price, origin[0].country, origin[0].declaration}),
                     QStringList({"Чай черный", kind == OrderKind::Sales ? "150" : "100", "Индия", "10702/1"}));
        }
        const auto buyer = documents::readBuyer(*db, QStringLiteral("ООО «Ромашка»"));
        QVERIFY(buyer);
        QCOMPARE(buyer->inn + u'/' + buyer->kpp, QStringLiteral("7701234567/770101001"));
    }

    // The reports list the counterparties of the kind asked for.
    void reportsNameTheKindsCounterparties() {
        TestEnvironment env;
        auto db = ordersFixture(env);
        QVERIFY(db);
        addRecord(*db, tables::suppliers, {"ООО «Чайный дом»"});
        QCOMPARE(reports::counterpartyNames(*db, OrderKind::Sales), QStringList{"ООО «Ромашка»"});
        QCOMPARE(reports::counterpartyNames(*db, OrderKind::Purchase), QStringList{"ООО «Чайный дом»"});
    }
};

QTEST_GUILESS_MAIN(TstTables)
#include "tst_tables.moc"
