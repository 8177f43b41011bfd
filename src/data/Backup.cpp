#include "data/Backup.h"

#include "base/Clock.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = DbError::Kind;

const QString suffix = QStringLiteral(".hbd");
const QString partSuffix = QStringLiteral(".part");

QString stem(const QString& databasePath) {
    return QFileInfo(databasePath).completeBaseName();
}

// Why the system refused to write in the copies' folder, from its error number.
DbError folderError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return {Kind::Full, QStringLiteral("на диске не осталось места.")};
    case EACCES:
    case EPERM:
        return {Kind::ReadOnly, QStringLiteral("нет прав на запись в папку.")};
    case EROFS:
        return {Kind::ReadOnly, QStringLiteral("диск защищён от записи.")};
    case ENOENT:
    case ENOTDIR:
        return {Kind::Missing, QStringLiteral("папку не удаётся создать.")};
    default:
        return {Kind::Failed, QStringLiteral("ошибка записи на диск.")};
    }
}

// Makes the folder and its parents; errno-based reason on failure.
DbError makeFolder(const QString& dir) {
    if (QFileInfo(dir).isDir()) return {};
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir)
        if (DbError e = makeFolder(parent)) return e;
    if (::mkdir(QFile::encodeName(dir).constData(), 0755) != 0 && errno != EEXIST) return folderError(errno);
    return {};
}

// The reason of a failed call on the copy's connections: a failure to write the copy is the folder's, one to read the
// source the file's.
DbError engineFailure(sqlite3* db, int code, bool writing) {
    const int system = db ? sqlite3_system_errno(db) : 0;
    if (writing && (code & 0xFF) != SQLITE_BUSY && system != 0) return folderError(system);
    if (writing && (code & 0xFF) == SQLITE_FULL) return folderError(ENOSPC);
    if (writing && (code & 0xFF) == SQLITE_CANTOPEN) return folderError(EACCES);
    return Database::openError(db, code);
}

struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

// The engine's quick check says "ok" and nothing else.
bool quickCheck(sqlite3* db) {
    Statement st(db, "PRAGMA quick_check");
    QStringList lines;
    int rc = st.code();
    while (st.code() == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW)
        lines << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
    return rc == SQLITE_DONE && lines == QStringList{QStringLiteral("ok")};
}

// Forces a file and then the rename in its folder to the disk.
bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

void syncFolderOf(const QString& path) {
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd); // some file systems cannot; the rename stands all the same
    ::close(fd);
}

DbError cutOff() {
    return {Kind::Failed, QStringLiteral("копирование прервано.")};
}

// Whether the copy, its pages all read, is still wanted.
bool wantedStill(const backup::CopySteps& steps) {
    return !steps.progress || steps.progress(1, 1);
}

