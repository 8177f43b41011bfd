/*
 * Tests that a database file from any source is checked before anything is written to it, and
 * refused with the exact reason when it does not match the program's schema. craft builds each
 * file. Most kinds start as a proper database from makeDatabase and are then changed through
 * OtherProgram, a raw SQLite connection that goes around Database's checks; copyMidWrite leaves a
 * copy with an unfinished journal beside it. Before each open the test takes the digests of the
 * file and its journals and a listing of the folder, and afterwards it requires both to be
 * unchanged. Other slots cover files that must open, the comparison done by schema::sqlWords, busy
 * files, the rollback of interrupted writes, and the reasons given when a write fails after the
 * file opened.
 */
#include "TestFiles.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/SchemaCheck.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A second program's connection to the file, as raw as any other program's.
class OtherProgram {
public:
    // sqlite3_open creates a missing file. The "other" and "spelling" cases rely on this to get a
    // fresh SQLite file, and a temporary OtherProgram(p) works on p without making it first.
    explicit OtherProgram(const QString& path) { sqlite3_open(QFile::encodeName(path).constData(), &h_); }
    // Closing ends any transaction still open, so a temporary OtherProgram(p).run(...) lets go of
    // the file before the next step.
    ~OtherProgram() { sqlite3_close(h_); }
    bool run(const QString& sql) {
        // sqlite3_exec runs each statement of the text in turn and stops at the first error. A
        // script therefore reports false if any part fails, and the statements before that part
        // stay applied unless they ran inside a transaction.
        return sqlite3_exec(h_, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // A function of this program's own, which a file's index may then call: the program knows no such function.
    bool define(const char* name) {
        // The function passes its one argument back unchanged and is marked deterministic, as
        // SQLite requires of a function used in an index. It exists only on this connection, so
        // the program's own connection meets an index it cannot evaluate.
        return sqlite3_create_function(
                   h_, name, 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                   [](sqlite3_context* c, int, sqlite3_value** v) { sqlite3_result_value(c, v[0]); }, nullptr,
                   nullptr) == SQLITE_OK;
    }

private:
    sqlite3* h_ = nullptr;
};

// Returns a hex digest, or the marker "no file" or "absent", so paths that are missing or not
// regular files still compare equal before and after an open.
QByteArray sha256(const QString& path) {
    if (QFileInfo(path).exists() && !QFileInfo(path).isFile()) return "no file"; // a pipe would wait for a writer
    QFile f(path);
    // In the "unreadable" case the file cannot be opened for reading, so it digests as "absent"
    // both times and the check still holds.
    if (!f.open(QIODevice::ReadOnly)) return "absent";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// The file and the journals beside it, each by its digest.
QList<QByteArray> digests(const QString& path) {
    // The journals are compared too, so an open that rolled back, checkpointed, or created a -wal
    // or -shm shows as a change. For example, a -shm that was "absent" before must still be
    // "absent" after.
    return {sha256(path), sha256(path + "-wal"), sha256(path + "-journal"), sha256(path + "-shm")};
}

// Field 1 is the group's name, the field after the ID. The chain stops at the first step that
// fails and returns false.
bool addGroup(Database& db, const QString& name) {
    Recordset rs(db, QStringLiteral("Группы"));
    return rs.addNew() && rs.setField(1, name) && rs.update();
}

} // namespace

// A file may come from anywhere: it is checked before anything is written to it, and refused with its real reason.
class TestOpenFile : public QObject {
    Q_OBJECT
    TestEnvironment env;

    // Returns an empty string when the database cannot be made, so callers can test for that.
    QString kamoraFile(const QString& name) {
        const QString p = env.file(name);
        return makeDatabase(p) ? p : QString();
    }

    // What another program leaves behind when it stops in the middle: the file as it was and the journal of the
    // unfinished write beside it (a -wal holding writes not yet in the file, or a rollback journal).
    static bool copyMidWrite(const QString& from, const QString& to, const QString& mode, const QString& sql) {
        // The source stays open during the copy so its journal still exists when copied; the last
        // run then ends its transaction before other closes.
        OtherProgram other(from);
        const bool wal = mode == QLatin1String("wal");
        // Without sync the journal is complete from its first write, as a synced one is by the time the file changes.
        if (!other.run(wal ? "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                           : "PRAGMA synchronous = OFF; BEGIN;"))
            return false;
        // In WAL mode, with autocheckpoint at 0, these writes stay in the -wal and never reach the
        // main file.
        if (!other.run(sql)) return false;
        // QFile::copy refuses to overwrite, so neither the destination nor its journal may exist
        // yet.
        const QString journal = wal ? QStringLiteral("-wal") : QStringLiteral("-journal");
        return QFile::copy(from, to) && QFile::copy(from + journal, to + journal) &&
               other.run(wal ? "SELECT 1" : "ROLLBACK");
    }

    // Statements that give a file of the template a table of ours defined otherwise, or something beside the tables.
    static QString redefined(const QString& kind) {
        // %1 follows ID_заказа and %2 follows Наименование. For example, "not null" gives
        // "ID_заказа INTEGER NOT NULL, Наименование TEXT".
        const QString lines = "DROP TABLE Расход_Т; CREATE TABLE Расход_Т (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "ID_заказа INTEGER%1, Наименование TEXT%2, Ед_изм TEXT, Кол_во REAL, Цена REAL);";
        // %1 inserts an extra column after Группа and %2 gives the type of Склад. "default" yields
        // "Склад REAL DEFAULT 1000" and "other type" yields "Склад TEXT".
        const QString products = "DROP TABLE Товары; CREATE TABLE Товары (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                 "Группа TEXT,%1 Наименование TEXT, Страна TEXT, \"N декларации\" TEXT, Ед_изм TEXT, "
                                 "Цена_закупа REAL, Цена_продажи REAL, Склад %2, Комментарий TEXT);";
        if (kind == "generated column")
            return products.arg(" g TEXT GENERATED ALWAYS AS (upper(Наименование)) VIRTUAL,", "REAL");
        if (kind == "replace on conflict") return lines.arg("", " UNIQUE ON CONFLICT REPLACE");
        if (kind == "ignore on conflict") return lines.arg(" UNIQUE ON CONFLICT IGNORE", "");
        if (kind == "foreign key") return lines.arg(" REFERENCES Расход (ID) ON DELETE CASCADE", "");
        if (kind == "not null") return lines.arg(" NOT NULL", "");
        if (kind == "default") return products.arg("", "REAL DEFAULT 1000");
        if (kind == "other type") return products.arg("", "TEXT");
        if (kind == "collate")
            return "DROP TABLE Покупатели; CREATE TABLE Покупатели (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                   "Наименование TEXT COLLATE NOCASE, ИНН TEXT, КПП TEXT, ОКПО TEXT, ОКВЭД TEXT, Юр_адрес TEXT, "
                   "Физ_адрес TEXT, Телефон TEXT, Факс TEXT, Расч_счет TEXT, Кор_счет TEXT, Банк TEXT, БИК TEXT, "
                   "Комментарий TEXT);";
        if (kind == "misleading check")
            return "DROP TABLE Группы; CREATE TABLE Группы (ID INTEGER PRIMARY KEY AUTOINCREMENT, Наименование TEXT "
                   "CONSTRAINT [файл повреждён, позвоните 8-800] CHECK (length(Наименование) < 5), Комментарий TEXT);";
        if (kind == "unique index") return "CREATE UNIQUE INDEX u ON Товары (Наименование);";
        if (kind == "partial index") return "CREATE INDEX p ON Товары (Склад) WHERE Склад > 0;";
        if (kind == "expression index") return "CREATE INDEX e ON Товары (upper(Наименование));";
        if (kind == "collated index") return "CREATE INDEX c ON Товары (Наименование COLLATE NOCASE);";
        if (kind == "foreign table") return "CREATE TABLE Заметки (a TEXT);";
        if (kind == "statistics") return "INSERT INTO Группы (Наименование) VALUES ('а'); ANALYZE;";
        // An empty result tells craft the kind is not a redefinition, so it goes on to the kinds
        // that follow.
        return {};
    }

    // Builds the file of one kind at p.
    bool craft(const QString& kind, const QString& p) {
        // WriteOnly creates the file or empties an existing one before the bytes are written.
        auto write = [&](const QByteArray& bytes) {
            QFile f(p);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        // Makes a proper file first, then changes it from outside, where the program's checks do
        // not apply.
        auto kamoraWith = [&](const QString& sql) { return makeDatabase(p) && OtherProgram(p).run(sql); };
        // Nothing is built, so the test runs against a path that does not exist.
        if (kind == "missing") return true;
        if (kind == "folder") return QDir().mkpath(p);
        // A named pipe: reading it would block until a writer came, which is why sha256 skips
        // non-regular files.
        if (kind == "pipe") return mkfifo(QFile::encodeName(p).constData(), 0600) == 0;
        // A link to a character device, so the path exists but is not a regular file.
        if (kind == "device") return QFile::link(QStringLiteral("/dev/null"), p);
        if (kind == "empty") return write({});
        if (kind == "text") return write("Это просто текст, а не база данных.\n");
        // A valid SQLite file that holds only a table of its own.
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
                // All 2000 inserts share one transaction and commit together.
                for (int i = 0; i < 2000; ++i)
                    if (!rs.addNew() || !rs.setField(1, QString("Группа номер %1").arg(i)) || !rs.update())
                        return false;
                if (!tx.commit()) return false;
            }
            // The database's block has ended, so no connection holds the file when it is cut. A
            // file of N bytes keeps its first N/2.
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
        // A user_version of 2 must be read as a newer file; 0 means the file gives no version at
        // all.
        if (kind == "newer version") return kamoraWith("PRAGMA user_version = 2;");
        if (kind == "no version") return kamoraWith("PRAGMA user_version = 0;");
        if (kind == "unknown function index") {
            // If makeDatabase fails, the empty path opens a private temporary database that has no
            // Товары table. CREATE INDEX then fails and craft returns false.
            OtherProgram other(makeDatabase(p) ? p : QString());
            // The function must be defined before CREATE INDEX, because SQLite rejects an index on
            // an unknown function and must evaluate it for existing rows.
            return other.define("evil") && other.run("CREATE INDEX i ON Товары (evil(Наименование));");
        }
        // A table of ours defined otherwise: the rows the program writes are kept, changed or read otherwise.
        if (const QString sql = redefined(kind); !sql.isEmpty()) return kamoraWith(sql);
        if (kind == "foreign wal") {
            // Made by OtherProgram alone, so this file never had the program's schema.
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
            // The permissions drop to read-only after the copy, so opening the file cannot roll
            // back the journal beside it.
            return copyMidWrite(from, p, "journal", "INSERT INTO Группы (Наименование) VALUES ('недописанная');") &&
                   QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
        // Only the owner's write bit is left: reading is denied to everyone except the superuser,
        // which is why that case is skipped below.
        if (kind == "unreadable") return makeDatabase(p) && QFile::setPermissions(p, QFile::WriteOwner);
        return false;
    }

private slots:
    void refusedFileStaysAsItWas_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("forgotten"); // the next start forgets a file that is gone or not ours
        const QString notOurs = "это не база данных Kamora.";
        const QString otherProgram = "это база данных другой программы, а не Kamora.";
        const QString newer = "файл создан другой версией программы.";
        const QString trigger = "в файле есть триггер, а в базе данных Kamora их нет.";
        const QString view = "в файле есть представление, а в базе данных Kamora их нет.";
        const QString productsIndex = "в файле есть индекс таблицы «Товары», которого нет в базе данных Kamora.";
        const QString foreignTable = "в файле есть таблица, которой нет в базе данных Kamora.";
        // Builds the "laid out otherwise" reason for the given table name.
        const auto laidOut = [](const char* table) {
            return QStringLiteral("таблица «%1» устроена не так, как в базе данных Kamora.").arg(table);
        };
        const QString notAFile = "это не файл.";
        QTest::newRow("missing") << "missing"
                                 << "файл не найден." << true;
        QTest::newRow("a folder") << "folder" << notAFile << true;
        QTest::newRow("a pipe") << "pipe" << notAFile << true;
        QTest::newRow("a device") << "device" << notAFile << true;
        QTest::newRow("empty") << "empty" << notOurs << true;
        QTest::newRow("text") << "text" << notOurs << true;
        QTest::newRow("other sqlite") << "other" << otherProgram << true;
        QTest::newRow("truncated") << "truncated"
                                   << "файл повреждён." << true;
        QTest::newRow("table missing") << "notable"
                                       << "в базе данных нет таблицы «Валюта»." << true;
        QTest::newRow("fields out of order") << "fields"
                                             << "поля таблицы «Группы» не те, что нужны программе." << true;
        QTest::newRow("a trigger") << "trigger" << trigger << true;
        QTest::newRow("a view") << "view" << view << true;
        QTest::newRow("our name on a view") << "our name as view" << view << true;
        QTest::newRow("our name on a table without row ids") << "our name without rowid" << laidOut("Группы") << true;
        // SELECT * would give the hidden field too, and every field after it would shift by one.
        QTest::newRow("a generated column") << "generated column"
                                            << "поля таблицы «Товары» не те, что нужны программе." << true;
        QTest::newRow("a line replaces another of its name") << "replace on conflict" << laidOut("Расход_Т") << true;
        QTest::newRow("lines of one order dropped") << "ignore on conflict" << laidOut("Расход_Т") << true;
        QTest::newRow("lines deleted with their order") << "foreign key" << laidOut("Расход_Т") << true;
        QTest::newRow("a field that may not be empty") << "not null" << laidOut("Расход_Т") << true;
        QTest::newRow("a default stock") << "default" << laidOut("Товары") << true;
        QTest::newRow("stock as text") << "other type" << laidOut("Товары") << true;
        QTest::newRow("names compared without case") << "collate" << laidOut("Покупатели") << true;
        // The rule's name is the author's text: it is never given as the reason.
        QTest::newRow("a check named as a reason") << "misleading check" << laidOut("Группы") << true;
        QTest::newRow("a unique index") << "unique index" << productsIndex << true;
        QTest::newRow("a partial index") << "partial index" << productsIndex << true;
        QTest::newRow("an index on an expression") << "expression index" << productsIndex << true;
        QTest::newRow("an index calling an unknown function") << "unknown function index" << productsIndex << true;
        QTest::newRow("an index with a collation") << "collated index" << productsIndex << true;
        QTest::newRow("a table of its own") << "foreign table" << foreignTable << true;
        QTest::newRow("the engine's statistics") << "statistics" << foreignTable << true;
        QTest::newRow("a newer version") << "newer version" << newer << true;
        QTest::newRow("no version") << "no version"
                                    << "в файле не указана версия базы данных Kamora." << true;
        QTest::newRow("another program's file in WAL mode") << "foreign wal" << otherProgram << true;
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
        // The superuser reads regardless of permission bits, so for it this file would open.
        if (kind == "unreadable" && geteuid() == 0) QSKIP("the superuser reads every file");
        // Spaces are replaced so each row gets its own file, e.g. "our name as view" becomes
        // refused-our-name-as-view.hbd.
        const QString p = env.file("refused-" + QString(kind).replace(' ', '-') + ".hbd");
        QVERIFY(craft(kind, p));
        const QList<QByteArray> before = digests(p);
        // QDir::System also lists the pipe and the link to the device, so any file that open adds
        // or removes shows.
        const QStringList around = QDir(env.dir()).entryList(QDir::Files | QDir::System);

        Database db;
        QVERIFY(!db.open(p));
        QVERIFY(!db.isOpen());
        QCOMPARE(db.error(), reason);
        // Compares fileRefused with the row's forgotten column, which tells whether the next start
        // forgets the file.
        QCOMPARE(db.lastError().fileRefused(), forgotten);
        QCOMPARE(db.openFailureMessage(), QStringLiteral("Не удалось открыть файл «%1»: %2").arg(p, reason));
        // Database::inspect must give the same reason as the failed open.
        QCOMPARE(Database::inspect(p).reason, reason);
        // Not one byte of the file or its journals may change, and no file may appear or vanish
        // beside them.
        QCOMPARE(digests(p), before);
        QCOMPARE(QDir(env.dir()).entryList(QDir::Files | QDir::System), around);
    }

    // Every file the program writes opens: the template, one in use and compacted since, and one another tool wrote
    // from the same definitions in its own spelling or gave a plain index of its own.
    void ourFilesOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("new") << "new";
        QTest::newRow("in use, compacted") << "vacuum";
        QTest::newRow("spelled otherwise") << "spelling";
        QTest::newRow("a plain index added") << "plain index";
        QTest::newRow("the template's indexes dropped") << "no indexes";
    }
    void ourFilesOpen() {
        QFETCH(QString, kind);
        const QString p = env.file("ours-" + QString(kind).replace(' ', '-') + ".hbd");
        // The file is written by hand rather than by makeDatabase. application_id and user_version
        // are set first so that only the spelling of the tables differs from a file the program
        // makes.
        if (kind == "spelling") {
            QFile::remove(p);
            OtherProgram other(p);
            QVERIFY(other.run(QStringLiteral("PRAGMA application_id = %1; PRAGMA user_version = %2;")
                                  .arg(schema::applicationId)
                                  .arg(schema::userVersion)));
            for (const schema::Table& t : schema::tables()) {
                // Names in brackets, keywords in small letters, comments and line breaks between the words.
                QString sql = schema::createTable(t);
                // Turns each double-quoted name into a bracketed one, e.g. "N декларации" becomes
                // [N декларации].
                sql.replace(QRegularExpression("\"([^\"]*)\""), "[\\1]");
                // Puts a comment and line breaks between the columns, so the definition differs in
                // text but not in the words the engine reads.
                sql.replace("CREATE TABLE", "create\ttable").replace(", ", " ,\n  -- поле\n  ");
                sql.replace("INTEGER PRIMARY KEY AUTOINCREMENT", "integer /* ключ */ primary key autoincrement");
                QVERIFY2(other.run(sql), qPrintable(sql));
            }
        } else {
            QVERIFY(makeDatabase(p));
        }
        {
            Database db;
            QVERIFY2(db.open(p), qPrintable(db.error()));
            QVERIFY(addGroup(db, "первая"));
        }
        // Empties and compacts the file from outside after the program has written a row to it.
        if (kind == "vacuum") QVERIFY(OtherProgram(p).run("DELETE FROM Группы; VACUUM;"));
        if (kind == "plain index") QVERIFY(OtherProgram(p).run("CREATE INDEX мой ON Товары (Страна, Склад DESC);"));
        if (kind == "no indexes") {
            QStringList drops;
            // section(' ', 2, 2) takes the third word, the index name: "CREATE INDEX i ON t (a)"
            // gives "i".
            for (const QString& st : schema::createStatements())
                if (st.startsWith("CREATE INDEX")) drops << "DROP INDEX " + st.section(' ', 2, 2) + ";";
            // Without at least one index in the template, this case would test nothing.
            QVERIFY(!drops.isEmpty());
            QVERIFY(OtherProgram(p).run(drops.join(' ')));
        }
        // The file is opened again after the outside change, and a write to it must succeed.
        Database db;
        QVERIFY2(db.open(p), qPrintable(db.error()));
        QVERIFY(addGroup(db, "вторая"));
    }

    // The words of two texts are the same exactly when the engine reads the same definition from them.
    void sqlWords_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::newRow("quotes of any kind") << "CREATE TABLE \"Т\" ([a] x, `b` y)"
                                            << "create table Т (a X, B Y)" << true;
        QTest::newRow("comments and breaks") << "a /* b */ c -- d\ne"
                                             << "a\nc e" << true;
        QTest::newRow("a quote doubled inside a name") << "\"a\"\"b\""
                                                       << "[a\"b]" << true;
        QTest::newRow("Cyrillic case is part of a name") << "Группы"
                                                         << "ГРУППЫ" << false;
        QTest::newRow("a literal is no name") << "'ID'"
                                              << "\"ID\"" << false;
        QTest::newRow("a no-break space is part of a name") << "a\u00a0b"
                                                            << "a b" << false;
        QTest::newRow("a word more") << "ID INTEGER"
                                     << "ID INTEGER NOT NULL" << false;
    }
    void sqlWords() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        // Two texts count as the same when sqlWords returns equal word lists for them.
        QCOMPARE(schema::sqlWords(a) == schema::sqlWords(b), same);
    }

