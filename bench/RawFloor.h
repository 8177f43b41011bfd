#pragma once
// The floor the program is measured against: the very statements the program ran for an operation, replayed on plain
// SQLite connections, every row stepped and every column read in the type it is stored in, nothing kept. The
// statements are taken from the engine as the program ran them, so the floor follows every change of the program's
// SQL without a copy of it here.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace bench {

// A plain connection to a database file with the program's functions and collation registered, opened without the
// engine's per-call mutex: the floor is the engine's work alone.
class RawConnection {
public:
    RawConnection() = default;
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool open(const QString& path, bool readOnly = false);
    void close();
    sqlite3* handle() const { return db_; }

    // Steps every row of an engine-ready text, reading each column in its stored type; the number of rows, -1 on an
    // error.
    int run(const QByteArray& sql);
    // The same for a statement prepared on this connection, bound already; it is reset afterwards, not finalized.
    int step(sqlite3_stmt* st);
    // One column of every row, as text.
    QStringList column(const QByteArray& sql, int index = 0);

private:
    sqlite3* db_ = nullptr;
};

// What an operation ran on the engine, in order: the connections it opened and closed and the statements it stepped,
// each as prepared with the values bound to it, and as one text with those values written in.
struct Recording {
    // A value bound to a statement's parameter.
    struct Value {
        enum Type { Null, Integer, Real, Text, Blob } type = Null;
        qint64 integer = 0;
        double real = 0;
        QByteArray bytes; // a text's UTF-8 or a blob's bytes
        bool operator==(const Value&) const = default;
    };
    struct Event {
        enum Kind { Open, Run, Close } kind = Run;
        int connection = 0; // numbered in the order they were opened
        QByteArray text;    // the statement with its values written in, or the file opened
        bool readOnly = false;
        QByteArray sql;            // the statement as prepared, its parameters unfilled
        std::vector<Value> values; // bound to its parameters in order
        // The program's prepared statements, numbered as met in the recording: a statement run again after a reset
        // keeps its number. prepared: it was prepared for this run, not run before.
        int statement = 0;
        bool prepared = true;
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    int statements() const;
    // The same events with the connections numbered alike (a later run opens connections under later numbers); the
    // closing of a connection opened before either is left out, as the replay leaves it out.
    bool sameAs(const Recording& other) const;
    // One line an event, for reading.
    QString describe() const;
};

// Starts watching every connection this thread opens from now on; call it once, before the program opens its file.
void watchConnections();

// Records what this thread's connections run while it lives; connections opened before watchConnections are not seen.
class StatementLog {
public:
    StatementLog();
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    const Recording& recording() const { return recording_; }

private:
    friend struct Watcher;
    Recording recording_;
    std::vector<std::pair<const void*, int>> statements_; // the program's statements met so far, by address
    int statementsMet_ = 0;
};

// The values written into expanded (the engine's expanded text of sql) for sql's parameters, in order; false when the
// two texts do not match up.
bool boundValues(const QByteArray& sql, const QByteArray& expanded, std::vector<Recording::Value>& values);

// Replays a recording: a statement run on a connection opened before the recording goes to the floor's own
// connection to the same file; a connection the recording opened is opened afresh, as it was (read-only or not).
// Statements are run as the program ran them: prepared where it prepared them, and a statement it ran again with other
// values is reset and bound again, not prepared anew. One the program had prepared before the recording is prepared
// at its first run and kept for the next runs.
class Replay {
public:
    Replay(RawConnection& existing, Recording recording);
    ~Replay();
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;
    // Runs the whole recording once; the number of statements that failed.
    int run();
    // Runs it once more, outside any clock, each statement also as its text with the values written in; the number of
    // statements whose bound run stepped another number of rows than that text.
    int differing();
    // Closes what the last run opened and left open, as the program leaves its file open: outside the clock.
    void closeOpened();
    const Recording& recording() const { return recording_; }

private:
    struct Prepared {
        int statement;
        RawConnection* connection;
        sqlite3_stmt* st;
    };
    void finalize(RawConnection* connection);
    int replay(bool compare);
    RawConnection& existing_;
    Recording recording_;
    std::vector<std::pair<int, std::unique_ptr<RawConnection>>> opened_;
    std::vector<Prepared> prepared_;
};

// Drops the file's pages from the operating system's cache; the share of its pages still cached afterwards (0 to 1),
// or -1 when the file cannot be read.
double evictFromCache(const QString& path);
// The share of the file's pages in the operating system's cache, -1 when it cannot be read.
double cachedShare(const QString& path);

} // namespace bench
