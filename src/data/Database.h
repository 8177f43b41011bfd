#pragma once
// One open database: a file, or a database on a server that several computers share. Opening is defensive: a file
// may come from anywhere, so it is checked on a connection that cannot write before the program trusts it, refused
// with a reason the user can read, and only a file that passed is set up for writing; a server database is checked
// the same way before it is used. Which of the two is open matters to this folder alone.

#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/ServerAddress.h"

#include <QElapsedTimer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

struct sqlite3;
namespace pg {
class Connection;
}

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // How long a connection waits for another program's lock before it gives up, for every connection opened from
    // now on. The program waits 3 s; tests that lock files on purpose wait a few milliseconds.
    static void setBusyTimeout(int milliseconds);
    static int busyTimeout();

    // ReadOnly: the engine itself refuses every write, for a file another copy of the program writes or the system
    // does not let this user write.
    enum class Access { ReadWrite, ReadOnly };

    // Opens and checks a Kamora database file: its header, application id, version and tables, the checks that read
    // a few pages whatever the file's size (the full structure check reads every page, and IntegrityCheck runs it
    // in the background). On refusal returns false and lastError() names the reason; the refused file is left as it
    // was.
    bool open(const QString& path, Access access = Access::ReadWrite);
    // Whether the file at path carries a Kamora database's header, read without opening it as a database.
    static bool isKamoraFile(const QString& path);
    // The checks of open alone, on a connection that cannot write: what a file made from path would be refused for.
    static DbError inspect(const QString& path);
    // Makes a new, empty Kamora database at path (which must not exist) and leaves it open.
    bool create(const QString& path);
    // Connects to a Kamora database on a server and checks it as open() checks a file. A password the user typed is
    // given for this connection alone; without one the client library looks in the user's password file, and a
    // server that still wants one is refused with kind NeedsPassword.
    bool connect(const ServerAddress& address, const QString& password = QString());
    // Makes an empty database on a server (one with no tables of its own) a Kamora database and leaves it open.
    bool createOnServer(const ServerAddress& address, const QString& password = QString());
    void close();
    bool isOpen() const { return db_ != nullptr || server_ != nullptr; }
    dialect::Engine engine() const { return server_ ? dialect::Engine::Server : dialect::Engine::File; }
    QString path() const { return path_; }
    bool readOnly() const { return readOnly_; }

    // Why the last operation failed; kind None and reason "" when it did not.
    const DbError& lastError() const { return error_; }
    QString error() const { return error_.reason; }
    // The user-facing message for a refused file: "Не удалось открыть файл ..." with the reason (for a server
    // database, the database and its server).
    QString openFailureMessage() const;

    // Runs statements that return no rows (the generators' bulk writes, pragmas). Values bind to "?" in order.
    bool exec(const QString& sql, const QVariantList& values = {});

    // The number of rows a record source (a table name or an SQL text of the dialect) gives, counted by the engine
    // without reading them; 0 when the source fails, error() then says why.
    int countRows(const QString& source);

    // Transactions: all writes of one command go together. Nested ones join the outer one.
    bool begin();
    bool commit();
    void rollback();
    bool inTransaction() const;
    // Keeps other connections from writing table until the open transaction ends; they go on reading. A command that
    // reads the table and writes by what it read (no order has this number yet) then holds when several computers
    // write at once. The file's writer holds the whole file for its transaction already.
    bool lockTable(const QString& table);

    // Called each time the connection waits for a lock another connection holds, before it sleeps: a reader of the
    // program's own (the background check) then steps aside. The connection is used from one thread, and so is this.
    void setLockWaitHook(std::function<void()> hook) { lockWait_ = std::move(hook); }

    // Engine access for the record sets of this folder only: the file's connection, or the server's.
    sqlite3* handle() const { return db_; }
    pg::Connection* server() const { return server_.get(); }
    void setError(const QString& reason) { error_ = {DbError::Kind::Failed, reason}; }
    void setError(DbError::Kind kind, const QString& reason) { error_ = {kind, reason}; }
    // The reason of a failed call of the engine, from its extended code and its own message.
    void setErrorFromEngine(int code);
    void setError(const DbError& error) { error_ = error; }

    // For the other connections of this folder: the settings that keep a file from running code of its own (false
    // when the engine refuses one), and the reason a file could not be opened or read.
    static bool harden(sqlite3* db);
    static DbError openError(sqlite3* db, int code);
    // One sleep of a connection waiting for a lock, waited milliseconds into the wait and count sleeps in; false when
    // limit (the busy timeout unless given) is up.
    static bool sleepForLock(qint64 waited, int count, int limit = busyTimeout());

private:
    bool configure();
    bool connectServer(const ServerAddress& address, bool create, const QString& password);
    bool execOnServer(const QString& sql, const QVariantList& values);
    int countOnServer(const QString& source);
    static int waitForLock(void* self, int count);

    sqlite3* db_ = nullptr;
    std::unique_ptr<pg::Connection> server_;
    ServerAddress address_;
    std::function<void()> lockWait_;
    QElapsedTimer waiting_;
    QString path_;
    DbError error_;
    int depth_ = 0;
    bool readOnly_ = false;
};

// Groups the writes of one command: rolls back when it goes out of scope without commit().
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    bool ok() const { return started_; }
    bool commit();

private:
    Database& db_;
    bool started_ = false;
    bool done_ = false;
};