DbError copyOnce(const QString& source, const QString& part, const backup::CopySteps& steps) {
    Connection from, to;
    int rc = sqlite3_open_v2(QFile::encodeName(source).constData(), &from.db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return engineFailure(from.db, rc, false);
    if (!Database::harden(from.db)) return {Kind::Failed, QStringLiteral("не удаётся включить защиту файла.")};
    // Made here first, so that a folder that refuses it says why: the engine, refused, tries again in other ways and
    // reports the last of them.
    const int fd = ::open(QFile::encodeName(part).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return folderError(errno);
    ::close(fd);
    rc = sqlite3_open_v2(QFile::encodeName(part).constData(), &to.db,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return engineFailure(to.db, rc, true);
    sqlite3_extended_result_codes(to.db, 1);
    // A copy that fails is deleted whole, so it needs no journal; it is forced to the disk once, at the end.
    rc = sqlite3_exec(to.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return engineFailure(to.db, rc, true);
    sqlite3_backup* b = sqlite3_backup_init(to.db, "main", from.db, "main");
    if (!b) return engineFailure(to.db, sqlite3_errcode(to.db), true);
    QElapsedTimer waiting;
    int waits = 0;
    // Another connection's write between two steps makes the engine start the copy over, so the copy is always the
    // file as one write or the next left it, never half of each.
    for (;;) {
        rc = sqlite3_backup_step(b, steps.pages);
        if (rc == SQLITE_OK || rc == SQLITE_DONE) {
            waits = 0;
            const qint64 total = sqlite3_backup_pagecount(b);
            if (steps.progress && !steps.progress(total - sqlite3_backup_remaining(b), total)) {
                sqlite3_backup_finish(b);
                return cutOff();
            }
            if (rc == SQLITE_DONE) break;
            continue;
        }
        if ((rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_LOCKED) {
            if (waits == 0) waiting.start();
            if (Database::sleepForLock(waiting.elapsed(), waits++)) continue;
        }
        break;
    }
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        // A failure to read names the source's reason, a failure to write the folder's.
        const int toCode = sqlite3_extended_errcode(to.db);
        if (toCode != SQLITE_OK && (rc & 0xFF) != SQLITE_BUSY && (rc & 0xFF) != SQLITE_LOCKED)
            return engineFailure(to.db, toCode, true);
        return engineFailure(from.db, rc, false);
    }
    // The check reads the whole copy again, a second or more for a large file: a copy given up (the program ends)
    // stops in it too.
    struct Check {
        const backup::CopySteps* steps;
        bool cut = false;
    } check{&steps};
    if (steps.progress)
        sqlite3_progress_handler(
            to.db, 20000,
            [](void* c) {
                auto* check = static_cast<Check*>(c);
                check->cut = check->cut || !wantedStill(*check->steps);
                return int(check->cut);
            },
            &check);
    const bool sound = quickCheck(to.db);
    if (check.cut) return cutOff();
    if (!sound) return {Kind::Corrupt, QStringLiteral("копия не прошла проверку: файл базы данных повреждён.")};
    return {};
}

} // namespace

backup::KeepRule backup::keepRule() {
    using Settings::Key;
    return {std::max(0, Settings::getInt(Key::BackupDays)), std::max(0, Settings::getInt(Key::BackupWeeks)),
            std::max(0, Settings::getInt(Key::BackupMonths))};
}

std::vector<bool> backup::kept(const std::vector<QDateTime>& made, const QDate& today, const KeepRule& rule) {
    std::vector<bool> keep(made.size(), false);
    if (made.empty()) return keep;
    // The newest copy of each period, by period: a week by its Monday, a month by its first day.
    std::map<QDate, size_t> weeks, months;
    const auto newest = [&](std::map<QDate, size_t>& in, const QDate& period, size_t i) {
        auto [at, added] = in.emplace(period, i);
        if (!added && made[at->second] < made[i]) at->second = i;
    };
    const QDate weeksFrom = today.addDays(-7 * qint64(rule.weeks) + 1);
    const QDate monthsFrom = QDate(today.year(), today.month(), 1).addMonths(-rule.months + 1);
    size_t last = 0;
    for (size_t i = 0; i < made.size(); ++i) {
        const QDate d = made[i].date();
        if (made[last] < made[i]) last = i;
        // A copy dated after today (the computer's clock was put back) is as new as a copy of today.
        if (d.daysTo(today) < rule.days) keep[i] = true;
        if (rule.weeks > 0 && d >= weeksFrom) newest(weeks, d.addDays(1 - d.dayOfWeek()), i);
        if (rule.months > 0 && d >= monthsFrom) newest(months, QDate(d.year(), d.month(), 1), i);
    }
    for (const auto* periods : {&weeks, &months})
        for (const auto& [period, i] : *periods)
            keep[i] = true;
    keep[last] = true;
    return keep;
}

QString backup::copyName(const QString& databasePath, const QDateTime& at) {
    return stem(databasePath) + at.toString(QStringLiteral("-yyyy-MM-dd-HHmmss")) + suffix;
}

QDateTime backup::copyTime(const QString& databasePath, const QString& fileName) {
    static const QRegularExpression tail(QStringLiteral("^-(\\d{4}-\\d{2}-\\d{2}-\\d{6})\\.hbd$"));
    const QString base = stem(databasePath);
    if (!fileName.startsWith(base)) return {};
    const QRegularExpressionMatch m = tail.match(fileName.mid(base.size()));
    if (!m.hasMatch()) return {};
    return QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-dd-HHmmss"));
}

namespace {
// The file a copies' folder belongs to, as its note says; "" for a folder without one.
const QString noteName = QStringLiteral(".source");

QString notedSource(const QString& folder) {
    QFile note(QDir(folder).filePath(noteName));
    return note.open(QIODevice::ReadOnly) ? QString::fromUtf8(note.readAll()).trimmed() : QString();
}
} // namespace

// Two files of one name in different folders keep their copies apart, so that neither's keeping rule deletes the
// other's copies nor its restore list offers them: a folder notes the file it holds copies of, and another file of the
// same name takes "<name>-2", "<name>-3", and so on. A folder without a note is free.
QString backup::folderOf(const QString& databasePath) {
    const QString chosen = Settings::get(Settings::Key::BackupFolder).trimmed();
    const QString root = chosen.isEmpty() ? QDir(Paths::workDir()).filePath(QStringLiteral("backups")) : chosen;
    const QString source = QFileInfo(databasePath).absoluteFilePath();
    const QString name = stem(databasePath);
    for (int n = 1;; ++n) {
        const QString folder =
            QDir::cleanPath(QDir(root).filePath(n == 1 ? name : name + QLatin1Char('-') + QString::number(n)));
        const QString noted = notedSource(folder);
        if (noted.isEmpty() || noted == source) return folder;
    }
}

QString backup::newCopyPath(const QString& databasePath, const QDateTime& at) {
    const QString folder = folderOf(databasePath);
    // The folder is claimed for the file before its first copy goes in; a folder that cannot be made is reported by
    // the copy.
    if (notedSource(folder).isEmpty() && !makeFolder(folder)) {
        QFile note(QDir(folder).filePath(noteName));
        if (note.open(QIODevice::WriteOnly)) note.write(QFileInfo(databasePath).absoluteFilePath().toUtf8());
    }
    const QDir dir(folder);
    // A name given out once is not given again, nor one whose copy is under way: two copies begun within one second
    // (a file opened again, or left, before its first copy stood) would share a temporary file, the second's start
    // would delete the first's under it, and the first would put the second's half-written file under its name.
    static std::mutex lock;
    static std::set<QString> givenOut;
    const std::lock_guard<std::mutex> g(lock);
    QDateTime when = at;
    const auto taken = [&](const QString& path) {
        return givenOut.count(path) > 0 || QFileInfo::exists(path) || QFileInfo::exists(path + partSuffix);
    };
    while (taken(dir.filePath(copyName(databasePath, when))))
        when = when.addSecs(1);
    const QString path = dir.filePath(copyName(databasePath, when));
    givenOut.insert(path);
    return path;
}

std::vector<backup::Copy> backup::copiesOf(const QString& databasePath) {
    return copiesIn(folderOf(databasePath), databasePath);
}

std::vector<backup::Copy> backup::copiesIn(const QString& folder, const QString& databasePath) {
    std::vector<Copy> copies;
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({stem(databasePath) + QStringLiteral("-*") + suffix}, QDir::Files)) {
        const QDateTime made = copyTime(databasePath, f.fileName());
        if (made.isValid()) copies.push_back({f.absoluteFilePath(), made, f.size()});
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.made > b.made; });
    return copies;
}

bool backup::madeOn(const QString& databasePath, const QDate& day) {
    const std::vector<Copy> copies = copiesOf(databasePath);
    return std::any_of(copies.begin(), copies.end(), [&](const Copy& c) { return c.made.date() == day; });
}

backup::Contents backup::examine(const QString& copyPath, Depth depth) {
    Contents c;
    Database db;
    if (!db.open(copyPath, Database::Access::ReadOnly)) {
        c.check = db.lastError();
        return c;
    }
    int orders = 0;
    for (const schema::OrderLines& link : schema::orderLines()) {
        orders += db.countRows(link.orders);
        if (db.lastError()) {
            c.check = db.lastError();
            return c;
        }
    }
    c.orders = orders;
    if (depth == Depth::Full && !quickCheck(db.handle())) c.check = {Kind::Corrupt, QStringLiteral("файл повреждён.")};
    return c;
}

QString backup::newestSound(const QString& databasePath) {
    for (const Copy& c : copiesOf(databasePath))
        if (!examine(c.path, Depth::Full).check) return c.path;
    return {};
}

void backup::thinOut(const QString& databasePath) {
    thinOut(folderOf(databasePath), databasePath, Clock::today(), keepRule());
}

void backup::thinOut(const QString& folder, const QString& databasePath, const QDate& today, const KeepRule& rule) {
    const std::vector<Copy> copies = copiesIn(folder, databasePath);
    std::vector<QDateTime> made;
    for (const Copy& c : copies)
        made.push_back(c.made);
    const std::vector<bool> keep = kept(made, today, rule);
    for (size_t i = 0; i < copies.size(); ++i)
        if (!keep[i]) QFile::remove(copies[i].path);
    // A temporary file is a copy under way for a day at most: one older than that was cut off by a crash.
    const QDir dir(folder);
    for (const QFileInfo& f : dir.entryInfoList({stem(databasePath) + QStringLiteral("-*") + partSuffix}, QDir::Files))
        if (f.lastModified().secsTo(QDateTime::currentDateTime()) >= 24 * 3600) QFile::remove(f.absoluteFilePath());
}

qint64 backup::changeCounter(const QString& databasePath) {
    QFile f(databasePath);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray header = f.read(28);
    if (header.size() < 28) return -1;
    return qFromBigEndian<quint32>(header.constData() + 24);
}

DbError backup::copyDatabase(const QString& source, const QString& target, const CopySteps& steps) {
    const QString part = target + partSuffix;
    if (DbError e = makeFolder(QFileInfo(target).absolutePath())) return e;
    QFile::remove(part);
    DbError result = copyOnce(source, part, steps);
    // Forcing a large copy to the disk takes a while too.
    if (!result && !wantedStill(steps)) result = cutOff();
    if (!result && !syncFile(part)) result = folderError(errno);
    if (!result && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) != 0)
        result = folderError(errno);
    if (result) {
        QFile::remove(part);
        return result;
    }
    syncFolderOf(target);
    return {};
}