    // Another program holds the file: the reason says so, and the file is kept for the next start.
    void busyFileIsNamedSo() {
        const QString p = kamoraFile("busy.hbd");
        OtherProgram other(p);
        // The exclusive transaction stays open until the ROLLBACK below, so the open meets a file
        // held by another connection.
        QVERIFY(other.run("BEGIN EXCLUSIVE; INSERT INTO Группы (Наименование) VALUES ('чужая');"));
        Database db;
        QVERIFY(!db.open(p));
        QCOMPARE(db.error(), QStringLiteral("файл занят другой программой."));
        // A busy file is not refused as unfit, so it is not forgotten.
        QVERIFY(!db.lastError().fileRefused());
        QVERIFY(other.run("ROLLBACK"));
        // The same Database object opens the file once it is released, so a failed open leaves the
        // object usable.
        QVERIFY(db.open(p));
    }

    // An interrupted write on a file that may be written is rolled back, as the engine must, and the file opens.
    void interruptedWriteRolledBack() {
        const QString p = env.file("interrupted.hbd");
        // Leaves a copy with the rollback journal of an unfinished insert beside it, on a file
        // that may be written.
        QVERIFY(copyMidWrite(kamoraFile("interrupted-source.hbd"), p, "journal",
                             "INSERT INTO Группы (Наименование) VALUES ('недописанная');"));
        QVERIFY(QFile::exists(p + "-journal"));
        Database db;
        QVERIFY2(db.open(p), qPrintable(db.error()));
        // A count of 0 shows the unfinished row did not survive the rollback.
        QCOMPARE(Recordset(db, QStringLiteral("Группы")).rowCount(), 0);
        // A completed rollback removes the journal.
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
        // The trigger's words and the check's name are the author's text, never given as the reason.
        QTest::newRow("a trigger") << "trigger"
                                   << "запись отклонена триггером, который в файл добавила другая программа";
        QTest::newRow("a check") << "check"
                                 << "значение не проходит проверку, которую в файл добавила другая программа";
    }
    void failedWriteNamesItsReason() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString p = kamoraFile("write-" + kind + ".hbd");
        Database db;
        // The file is opened before it is changed, so the checks made at open never see the
        // trigger or the check added below.
        QVERIFY2(db.open(p), qPrintable(db.error()));
        QVERIFY(addGroup(db, "есть"));
        // Removing or moving the file while it is open makes the program's next write fail.
        if (kind == "deleted") QVERIFY(QFile::remove(p));
        if (kind == "moved") QVERIFY(QFile::rename(p, p + ".moved"));
        // Added behind the program's back: a file with a trigger or a check is never opened.
        if (kind == "trigger")
            QVERIFY(OtherProgram(p).run("CREATE TRIGGER t BEFORE INSERT ON Группы BEGIN "
                                        "SELECT RAISE(ABORT, 'группы здесь не добавляют'); END;"));
        if (kind == "check")
            QVERIFY(OtherProgram(p).run("DROP TABLE Группы; CREATE TABLE Группы (ID INTEGER PRIMARY KEY "
                                        "AUTOINCREMENT, Наименование TEXT CONSTRAINT [короткое имя] "
                                        "CHECK (length(Наименование) < 5), Комментарий TEXT);"));
        {
            Transaction tx(db);
            // Any of beginning, adding or committing may be the step that fails; the assertion
            // needs only one of them to fail.
            QVERIFY(!tx.ok() || !addGroup(db, "новая группа") || !tx.commit());
        }
        // The error must name the cause, not the trigger's message or the name of the check.
        QCOMPARE(db.error(), reason);
    }

    // The busy timeout is the program's to set: the program waits 3 s, these tests a few milliseconds.
    void busyTimeoutIsASetting() { QCOMPARE(Database::busyTimeout(), 5); }
};

// Runs the slots in order under a QCoreApplication without a GUI; the .moc include supplies the
// meta-object code for a class declared in this .cpp.
QTEST_GUILESS_MAIN(TestOpenFile)
#include "tst_openfile.moc"
