// Two programs on one server database: what one commits, the other's watcher names by its tables, and neither hears
// its own writes. A third connection's write closes each case: the server tells every listener the commits in their
// order, so once a watcher has heard that one, it has heard everything committed before it, and what it has not heard
// by then it never will.

#include "TestFiles.h"
#include "catalogue/ProductRecords.h"
#include "data/ChangeWatcher.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/Tables.h"
#include "orders/OrderRecords.h"
#include "parties/ClientRecords.h"

#include <QSignalSpy>
#include <QTest>
#include <functional>

namespace {

// Every table a watcher told of, each once, in name order.
QStringList heard(const QSignalSpy& spy) {
    QStringList out;
    for (const QList<QVariant>& call : spy)
        for (const QString& t : call.at(0).toStringList())
            if (!out.contains(t)) out << t;
    out.sort();
    return out;
}

orders::Order order(const QString& number, const QString& party, const QString& product) {
    orders::Order o;
    o.number = number;
    o.date = QDate(2026, 11, 5);
    o.counterparty = party;
    o.total = QStringLiteral("50.00");
    o.discount = QStringLiteral("0");
    o.lines = {{product, QStringLiteral("шт."), QStringLiteral("5"), QStringLiteral("10")}};
    return o;
}

catalogue::ProductFields tea(const QString& price) {
    return {QStringLiteral("Напитки"),
            QStringLiteral("Чай"),
            {},
            {},
            QStringLiteral("шт."),
            QStringLiteral("8"),
            price,
            QStringLiteral("100"),
            {}};
}

qlonglong firstKey(Database& db, const QString& table) {
    Recordset rs(db, table);
    return rs.atEnd() ? -1 : rs.text(0).toLongLong();
}

int noticeTriggers(Database& db) {
    Recordset rs(db, QStringLiteral("SELECT count(*) FROM pg_trigger WHERE tgname = 'kamora_changed'"));
    return rs.text(0).toInt();
}

using Write = std::function<bool(Database&)>;

} // namespace

class TestChangeWatcher : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // A new database of ours on the test server with a group, a product, a buyer and a sales order in it.
    static ServerAddress filledDatabase() {
        const ServerAddress address = emptyServerDatabase();
        Database db;
        if (address.database.isEmpty() || !db.createOnServer(address)) return {};
        const bool ok = catalogue::addGroup(db, QStringLiteral("Напитки"), {}) &&
                        catalogue::addProduct(db, tea(QStringLiteral("12"))) &&
                        orders::createOrder(db, OrderKind::Sales, order("1", "ООО Ромашка", "Чай"), true);
        return ok ? address : ServerAddress{};
    }

    // The closing write of a case, by a connection neither watcher belongs to.
    static void closeCase(const ServerAddress& address) {
        Database third;
        QVERIFY2(third.connect(address), qPrintable(third.error()));
        addRecord(third, tables::currency, {QStringLiteral("руб.")}, 0);
    }

