/*
 * Records what the program runs on SQLite and replays it on bare connections. watchConnections
 * registers an auto-extension so that each connection the watching thread opens is traced under a
 * number. While a StatementLog lives, each open, close and stepped statement lands in its
 * Recording, and bound values are recovered by matching the expanded text against the prepared
 * one. Replay walks a recording, opening fresh RawConnections where the program opened them and
 * sending the rest to an existing one. Cache helpers measure or drop a file's pages.
 */
#include "RawFloor.h"

#include "data/SqlFunctions.h"

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

// Set while the floor opens its own connections, which are not the program's and are not watched.
thread_local bool openingFloor = false;

} // namespace

// The engine calls these for every connection opened on the watching thread, and for everything run on them.
struct Watcher {
    // Each traced connection's context: its number, counted from 1 in opening order. It lives
    // until the engine reports the connection closed, when trace deletes it.
    struct Connection {
        int number;
    };
    // The one thread whose connections are traced and whose statements are recorded, set by
    // watchConnections.
    static inline std::thread::id thread;
    static inline std::atomic<int> opened{0};
    // The StatementLog receiving events, or null when none lives; its constructor sets it and its
    // destructor clears it.
    static inline std::atomic<StatementLog*> log{nullptr};

    static void add(Recording::Event e) {
        // Only the watching thread records: a check the program runs on a thread of its own is no part of the wait.
        StatementLog* l = log.load();
        if (l && std::this_thread::get_id() == thread) l->recording_.events.push_back(std::move(e));
    }

    // The engine calls this for each new connection on any thread. The floor's own connections and
    // those of other threads stay untraced. A watched one gets a numbered Connection and an Open
    // event naming its main file.
    static int attach(sqlite3* db, const char**, const sqlite3_api_routines*) {
        if (openingFloor || std::this_thread::get_id() != thread) return SQLITE_OK;
        auto* c = new Connection{++opened};
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, trace, c);
        const char* file = sqlite3_db_filename(db, "main");
        Recording::Event e;
        e.kind = Recording::Event::Open;
        e.connection = c->number;
        e.text = QByteArray(file ? file : "");
        e.readOnly = sqlite3_db_readonly(db, "main") == 1;
        add(std::move(e));
        return SQLITE_OK;
    }

    static int trace(unsigned type, void* context, void* p, void* x) {
        auto* c = static_cast<Connection*>(context);
        if (type == SQLITE_TRACE_CLOSE) {
            Recording::Event e;
            e.kind = Recording::Event::Close;
            e.connection = c->number;
            add(std::move(e));
            delete c;
            return 0;
        }
        const char* text = static_cast<const char*>(x);
        // A trigger's program is announced by a comment: it is part of the statement that fired it.
        if (type != SQLITE_TRACE_STMT || !log.load() || (text && text[0] == '-' && text[1] == '-')) return 0;
        auto* st = static_cast<sqlite3_stmt*>(p);
        StatementLog* l = log.load();
        if (!l || std::this_thread::get_id() != thread) return 0;
        Recording::Event e;
        e.connection = c->number;
        // sql keeps the text as prepared; text starts as the same and becomes the expanded form
        // only when the statement has parameters to fill.
        e.sql = e.text = QByteArray(sqlite3_sql(st));
        if (sqlite3_bind_parameter_count(st) > 0) {
            char* expanded = sqlite3_expanded_sql(st);
            e.text = QByteArray(expanded ? expanded : "");
            sqlite3_free(expanded);
            // A text the values cannot be told back from is replayed as written out.
            if (!boundValues(e.sql, e.text, e.values)) {
                e.sql = e.text;
                e.values.clear();
            }
        }
        // A statement not run before was prepared for this run; one run before was reset and bound again.
        e.prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_RUN, 0) == 0;
        // Statements are numbered by address. An address seen for the first time, or prepared
        // afresh at an address met before, takes the next number, so a statement that is reset and
        // rebound keeps its number.
        auto& known = l->statements_;
        auto it = std::find_if(known.begin(), known.end(), [&](const auto& k) { return k.first == st; });
        if (it == known.end() || e.prepared) {
            if (it != known.end()) known.erase(it); // freed and another prepared at the same address
            known.emplace_back(st, ++l->statementsMet_);
            it = known.end() - 1;
        }
        e.statement = it->second;
        add(std::move(e));
        return 0;
    }
};

