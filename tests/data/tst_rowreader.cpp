#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowReader.h"

#include <QFile>
#include <QTest>

// The reader walks the rows once; every field it gives must read exactly as the record set reads it.
class TestRowReader : public QObject {
    Q_OBJECT
    TestEnvironment env;
    std::unique_ptr<Database> db;

private slots:
    void initTestCase() {
        const QString p = env.file("rows.hbd");
        QFile::remove(p);
        db = makeDatabase(p);
        QVERIFY(db);
        addRecord(*db, QStringLiteral("Расход"), {"7", "1.3.2024", "Иванов", "1234.50", "0.1", "ДА", "НЕТ", "первый"});
        addRecord(*db, QStringLiteral("Расход"), {"007", "31.12.1999", "", "1000000", "3", "НЕТ", "ДА", ""});
        // Values another program may have left: a number field holding text, a date that is no date, text digits.
        // The server's typed columns take none of the first two: there the row holds a far date and no discount.
        const bool typed = testOnServer();
        QVERIFY2(db->exec(QStringLiteral("INSERT INTO Расход (N, Дата, Покупатель, Сумма, Скидка) "
                                         "VALUES (?, ?, ?, ?, ?)"),
                          {QStringLiteral("12"), typed ? QStringLiteral("1900-01-01") : QStringLiteral("когда-то"),
                           qlonglong(42), QStringLiteral(" 5.50 "), typed ? QVariant() : QStringLiteral("много")}),
                 qPrintable(db->error()));
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Расход (N, Дата) VALUES (NULL, NULL)")));
    }

