// A database on a server is trusted only after the checks a file gets: the program's mark and version in their
// table, the ten tables with their fields in order and of their kinds. Each case spoils one thing of a database the
// program made, or connects where there is nothing of ours, and expects the refusal and its reason.

#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QTest>

class TestServerOpen : public QObject {
    Q_OBJECT
    TestEnvironment env;

private slots:
    void refusedWithItsReason_data() {
        QTest::addColumn<QStringList>("spoil"); // run on a database of ours before connecting again
        QTest::addColumn<QString>("reason");
        const QString otherTable = QStringLiteral("таблица «%1» устроена не так, как в базе данных Kamora.");
        QTest::newRow("no mark") << QStringList{"DROP TABLE kamora_mark"}
                                 << "это база данных другой программы, а не Kamora.";
        QTest::newRow("another program's mark") << QStringList{"UPDATE kamora_mark SET application_id = 7"}
                                                << "это база данных другой программы, а не Kamora.";
        QTest::newRow("a newer version") << QStringList{"UPDATE kamora_mark SET user_version = user_version + 1"}
                                         << "база данных создана другой версией программы.";
        QTest::newRow("no version") << QStringList{"UPDATE kamora_mark SET user_version = 0"}
                                    << "в базе данных не указана версия базы данных Kamora.";
        QTest::newRow("a table missing") << QStringList{"DROP TABLE \"Валюта\""}
                                         << "в базе данных нет таблицы «Валюта».";
        QTest::newRow("a field added") << QStringList{"ALTER TABLE \"Товары\" ADD COLUMN \"Скидка\" text"}
                                       << otherTable.arg("Товары");
        QTest::newRow("a field of another kind")
            << QStringList{"ALTER TABLE \"Расход\" ALTER COLUMN \"Сумма\" TYPE text"} << otherTable.arg("Расход");
        // The fields would still read in order by name, but no longer by the positions the server gives them.
        QTest::newRow("a field dropped and made again")
            << QStringList{"ALTER TABLE \"Группы\" DROP COLUMN \"Наименование\"",
                           "ALTER TABLE \"Группы\" ADD COLUMN \"Наименование\" text"}
            << otherTable.arg("Группы");
        QTest::newRow("the firm without its row column")
            << QStringList{"ALTER TABLE \"Фирма\" DROP COLUMN kamora_row"} << otherTable.arg("Фирма");
    }
    void refusedWithItsReason() {
        QFETCH(QStringList, spoil);
        QFETCH(QString, reason);
        const ServerAddress address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        {
            Database db;
            QVERIFY2(db.createOnServer(address), qPrintable(db.error()));
            for (const QString& sql : spoil)
                QVERIFY2(db.exec(sql), qPrintable(db.error()));
        }
        Database db;
        QVERIFY(!db.connect(address));
        QVERIFY(!db.isOpen());
        QCOMPARE(db.lastError().kind, DbError::Kind::NotOurs);
        QCOMPARE(db.error(), reason);
        QVERIFY(db.openFailureMessage().contains(address.database));
    }

    // Where there is nothing of ours, or no database at all, the program says so and builds nothing beside another
    // program's tables.
    void nothingOfOurs() {
        const ServerAddress address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        Database db;
        QVERIFY(!db.connect(address));
        QCOMPARE(db.error(), QStringLiteral("это база данных другой программы, а не Kamora."));

        ServerAddress missing = address;
        missing.database += QStringLiteral("_нет");
        QVERIFY(!db.connect(missing));
        QCOMPARE(db.lastError().kind, DbError::Kind::Missing);
        QCOMPARE(db.error(), QStringLiteral("на сервере нет такой базы данных."));

        ServerAddress stranger = address;
        stranger.user = QStringLiteral("nobody_known");
        QVERIFY(!db.connect(stranger));
        QCOMPARE(db.error(), QStringLiteral("сервер не принял имя пользователя или пароль."));

        {
            Database other;
            QVERIFY(other.createOnServer(address));
        }
        const ServerAddress busy = emptyServerDatabase();
        {
            Database other;
            QVERIFY(other.createOnServer(busy));
            // The database is made ours; a second making finds it no longer empty.
            QVERIFY(!db.createOnServer(busy));
            QCOMPARE(db.error(), QStringLiteral("база данных на сервере не пуста."));
        }
        QVERIFY2(db.connect(address), qPrintable(db.error()));
        QVERIFY(db.isOpen());
    }

