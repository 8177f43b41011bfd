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
