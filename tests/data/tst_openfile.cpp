#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second program's connection to the file, as raw as any other program's.
class OtherProgram {
public:
    explicit OtherProgram(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &h_); }
    ~OtherProgram() { sqlite3_close(h_); }
    bool run(const QString& sql) {
        return sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

private:
    sqlite3* h_ = nullptr;
};

QByteArray sha256(const QString& path) {
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) return "no file"; // a pipe would wait for a writer
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The file and the journals beside it, each by its digest.
QList<QByteArray> digests(const QString& path) {
    return {sha256(path), sha256(path + "-wal"), sha256(path + "-journal")};
}

bool addGroup(Database& db, const QString& name) {
    Recordset rs(db, QStringLiteral("Группы"));
    return rs.addNew() && rs.setField(1, name) && rs.update();
}

} // namespace

// A file may come from anywhere: it is checked before anything is written to it, and refused with its real reason.
class TestOpenFile : public QObject {
    Q_OBJECT
    TestEnvironment env;

    QString kamoraFile(const QString& name) {
        const QString p = env.file(name);
        return makeDatabase(p) ? p : QString();
    }

    // What another program leaves behind when it stops in the middle: the file as it was and the journal of the
    // unfinished write beside it (a -wal holding writes not yet in the file, or a rollback journal).
    static bool copyMidWrite(const QString& from, const QString& to, const QString& mode, const QString& sql) {
        OtherProgram other(from);
        const bool wal = mode == QLatin1String("wal");
        // Without sync the journal is complete from its first write, as a synced one is by the time the file changes.
        if (!other.run(wal ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           : "PRAGMA synchronous = OFF; BEGIN;"))
            return false;
        if (!other.run(sql)) return false;
        const QString journal = wal ? QStringLiteral("-wal") : QStringLiteral("-journal");
        return QFile::copy(from, to) && QFile::copy(from + journal, to + journal) &&
               other.run(wal ? "SELECT 1" : "ROLLBACK");
    }

    // Builds the file of one kind at p.
    bool craft(const QString& kind, const QString& p) {
        auto write = [&](const QByteArray& bytes) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        auto kamoraWith = [&](const QString& sql) { return makeDatabase(p) && OtherProgram(p).run(sql); };
        if (kind == "missing") return true;
        if (kind == "folder") return QDir().mkpath(p);
        if (kind == "pipe") return mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
        if (kind == "device") return QFile::link(QStringLiteral("/dev/null"), p);
        if (kind == "empty") return write({});
        if (kind == "text") return write("Это просто текст, а не база данных.\n");
        if (kind == "other") return OtherProgram(p).run("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
        if (kind == "notable") return kamoraWith("DROP TABLE Валюта;");
        if (kind == "fields")
            return kamoraWith("DROP TABLE Группы; CREATE TABLE Группы (ID INTEGER PRIMARY KEY, Комментарий TEXT, "
                              "Наименование TEXT);");
        if (kind == "truncated") {
            // Grow the file past one page, then cut it in the middle of its data.
            {
                auto db = makeDatabase(p);
                if (!db) return false;
                Transaction tx(*db);
                Recordset rs(*db, QStringLiteral("Группы"));
                for (int i = 0; i < 2000; ++i)
                    if (!rs.addNew() || !rs.setField(1, QString("Группа номер %1").arg(i)) || !rs.update())
                        return false;
                if (!tx.commit()) return false;
            }
            QFile f(p);
            return f.open(QIODevice::ReadWrite) && f.resize(f.size() / 2);
        }
        if (kind == "trigger")
            return kamoraWith("CREATE TRIGGER t AFTER UPDATE ON Группы BEGIN DELETE FROM Покупатели; "
                              "DELETE FROM Расход_Т; END;");
        if (kind == "view") return kamoraWith("CREATE VIEW Все AS SELECT * FROM Группы;");
        if (kind == "our name as view")
            return kamoraWith("DROP TABLE Валюта; CREATE VIEW Валюта AS SELECT 1 AS Старшая_сокр;");
        if (kind == "our name without rowid")
            return kamoraWith("DROP TABLE Группы; CREATE TABLE Группы (ID INTEGER PRIMARY KEY, Наименование TEXT, "
                              "Комментарий TEXT) WITHOUT ROWID;");
        if (kind == "newer version") return kamoraWith("PRAGMA user_version = 2;");
        if (kind == "foreign wal") {
            const QString from = env.file("foreign-source.db");
            return OtherProgram(from).run("CREATE TABLE t(a);") &&
                   copyMidWrite(from, p, "wal", "INSERT INTO t VALUES (1);");
        }
        if (kind == "newer version wal") {
            const QString from = kamoraFile("newer-source.hbd");
            return copyMidWrite(from, p, "wal",
                                "PRAGMA user_version = 2; INSERT INTO Группы (Наименование) VALUES ('новая');");
        }
        if (kind == "read-only with journal") {
            const QString from = kamoraFile("journal-source.hbd");
            return copyMidWrite(from, p, "journal", "INSERT INTO Группы (Наименование) VALUES ('недописанная');") &&
                   QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        if (kind == "unreadable") return makeDatabase(p) && QFile::setPermissions(p, QFile::WriteOwner);
        return false;
    }

private slots:
    void refusedFileStaysAsItWas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("forgotten"); // the next start forgets a file that is gone or not ours
        const QString notOurs = "это не база данных Kamora.";
        const QString foreign = "файл содержит посторонние объекты.";
        const QString newer = "файл создан другой версией программы.";
        const QString notAFile = "это не файл.";
        QTest::newRow("missing") << "missing"
                                 << "файл не найден." << true;
        QTest::newRow("a folder") << "folder" << notAFile << true;
        QTest::newRow("a pipe") << "pipe" << notAFile << true;
        QTest::newRow("a device") << "device" << notAFile << true;
        QTest::newRow("empty") << "empty" << notOurs << true;
        QTest::newRow("text") << "text" << notOurs << true;
        QTest::newRow("other sqlite") << "other" << notOurs << true;
        QTest::newRow("truncated") << "truncated"
                                   << "файл повреждён." << true;
        QTest::newRow("table missing") << "notable"
                                       << "в базе данных нет таблицы «Валюта»." << true;
        QTest::newRow("fields out of order") << "fields"
                                             << "поля таблицы «Группы» не те, что нужны программе." << true;
        QTest::newRow("a trigger") << "trigger" << foreign << true;
        QTest::newRow("a view") << "view" << foreign << true;
        QTest::newRow("our name on a view") << "our name as view" << foreign << true;
        QTest::newRow("our name on a table without row ids") << "our name without rowid" << foreign << true;
        QTest::newRow("a newer version") << "newer version" << newer << true;
        QTest::newRow("another program's file in WAL mode") << "foreign wal" << notOurs << true;
        QTest::newRow("a newer version in WAL mode") << "newer version wal" << newer << true;
        QTest::newRow("read-only, with a write to roll back")
            << "read-only with journal"
            << "файл открыт только для чтения, а незавершённую запись нужно откатить." << false;
        QTest::newRow("unreadable") << "unreadable"
                                    << "нет прав на чтение файла." << false;
    }
    void refusedFileStaysAsItWas() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, forgotten);
        if (kind == "unreadable" && geteuid() == 0) QSKIP("the superuser reads every file");
        const QString p = env.file("refused-" + QString(kind).replace(' ', '-') + ".hbd");
        QVERIFY(craft(kind, p));
        const QList<QByteArray> before = digests(p);
        const QStringList around = QDir(env.dir()).entryList(QDir::Files | QDir::System);