void watchConnections() {
    Watcher::thread = std::this_thread::get_id();
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Watcher::attach));
}

StatementLog::StatementLog() {
    Watcher::log = this;
}

StatementLog::~StatementLog() {
    Watcher::log = nullptr;
}

int Recording::statements() const {
    return int(std::count_if(events.begin(), events.end(), [](const Event& e) { return e.kind == Event::Run; }));
}

namespace {

// The events a replay acts on: all but the closing of connections opened before the recording.
std::vector<Recording::Event> replayed(const std::vector<Recording::Event>& events) {
    std::vector<Recording::Event> out;
    std::vector<int> opened;
    // A Close is kept only when its connection's Open is in the recording. A connection opened
    // before, say #1, that closes mid-recording is dropped, since Replay has nothing of its own to
    // close for it.
    for (const Recording::Event& e : events) {
        if (e.kind == Recording::Event::Open) opened.push_back(e.connection);
        if (e.kind != Recording::Event::Close || std::find(opened.begin(), opened.end(), e.connection) != opened.end())
            out.push_back(e);
    }
    return out;
}

} // namespace

bool Recording::sameAs(const Recording& other) const {
    const std::vector<Event> ours = replayed(events), theirs = replayed(other.events);
    if (ours.size() != theirs.size()) return false;
    // Numbers are paired where they first meet by position: if our #3 first lines up with their
    // #7, every later #3 of ours must match a #7 of theirs. Statement numbers restart with each
    // log and are compared as they stand.
    std::vector<std::pair<int, int>> numbers; // ours and theirs, paired where first met
    for (size_t i = 0; i < ours.size(); ++i) {
        Event a = ours[i];
        auto it = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.first == a.connection; });
        if (it == numbers.end()) it = numbers.insert(it, {a.connection, theirs[i].connection});
        a.connection = it->second;
        if (!(a == theirs[i])) return false;
    }
    return true;
}

