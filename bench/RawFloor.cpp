#include "RawFloor.h"

#include "data/SqlFunctions.h"

#include <QFile>
#include <algorithm>
#include <atomic>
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
    struct Connection {
        int number;
    };
    static inline std::thread::id thread;
    static inline std::atomic<int> opened{0};
    static inline std::atomic<StatementLog*> log{nullptr};

    static void add(Recording::Event e) {
        // Only the watching thread records: a check the program runs on a thread of its own is no part of the wait.
        StatementLog* l = log.load();
        if (l && std::this_thread::get_id() == thread) l->recording_.events.push_back(std::move(e));
    }

    static int attach(sqlite3* db, const char**, const sqlite3_api_routines*) {
        if (openingFloor || std::this_thread::get_id() != thread) return SQLITE_OK;
        auto* c = new Connection{++opened};
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_CLOSE, trace, c);
        const char* file = sqlite3_db_filename(db, "main");
        add({Recording::Event::Open, c->number, QByteArray(file ? file : ""), sqlite3_db_readonly(db, "main") == 1});
        return SQLITE_OK;
    }

    static int trace(unsigned type, void* context, void* p, void* x) {
        auto* c = static_cast<Connection*>(context);
        if (type == SQLITE_TRACE_CLOSE) {
            add({Recording::Event::Close, c->number, {}, false});
            delete c;
            return 0;
        }
        const char* text = static_cast<const char*>(x);
        // A trigger's program is announced by a comment: it is part of the statement that fired it.
        if (type != SQLITE_TRACE_STMT || !log.load() || (text && text[0] == '-' && text[1] == '-')) return 0;
        auto* st = static_cast<sqlite3_stmt*>(p);
        if (sqlite3_bind_parameter_count(st) > 0) {
            char* expanded = sqlite3_expanded_sql(st);
            add({Recording::Event::Run, c->number, QByteArray(expanded ? expanded : ""), false});
            sqlite3_free(expanded);
        } else {
            add({Recording::Event::Run, c->number, QByteArray(sqlite3_sql(st)), false});
        }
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
        switch (e.kind) {
        case Event::Open:
            lines << QStringLiteral("open #%1%2 %3").arg(e.connection).arg(e.readOnly ? " read-only" : "", text);
            break;
        case Event::Run:
            lines << QStringLiteral("#%1: %2").arg(e.connection).arg(text);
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
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool RawConnection::open(const QString& path, bool readOnly) {
    close();
    const QByteArray p = QFile::encodeName(path);
    openingFloor = true;
    const int rc = sqlite3_open_v2(
        p.constData(), &db_, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    openingFloor = false;
    if (rc != SQLITE_OK) {
        close();
        return false;
    }
    registerDialectFunctions(db_);
    return true;
}

int RawConnection::run(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return -1;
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
    sqlite3_finalize(st);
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

Replay::Replay(RawConnection& existing, Recording recording) : existing_(existing), recording_(std::move(recording)) {}

int Replay::run() {
    int failed = 0;
    auto find = [&](int number) {
        return std::find_if(opened_.begin(), opened_.end(), [&](const auto& c) { return c.first == number; });
    };
    for (const Recording::Event& e : recording_.events) {
        switch (e.kind) {
        case Recording::Event::Open: {
            auto c = std::make_unique<RawConnection>();
            if (!c->open(QFile::decodeName(e.text), e.readOnly)) ++failed;
            opened_.emplace_back(e.connection, std::move(c));
            break;
        }
        case Recording::Event::Run: {
            const auto it = find(e.connection);
            RawConnection& c = it == opened_.end() ? existing_ : *it->second;
            if (c.run(e.text) < 0) ++failed;
            break;
        }
        case Recording::Event::Close:
            if (const auto it = find(e.connection); it != opened_.end()) it->second->close();
            break;
        }
    }
    return failed;
}

void Replay::closeOpened() {
    opened_.clear();
}

namespace {

// The share of the pages of an open file that are in the cache.
double cachedShare(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return -1;
    if (st.st_size == 0) return 0;
    void* map = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
    if (map == MAP_FAILED) return -1;
    const long page = sysconf(_SC_PAGESIZE);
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
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    const double share = cachedShare(fd);
    ::close(fd);
    return share;
}

} // namespace bench
