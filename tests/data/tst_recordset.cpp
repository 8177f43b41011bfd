/*
 * Tests Recordset on a fresh database file for each case: it opens a table by name or a SELECT
 * text, adds rows with addNew, setField and update, edits, removes and moves between rows, then
 * reads the rows back through a second Recordset on a query. Other cases check sql::escape and
 * sql::quote, and check that a Transaction destroyed without commit undoes its writes. One case
 * holds an exclusive lock from a second sqlite3 connection, and the counting cases check that
 * Database::countRows agrees with Recordset::rowCount. Every case but the counting ones builds its
 * own file; the counting rows share one database kept in countDb.
 */
#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SqlText.h"

#include <QFile>
#include <QTest>
#include <sqlite3.h>

class TestRecordset : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // The first countRowsWithoutReading row creates this database and fills it with three Группы
    // rows whose comments are да, нет and да. Every later data row reuses it, and its expected
    // counts depend on that single fill.
    std::unique_ptr<Database> countDb;

    // A new empty database for one case, on the engine the test runs on.
    bool fresh(Database& db, const QString& name) { return createTestDatabase(db, env.file(name)); }

    // The && chain stops at the first step that fails, so a failed addNew or setField never
    // reaches update, and the helper returns false.
    static bool addGroup(Database& db, const QString& name) {
        Recordset rs(db, QStringLiteral("Группы"));
        return rs.addNew() && rs.setField(1, name) && rs.update();
    }

