#pragma once
// One open database file. Opening is defensive: a file may come from anywhere, so it is checked on a connection that
// cannot write before the program trusts it, refused with a reason the user can read, and only a file that passed
// is set up for writing.

#include "data/DbError.h"

#include <QString>
#include <QVariant>

struct sqlite3;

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

    // Opens and checks a Kamora database file. On refusal returns false and lastError() names the reason; the
    // refused file is left as it was.
    bool open(const QString& path);
    // Whether the file at path carries a Kamora database's header, read without opening it as a database.
    static bool isKamoraFile(const QString& path);
    // The checks of open alone, on a connection that cannot write: what a file made from path would be refused for.
    static DbError inspect(const QString& path);
    // Makes a new, empty Kamora database at path (which must not exist) and leaves it open.
    bool create(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Why the last operation failed; kind None and reason "" when it did not.
    const DbError& lastError() const { return error_; }
    QString error() const { return error_.reason; }
    // The user-facing message for a refused file: "Не удалось открыть файл ..." with the reason.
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

    // Engine access for the record sets of this folder only.
    sqlite3* handle() const { return db_; }
    void setError(const QString& reason) { error_ = {DbError::Kind::Failed, reason}; }
    // The reason of a failed call of the engine, from its extended code and its own message.
    void setErrorFromEngine(int code);

private:
    bool configure();

    sqlite3* db_ = nullptr;
    QString path_;
    DbError error_;
    int depth_ = 0;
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