    // A user the server asks a password of: without one the refusal says so (the window then asks), a wrong one is
    // refused as a stranger is, and the right one typed for this connection alone lets him in.
    void passwordOnlyForTheConnection_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("none") << QString() << int(DbError::Kind::NeedsPassword)
                              << QStringLiteral("сервер требует пароль.");
        QTest::newRow("a wrong one") << QStringLiteral("не тот") << int(DbError::Kind::WrongPassword)
                                     << QStringLiteral("сервер не принял имя пользователя или пароль.");
        QTest::newRow("the right one") << QStringLiteral("Пароль 'с' кавычкой") << int(DbError::Kind::None)
                                       << QString();
    }
    void passwordOnlyForTheConnection() {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(QString, reason);
        const ServerAddress address = passwordServerDatabase(QStringLiteral("Пароль 'с' кавычкой"));
        QVERIFY(!address.user.isEmpty());
        Database db;
        QCOMPARE(db.createOnServer(address, typed), kind == int(DbError::Kind::None));
        QCOMPARE(int(db.lastError().kind), kind);
        QCOMPARE(db.error(), reason);
        if (db.isOpen()) {
            // The connection keeps working with the password it was given; the next one needs it again.
            QVERIFY(db.exec(QStringLiteral("DELETE FROM Группы")));
            Database again;
            QVERIFY(!again.connect(address));
            QCOMPARE(again.lastError().kind, DbError::Kind::NeedsPassword);
            QVERIFY2(again.connect(address, typed), qPrintable(again.error()));
        }
    }

    // The address kept in the recent list and the settings reads back as it was, and never holds a password.
    void addressAsUri_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a host by name") << "db.shop.local" << 5432 << "kamora"
                                        << "ivan"
                                        << "kamora@db.shop.local";
        QTest::newRow("another port, no user") << "10.0.0.5" << 6543 << "магазин"
                                               << ""
                                               << "магазин@10.0.0.5:6543";
        QTest::newRow("a socket folder") << "/run/postgresql 2/сокет" << 5432 << "склад №1"
                                         << "мария"
                                         << "склад №1@/run/postgresql 2/сокет";
        QTest::newRow("the library's default host") << "" << 5432 << "a/b?c#d@e"
                                                    << "user@x"
                                                    << "a/b?c#d@e@localhost";
        QTest::newRow("an IPv6 address") << "::1" << 5433 << "kamora"
                                         << ""
                                         << "kamora@::1:5433";
    }
    void addressAsUri() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, shown);
        const ServerAddress address{host, port, database, user};
        const QString uri = address.uri();
        QVERIFY2(ServerAddress::isUri(uri), qPrintable(uri));
        const std::optional<ServerAddress> back = ServerAddress::fromUri(uri);
        QVERIFY2(back, qPrintable(uri));
        QCOMPARE(back->host, host);
        QCOMPARE(back->port, port);
        QCOMPARE(back->database, database);
        QCOMPARE(back->user, user);
        QCOMPARE(address.shown(), shown);
        // Neither a file's path nor an address without a database is taken for one.
        QVERIFY(!ServerAddress::isUri(QStringLiteral("/home/ivan/postgresql://x.hbd")));
        QVERIFY(!ServerAddress::fromUri(QStringLiteral("postgresql://host:5432/")));
    }

    // Two computers adding rows to one table at once are given keys of their own, each read before its save, and
    // a key once given is never given again.
    void keysOfTwoConnectionsNeverMeet() {
        const ServerAddress address = emptyServerDatabase();
        Database first, second;
        QVERIFY(first.createOnServer(address));
        QVERIFY(second.connect(address));
        Recordset a(first, QStringLiteral("Группы")), b(second, QStringLiteral("Группы"));
        QVERIFY(a.addNew());
        QVERIFY(b.addNew());
        QVERIFY(a.text(0) != b.text(0));
        QVERIFY(a.setField(1, QStringLiteral("первая")) && b.setField(1, QStringLiteral("вторая")));
        QVERIFY(b.update());
        QVERIFY(a.update());
        // A key above every other the caller knows of (a line pointing to an order not yet saved) is kept clear too.
        QVERIFY(a.addNew(100));
        QCOMPARE(a.text(0), QStringLiteral("101"));
        a.cancelUpdate();
        QVERIFY(b.addNew());
        QCOMPARE(b.text(0), QStringLiteral("102"));
        b.cancelUpdate();
        QCOMPARE(
            Recordset(first, QStringLiteral("SELECT Группы.Наименование From Группы ORDER BY Группы.ID;")).rowCount(),
            2);
    }
};

QTEST_GUILESS_MAIN(TestServerOpen)
#include "tst_serveropen.moc"