private slots:
    // addNew shows the next key in field 0 before update: first 1, then 2. After row 2 is deleted,
    // the next addNew gives 3, not 2.
    void addReadsKeyBeforeSave() {
        Database db;
        QVERIFY(fresh(db, "keys.hbd"));
        Recordset rs(db, QStringLiteral("Расход"));
        QVERIFY(rs.isOpen());
        QCOMPARE(rs.rowCount(), 0);
        QVERIFY(rs.addNew());
        QCOMPARE(rs.text(0), QStringLiteral("1"));
        QVERIFY(rs.setField(1, "7"));
        QVERIFY(rs.setField(2, "1.3.2024"));
        QVERIFY(rs.setField(4, "1234.50"));
        QVERIFY(rs.setField(6, "ДА"));
        QVERIFY(rs.update());
        QVERIFY(rs.addNew());
        QCOMPARE(rs.text(0), QStringLiteral("2"));
        QVERIFY(rs.update());
        // A deleted last row does not give its key again.
        QVERIFY(rs.moveLast());
        QVERIFY(rs.remove());
        QVERIFY(rs.addNew());
        QCOMPARE(rs.text(0), QStringLiteral("3"));
        // The row with key 3 is dropped unsaved, so the query below sees only row 1.
        rs.cancelUpdate();

        // The read back turns "1.3.2024" into "01.03.2024" and "1234.50" into "1234.5". Field 3
        // was never set, so it reads as null with empty text.
        Recordset back(db, QStringLiteral("SELECT * From Расход WHERE (((Расход.ID)=1));"));
        QCOMPARE(back.rowCount(), 1);
        QCOMPARE(back.text(1), QStringLiteral("7"));
        QCOMPARE(back.text(2), QStringLiteral("01.03.2024"));
        QCOMPARE(back.text(4), QStringLiteral("1234.5"));
        QCOMPARE(back.number(4), 1234.5);
        QCOMPARE(back.date(2), QDate(2024, 3, 1));
        QVERIFY(back.isNull(3));
        QCOMPARE(back.text(3), QString());
    }

    // The query sorts by name, giving Альфа, Бета, Гамма. goTo(1) is Бета, and its field 2 in the
    // query is Комментарий. goTo(0) then removes Альфа.
    void editAndDeleteThroughQueries() {
        Database db;
        QVERIFY(fresh(db, "edit.hbd"));
        for (const char* n : {"Альфа", "Бета", "Гамма"})
            QVERIFY(addGroup(db, QString::fromUtf8(n)));
        Recordset rs(db, QStringLiteral("SELECT Группы.ID, Группы.Наименование, Группы.Комментарий From Группы "
                                        "ORDER BY Группы.Наименование;"));
        QCOMPARE(rs.rowCount(), 3);
        QVERIFY(rs.goTo(1));
        QVERIFY(rs.edit());
        QVERIFY(rs.setField(2, "второй"));
        // Writing the key fails but leaves the edit open, so the update below still saves field 2.
        QVERIFY(!rs.setField(0, "99")); // the key is never written
        QVERIFY(rs.update());
        QVERIFY(rs.goTo(0));
        QVERIFY(rs.remove());
        QCOMPARE(rs.rowCount(), 2);

        Recordset all(db, QStringLiteral("Группы"));
        QStringList seen;
        for (all.moveFirst(); !all.atEnd(); all.moveNext())
            seen << all.text(1) + "/" + all.text(2);
        // Гамма's comment was never set, so its text is empty after the slash.
        QCOMPARE(seen, (QStringList{"Бета/второй", "Гамма/"}));
    }

    // On an empty table every move, edit and remove fails, and a field reads as empty text.
    void positionFailuresKeepTheRow() {
        Database db;
        QVERIFY(fresh(db, "pos.hbd"));
        Recordset empty(db, QStringLiteral("Товары"));
        QVERIFY(!empty.moveLast());
        QVERIFY(!empty.goTo(0));
        QVERIFY(!empty.edit());
        QVERIFY(!empty.remove());
        QCOMPARE(empty.text(1), QString());

        QVERIFY(addGroup(db, "А"));
        QVERIFY(addGroup(db, "Б"));
        Recordset rs(db, QStringLiteral("Группы"));
        QVERIFY(rs.goTo(1));
        // With two rows, goTo(2) and goTo(-1) fail and leave the current row at position 1.
        QVERIFY(!rs.goTo(2));
        QVERIFY(!rs.goTo(-1));
        QCOMPARE(rs.position(), 1);
        QCOMPARE(rs.text(1), QStringLiteral("Б"));
        // A field number past the last field reads as empty text.
        QCOMPARE(rs.text(17), QString());
    }

    // Field 8 of Товары takes only a number with "." as the separator. Field 2 of Приход takes
    // only a real day: 31.02.2024 fails, while 29.02.2024 falls in a leap year and is kept.
    void valuesThatDoNotConvertFailTheWrite() {
        Database db;
        QVERIFY(fresh(db, "conv.hbd"));
        Recordset rs(db, QStringLiteral("Товары"));
        QVERIFY(rs.addNew());
        QVERIFY(!rs.setField(8, "много"));
        QVERIFY(!rs.setField(8, "12,5")); // only "." separates decimals
        QVERIFY(rs.setField(8, "12.5"));
        QVERIFY(rs.update());
        Recordset o(db, QStringLiteral("Приход"));
        QVERIFY(o.addNew());
        QVERIFY(!o.setField(2, "31.02.2024"));
        QVERIFY(!o.setField(2, "вчера"));
        QVERIFY(o.setField(2, "29.02.2024"));
        QVERIFY(o.update());
        Recordset back(db, QStringLiteral("SELECT * From Приход;"));
        QCOMPARE(back.text(2), QStringLiteral("29.02.2024"));
    }

    // Фирма and Валюта have no key: readers take the last row, writers change it by position.
    void tablesWithoutKey() {
        Database db;
        QVERIFY(fresh(db, "firm.hbd"));
        // Фирма starts empty, so moveLast fails. After one row is added, the edit below changes
        // that same last row instead of adding another.
        Recordset rs(db, QStringLiteral("Фирма"));
        QVERIFY(!rs.moveLast());
        QVERIFY(rs.addNew());
        QVERIFY(rs.setField(0, "-"));
        QVERIFY(rs.update());
        QVERIFY(rs.moveLast());
        QVERIFY(rs.edit());
        QVERIFY(rs.setField(0, "ООО «Ромашка»"));
        QVERIFY(rs.setField(16, "ИП"));
        QVERIFY(rs.update());
        Recordset back(db, QStringLiteral("SELECT * From Фирма;"));
        QCOMPARE(back.rowCount(), 1);
        QVERIFY(back.moveLast());
        QCOMPARE(back.text(0), QStringLiteral("ООО «Ромашка»"));
        QCOMPARE(back.text(16), QStringLiteral("ИП"));
        // If remove fails, the database's error text is printed with the failure.
        QVERIFY2(back.remove(), qPrintable(db.error()));
        QCOMPARE(Recordset(db, QStringLiteral("Фирма")).rowCount(), 0);
    }

    void quotedValuesTouchOnlyTheirRow() {
        Database db;
        QVERIFY(fresh(db, "quote.hbd"));
        // Each name carries a quote; the second is shaped to widen a WHERE to every row if it were
        // pasted in unescaped.
        const QStringList names = {"O'Brien", "x' OR '1'='1", "Обычный"};
        for (const QString& n : names)
            QVERIFY(addGroup(db, n));
        for (const QString& n : names) {
            Recordset rs(db, "SELECT Группы.ID, Группы.Наименование From Группы WHERE (((Группы.Наименование)='" +
                                 sql::escape(n) + "'));");
            // Each escaped query matches exactly its own row.
            QCOMPARE(rs.rowCount(), 1);
            QCOMPARE(rs.text(1), n);
        }
        Recordset del(db, "SELECT * From Группы WHERE (((Группы.Наименование)='" + sql::escape(names[1]) + "'));");
        // The delete through the escaped query removes only the row named "x' OR '1'='1", leaving
        // 2 of the 3.
        QVERIFY(del.remove());
        QCOMPARE(Recordset(db, QStringLiteral("Группы")).rowCount(), 2);
    }

    // A text written through the record set and the same text quoted into a query follow one rule: a name with a
    // control character in it is the name without it on both paths, so "N\0UL" is stored as "NUL" and a query for
    // it finds exactly the rows of that name, never a row stored under another one.
    void controlCharactersOneRule_data() {
        // The rows expect DEL (0x7f), ESC and the upper control 0x85 to be removed, while tab and
        // the zero-width space U+200B are kept.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("NUL") << QStringLiteral("N") + QChar(0) + QStringLiteral("UL") << "NUL";
        QTest::newRow("line breaks") << "одна\r\nдругая"
                                     << "однадругая";
        QTest::newRow("escape and delete") << "a\x1b[0mb\x7f"
                                           << "a[0mb";
        QTest::newRow("a control of the upper range") << QString("x") + QChar(0x85) + "y"
                                                      << "xy";
        QTest::newRow("tab stays") << "a\tb"
                                   << "a\tb";
        QTest::newRow("zero-width space is no control")
            << QString("a") + QChar(0x200B) + "b" << QString("a") + QChar(0x200B) + "b";
    }
    void controlCharactersOneRule() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Database db;
        QVERIFY(fresh(db, "controls.hbd"));
        // "NUL" goes in first, with key 1, and the typed name follows with key 2. In the NUL row
        // both match the query, so 2 rows are expected; in every other row only key 2 matches.
        QVERIFY(addGroup(db, "NUL"));
        QVERIFY(addGroup(db, typed));
        const QString byName =
            "SELECT Группы.ID, Группы.Наименование From Группы WHERE (((Группы.Наименование)=" + sql::quote(typed) +
            "));";
        Recordset rs(db, byName);
        QCOMPARE(rs.rowCount(), stored == "NUL" ? 2 : 1);
        QVERIFY(rs.moveLast());
        QCOMPARE(rs.text(0), QStringLiteral("2"));
        QCOMPARE(rs.text(1), stored);
        // The escape used for queries drops the same characters as the write path.
        QCOMPARE(sql::escape(typed), stored);
    }

    void transactionRollsBackTogether() {
        Database db;
        QVERIFY(fresh(db, "tx.hbd"));
        {
            // This transaction is destroyed at the brace without commit, so both inserts are
            // undone and the table stays at 0 rows.
            Transaction tx(db);
            QVERIFY(addGroup(db, "первая"));
            QVERIFY(addGroup(db, "вторая"));
        } // no commit: both go
        QCOMPARE(Recordset(db, QStringLiteral("Группы")).rowCount(), 0);
        {
            Transaction tx(db);
            QVERIFY(addGroup(db, "первая"));
            QVERIFY(tx.commit());
        }
        QCOMPARE(Recordset(db, QStringLiteral("Группы")).rowCount(), 1);
    }

    // Another program holds the file: the command's writes go back together and the reason says so.
    void lockedFileReportsAndChangesNothing() {
        // The case is skipped on the server engine, because only a file can be locked.
        if (testOnServer()) QSKIP("a lock of the file: the server has no file to lock");
        const QString p = env.file("locked.hbd");
        Database db;
        QVERIFY(fresh(db, "locked.hbd"));
        QVERIFY(addGroup(db, "есть"));
        sqlite3* other = nullptr;
        // A second raw sqlite3 connection on the same file takes BEGIN EXCLUSIVE, so the writes
        // through db cannot get the file.
        QCOMPARE(sqlite3_open(QFile::encodeName(p).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        {
            Transaction tx(db);
            // The check passes if any of the three steps fails. Short-circuiting skips the later
            // steps after a failure, and the transaction ends at the brace without a successful
            // commit.
            QVERIFY(!tx.ok() || !addGroup(db, "новая") || !tx.commit());
        }
        QCOMPARE(db.error(), QStringLiteral("файл базы данных занят другой программой"));
        // The lock is released before the read back, so the read sees only the "есть" row.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        Recordset back(db, QStringLiteral("Группы"));
        QCOMPARE(back.rowCount(), 1);
        QCOMPARE(back.text(1), QStringLiteral("есть"));
    }

    // Counting gives the rows a record set on the same source would hold, whatever shape the text has.
    void countRowsWithoutReading_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("rows");
        QTest::newRow("table name") << "Группы" << 3;
        QTest::newRow("query and its semicolon") << "SELECT Группы.ID, Группы.Наименование From Группы;" << 3;
        QTest::newRow("where") << "SELECT Группы.ID From Группы WHERE (((Группы.Комментарий)='да'));" << 2;
        QTest::newRow("order, blanks after the semicolon")
            << "SELECT * From Группы ORDER BY Группы.Наименование DESC; \n " << 3;
        QTest::newRow("groups") << "SELECT Группы.Комментарий From Группы GROUP BY Группы.Комментарий;" << 2;
        QTest::newRow("comment at the end") << "SELECT Группы.ID From Группы -- все" << 3;
        QTest::newRow("first statement only") << "SELECT Группы.ID From Группы WHERE Группы.ID = 1; SELECT 1;" << 1;
        QTest::newRow("no rows") << "SELECT Группы.ID From Группы WHERE Группы.ID > 99;" << 0;
        if (!testOnServer()) QTest::newRow("no query to bracket") << "PRAGMA table_info(Группы)" << 3;
        QTest::newRow("a query that fails") << "SELECT Группы.Нет From Группы;" << 0;
    }
    void countRowsWithoutReading() {
        QFETCH(QString, source);
        QFETCH(int, rows);
        // The fill runs only for the first data row; the rest read the same three rows.
        if (!countDb) {
            countDb = std::make_unique<Database>();
            QVERIFY(fresh(*countDb, "count.hbd"));
            for (const char* comment : {"да", "нет", "да"}) {
                Recordset rs(*countDb, QStringLiteral("Группы"));
                QVERIFY(rs.addNew() && rs.setField(1, "группа") && rs.setField(2, comment) && rs.update());
            }
        }
        // The count and the rows a Recordset opens on the same text must give the same number.
        QCOMPARE(countDb->countRows(source), rows);
        QCOMPARE(Recordset(*countDb, source).rowCount(), rows);
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestRecordset)
#include "tst_recordset.moc"