QString Recording::describe() const {
    QStringList lines;
    for (const Event& e : events) {
        const QString text = QString::fromUtf8(e.text);
        // Opens show number, a read-only mark and the file. Runs show connection, statement
        // number, whether it was freshly prepared, and the filled-in text.
        switch (e.kind) {
        case Event::Open:
            lines << QStringLiteral("open #%1%2 %3").arg(e.connection).arg(e.readOnly ? " read-only" : "", text);
            break;
        case Event::Run:
            lines << QStringLiteral("#%1 statement %2%3: %4")
                         .arg(e.connection)
                         .arg(e.statement)
                         .arg(e.prepared ? QStringLiteral(" prepared") : QStringLiteral(" bound again"))
                         .arg(text);
            break;
        case Event::Close:
            lines << QStringLiteral("close #%1").arg(e.connection);
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}

RawConnection::~RawConnection() {
    close();
}

void RawConnection::close() {
    // sqlite3_close_v2 accepts a handle whose statements are not yet finalized and closes it once
    // they are. db_ is nulled so that a second close does nothing.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool RawConnection::open(const QString& path, bool readOnly) {
    close();
    const QByteArray p = QFile::encodeName(path);
    // Raised around the open so that Watcher::attach, which the engine calls during
    // sqlite3_open_v2, leaves this connection untraced.
    openingFloor = true;
    const int rc = sqlite3_open_v2(
        p.constData(), &db_, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    openingFloor = false;
    // A failed open may still yield a handle, which close releases.
    if (rc != SQLITE_OK) {
        close();
        return false;
    }
    // The program's SQL functions and collation go on every floor connection, so that its texts
    // prepare here as they do in the program.
    registerDialectFunctions(db_);
    return true;
}

int RawConnection::run(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    // Only the first statement in sql is prepared. A missing connection or a prepare error gives
    // -1.
    if (!db_ || sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return -1;
    const int rows = step(st);
    sqlite3_finalize(st);
    return rows;
}

int RawConnection::step(sqlite3_stmt* st) {
    const int columns = sqlite3_column_count(st);
    int rows = 0;
    int rc;
    // Each value is read as the program's reader must at least read it, in the type it is stored in; the sum keeps the
    // reads from being optimised away.
    volatile double sink = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
                sink = sink + double(sqlite3_column_int64(st, i));
                break;
            case SQLITE_FLOAT:
                sink = sink + sqlite3_column_double(st, i);
                break;
            case SQLITE_TEXT:
                sqlite3_column_text(st, i);
                sink = sink + sqlite3_column_bytes(st, i);
                break;
            case SQLITE_BLOB:
                sqlite3_column_blob(st, i);
                sink = sink + sqlite3_column_bytes(st, i);
                break;
            default:
                break;
            }
        }
    }
    // Reset, not finalized, so a caller can bind and step the same statement again. The result is
    // -1 when stepping stopped on an error rather than SQLITE_DONE.
    sqlite3_reset(st);
    return rc == SQLITE_DONE ? rows : -1;
}

QStringList RawConnection::column(const QByteArray& sql, int index) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return out;
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, index)),
                                 sqlite3_column_bytes(st, index));
    sqlite3_finalize(st);
    return out;
}

// existing is held by reference, not owned, so it must outlive the Replay.
Replay::Replay(RawConnection& existing, Recording recording) : existing_(existing), recording_(std::move(recording)) {}

Replay::~Replay() {
    // Finalizes every kept statement before recording_ is destroyed, because their text and blob
    // bindings point into its bytes without copies.
    finalize(nullptr);
}

void Replay::finalize(RawConnection* connection) {
    // With a connection, only that connection's statements go; with null, all of them go.
    std::erase_if(prepared_, [&](const Prepared& p) {
        if (connection && p.connection != connection) return false;
        sqlite3_finalize(p.st);
        return true;
    });
}

int Replay::run() {
    return replay(false);
}

int Replay::differing() {
    const int found = replay(true);
    // The comparing pass leaves its own connections open, so they are closed and their statements
    // finalized right away.
    closeOpened();
    return found;
}

