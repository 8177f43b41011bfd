/*
 * Sets up the process-wide state that tests share, and builds their databases and fixtures.
 * TestEnvironment points settings, the work directory and XDG_DATA_HOME under a temporary
 * directory, then puts them back when destroyed. A file-scope ServerDatabases object creates
 * PostgreSQL databases and roles over the socket named by KAMORA_PG_SOCKET, and drops them when
 * the program exits. createTestDatabase picks a local file or a server database by
 * KAMORA_TEST_ENGINE. The other helpers add records, corrupt an SQLite table page, drive a helper
 * process that holds or tries a lock, and dump table contents for comparison.
 */
#include "TestFiles.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <libpq-fe.h>
#include <sqlite3.h>

TestEnvironment::TestEnvironment() {
    // Tests lock files on purpose; a few milliseconds tell a held lock as surely as the program's seconds.
    Database::setBusyTimeout(5);
    // The destructor resets both the settings file and the work directory with empty strings.
    Settings::useFile(settingsFile());
    QDir(tmp_.path()).mkpath(QStringLiteral("work"));
    Paths::setWorkDir(tmp_.filePath(QStringLiteral("work")));
    // The desktop's list of recent files is the test's own too.
    dataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp_.filePath(QStringLiteral("share")).toUtf8());
}

TestEnvironment::~TestEnvironment() {
    Settings::useFile(QString());
    Paths::setWorkDir(QString());
    if (dataHome_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome_);
}

namespace {

// The databases this test made on the server, dropped when it ends (after the test object and its connections).
class ServerDatabases {
public:
    // Each drop goes through one maintenance connection to the postgres database. FORCE ends any
    // sessions still attached. Results are cleared without being checked, so a failed drop makes
    // no noise.
    ~ServerDatabases() {
        if (names_.isEmpty() && roles_.isEmpty()) return;
        PGconn* c = maintenance();
        for (const QByteArray& name : names_)
            PQclear(PQexec(c, "DROP DATABASE IF EXISTS " + name + " WITH (FORCE)"));
        for (const QByteArray& role : roles_)
            PQclear(PQexec(c, "DROP ROLE IF EXISTS " + role));
        PQfinish(c);
    }

    // A user of this test's own whom the server asks for password (scripts/pg-server.sh makes it ask members of
    // kamora_password); "" with the reason written out on failure.
    QString makeUser(const QString& password) {
        // Joining the process id and a running count keeps names apart across parallel test
        // processes and repeated calls. For example, the second role made by pid 4242 is
        // kamora_asked_4242_2.
        const QByteArray role = "kamora_asked_" + QByteArray::number(QCoreApplication::applicationPid()) + "_" +
                                QByteArray::number(roles_.size() + 1);
        PGconn* c = maintenance();
        // Doubling single quotes makes an SQL string literal: it's becomes 'it''s'.
        const QByteArray quoted = "'" + password.toUtf8().replace('\'', "''") + "'";
        PGresult* r = PQexec(c, "CREATE ROLE " + role + " LOGIN SUPERUSER IN ROLE kamora_password PASSWORD " + quoted);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) qWarning("%s", PQerrorMessage(c));
        PQclear(r);
        PQfinish(c);
        if (!ok) return {};
        // Only roles that were created are recorded, so the destructor drops just these.
        roles_ << role;
        return QString::fromLatin1(role);
    }

    // A new empty database's address; an empty address, with the reason written out, when there is no server.
    ServerAddress make() {
        const QByteArray socket = qgetenv("KAMORA_PG_SOCKET");
        if (socket.isEmpty()) {
            qWarning("KAMORA_PG_SOCKET names no server: the server tests need the one CTest starts");
            return {};
        }
        // This uses the same scheme as the role names: the first database made by pid 4242 is
        // kamora_test_4242_1.
        const QByteArray name = "kamora_test_" + QByteArray::number(QCoreApplication::applicationPid()) + "_" +
                                QByteArray::number(names_.size() + 1);
        PGconn* c = maintenance();
        PGresult* r = PQexec(c, "CREATE DATABASE " + name);
        const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) qWarning("%s", PQerrorMessage(c));
        PQclear(r);
        PQfinish(c);
        if (!ok) return {};
        names_ << name;
        // The address uses port 5432, the new database and the user kamora.
        return {QString::fromLocal8Bit(socket), 5432, QString::fromLatin1(name), QStringLiteral("kamora")};
    }

private:
    // The connection status isn't checked here, so a failed connection shows up as the error of
    // the following PQexec.
    static PGconn* maintenance() {
        const QByteArray socket = qgetenv("KAMORA_PG_SOCKET");
        const char* keys[] = {"host", "dbname", "user", nullptr};
        const char* values[] = {socket.constData(), "postgres", "kamora", nullptr};
        return PQconnectdbParams(keys, values, 0);
    }

    QList<QByteArray> names_;
    QList<QByteArray> roles_;
};