        Database db;
        QVERIFY(!db.open(p));
        QVERIFY(!db.isOpen());
        QCOMPARE(db.error(), reason);
        QCOMPARE(db.lastError().fileRefused(), forgotten);
        QCOMPARE(db.openFailureMessage(), QStringLiteral("Не удалось открыть файл «%1»: %2").arg(p, reason));
        QCOMPARE(Database::inspect(p).reason, reason);
        QCOMPARE(digests(p), before);
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::System), around);
    }

    // Another program holds the file: the reason says so, and the file is kept for the next start.
    void busyFileIsNamedSo() {
        const QString p = kamoraFile("busy.hbd");
        OtherProgram other(p);
        QVERIFY(other.run("BEGIN EXCLUSIVE; INSERT INTO Группы (Наименование) VALUES ('чужая');"));
        Database db;
        QVERIFY(!db.open(p));
        QCOMPARE(db.error(), QStringLiteral("файл занят другой программой."));
        QVERIFY(!db.lastError().fileRefused());
        QVERIFY(other.run("ROLLBACK"));
        QVERIFY(db.open(p));
    }

    // An interrupted write on a file that may be written is rolled back, as the engine must, and the file opens.
    void interruptedWriteRolledBack() {
        const QString p = env.file("interrupted.hbd");
        QVERIFY(copyMidWrite(kamoraFile("interrupted-source.hbd"), p, "journal",
                             "INSERT INTO Группы (Наименование) VALUES ('недописанная');"));
        QVERIFY(QFile::exists(p + "-journal"));
        Database db;
        QVERIFY2(db.open(p), qPrintable(db.error()));
        QCOMPARE(Recordset(db, QStringLiteral("Группы")).rowCount(), 0);
        QVERIFY(!QFile::exists(p + "-journal"));
    }

    // A write refused while the file is open names its real reason.
    void failedWriteNamesItsReason_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("file deleted") << "deleted"
                                      << "файл базы данных перемещён или удалён";
        QTest::newRow("file moved") << "moved"
                                    << "файл базы данных перемещён или удалён";
        QTest::newRow("a trigger's own words") << "trigger"
                                               << "группы здесь не добавляют";
        QTest::newRow("a check") << "check"
                                 << "значение не проходит проверку «короткое имя»";
    }
    void failedWriteNamesItsReason() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString p = kamoraFile("write-" + kind + ".hbd");
        if (kind == "check")
            QVERIFY(OtherProgram(p).run("DROP TABLE Группы; CREATE TABLE Группы (ID INTEGER PRIMARY KEY "
                                        "AUTOINCREMENT, Наименование TEXT CONSTRAINT [короткое имя] "
                                        "CHECK (length(Наименование) < 5), Комментарий TEXT);"));
        Database db;
        QVERIFY2(db.open(p), qPrintable(db.error()));
        QVERIFY(addGroup(db, "есть"));
        if (kind == "deleted") QVERIFY(QFile::remove(p));
        if (kind == "moved") QVERIFY(QFile::rename(p, p + ".moved"));
        // Added behind the program's back: a file with a trigger is never opened.
        if (kind == "trigger")
            QVERIFY(OtherProgram(p).run("CREATE TRIGGER t BEFORE INSERT ON Группы BEGIN "
                                        "SELECT RAISE(ABORT, 'группы здесь не добавляют'); END;"));
        {
            Transaction tx(db);
            QVERIFY(!tx.ok() || !addGroup(db, "новая группа") || !tx.commit());
        }
        QCOMPARE(db.error(), reason);
    }

    // The busy timeout is the program's to set: the program waits 3 s, these tests a few milliseconds.
    void busyTimeoutIsASetting() { QCOMPARE(Database::busyTimeout(), 5); }
};

QTEST_GUILESS_MAIN(TestOpenFile)
#include "tst_openfile.moc"
