// Moving a business to a server and back keeps every row of every table, with its key, its empty values and its
// exact numbers; a copy stopped half way leaves nothing on either side; a server database with records of its own is
// never written into.

#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/ServerCopy.h"

#include <QFile>
#include <QTest>

namespace {

// A file with rows in every table: apostrophes, Cyrillic, texts left empty and fields never filled, dates, fractions
// that no short decimal writes, and keys with gaps, the highest one given deleted again.
bool fillFixture(Database& db) {
    addRecord(db, QStringLiteral("Группы"), {"Инструмент", "ручной"});
    addRecord(db, QStringLiteral("Группы"), {"удалённая", ""});
    addRecord(db, QStringLiteral("Группы"), {"Кабель д'Артаньяна", ""});
    addRecord(db, QStringLiteral("Группы"), {"последняя, тоже удалена", ""});
    if (!db.exec(QStringLiteral("DELETE FROM Группы WHERE ID IN (2, 4)"))) return false;
    addRecord(db, QStringLiteral("Товары"),
              {"Инструмент", "Молоток 'Ёж'", "Россия", "10702070/051126/0001", "шт", "2.5", "1234567.89", "0.1", ""});
    addRecord(db, QStringLiteral("Товары"), {"Кабель д'Артаньяна", "ВВГ 3×2,5"});
    const QStringList party = {"ООО \"Ромашка\"",
                               "7701234567",
                               "770101001",
                               "12345678",
                               "46.90",
                               "г. Москва",
                               "ул. Льва Толстого, д. 1",
                               "+7 495 000-00-00",
                               "",
                               "40702810000000000001",
                               "30101810400000000225",
                               "ПАО Сбербанк",
                               "044525225",
                               "клиент с 1998 г."};
    addRecord(db, QStringLiteral("Покупатели"), party);
    addRecord(db, QStringLiteral("Покупатели"), {"ИП О'Коннор"});
    addRecord(db, QStringLiteral("Поставщики"), party);
    addRecord(db, QStringLiteral("Расход"), {"1", "05.11.2026", "ООО \"Ромашка\"", "100.1", "3", "Да", "Нет", ""});
    addRecord(db, QStringLiteral("Расход"), {"2", "29.02.2024", "ИП О'Коннор", "0", "0", "Нет", "Нет", "в долг"});
    addRecord(db, QStringLiteral("Приход"), {"П-1", "31.12.1999", "ООО \"Ромашка\"", "5.5", "Да", "Да", ""});
    for (const QString& lines : {QStringLiteral("Расход_Т"), QStringLiteral("Приход_Т")}) {
        addRecord(db, lines, {"1", "Молоток 'Ёж'", "шт", "2.5", "0.1"});
        if (!db.exec(QStringLiteral("INSERT INTO %1 (ID_заказа, Наименование, Ед_изм, Кол_во, Цена) "
                                    "VALUES (?, ?, ?, ?, ?)")
                         .arg(lines),
                     {qlonglong(1), QStringLiteral("ВВГ 3×2,5"), QVariant(), 1.0 / 3, -1e-300}))
            return false;
    }
    addRecord(db, QStringLiteral("Фирма"),
              {"ООО «Камора»", "7702000000", "770201001", "87654321", "47.19", "г. Москва", "г. Москва", "", "",
               "40702810000000000002", "30101810400000000225", "АО 'Банк'", "044525225", "Иванов И. И.",
               "Петрова П. П.", "", "Нет"},
              0);
    addRecord(db, QStringLiteral("Валюта"),
              {"руб.", "рубль", "рубля", "рублей", "коп.", "копейка", "копейки", "копеек"}, 0);
    addRecord(db, QStringLiteral("Валюта"), {"EUR"}, 0); // before the first row by its text
    return !QTest::currentTestFailed();
}

} // namespace

