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
    // One column of every row, as text.
    QStringList column(const QByteArray& sql, int index = 0);

private:
    sqlite3* db_ = nullptr;
};

// What an operation ran on the engine, in order: the connections it opened and closed and the statements it stepped,
// each with its bound values written into its text.
struct Recording {
    struct Event {
        enum Kind { Open, Run, Close } kind = Run;
        int connection = 0; // numbered in the order they were opened
        QByteArray text;    // the statement, or the file opened
        bool readOnly = false;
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
};

// Replays a recording: a statement run on a connection opened before the recording goes to the floor's own
// connection to the same file; a connection the recording opened is opened afresh, as it was (read-only or not).
class Replay {
public:
    Replay(RawConnection& existing, Recording recording);
    // Runs the whole recording once; the number of statements that failed.
    int run();
    // Closes what the last run opened and left open, as the program leaves its file open: outside the clock.
    void closeOpened();
    const Recording& recording() const { return recording_; }

private:
    RawConnection& existing_;
    Recording recording_;
    std::vector<std::pair<int, std::unique_ptr<RawConnection>>> opened_;
};

// Drops the file's pages from the operating system's cache; the share of its pages still cached afterwards (0 to 1),
// or -1 when the file cannot be read.
double evictFromCache(const QString& path);
// The share of the file's pages in the operating system's cache, -1 when it cannot be read.
double cachedShare(const QString& path);

} // namespace bench
