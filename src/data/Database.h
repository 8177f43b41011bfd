#pragma once
// One open database file. Opening is defensive: a file may come from anywhere, so it is checked before the program
// trusts it, and refused with a reason the user can read.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens and checks a Kamora database file. On refusal returns false and error() names the reason.
    bool open(const QString& path);
    // Whether the file at path carries a Kamora database's header, read without opening it as a database.
    static bool isKamoraFile(const QString& path);
    // Makes a new, empty Kamora database at path (which must not exist) and leaves it open.
    bool create(const QString& path);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    QString path() const { return path_; }

    // Why the last operation failed, in words for the user; "" when it did not.
    QString error() const { return error_; }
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
    void setError(const QString& e) { error_ = e; }
    void setErrorFromEngine(int code);

private:
    bool configure();
    bool check();

    sqlite3* db_ = nullptr;
    QString path_;
    QString error_;
    QString openReason_;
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