class TestServerCopy : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // The file the case moves: the demonstration file as the build wrote it, or the small fixture.
    bool openSource(Database& file, const QString& which) {
        if (which == QLatin1String("demo")) return file.open(QStringLiteral(DEMO_FILE), Database::Access::ReadOnly);
        const QString path = env.file(QStringLiteral("fixture.hbd"));
        QFile::remove(path);
        return file.create(path) && fillFixture(file);
    }

private slots:
    void thereAndBackIdentical_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("the demonstration file") << "demo";
        QTest::newRow("every kind of value") << "fixture";
    }
    void thereAndBackIdentical() {
        QFETCH(QString, source);
        Database file;
        QVERIFY2(openSource(file, source), qPrintable(file.error()));
        QVERIFY(rowsIn(file) > 0);

        const ServerAddress address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        Database server;
        QVERIFY2(server.createOnServer(address), qPrintable(server.error()));
        qint64 lastDone = 0, total = -1;
        const DbError there = servercopy::toServer(file, server, [&](qint64 done, qint64 all) {
            lastDone = done;
            total = all;
            return true;
        });
        QVERIFY2(!there, qPrintable(there.reason));
        QCOMPARE(total, rowsIn(file));
        QCOMPARE(lastDone, total);

        const QString back = env.file(source + QStringLiteral("-back.hbd"));
        const DbError returned = servercopy::toFile(server, back);
        QVERIFY2(!returned, qPrintable(returned.reason));
        QVERIFY(!QFile::exists(back + QStringLiteral(".new")));
        Database copy;
        QVERIFY2(copy.open(back), qPrintable(copy.error()));

        for (const schema::Table& t : schema::tables()) {
            const QList<QVariantList> original = rowsOf(file, t);
            QCOMPARE(rowsOf(server, t), original);
            QCOMPARE(rowsOf(copy, t), original);
        }

        if (source == QLatin1String("fixture")) {
            // The fixture's last group was deleted with its key 4: neither side gives that key again.
            Recordset serverGroup(server, QStringLiteral("Группы")), fileGroup(copy, QStringLiteral("Группы"));
            QVERIFY(serverGroup.addNew() && fileGroup.addNew());
            QCOMPARE(serverGroup.value(0).toLongLong(), 5);
            QCOMPARE(fileGroup.value(0).toLongLong(), 5);
            serverGroup.cancelUpdate();
            fileGroup.cancelUpdate();
        }
        // Keys go on past the highest the file ever gave, on the server and again in the file it comes back to.
        for (Database* db : {&server, &copy}) {
            for (const schema::Table& t : schema::tables()) {
                if (!t.hasKey()) continue;
                const QString highest = QStringLiteral("SELECT Max(ID) FROM [%1]").arg(t.name);
                Recordset max(file, highest);
                Recordset rs(*db, t.name);
                QVERIFY(rs.addNew());
                QVERIFY2(rs.value(0).toLongLong() > max.value(0).toLongLong(), qPrintable(t.name));
                rs.cancelUpdate();
            }
        }
    }

    // Stopped at the first batch or after the last row, a copy to the server leaves it without a row and usable for
    // the next try, and a copy to a file leaves no file.
    void cancelledLeavesNothing_data() {
        QTest::addColumn<int>("stopAt"); // the call of the progress that answers no; 0: the last
        QTest::newRow("the first batch") << 1;
        QTest::newRow("after the last row") << 0;
    }
    void cancelledLeavesNothing() {
        QFETCH(int, stopAt);
        Database file;
        QVERIFY2(openSource(file, QStringLiteral("fixture")), qPrintable(file.error()));
        const auto stopper = [stopAt](int* calls) {
            return [stopAt, calls](qint64 done, qint64 total) {
                ++*calls;
                return stopAt == 0 ? done < total : *calls < stopAt;
            };
        };

        Database server;
        QVERIFY(server.createOnServer(emptyServerDatabase()));
        int calls = 0;
        DbError e = servercopy::toServer(file, server, stopper(&calls));
        QCOMPARE(e.reason, servercopy::cancelled());
        QVERIFY(calls > 0);
        QCOMPARE(rowsIn(server), 0);
        QVERIFY(!server.inTransaction());
        e = servercopy::toServer(file, server);
        QVERIFY2(!e, qPrintable(e.reason));
        QCOMPARE(rowsIn(server), rowsIn(file));

        const QString path = env.file(QStringLiteral("cancelled.hbd"));
        calls = 0;
        e = servercopy::toFile(server, path, stopper(&calls));
        QCOMPARE(e.reason, servercopy::cancelled());
        QVERIFY(calls > 0);
        QVERIFY(!QFile::exists(path));
        QVERIFY(!QFile::exists(path + QStringLiteral(".new")));
        QVERIFY(!server.inTransaction());
    }

    // A value of another kind than its field's, which the file's engine keeps as it came, stops the copy with its
    // place named; the rows already sent, of the tables before it, go with it.
    void valueOfAnotherKindRefused_data() {
        QTest::addColumn<QString>("spoil");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a text for a price")
            << "UPDATE Товары SET Цена_закупа = 'дорого' WHERE ID = 1"
            << "в таблице «Товары» в поле «Цена_закупа» записано «дорого», а не число: на сервер такое значение не "
               "переносится.";
        QTest::newRow("a word for a date")
            << "UPDATE Приход SET Дата = 'вчера'"
            << "в таблице «Приход» в поле «Дата» записано «вчера», а не дата: на сервер такое значение не "
               "переносится.";
        QTest::newRow("a fraction for an order's key")
            << "UPDATE Расход_Т SET ID_заказа = 1.5 WHERE ID = 2"
            << "в таблице «Расход_Т» в поле «ID_заказа» записано «1.5», а не целое число: на сервер такое значение "
               "не переносится.";
    }
    void valueOfAnotherKindRefused() {
        QFETCH(QString, spoil);
        QFETCH(QString, reason);
        Database file;
        QVERIFY2(openSource(file, QStringLiteral("fixture")), qPrintable(file.error()));
        QVERIFY2(file.exec(spoil), qPrintable(file.error()));
        Database server;
        QVERIFY(server.createOnServer(emptyServerDatabase()));
        QCOMPARE(servercopy::toServer(file, server).reason, reason);
        QCOMPARE(rowsIn(server), 0);
    }

    // A server database that holds a record, in whichever table, is not written into; nor is a file written over.
    void occupiedTargetRefused_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("first");
        QTest::newRow("a group") << "Группы" << QStringList{"чужая"} << 1;
        QTest::newRow("a purchase line") << "Приход_Т" << QStringList{"1", "чужой"} << 1;
        QTest::newRow("the currency") << "Валюта" << QStringList{"$"} << 0;
    }
    void occupiedTargetRefused() {
        QFETCH(QString, table);
        QFETCH(QStringList, fields);
        QFETCH(int, first);
        Database file;
        QVERIFY2(openSource(file, QStringLiteral("fixture")), qPrintable(file.error()));
        Database server;
        QVERIFY(server.createOnServer(emptyServerDatabase()));
        addRecord(server, table, fields, first);
        const DbError e = servercopy::toServer(file, server);
        QCOMPARE(e.reason,
                 QStringLiteral("база данных на сервере не пуста: в таблице «%1» уже есть записи.").arg(table));
        QCOMPARE(rowsIn(server), 1);

        const QString existing = env.file(QStringLiteral("existing.hbd"));
        QFile::remove(existing);
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("мой файл");
        }
        const DbError over = servercopy::toFile(server, existing);
        QCOMPARE(over.reason, QStringLiteral("файл «%1» уже существует.").arg(existing));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("мой файл"));
    }
};

QTEST_GUILESS_MAIN(TestServerCopy)
#include "tst_servercopy.moc"
