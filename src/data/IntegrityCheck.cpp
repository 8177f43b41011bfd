#include "data/IntegrityCheck.h"

#include "data/Database.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <sqlite3.h>

// What the window's thread and the check's thread share.
struct IntegrityCheck::Run {
    QString path;
    std::atomic<bool> dropped{false};
    std::atomic<bool> done{false};
    std::mutex lock;
    sqlite3* db = nullptr; // the check's connection while it is open; an interrupt needs one that stays open
    int strayLines = 0;

    void interrupt() {
        std::lock_guard<std::mutex> g(lock);
        if (db) sqlite3_interrupt(db);
    }
};

namespace {

using Kind = DbError::Kind;
using Run = IntegrityCheck::Run;

QString columnText(sqlite3_stmt* st, int i) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
}

// How long a write may hold the file.
constexpr int writeTime = 3000;

struct Wait {
    Run* run;
    QString journal;
    QElapsedTimer since;
    bool writing = false;
};

// The check waits for another program's lock as any connection does; for a write under way, whose journal it saw
// beside the file (one of the program's own it stepped aside for, say), as long as a write may take. Once dropped,
// it waits no more.
int waitForLock(void* p, int count) {
    auto* wait = static_cast<Wait*>(p);
    if (count == 0) {
        wait->since.start();
        wait->writing = false;
    }
    wait->writing = wait->writing || QFileInfo::exists(wait->journal);
    const int limit = wait->writing ? std::max(writeTime, Database::busyTimeout()) : Database::busyTimeout();
    return !wait->run->dropped && Database::sleepForLock(wait->since.elapsed(), count, limit) ? 1 : 0;
}

// The engine's quick_check of the whole file, or of one table and its indexes: every page of every tree (and of the
// free list, for the whole file), without comparing indexes to their tables row by row. Ok is true when it found
// nothing; rc is SQLITE_DONE when it ran to the end.
int quickCheck(sqlite3* db, const QString& table, bool* ok) {
    const QByteArray sql = table.isEmpty() ? QByteArray("PRAGMA quick_check")
                                           : "PRAGMA quick_check(\"" + table.toUtf8().replace('"', "\"\"") + "\")";
    Statement st(db, sql);
    int rc = st.code();
    QStringList lines;
    while (st.code() == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW)
        lines << columnText(st.get(), 0);
    *ok = rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")};
    return rc;
}