// As a static object, its destructor runs after main returns, once the tests and their connections
// are gone.
ServerDatabases serverDatabases;

} // namespace

ServerAddress emptyServerDatabase() {
    return serverDatabases.make();
}

ServerAddress passwordServerDatabase(const QString& password) {
    ServerAddress address = serverDatabases.make();
    // If either step fails, the result is an empty address. A database made before a failed role
    // stays recorded, so it is still dropped at exit.
    if (address.database.isEmpty()) return {};
    address.user = serverDatabases.makeUser(password);
    if (address.user.isEmpty()) return {};
    // Only the password typed may let the user in, whatever the password file of the machine says.
    qputenv("PGPASSFILE", QFile::encodeName(QDir::temp().filePath(QStringLiteral("kamora-no-such-pgpass"))));
    return address;
}

bool testOnServer() {
    return qgetenv("KAMORA_TEST_ENGINE") == "server";
}

// Local runs first remove any leftover file, so that create starts from nothing. Server runs get a
// fresh server database.
bool createTestDatabase(Database& db, const QString& path) {
    if (!testOnServer()) {
        QFile::remove(path);
        return db.create(path);
    }
    const ServerAddress address = emptyServerDatabase();
    if (address.database.isEmpty()) return false;
    return db.createOnServer(address);
}

std::unique_ptr<Database> makeDatabase(const QString& path) {
    auto db = std::make_unique<Database>();
    if (!createTestDatabase(*db, path)) return nullptr;
    return db;
}

// Fields are written to consecutive indexes starting at first; with first 1 and three strings,
// fields 1, 2 and 3 are set. A failing QVERIFY returns from this helper only.
void addRecord(Database& db, const QString& table, const QStringList& fields, int first) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(rs.setField(first + i, fields[i]), qPrintable(table + QStringLiteral(": ") + fields[i]));
    QVERIFY(rs.update());
}

// Fills the table with 3000 rows so it has leaf pages, then overwrites the first 8 bytes of its
// lowest-numbered leaf page.
bool damageTable(const QString& path, const QString& table, const QString& field) {
    {
        // The scope closes this connection before the raw read and write below.
        Database db;
        if (!db.open(path) ||
            !db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                    "INSERT INTO \"%1\" (\"%2\") SELECT 'строка номер ' || i FROM n")
                         .arg(table, field)))
            return false;
    }
    sqlite3* db = nullptr;
    qint64 page = 0, pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The dbstat virtual table lists each page by the name of its owner. Page numbers start at
        // 1, so page 3 of 4096-byte pages begins at byte 8192.
        const QByteArray sql = "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = '" +
                               table.toUtf8() + "' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int64(st, 0);
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    // page > 1 leaves page 1 alone, and it also fails when no leaf page was found, because page
    // then stays 0.
    QFile f(path);
    // A page type no tree has, and a cell count past the page's end.
    return page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize) &&
           f.write(QByteArray(8, char(0xFF))) == 8;
}

// Succeeds only once the helper prints "ready". The helper keeps running until kill() or quit().
bool SecondCopy::hold(const QString& path) {
    process_.start(helper_, {QStringLiteral("hold"), path});
    // Each wait ends as soon as the helper speaks or ends; none is waited out.
    if (!process_.waitForStarted()) return false;
    // A partial line isn't enough, so reading waits until a whole line has arrived.
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead()) return false;
    return process_.readLine().trimmed() == "ready";
}

void SecondCopy::kill() {
    // With nothing running, this returns without waiting.
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
}

void SecondCopy::quit() {
    // Closes the helper's input and waits with Qt's default timeout.
    process_.closeWriteChannel();
    process_.waitForFinished();
}

// Each call runs a separate short-lived helper and returns its trimmed output.
QString SecondCopy::tryLock(const QString& path) const {
    QProcess p;
    p.start(helper_, {QStringLiteral("try"), path});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QList<QVariantList> rowsOf(Database& db, const schema::Table& t) {
    // Keyed tables are read in ID order so that their row lists compare stably. Other tables are
    // passed to the recordset by name.
    const QString source = t.hasKey() ? QStringLiteral("SELECT * FROM [%1] ORDER BY [%1].ID").arg(t.name) : t.name;
    QList<QVariantList> out;
    for (Recordset rs(db, source); !rs.atEnd(); rs.moveNext()) {
        QVariantList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.value(i);
        out << row;
    }
    // After the rows comes one extra row per field: the field's name and how many rows hold NULL
    // in it.
    for (size_t i = 0; i < t.fields.size(); ++i)
        out << QVariantList{
            t.fields[i].name,
            db.countRows(QStringLiteral("SELECT * FROM [%1] WHERE [%2] IS NULL").arg(t.name, t.fields[i].name))};
    return out;
}

// Adds up the row counts of all schema tables.
qint64 rowsIn(Database& db) {
    qint64 n = 0;
    for (const schema::Table& t : schema::tables())
        n += db.countRows(t.name);
    return n;
}
