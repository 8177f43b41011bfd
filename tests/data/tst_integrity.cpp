#include "TestFiles.h"
#include "data/Database.h"
#include "data/IntegrityCheck.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <sqlite3.h>

// The full check of a file's structure runs in the background, on a connection of its own, after the file opened.
class TestIntegrity : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // A file of the schema at name, with a page of table's rows damaged when table is given.
    QString file(const QString& name, const QString& table = {}) {
        const QString p = env.file(name);
        if (!makeDatabase(p) || (!table.isEmpty() && !damageTable(p, table, QStringLiteral("Наименование")))) return {};
        return p;
    }

    static DbError result(const QSignalSpy& spy, int i = 0) { return spy.at(i).at(1).value<DbError>(); }

private slots:
    void reportsWhatItFinds_data() {
        QTest::addColumn<QString>("damaged"); // the table whose rows are damaged
        QTest::addColumn<bool>("locked");     // another program holds the file
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("sound") << "" << false << DbError::Kind::None << "";
        QTest::newRow("rows of Группы damaged")
            << "Группы" << false << DbError::Kind::Corrupt << "ошибки в таблице «Группы»";
        QTest::newRow("rows of Покупатели damaged")
            << "Покупатели" << false << DbError::Kind::Corrupt << "ошибки в таблице «Покупатели»";
        // The check could not read the file: that says nothing of damage.
        QTest::newRow("locked by another program")
            << "" << true << DbError::Kind::Busy << "файл занят другой программой.";
    }
    void reportsWhatItFinds() {
        QFETCH(QString, damaged);
        QFETCH(bool, locked);
        QFETCH(DbError::Kind, kind);
        QFETCH(QString, reason);
        const QString p = file(QStringLiteral("checked-%1.hbd").arg(QTest::currentDataTag()), damaged);
        QVERIFY(!p.isEmpty());
        Database db;
        QVERIFY2(db.open(p), qPrintable(db.error())); // damaged rows pass the checks of opening
        sqlite3* other = nullptr;
        if (locked) {
            QCOMPARE(sqlite3_open(QFile::encodeName(p).constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        IntegrityCheck check;
        QSignalSpy spy(&check, &IntegrityCheck::finished);
        check.start(db);
        QVERIFY(spy.wait());
        sqlite3_close(other);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), p);
        QCOMPARE(result(spy).kind, kind);
        QCOMPARE(result(spy).reason, reason);
        QVERIFY(!check.running());
    }

    // Lines whose order is gone are no damage, but the user may want to know of them: the check counts them, those of
    // both kinds, and says nothing of a file without any.
    void countsLinesWithoutAnOrder_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("count");
        QTest::newRow("none") << "INSERT INTO Расход (ID) VALUES (3); INSERT INTO Расход_Т (ID_заказа) VALUES (3);"
                              << 0;
        QTest::newRow("of both kinds")
            << "INSERT INTO Расход (ID) VALUES (3); INSERT INTO Расход_Т (ID_заказа) VALUES (3), (4), (NULL); "
               "INSERT INTO Приход_Т (ID_заказа) VALUES (3);"
            << 3;
    }
    void countsLinesWithoutAnOrder() {
        QFETCH(QString, sql);
        QFETCH(int, count);
        const QString p = file(QStringLiteral("stray-%1.hbd").arg(count));
        QVERIFY(!p.isEmpty());
        Database db;
        QVERIFY(db.open(p));
        for (const QString& statement : sql.split(';', Qt::SkipEmptyParts))
            QVERIFY2(db.exec(statement), qPrintable(statement));
        IntegrityCheck check;
        QSignalSpy found(&check, &IntegrityCheck::strayLinesFound);
        QSignalSpy spy(&check, &IntegrityCheck::finished);
        check.start(db);
        QVERIFY(spy.wait());
        QCOMPARE(result(spy).kind, DbError::Kind::None);
        QCOMPARE(found.count(), count > 0 ? 1 : 0);
        if (count > 0) {
            QCOMPARE(found.at(0).at(0).toString(), p);
            QCOMPARE(found.at(0).at(1).toInt(), count);
        }
    }

    // The result of a check dropped before it ended (the file closed, another opened) is never reported.
    void droppedCheckIsNotReported_data() {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("stopped, then another file") << true;
        QTest::newRow("started over on another file") << false;
    }
    void droppedCheckIsNotReported() {
        QFETCH(bool, stopped);
        const QString damaged = file("dropped-damaged.hbd", "Группы");
        const QString sound = file("dropped-sound.hbd");
        Database first, second;
        QVERIFY(first.open(damaged));
        QVERIFY(second.open(sound));
        IntegrityCheck check;
        QSignalSpy spy(&check, &IntegrityCheck::finished);
        check.start(first);
        if (stopped) {
            check.stop();
            QVERIFY(!check.running());
        }
        check.start(second);
        QVERIFY(spy.wait());
        QCoreApplication::processEvents(); // a result of the first check posted before it was dropped comes now
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), sound);
        QCOMPARE(result(spy).kind, DbError::Kind::None);
    }

    // The check holds a read lock while it reads, which a write must wait for to end: the check lets go as soon as
    // the program waits to write, so every write goes through within the tests' few milliseconds of waiting, and
    // the check, started over, still ends.
    void writesGoFirst() {
        const QString p = env.file("written.hbd");
        QVERIFY(makeDatabase(p));
        // The program's own wait: the check's thread lets go when it is next given the processor, which on a busy
        // machine can be later than the tests' few milliseconds. A write that goes through returns at once.
        const int testWait = Database::busyTimeout();
        Database::setBusyTimeout(3000);
        const auto restore = qScopeGuard([testWait] { Database::setBusyTimeout(testWait); });
        Database db;
        QVERIFY(db.open(p));
        QVERIFY(db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                        "INSERT INTO Группы (Наименование) SELECT 'группа ' || i FROM n"));
        IntegrityCheck check;
        QSignalSpy spy(&check, &IntegrityCheck::finished);
        check.start(db);
        // Writes begin once the check holds its lock: another connection can no longer take the file for writing.
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(p).constData(), &other), SQLITE_OK);
        while (spy.isEmpty() && sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            QCoreApplication::processEvents();
        }
        sqlite3_close(other);
        QVERIFY(spy.isEmpty());
        for (int i = 0; i < 10; ++i) {
            Transaction tx(db);
            QVERIFY2(tx.ok() && db.exec("INSERT INTO Группы (Наименование) VALUES (?)", {QString::number(i)}) &&
                         tx.commit(),
                     qPrintable(db.error()));
        }
        QVERIFY(spy.wait());
        QCOMPARE(result(spy).kind, DbError::Kind::None);
    }
};

QTEST_GUILESS_MAIN(TestIntegrity)
#include "tst_integrity.moc"
