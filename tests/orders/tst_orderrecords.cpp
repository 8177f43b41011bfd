#include "TestFiles.h"
#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "orders/OrderRecords.h"

#include <QMap>
#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using namespace orders;

namespace {

void addProduct(Database& db, const QString& name, const QString& stock) {
    addRecord(db, "Товары", {"Группа", name, "", "", "шт.", "10", "15", stock, ""});
}

// Stock per product name, as stored.
QMap<QString, QString> stock(Database& db) {
    QMap<QString, QString> out;
    Recordset rs(db, "Товары");
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out[rs.text(2)] = rs.text(8);
    return out;
}

// Every row of the order tables, as text.
QStringList orderRows(Database& db) {
    QStringList out;
    for (const char* table : {"Расход", "Расход_Т", "Приход", "Приход_Т", "Покупатели", "Поставщики"}) {
        Recordset rs(db, table);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            QStringList row{table};
            for (int f = 0; f < rs.fieldCount(); ++f)
                row << rs.text(f);
            out << row.join('|');
        }
    }
    return out;
}

Order order(const QString& number, bool shipped, std::vector<Line> lines) {
    Order o;
    o.number = number;
    o.date = QDate(2024, 3, 5);
    o.counterparty = "Альфа";
    o.total = "1.00";
    o.discount = "0";
    o.shipped = shipped;
    o.lines = std::move(lines);
    return o;
}

// The plain model: quantities in hundredths, orders as the model remembers them.
struct ModelOrder {
    QString number;
    bool shipped;
    std::vector<std::pair<QString, qint64>> lines;
};

} // namespace

class TestOrderRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<Database> db;

    // A rule of the database's own that refuses every write of event (INSERT, UPDATE) on table with message: a write
    // failing halfway through a command, as the engine makes one.
    bool refuse(const QString& event, const QString& table, const QString& message) {
        if (!testOnServer())
            return db->exec(QStringLiteral("CREATE TRIGGER refuse AFTER %1 ON %2 BEGIN SELECT RAISE(ABORT, '%3'); END")
                                .arg(event, table, message));
        return db->exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS "
                                       "$$ BEGIN RAISE EXCEPTION '%1'; END $$")
                            .arg(message)) &&
               db->exec(QStringLiteral("CREATE TRIGGER refuse AFTER %1 ON %2 FOR EACH ROW EXECUTE FUNCTION refuse()")
                            .arg(event, table));
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        db = makeDatabase(env->file("shop.hbd"));
        QVERIFY(db);
    }
    void cleanup() {
        db.reset();
        env.reset();
    }

    void nextNumber_data() {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty table") << QStringList() << "1";
        QTest::newRow("numeric, not text order") << QStringList{"9", "10", "2"} << "11";
        QTest::newRow("a word is passed over") << QStringList{"3", "abc", "1"} << "4";
        QTest::newRow("only words") << QStringList{"abc", ""} << "1";
        QTest::newRow("a fraction") << QStringList{"2.5"} << "3.5";
    }
    void nextNumber() {
        QFETCH(QStringList, numbers);
        QFETCH(QString, expected);
        for (const QString& n : numbers) {
            addRecord(*db, "Расход", {n, "01.02.2024", "", "1", "0", "ДА", "ДА", ""});
            addRecord(*db, "Приход", {n, "01.02.2024", "", "1", "ДА", "ДА", ""});
        }
        QCOMPARE(orders::nextNumber(*db, OrderKind::Sales), expected);
        QCOMPARE(orders::nextNumber(*db, OrderKind::Purchase), expected);
    }

    // Names that are quotes or wildcards elsewhere match only themselves, in the counterparty and product lookups.
    void namesMatchOnlyThemselves() {
        for (const char* name : {"O'Brien", "Ab", "A*", "A?", "[A]", "x' OR '1'='1"}) {
            addRecord(*db, "Покупатели", {name});
            addProduct(*db, name, "10");
        }
        QVERIFY(counterpartyListed(*db, OrderKind::Sales, "O'Brien"));
        QVERIFY(counterpartyListed(*db, OrderKind::Sales, "A*"));
        QVERIFY(!counterpartyListed(*db, OrderKind::Sales, "A#"));
        QVERIFY(!counterpartyListed(*db, OrderKind::Sales, "*"));
        QVERIFY(!counterpartyListed(*db, OrderKind::Sales, "' OR ''='"));
        QVERIFY(!counterpartyListed(*db, OrderKind::Purchase, "O'Brien"));
        QVERIFY(!counterpartyListed(*db, OrderKind::Sales, "ab"));

        std::vector<Line> lines;
        for (const char* name : {"O'Brien", "A*", "A?", "[A]", "x' OR '1'='1"})
            lines.push_back({name, "шт.", "1", "1"});
        QVERIFY(createOrder(*db, OrderKind::Sales, order("1", true, lines), false));
        const auto s = stock(*db);
        QCOMPARE(s["Ab"], QString("10"));
        for (const char* name : {"O'Brien", "A*", "A?", "[A]", "x' OR '1'='1"})
            QCOMPARE(s[name], QString("9"));
    }

    // An unlisted counterparty is added with the order, its other fields empty; a listed one is never doubled.
    void counterpartyAddedWithTheOrder() {
        Order o = order("1", false, {{"Нет такого", "шт.", "1", "1"}});
        o.counterparty = "Новый' клиент";
        QVERIFY(createOrder(*db, OrderKind::Purchase, o, true));
        QCOMPARE(counterpartyNames(*db, OrderKind::Purchase), QStringList{"Новый' клиент"});
        QVERIFY(counterpartyNames(*db, OrderKind::Sales).isEmpty());
        Recordset rs(*db, "Поставщики");
        for (int f = 2; f < rs.fieldCount(); ++f)
            QVERIFY(rs.text(f).isEmpty());
    }

    // Edit keeps the number, gives the order a new key, and its lines follow; the stored order reads back as written.
    void editRewritesUnderANewKey() {
        addProduct(*db, "Чай", "10");
        Order o = order("7", true, {{"Чай", "упак.", "5", "12.5"}, {"Нет такого", "шт.", "2", "1"}});
        o.discount = "10";
        o.comment = "срочно";
        o.paid = false;
        const auto first = createOrder(*db, OrderKind::Sales, o, false);
        QVERIFY(first);
        const auto stored = storedOrder(*db, OrderKind::Sales, *first);
        QVERIFY(stored);
        QCOMPARE(stored->number, QString("7"));
        QCOMPARE(stored->date, QDate(2024, 3, 5));
        QCOMPARE(stored->discount, QString("10"));
        QCOMPARE(stored->comment, QString("срочно"));
        QVERIFY(!stored->paid);
        QVERIFY(stored->shipped);
        QCOMPARE(stored->lines.size(), size_t(2));
        QCOMPARE(stored->lines[0].unit, QString("упак."));
        QCOMPARE(stored->lines[0].price, QString("12.5"));
        QCOMPARE(stock(*db)["Чай"], QString("5"));

        o.lines = {{"Чай", "упак.", "3", "12.5"}};
        const auto second =
            changeOrder(*db, OrderKind::Sales, *first, orderStamp(*db, OrderKind::Sales, *first), o, false);
        QVERIFY(second);
        QVERIFY(*second != *first);
        QVERIFY(!storedOrder(*db, OrderKind::Sales, *first));
        QCOMPARE(storedOrder(*db, OrderKind::Sales, *second)->number, QString("7"));
        QCOMPARE(storedOrder(*db, OrderKind::Sales, *second)->lines.size(), size_t(1));
        QCOMPARE(db->countRows("Расход_Т"), 1);
        QCOMPARE(stock(*db)["Чай"], QString("7"));

        QVERIFY(deleteOrder(*db, OrderKind::Sales, *second, "7"));
        QCOMPARE(stock(*db)["Чай"], QString("10"));
        QCOMPARE(db->countRows("Расход") + db->countRows("Расход_Т"), 0);
        // Gone already: another window deleted it, and this one is told so.
        QVERIFY(!deleteOrder(*db, OrderKind::Sales, *second, "7"));
        QCOMPARE(db->lastError().kind, DbError::Kind::Stale);
    }

    // Lines whose order is gone (left by another tool, or by an order deleted outside the program) stay where they
    // are: a new order's key is above every key they point to, so it never takes them as its own, and deleting it
    // gives back no stock they moved.
    void strayLinesAreNeverAdopted_data() {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QString>("strayKey");  // the order key the stray line points to
        QTest::addColumn<bool>("earlierOrder"); // an order made and its row deleted behind the program's back first
        QTest::newRow("sale, the next key") << OrderKind::Sales << "1" << false;
        QTest::newRow("purchase, the next key") << OrderKind::Purchase << "1" << false;
        QTest::newRow("sale, far ahead") << OrderKind::Sales << "1000" << false;
        QTest::newRow("purchase, far ahead") << OrderKind::Purchase << "1000" << false;
        QTest::newRow("sale, below the keys given") << OrderKind::Sales << "1" << true;
        QTest::newRow("sale, key with a fraction") << OrderKind::Sales << "7.5" << false;
    }
    void strayLinesAreNeverAdopted() {
        QFETCH(OrderKind, kind);
        QFETCH(QString, strayKey);
        QFETCH(bool, earlierOrder);
        const QString lines = kind == OrderKind::Sales ? "Расход_Т" : "Приход_Т";
        const QString orders = kind == OrderKind::Sales ? "Расход" : "Приход";
        addProduct(*db, "Гвозди", "10");
        if (earlierOrder) {
            QVERIFY(createOrder(*db, kind, order("1", false, {}), false));
            QVERIFY(createOrder(*db, kind, order("2", false, {}), false));
            QVERIFY(db->exec("DELETE FROM " + orders));
        }
        QVERIFY(db->exec("INSERT INTO " + lines + " (ID_заказа, Наименование, Ед_изм, Кол_во, Цена) VALUES (" +
                         strayKey + ", 'Гвозди', 'шт.', 1000, 5)"));
        const QStringList strayBefore = orderRows(*db);

        const auto id = createOrder(*db, kind, order("1", true, {{"Гвозди", "шт.", "1", "5"}}), false);
        QVERIFY(id);
        QVERIFY(*id > qlonglong(std::floor(strayKey.toDouble())));
        const auto stored = storedOrder(*db, kind, *id);
        QVERIFY(stored);
        QCOMPARE(stored->lines.size(), size_t(1));
        QCOMPARE(stored->lines[0].quantity, QString("1"));
        QCOMPARE(stock(*db)["Гвозди"], QString(kind == OrderKind::Sales ? "9" : "11"));

        const auto changed = changeOrder(*db, kind, *id, orderStamp(*db, kind, *id),
                                         order("1", true, {{"Гвозди", "шт.", "2", "5"}}), false);
        QVERIFY(changed);
        QCOMPARE(storedOrder(*db, kind, *changed)->lines.size(), size_t(1));
        QCOMPARE(stock(*db)["Гвозди"], QString(kind == OrderKind::Sales ? "8" : "12"));

        QVERIFY(deleteOrder(*db, kind, *changed, "1"));
        QCOMPARE(stock(*db)["Гвозди"], QString("10"));
        QCOMPARE(orderRows(*db), strayBefore); // the stray line is where it was, as it was
    }

    // Stock that is empty or no number counts as 0.
    void emptyStockCountsAsZero() {
        addProduct(*db, "Пусто", "1");
        addProduct(*db, "Ноль", "1");
        // The server's number field holds no text: there both are empty.
        QVERIFY(db->exec(testOnServer() ? "UPDATE Товары SET Склад = NULL WHERE Наименование = 'Пусто'"
                                        : "UPDATE Товары SET Склад = 'много' WHERE Наименование = 'Пусто'"));
        QVERIFY(db->exec("UPDATE Товары SET Склад = NULL WHERE Наименование = 'Ноль'"));
        QVERIFY(createOrder(*db, OrderKind::Purchase, order("1", true, {{"Ноль", "шт.", "4", "1"}}), false));
        QCOMPARE(stock(*db)["Ноль"], QString("4"));
        QVERIFY(createOrder(*db, OrderKind::Sales, order("1", true, {{"Пусто", "шт.", "1.5", "1"}}), false));
        QCOMPARE(stock(*db)["Пусто"], QString("-1.5"));
    }

    // A write refused halfway leaves everything as it was and says why.
    void failureLeavesEverythingAsItWas() {
        addProduct(*db, "Чай", "10");
        const auto id = createOrder(*db, OrderKind::Sales, order("1", true, {{"Чай", "упак.", "5", "1"}}), false);
        QVERIFY(id);
        const QStringList before = orderRows(*db);
        const auto stockBefore = stock(*db);
        QVERIFY2(refuse("INSERT", "Расход_Т", "диск полон"), qPrintable(db->error()));
        QVERIFY(!createOrder(*db, OrderKind::Sales, order("2", true, {{"Чай", "упак.", "1", "1"}}), true));
        QVERIFY(!db->error().isEmpty());
        QVERIFY(!changeOrder(*db, OrderKind::Sales, *id, orderStamp(*db, OrderKind::Sales, *id),
                             order("1", false, {{"Чай", "упак.", "1", "1"}}), true));
        QCOMPARE(orderRows(*db), before);
        QCOMPARE(stock(*db), stockBefore);
        QVERIFY(db->exec(testOnServer() ? "DROP TRIGGER refuse ON Расход_Т" : "DROP TRIGGER refuse"));
        QVERIFY2(refuse("UPDATE", "Товары", "нет"), qPrintable(db->error()));
        QVERIFY(!deleteOrder(*db, OrderKind::Sales, *id, "1"));
        QCOMPARE(orderRows(*db), before);
        QCOMPARE(stock(*db), stockBefore);
        QVERIFY(!db->inTransaction());
    }

    // Thousands of creates, edits and deletes of both kinds, checked after every step against a plain model of
    // stock: what was entered by hand, plus received purchases, minus shipped sales.
    void randomSequenceKeepsStock() {
        // Each command commits; the file need not survive a power cut here (the test server never keeps one).
        if (!testOnServer()) {
            QVERIFY(db->exec("PRAGMA synchronous = OFF"));
            QVERIFY(db->exec("PRAGMA journal_mode = MEMORY"));
        }
        QStringList names{"Чай", "Кофе", "Сахар", "O'Brien", "A*", "Мука"};
        QMap<QString, qint64> model; // hundredths
        for (int i = 0; i < names.size(); ++i) {
            addProduct(*db, names[i], QString::number(i * 3));
            model[names[i]] = i * 300;
        }
        // Sales and purchases count their keys apart.
        using Key = std::pair<OrderKind, qlonglong>;
        QMap<Key, ModelOrder> orders;
        QRandomGenerator random(20240305);
        auto pickLines = [&] {
            std::vector<std::pair<QString, qint64>> lines;
            QStringList pool = names;
            pool << "Снятый с продажи";
            const int count = random.bounded(1, 4);
            for (int i = 0; i < count && !pool.isEmpty(); ++i)
                lines.push_back({pool.takeAt(random.bounded(int(pool.size()))), random.bounded(1, 400) * 5});
            return lines;
        };
        auto toOrder = [](const ModelOrder& m) {
            Order o = order(m.number, m.shipped, {});
            for (const auto& [name, q] : m.lines)
                o.lines.push_back({name, "шт.", conv::plain(double(q) / 100), "1"});
            return o;
        };
        // What an order's lines do to the model: out of stock for sales, into it for purchases.
        auto move = [&](OrderKind kind, const ModelOrder& m, int sign) {
            if (!m.shipped) return;
            const int in = kind == OrderKind::Purchase ? 1 : -1;
            for (const auto& [name, q] : m.lines)
                if (model.contains(name)) model[name] += sign * in * q;
        };
        int number = 0;
        // A step is some twenty statements, each a round trip to the server: there a third of the steps keeps the
        // run to seconds, and still passes through hundreds of orders of both kinds.
        const int steps = testOnServer() ? 1000 : 3000;
        for (int step = 0; step < steps; ++step) {
            const int what = orders.isEmpty() ? 0 : random.bounded(10);
            if (what < 4) {
                const OrderKind kind = random.bounded(2) ? OrderKind::Sales : OrderKind::Purchase;
                const ModelOrder m{QString::number(++number), random.bounded(3) > 0, pickLines()};
                const auto id = createOrder(*db, kind, toOrder(m), false);
                QVERIFY2(id, qPrintable(db->error()));
                orders[{kind, *id}] = m;
                move(kind, m, 1);
            } else if (what < 8) {
                const auto [kind, id] = orders.keys().at(random.bounded(int(orders.size())));
                ModelOrder m = orders.take({kind, id});
                move(kind, m, -1);
                if (random.bounded(2)) m.shipped = !m.shipped;
                if (random.bounded(2))
                    m.lines = pickLines();
                else
                    for (auto& line : m.lines)
                        line.second = random.bounded(1, 400) * 5;
                const auto newId = changeOrder(*db, kind, id, orderStamp(*db, kind, id), toOrder(m), false);
                QVERIFY2(newId, qPrintable(db->error()));
                QVERIFY(!orders.contains({kind, *newId}) && *newId != id);
                orders[{kind, *newId}] = m;
                move(kind, m, 1);
            } else if (what < 9) {
                const auto [kind, id] = orders.keys().at(random.bounded(int(orders.size())));
                const ModelOrder m = orders.take({kind, id});
                QVERIFY2(deleteOrder(*db, kind, id, m.number), qPrintable(db->error()));
                move(kind, m, -1);
            } else {
                // A product renamed away: lines naming the old name move nothing any more.
                const int i = random.bounded(int(names.size()));
                const QString renamed = names[i] + "'";
                QVERIFY(db->exec("UPDATE Товары SET Наименование = ? WHERE Наименование = ?", {renamed, names[i]}));
                model[renamed] = model.take(names[i]);
                names[i] = renamed;
            }
            Recordset products(*db, "Товары");
            QCOMPARE(products.rowCount(), int(model.size()));
            for (products.moveFirst(); !products.atEnd(); products.moveNext()) {
                const QString name = products.text(2);
                // Exactly the decimal value: no binary noise piles up.
                if (!model.contains(name) || products.number(8) != double(model[name]) / 100)
                    QFAIL(qPrintable(QString("step %1: %2 holds %3, the model %4")
                                         .arg(step)
                                         .arg(name, products.text(8), QString::number(double(model[name]) / 100))));
            }
            QCOMPARE(db->countRows("Расход") + db->countRows("Приход"), int(orders.size()));
        }
        // The orders as stored are the model's, line for line.
        for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
            const auto stored = storedOrder(*db, it.key().first, it.key().second);
            QVERIFY(stored);
            QCOMPARE(stored->number, it->number);
            QCOMPARE(stored->shipped, it->shipped);
            QCOMPARE(stored->lines.size(), it->lines.size());
            for (size_t i = 0; i < stored->lines.size(); ++i)
                QCOMPARE(stored->lines[i].quantity, conv::plain(double(it->lines[i].second) / 100));
        }
    }
};

QTEST_GUILESS_MAIN(TestOrderRecords)
#include "tst_orderrecords.moc"