private slots:
    void listensOnlyOnServer() {
        const std::unique_ptr<Database> db = makeDatabase(env.file(QStringLiteral("watched.hbd")));
        QVERIFY(db);
        const ChangeWatcher watcher(*db);
        QCOMPARE(watcher.listening(), testOnServer());
    }

    void othersWritesAreTold_data() {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QStringList>("tables");
        using namespace orders;
        QTest::newRow("a sales order saved with a new buyer") << Write([](Database& db) {
            return createOrder(db, OrderKind::Sales, order("2", "ИП Петров", "Чай"), true).has_value();
        }) << QStringList{"Покупатели", "Расход", "Расход_Т", "Товары"};
        QTest::newRow("a purchase order saved") << Write([](Database& db) {
            return createOrder(db, OrderKind::Purchase, order("1", "ООО Поставка", "Чай"), false).has_value();
        }) << QStringList{"Приход", "Приход_Т", "Товары"};
        QTest::newRow("a sales order deleted")
            << Write([](Database& db) { return deleteOrder(db, OrderKind::Sales, firstKey(db, tables::sales), "1"); })
            << QStringList{"Расход", "Расход_Т", "Товары"};
        QTest::newRow("a product's price changed") << Write([](Database& db) {
            const qlonglong id = firstKey(db, tables::products);
            return catalogue::changeProduct(db, id, catalogue::productStamp(db, id), tea(QStringLiteral("14")));
        }) << QStringList{"Товары"};
        QTest::newRow("a supplier added") << Write([](Database& db) {
            QStringList fields(parties::clientFieldCount);
            fields[0] = QStringLiteral("ООО Поставка");
            return parties::addClient(db, tables::suppliers, fields);
        }) << QStringList{"Поставщики"};
        QTest::newRow("a write rolled back") << Write([](Database& db) {
            Transaction tx(db);
            return catalogue::addGroup(db, QStringLiteral("Крупы"), {});
        }) << QStringList{};
    }
    void othersWritesAreTold() {
        QFETCH(Write, write);
        QFETCH(QStringList, tables);
        if (!testOnServer()) QSKIP("a file has no other writers to tell of");
        const ServerAddress address = filledDatabase();
        QVERIFY(!address.database.isEmpty());
        Database writer, other;
        QVERIFY2(writer.connect(address), qPrintable(writer.error()));
        QVERIFY2(other.connect(address), qPrintable(other.error()));
        const ChangeWatcher writerWatch(writer), otherWatch(other);
        QVERIFY(writerWatch.listening() && otherWatch.listening());
        QSignalSpy writerHeard(&writerWatch, &ChangeWatcher::changed), otherHeard(&otherWatch, &ChangeWatcher::changed);

        QVERIFY2(write(writer), qPrintable(writer.error()));
        closeCase(address);
        QTRY_VERIFY(heard(otherHeard).contains(tables::currency));
        QTRY_VERIFY(heard(writerHeard).contains(tables::currency));
        tables << tables::currency;
        tables.sort();
        QCOMPARE(heard(otherHeard), tables);
        QCOMPARE(heard(writerHeard), QStringList{tables::currency});
    }

    // The watcher's own connection gets in with the password typed for the database's, which nothing keeps on disk.
    void listensWithATypedPassword() {
        if (!testOnServer()) QSKIP("a file has no other writers to tell of");
        const QString password = QStringLiteral("пароль только в памяти");
        const ServerAddress address = passwordServerDatabase(password);
        QVERIFY(!address.database.isEmpty());
        Database db, other;
        QVERIFY2(db.createOnServer(address, password), qPrintable(db.error()));
        QVERIFY2(other.connect(address, password), qPrintable(other.error()));
        const ChangeWatcher watcher(db);
        QVERIFY(watcher.listening());
        QSignalSpy told(&watcher, &ChangeWatcher::changed);
        QVERIFY(catalogue::addGroup(other, QStringLiteral("Крупы"), {}));
        QTRY_COMPARE(heard(told), QStringList{tables::groups});
    }

    // A database made by an earlier build opens as ever; it gains what this build adds (the triggers that tell the
    // changes) where its user may add them, and goes without them where not.
    void olderDatabase_data() {
        QTest::addColumn<bool>("mayAdd");
        QTest::newRow("its owner") << true;
        QTest::newRow("a user who may only read and write rows") << false;
    }
    void olderDatabase() {
        QFETCH(bool, mayAdd);
        if (!testOnServer()) QSKIP("a file has no other writers to tell of");
        const ServerAddress address = filledDatabase();
        QVERIFY(!address.database.isEmpty());
        Database owner;
        QVERIFY(owner.connect(address));
        QCOMPARE(noticeTriggers(owner), 10);
        for (const schema::Table& t : schema::tables())
            QVERIFY(owner.exec(QStringLiteral("DROP TRIGGER kamora_changed ON \"%1\"").arg(t.name)));
        ServerAddress user = address;
        const QString clerk = QStringLiteral("kamora_clerk_%1").arg(QCoreApplication::applicationPid());
        if (!mayAdd) {
            user.user = clerk;
            for (const QString& grant :
                 {QStringLiteral("CREATE ROLE %1 LOGIN"),
                  QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1"),
                  QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA public TO %1")})
                QVERIFY2(owner.exec(grant.arg(clerk)), qPrintable(owner.error()));
        }
        {
            Database db;
            QVERIFY2(db.connect(user), qPrintable(db.error()));
            QCOMPARE(noticeTriggers(owner), mayAdd ? 10 : 0);
            // The connection is left fit for work, whatever adding them came to.
            QVERIFY2(catalogue::addGroup(db, QStringLiteral("Крупы"), {}), qPrintable(db.error()));
            if (mayAdd) {
                Database other;
                QVERIFY(other.connect(address));
                const ChangeWatcher watcher(other);
                QSignalSpy told(&watcher, &ChangeWatcher::changed);
                QVERIFY(catalogue::addGroup(db, QStringLiteral("Сладости"), {}));
                closeCase(address);
                QTRY_COMPARE(heard(told), (QStringList{tables::currency, tables::groups}));
            }
        }
        if (!mayAdd)
            for (const QString& drop : {QStringLiteral("DROP OWNED BY %1"), QStringLiteral("DROP ROLE %1")})
                QVERIFY2(owner.exec(drop.arg(clerk)), qPrintable(owner.error()));
    }
};

QTEST_GUILESS_MAIN(TestChangeWatcher)
#include "tst_changewatcher.moc"