// What the window's thread and the copy's thread share.
struct BackupJob::Run {
    QString source, target;
    bool thin = false;
    // The keeping rule's inputs, read on the starting thread: the settings and the clock belong to it.
    QDate today;
    backup::KeepRule rule;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<int> percent{-1};
};

BackupJob::BackupJob(QObject* parent) : QObject(parent) {}

BackupJob::~BackupJob() {
    wait();
}

void BackupJob::start(const QString& source, const QString& target, bool thin) {
    wait();
    auto run = std::make_shared<Run>();
    run->source = source;
    run->target = target;
    run->thin = thin;
    if (thin) {
        run->today = Clock::today();
        run->rule = backup::keepRule();
    }
    run_ = run;
    thread_ = std::thread([this, run] {
        backup::CopySteps steps;
        steps.progress = [this, run](qint64 done, qint64 total) {
            // The last tenth is the copy's check, which reads it all again.
            const int percent = total > 0 ? int(done * 90 / total) : 90;
            // Told on each whole percent only: the window's thread hears of the copy a hundred times at most.
            if (run->percent.exchange(percent) != percent)
                QMetaObject::invokeMethod(
                    this, [this, percent] { emit progress(percent); }, Qt::QueuedConnection);
            return !run->cancelled.load();
        };
        const DbError result = backup::copyDatabase(run->source, run->target, steps);
        if (!result)
            QMetaObject::invokeMethod(
                this, [this] { emit progress(100); }, Qt::QueuedConnection);
        if (!result && run->thin)
            backup::thinOut(QFileInfo(run->target).absolutePath(), run->source, run->today, run->rule);
        run->done = true;
        QMetaObject::invokeMethod(
            this, [this, run, result] { emit finished(run->target, result); }, Qt::QueuedConnection);
    });
}

void BackupJob::cancel() {
    if (run_) run_->cancelled = true;
}

void BackupJob::wait() {
    if (thread_.joinable()) thread_.join();
}

bool BackupJob::running() const {
    return run_ && !run_->done;
}
