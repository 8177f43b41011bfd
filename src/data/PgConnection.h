#pragma once
// One connection to a database server, for the classes of this folder: statements with their values sent apart from
// the text, results that free themselves, and the server's failures in the words the file's failures use. The
// password never passes through here: the client library finds it in the user's own password file.

#include "data/DbError.h"
#include "data/ServerAddress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace pg {

// The server's types the readers tell apart; any other reads as text.
enum Type : unsigned {
    Bool = 16,
    Int8 = 20,
    Int2 = 21,
    Int4 = 23,
    Text = 25,
    Float4 = 700,
    Float8 = 701,
    Unknown = 705,
    Varchar = 1043,
    Date = 1082,
    Numeric = 1700
};

// The table columns of our schema, where the result of a statement came from: the server names them by numbers.
struct Origin {
    int kind = -1;  // schema::Kind of the column, -1 when it is no column of ours
    int field = -1; // its position in its table
    QString table;  // the table's name
};

class Result {
public:
    Result() = default;
    explicit Result(pg_result* r) : r_(r) {}
    ~Result();
    Result(Result&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
    Result& operator=(Result&& o) noexcept;
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;

    pg_result* get() const { return r_; }
    bool ok() const; // the statement ran
    int rows() const;
    int fields() const;
    bool isNull(int row, int field) const;
    std::string_view bytes(int row, int field) const;
    QString text(int row, int field) const;
    unsigned type(int field) const;
    QString name(int field) const;

private:
    pg_result* r_ = nullptr;
};

class Connection {
public:
    ~Connection();
    // Connects and sets the session up; nullptr with error set when the server cannot be reached or is not one this
    // program can talk to safely. password, when given, is used in place of the password file's.
    static std::unique_ptr<Connection> open(const ServerAddress& address, DbError* error,
                                            const QString& password = QString());

    // A second connection to the same database as the same user, made with everything this one was made with (a
    // password given only for this session included, which is kept nowhere else); nullptr with error set on failure.
    std::unique_ptr<Connection> another(DbError* error) const;
    // The server process serving this connection: a change it made is told with this number.
    int backendPid() const;

    // Runs sql with values bound to $1, $2, ... as texts (a null QString binds null).
    Result exec(const QByteArray& sql, const QList<QByteArray>& values = {}, const QList<bool>& nulls = {});
    // The reason the last statement failed, in the user's words.
    DbError lastError(const Result& r) const;
    // Whether the open transaction had a statement fail, so that it can only roll back.
    bool failedTransaction() const;
    // A name for a cursor no other cursor of this connection has.
    QByteArray cursorName();
    // Which table column of ours the field of a result came from.
    Origin origin(const Result& r, int field);

    pg_conn* handle() const { return conn_; }

private:
    Connection() = default;
    bool loadTables();

    pg_conn* conn_ = nullptr;
    int cursors_ = 0;
    struct Table {
        unsigned oid;
        QString name;
    };
    QList<Table> tables_;
    bool tablesLoaded_ = false;
};

// A number as the server reads it back exactly.
QByteArray number(double v);

// Sees every statement this process sends through Connection::exec, as sent, before it goes: the bench replays them
// on the client library alone to measure the program against it. None by default; an empty function stops watching.
using Observer = std::function<void(const QByteArray& sql, const QList<QByteArray>& values, const QList<bool>& nulls)>;
void observe(Observer observer);

} // namespace pg