int Replay::replay(bool compare) {
    int failed = 0;
    auto find = [&](int number) {
        return std::find_if(opened_.begin(), opened_.end(), [&](const auto& c) { return c.first == number; });
    };
    for (const Recording::Event& e : recording_.events) {
        switch (e.kind) {
        case Recording::Event::Open: {
            auto c = std::make_unique<RawConnection>();
            // An Open that fails still enters opened_. Later runs on its number then find a
            // connection without a handle and count as failures, rather than going to existing_.
            if (!c->open(QFile::decodeName(e.text), e.readOnly)) ++failed;
            opened_.emplace_back(e.connection, std::move(c));
            break;
        }
        case Recording::Event::Run: {
            const auto it = find(e.connection);
            // A number the recording never opened is a connection opened before it, so the
            // statement runs on existing_.
            RawConnection& c = it == opened_.end() ? existing_ : *it->second;
            auto p = std::find_if(prepared_.begin(), prepared_.end(),
                                  [&](const Prepared& k) { return k.statement == e.statement && k.connection == &c; });
            // Where the program prepared afresh, the kept statement is dropped and prepared again,
            // so preparation costs fall where they fell in the program.
            if (p != prepared_.end() && e.prepared) {
                sqlite3_finalize(p->st);
                prepared_.erase(p);
                p = prepared_.end();
            }
            if (p == prepared_.end()) {
                sqlite3_stmt* st = nullptr;
                // A prepare failure counts once and skips the run; finalizing a null statement
                // does nothing.
                if (!c.handle() ||
                    sqlite3_prepare_v2(c.handle(), e.sql.constData(), int(e.sql.size()), &st, nullptr) != SQLITE_OK) {
                    sqlite3_finalize(st);
                    ++failed;
                    break;
                }
                prepared_.push_back({e.statement, &c, st});
                p = prepared_.end() - 1;
            }
            sqlite3_stmt* st = p->st;
            // Old bindings are cleared first, so a Null value stays NULL simply by not being
            // bound.
            sqlite3_clear_bindings(st);
            for (int i = 0; i < int(e.values.size()); ++i) {
                const Recording::Value& v = e.values[std::size_t(i)];
                switch (v.type) {
                case Recording::Value::Null:
                    break;
                case Recording::Value::Integer:
                    sqlite3_bind_int64(st, i + 1, v.integer);
                    break;
                case Recording::Value::Real:
                    sqlite3_bind_double(st, i + 1, v.real);
                    break;
                case Recording::Value::Text:
                    // SQLITE_STATIC suffices because the bytes belong to recording_, which the
                    // destructor keeps alive until every kept statement is finalized.
                    sqlite3_bind_text(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                case Recording::Value::Blob:
                    sqlite3_bind_blob(st, i + 1, v.bytes.constData(), int(v.bytes.size()), SQLITE_STATIC);
                    break;
                }
            }
            const int rows = c.step(st);
            // When comparing, the bound run's row count must equal that of the filled-in text run
            // on the same connection. Otherwise only a step error counts.
            if (compare ? rows != c.run(e.text) : rows < 0) ++failed;
            break;
        }
        case Recording::Event::Close:
            if (const auto it = find(e.connection); it != opened_.end()) {
                // The connection's statements are finalized before it closes, so none is left
                // pointing at it.
                finalize(it->second.get());
                it->second->close();
            }
            break;
        }
    }
    return failed;
}

void Replay::closeOpened() {
    for (auto& [number, connection] : opened_)
        finalize(connection.get());
    opened_.clear();
}

namespace {

// The length of the parameter at sql[i] ("?", "?12", ":name", "@name", "$name"), 0 when none starts there.
int parameterAt(const QByteArray& sql, int i) {
    // "?" gives 1, "?12" gives 3 and ":id" gives 3, while a lone ":" gives 0. Bytes from 0x80 up
    // count as name characters, so UTF-8 names stay whole.
    const char c = sql[i];
    if (c != '?' && c != ':' && c != '@' && c != '$') return 0;
    int j = i + 1;
    const auto word = [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || static_cast<unsigned char>(ch) >= 0x80;
    };
    while (j < sql.size() && (c == '?' ? std::isdigit(static_cast<unsigned char>(sql[j])) != 0 : word(sql[j])))
        ++j;
    return c == '?' || j > i + 1 ? j - i : 0;
}

// Reads the literal the engine wrote for a bound value at expanded[at], moving at past it.
bool literalAt(const QByteArray& expanded, int& at, Recording::Value& v) {
    // The engine writes literals as NULL, 'text' with quotes doubled, x'hex' for blobs, or a bare
    // number.
    if (expanded.mid(at, 4) == "NULL") {
        v.type = Recording::Value::Null;
        at += 4;
        return true;
    }
    const bool blob = expanded.mid(at, 2) == "x'";
    if (blob || expanded[at] == '\'') {
        int j = at + (blob ? 2 : 1);
        QByteArray bytes;
        for (;; ++j) {
            if (j >= expanded.size()) return false;
            if (expanded[j] == '\'') {
                // Inside text, '' is one quote: 'it''s' reads as it's. Hex digits never hold a
                // quote, so a blob ends at the first one.
                if (j + 1 < expanded.size() && expanded[j + 1] == '\'' && !blob) {
                    bytes += '\'';
                    ++j;
                    continue;
                }
                break;
            }
            bytes += expanded[j];
        }
        v.type = blob ? Recording::Value::Blob : Recording::Value::Text;
        v.bytes = blob ? QByteArray::fromHex(bytes) : bytes;
        at = j + 1;
        return true;
    }
    int j = at;
    bool real = false;
    while (j < expanded.size() && (std::isalnum(static_cast<unsigned char>(expanded[j])) || expanded[j] == '.' ||
                                   expanded[j] == '-' || expanded[j] == '+')) {
        // Any character other than a digit or '-' marks a real: "-42" stays an integer, while
        // "1.5" or "1e+10" is parsed as a double.
        real = real || (!std::isdigit(static_cast<unsigned char>(expanded[j])) && expanded[j] != '-');
        ++j;
    }
    if (j == at) return false;
    const QByteArray number = expanded.mid(at, j - at);
    bool ok = false;
    if (real) {
        v.type = Recording::Value::Real;
        v.real = number.toDouble(&ok);
    } else {
        v.type = Recording::Value::Integer;
        v.integer = number.toLongLong(&ok);
    }
    at = j;
    // False when no number stood here or it did not parse; "12abc" is taken as a real and fails.
    return ok;
}

} // namespace

bool boundValues(const QByteArray& sql, const QByteArray& expanded, std::vector<Recording::Value>& values) {
    values.clear();
    int i = 0, at = 0;
    // The engine copies the text between parameters as it stands, quotes and comments included.
    while (i < sql.size()) {
        const char c = sql[i];
        int skip = 0;
        // Quoted and bracketed stretches and comments are matched as whole blocks, so the '?' in
        // 'a?b' is not taken for a parameter.
        if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : c;
            int j = i + 1;
            while (j < sql.size() && sql[j] != close)
                ++j;
            skip = std::min(int(sql.size()), j + 1) - i;
        } else if (sql.mid(i, 2) == "--") {
            const int end = sql.indexOf('\n', i);
            skip = (end < 0 ? int(sql.size()) : end) - i;
        } else if (sql.mid(i, 2) == "/*") {
            const int end = sql.indexOf("*/", i + 2);
            skip = (end < 0 ? int(sql.size()) : end + 2) - i;
        } else if (const int length = parameterAt(sql, i)) {
            Recording::Value v;
            if (at >= expanded.size() || !literalAt(expanded, at, v)) return false;
            values.push_back(v);
            i += length;
            continue;
        } else {
            skip = 1;
        }
        // Every other stretch must appear byte for byte at the same point of expanded.
        if (expanded.mid(at, skip) != sql.mid(i, skip)) return false;
        i += skip;
        at += skip;
    }
    // Any text left over in expanded means the two did not line up.
    return at == expanded.size();
}

namespace {

// The share of the pages of an open file that are in the cache.
double cachedShare(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return -1;
    // An empty file has no pages to map and is reported as 0.
    if (st.st_size == 0) return 0;
    void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return -1;
    const long page = sysconf(_SC_PAGESIZE);
    // Pages round up: a 4097-byte file with 4096-byte pages has 2.
    const size_t pages = (size_t(st.st_size) + size_t(page) - 1) / size_t(page);
    std::vector<unsigned char> in(pages);
    double share = -1;
    if (mincore(map, size_t(st.st_size), in.data()) == 0)
        share = double(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) / double(pages);
    munmap(map, size_t(st.st_size));
    return share;
}

} // namespace

double cachedShare(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return -1;
    const double share = cachedShare(fd);
    ::close(fd);
    return share;
}

double evictFromCache(const QString& path) {
    // Dirty pages cannot be dropped: they are written first.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR);
    if (fd < 0) return -1;
    fsync(fd);
    // A length of 0 covers the file to its end. The kernel may keep some pages anyway, so the
    // share measured afterwards is returned for the caller to check.
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const double share = cachedShare(fd);
    ::close(fd);
    return share;
}

} // namespace bench