// The tables of the file.
int tables(sqlite3* db, QStringList* names) {
    names->clear();
    Statement st(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name");
    int rc = st.code();
    while (st.code() == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW)
        *names << columnText(st.get(), 0);
    return rc;
}

// Where the damage is, in the user's words: the engine's report of the whole file may name pages alone, or stop at
// the first page it cannot read, so each table is checked again on its own. The file's structure when no table is
// damaged (the free list), or the list of its tables cannot be read. Rc is SQLITE_INTERRUPT when the check is to
// start over.
QString describe(sqlite3* db, int* rc) {
    QStringList names, damaged;
    if ((*rc = tables(db, &names)) != SQLITE_DONE) return QStringLiteral("нарушена структура файла");
    for (const QString& name : names) {
        bool ok = false;
        if ((*rc = quickCheck(db, name, &ok)) == SQLITE_INTERRUPT || (*rc & 0xFF) == SQLITE_BUSY) return {};
        if (!ok) damaged << QStringLiteral("«%1»").arg(name);
    }
    *rc = SQLITE_DONE;
    if (damaged.isEmpty()) return QStringLiteral("нарушена структура файла");
    return (damaged.size() == 1 ? QStringLiteral("ошибки в таблице %1") : QStringLiteral("ошибки в таблицах %1"))
        .arg(damaged.join(QStringLiteral(", ")));
}

// Lines whose order is gone: no order shows them and no stock moves by them, so the user would not learn of them
// but from here. Rc is SQLITE_DONE when all were counted.
int strayLines(sqlite3* db, int* count) {
    *count = 0;
    for (const schema::OrderLines& link : schema::orderLines()) {
        const QString sql =
            QStringLiteral("SELECT count(*) FROM \"%1\" AS l WHERE NOT EXISTS (SELECT 1 FROM \"%2\" AS o "
                           "WHERE o.ID = l.ID_заказа)")
                .arg(link.lines, link.orders);
        Statement st(db, sql.toUtf8());
        int rc = st.code();
        if (rc != SQLITE_OK || (rc = sqlite3_step(st.get())) != SQLITE_ROW) return rc;
        *count += sqlite3_column_int(st.get(), 0);
    }
    return SQLITE_DONE;
}

DbError checkOn(sqlite3* db, Run& run) {
    for (;;) {
        bool ok = false;
        int rc = quickCheck(db, {}, &ok);
        QString damage;
        if (rc == SQLITE_DONE && ok) {
            int stray = 0;
            rc = strayLines(db, &stray);
            if (rc == SQLITE_INTERRUPT && !run.dropped) continue;
            if (rc == SQLITE_DONE) run.strayLines = stray;
            return {};
        }
        if (rc == SQLITE_DONE || (rc & 0xFF) == SQLITE_CORRUPT || (rc & 0xFF) == SQLITE_NOTADB)
            damage = describe(db, &rc);
        if (run.dropped) return {};
        // Interrupted by a write of the program's own, which goes first: the check starts over after it.
        if (rc == SQLITE_INTERRUPT) continue;
        if (!damage.isEmpty()) return {Kind::Corrupt, damage};
        return Database::openError(db, rc);
    }
}

DbError check(Run& run) {
    sqlite3* db = nullptr;
    Wait wait{&run, run.path + QStringLiteral("-journal"), {}};
    const QByteArray p = QFile::encodeName(run.path);
    DbError result;
    if (const int rc = sqlite3_open_v2(p.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
        result = Database::openError(db, rc);
    } else if (!Database::harden(db) || sqlite3_busy_handler(db, waitForLock, &wait) != SQLITE_OK ||
               // Pages read through a map would count in the program's memory: this connection reads every one.
               sqlite3_exec(db, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr) != SQLITE_OK) {
        result = {Kind::Failed, QStringLiteral("не удаётся включить защиту файла.")};
    } else {
        {
            std::lock_guard<std::mutex> g(run.lock);
            run.db = db;
        }
        if (!run.dropped) result = checkOn(db, run);
        std::lock_guard<std::mutex> g(run.lock);
        run.db = nullptr;
    }
    sqlite3_close_v2(db);
    return result;
}

} // namespace

IntegrityCheck::IntegrityCheck(QObject* parent) : QObject(parent) {}

IntegrityCheck::~IntegrityCheck() {
    stop();
}

void IntegrityCheck::start(Database& db) {
    stop();
    auto run = std::make_shared<Run>();
    run->path = db.path();
    run_ = run;
    db.setLockWaitHook([run] { run->interrupt(); });
    thread_ = std::thread([this, run] {
        const DbError result = check(*run);
        // Under the lock: once abandon() has marked the run dropped, nothing here touches this object again.
        std::lock_guard<std::mutex> g(run->lock);
        run->done = true;
        if (run->dropped) return;
        QMetaObject::invokeMethod(
            this,
            [this, run, result] {
                if (run != run_ || run->dropped) return;
                if (!result && run->strayLines > 0) emit strayLinesFound(run->path, run->strayLines);
                emit finished(run->path, result);
            },
            Qt::QueuedConnection);
    });
}

void IntegrityCheck::stop() {
    if (run_) {
        run_->dropped = true;
        run_->interrupt();
    }
    if (thread_.joinable()) thread_.join();
    run_.reset();
}

void IntegrityCheck::abandon() {
    if (run_) {
        std::lock_guard<std::mutex> g(run_->lock);
        run_->dropped = true;
        if (run_->db) sqlite3_interrupt(run_->db);
    }
    if (thread_.joinable()) thread_.detach();
    run_.reset();
}

bool IntegrityCheck::running() const {
    return run_ && !run_->done;
}