    void fieldsReadAsTheRecordSetReadsThem_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("table") << QStringLiteral("Расход");
        QTest::newRow("query") << QStringLiteral("SELECT * From Расход ORDER BY Расход.N DESC;");
        QTest::newRow("expressions") << QStringLiteral(
            "SELECT Расход.Дата, Sum(Расход.Сумма) AS [Sum-Сумма], Month([Дата]) AS Месяц, Count(*) AS Сколько, "
            "Расход.Сумма / 4 AS Четверть, Null AS Пусто, 'текст' AS Слово From Расход GROUP BY Расход.Дата, "
            "Расход.Сумма;");
    }
    void fieldsReadAsTheRecordSetReadsThem() {
        QFETCH(QString, source);
        Recordset rs(*db, source);
        QVERIFY(rs.isOpen());
        RowReader reader(*db, source);
        QVERIFY(!reader.failed());
        QCOMPARE(reader.fieldCount(), rs.fieldCount());
        int rows = 0;
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            QVERIFY(reader.next());
            for (int f = 0; f < rs.fieldCount(); ++f) {
                const QByteArray where = QByteArray::number(rows) + ":" + rs.fieldName(f).toUtf8();
                // The bytes match the text whether they are asked for before it or after.
                const QByteArray bytes = reader.utf8(f).toByteArray();
                QVERIFY2(reader.text(f) == rs.text(f), where + " " + reader.text(f).toUtf8());
                QVERIFY2(bytes == rs.text(f).toUtf8(), where + " " + bytes);
                QVERIFY2(reader.utf8(f) == rs.text(f).toUtf8(), where);
                QVERIFY2(reader.number(f) == rs.number(f), where);
                QVERIFY2(reader.date(f) == rs.date(f), where);
                QVERIFY2(reader.isNull(f) == rs.isNull(f), where);
            }
            ++rows;
        }
        QCOMPARE(rows, 4);
        QVERIFY(!reader.next());
        QVERIFY(!reader.failed());
        // Past the end no field reads.
        QCOMPARE(reader.text(0), QString());
        QVERIFY(reader.isNull(0));
    }

    void fieldKinds() {
        RowReader r(*db, QStringLiteral("SELECT Расход.N, Расход.Дата, Расход.Сумма, Расход.Скидка, Расход.Покупатель "
                                        "From Расход WHERE (((Расход.N)='7'));"));
        QVERIFY(r.next());
        QCOMPARE(r.text(0), QStringLiteral("7"));
        QCOMPARE(r.text(1), QStringLiteral("01.03.2024"));
        QCOMPARE(r.date(1), QDate(2024, 3, 1));
        QCOMPARE(r.text(2), QStringLiteral("1234.5"));
        QCOMPARE(r.number(2), 1234.5);
        QCOMPARE(r.text(3), QStringLiteral("0.1"));
        QCOMPARE(r.text(4), QStringLiteral("Иванов"));
        QVERIFY(!r.isNull(4));
        QVERIFY(!r.next());
    }

    // Values coming round again in another order, texts and numbers: each row reads its own value, never the text
    // kept from an earlier row.
    void manyValuesComingRound() {
        QStringList expected, selects;
        for (int i = 0; i < 12; ++i)
            expected << QStringLiteral("знач%1").arg(i);
        for (int i = 11; i >= 0; i -= 2)
            expected << expected[i];
        expected << expected[0] << expected[0] << expected[5];
        for (const QString& v : expected)
            selects << QStringLiteral("SELECT '%1' AS Слово, %2 AS Число").arg(v).arg(v.mid(4).toInt() % 9);
        RowReader r(*db, selects.join(QStringLiteral(" UNION ALL ")));
        QVERIFY(!r.failed());
        for (const QString& v : expected) {
            QVERIFY(r.next());
            QCOMPARE(r.text(0), v);
            QCOMPARE(r.utf8(0), v.toUtf8());
            QCOMPARE(r.text(1), QString::number(v.mid(4).toInt() % 9));
            QCOMPARE(r.utf8(1), QString::number(v.mid(4).toInt() % 9).toUtf8());
        }
        QVERIFY(!r.next());
    }

    // One prepared statement read again for other values: each restart starts from the first row of its own value,
    // whether the last run was read to its end or not; a value the statement has no "?" for fails the reader.
    void restartWithOtherValues() {
        RowReader r(*db, QStringLiteral("SELECT Расход.N From Расход WHERE (((Расход.Покупатель) = ?)) "
                                        "ORDER BY Расход.N;"));
        QVERIFY2(r.restart({QStringLiteral("Иванов")}), qPrintable(db->error()));
        QVERIFY(r.next());
        QCOMPARE(r.text(0), QStringLiteral("7"));
        QVERIFY(!r.next());
        QVERIFY(r.restart({QStringLiteral("42")}));
        QVERIFY(r.next());
        QCOMPARE(r.text(0), QStringLiteral("12"));
        QVERIFY(r.restart({QStringLiteral("Иванов")}));
        QVERIFY(r.next());
        QCOMPARE(r.text(0), QStringLiteral("7"));
        QVERIFY(r.restart({QStringLiteral("O'Brien")}));
        QVERIFY(!r.next());
        QVERIFY(!r.failed());
        QVERIFY(!r.restart({QStringLiteral("Иванов"), QStringLiteral("лишнее")}));
        QVERIFY(r.failed());
        QVERIFY(!r.next());
        QVERIFY(db->lastError());
    }

    // A long list is read while other statements run on the same connection between its rows, as a report reads
    // an order's lines inside its loop over orders: inside a transaction that writes to the table being read and
    // outside any, across the batches the server hands rows over in.
    void readersInsideAnotherReadersLoop() {
        const int rows = 4500;
        QVERIFY2(db->exec(QStringLiteral("WITH RECURSIVE k(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM k WHERE x < %1) "
                                         "INSERT INTO Группы (Наименование) SELECT 'группа ' || x FROM k")
                              .arg(rows)),
                 qPrintable(db->error()));
        for (const bool writing : {false, true}) {
            Transaction tx(*db);
            if (writing) QVERIFY(tx.ok());
            RowReader list(*db,
                           QStringLiteral("SELECT Группы.ID, Группы.Наименование From Группы ORDER BY Группы.ID;"));
            int read = 0;
            qint64 last = 0;
            while (list.next()) {
                const qint64 id = qint64(list.number(0));
                QVERIFY(id > last);
                last = id;
                QCOMPARE(list.text(1), QStringLiteral("группа %1").arg(++read));
                if (read % 1000 != 0) continue;
                RowReader inner(*db, QStringLiteral("SELECT Count(*) From Группы;"));
                QVERIFY(inner.next());
                QCOMPARE(int(inner.number(0)), rows);
                if (writing) {
                    Recordset rs(*db, QStringLiteral("SELECT * From Группы WHERE (((Группы.ID)=%1));").arg(id));
                    QVERIFY(rs.edit() && rs.setField(2, QStringLiteral("прочитана")) && rs.update());
                }
            }
            QVERIFY(!list.failed());
            QCOMPARE(read, rows);
            if (writing) QVERIFY(tx.commit());
        }
        QCOMPARE(db->countRows(QStringLiteral("SELECT Группы.ID From Группы WHERE Группы.Комментарий = 'прочитана';")),
                 rows / 1000);
    }

    void failingSourceReportsLikeTheRecordSet_data() {
        QTest::addColumn<QString>("source");
        QTest::newRow("no such table") << QStringLiteral("SELECT * From Нету;");
        QTest::newRow("broken text") << QStringLiteral("SELECT From Расход WHERE;");
        QTest::newRow("empty") << QString();
    }
    void failingSourceReportsLikeTheRecordSet() {
        QFETCH(QString, source);
        Recordset rs;
        QVERIFY(!rs.open(*db, source));
        const DbError expected = db->lastError();
        QVERIFY(expected);
        db->setError(QStringLiteral("прежняя причина"));
        RowReader reader(*db, source);
        QVERIFY(reader.failed());
        QVERIFY(!reader.next());
        QCOMPARE(db->lastError().kind, expected.kind);
        QCOMPARE(db->lastError().reason, expected.reason);
    }
};

QTEST_GUILESS_MAIN(TestRowReader)
#include "tst_rowreader.moc"
