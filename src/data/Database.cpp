#include "data/Database.h"

#include "data/Dialect.h"
#include "data/PgConnection.h"
#include "data/PgSchema.h"
#include "data/Schema.h"
#include "data/SchemaCheck.h"
#include "data/SqlFunctions.h"
#include "data/SqlText.h"
#include "data/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cctype>
#include <iterator>
#include <sqlite3.h>

namespace {

int busyWait = 3000;

using Kind = DbError::Kind;

QString fromUtf8(const unsigned char* s, int n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(s), n);
}

// What a failed call of the engine means to the user, without the closing full stop: a write failure adds it to
// its own sentence.
DbError engineError(int code, const QString& message) {
    switch (code) {
    case SQLITE_READONLY_DBMOVED:
        return {Kind::Moved, QStringLiteral("файл базы данных перемещён или удалён")};
    // A rule of the file's own is added behind the program's back (a file that has one is never opened): its name and
    // words are whatever its author chose, so they are not shown as the reason.
    case SQLITE_CONSTRAINT_TRIGGER:
        return {Kind::Refused, QStringLiteral("запись отклонена триггером, который в файл добавила другая программа")};
    case SQLITE_CONSTRAINT_CHECK:
        return {Kind::Refused,
                QStringLiteral("значение не проходит проверку, которую в файл добавила другая программа")};
    default:
        break;
    }
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        return {Kind::ReadOnly, QStringLiteral("файл базы данных открыт только для чтения")};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, QStringLiteral("файл базы данных занят другой программой")};
    case SQLITE_FULL:
        return {Kind::Full, QStringLiteral("на диске не осталось места")};
    case SQLITE_IOERR:
        return {Kind::Failed, QStringLiteral("ошибка чтения или записи файла")};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {Kind::Corrupt, QStringLiteral("файл базы данных повреждён")};
    case SQLITE_CANTOPEN:
        return {Kind::Failed, QStringLiteral("файл не удаётся открыть")};
    case SQLITE_PERM:
        return {Kind::ReadOnly, QStringLiteral("нет прав на запись в файл")};
    case SQLITE_CONSTRAINT:
        return {Kind::Refused, QStringLiteral("запись нарушает правило файла")};
    default:
        return {Kind::Failed, QStringLiteral("ошибка базы данных: %1").arg(message)};
    }
}

QString engineMessage(sqlite3* db, int code) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
}

// The same failure as the reason a file is not opened.
DbError openError(int code, const QString& message) {
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return {Kind::Busy, QStringLiteral("файл занят другой программой.")};
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return {Kind::Corrupt, QStringLiteral("файл повреждён.")};
    default: {
        DbError e = engineError(code, message);
        e.reason += QLatin1Char('.');
        return e;
    }
    }
}

DbError notOurs(const QString& reason) {
    return {Kind::NotOurs, reason};
}

// The database header: the engine's name, then at fixed offsets (big-endian) the user version and our application id.
constexpr int headerSize = 100;

qint32 headerField(const QByteArray& header, int offset) {
    return qFromBigEndian<qint32>(header.constData() + offset);
}

bool engineFile(const QByteArray& header) {
    return header.size() >= headerSize && header.startsWith(QByteArray("SQLite format 3", 16));
}

bool ourApplication(const QByteArray& header) {
    return engineFile(header) && headerField(header, 68) == schema::applicationId;
}

DbError otherApplication() {
    return notOurs(QStringLiteral("это база данных другой программы, а не Kamora."));
}

// What the file's first bytes say, read before any connection touches it: another program's file (in whatever
// journal mode) and a file of a newer version are refused without being opened.
DbError checkHeader(const QString& path, bool* wal) {
    const QFileInfo info(path);
    if (!info.exists()) return {Kind::Missing, QStringLiteral("файл не найден.")};
    if (!info.isFile()) return {Kind::NotAFile, QStringLiteral("это не файл.")};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (f.error() == QFileDevice::PermissionsError || !info.isReadable())
            return {Kind::Unreadable, QStringLiteral("нет прав на чтение файла.")};
        return {Kind::Failed, QStringLiteral("файл не удаётся прочитать.")};
    }
    const QByteArray header = f.read(headerSize);
    if (!engineFile(header)) return notOurs(QStringLiteral("это не база данных Kamora."));
    if (!ourApplication(header)) return otherApplication();
    if (headerField(header, 60) > schema::userVersion)
        return notOurs(QStringLiteral("файл создан другой версией программы."));
    *wal = header[18] == 2 || header[19] == 2;
    // The page count the engine keeps in the header (when its change counter vouches for it) against the file's
    // size: a file cut short is damaged, found without reading a page. In WAL mode newer pages may live in the -wal.
    const qint64 pageSize = qFromBigEndian<quint16>(header.constData() + 16) == 1
                                ? 65536
                                : qFromBigEndian<quint16>(header.constData() + 16);
    const bool countValid = headerField(header, 24) == headerField(header, 92);
    if (!*wal && countValid && qint64(quint32(headerField(header, 28))) * pageSize > f.size())
        return {Kind::Corrupt, QStringLiteral("файл повреждён.")};
    return {};
}

// A file whose permissions give no one the right to write it counts as read-only, whoever runs the program.
bool markedReadOnly(const QString& path) {
    const QFileInfo info(path);
    return !info.isWritable() || !(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
}

// A connection that closes itself.
struct Connection {
    sqlite3* db = nullptr;
    ~Connection() { sqlite3_close_v2(db); }
};

class Checker {
public:
    explicit Checker(sqlite3* db) : db_(db) {}

    DbError run() {
        QString value;
        if (!scalar("PRAGMA application_id", &value)) return failure_;
        if (value.toInt() != schema::applicationId) return otherApplication();
        if (!scalar("PRAGMA user_version", &value)) return failure_;
        if (value.toInt() > schema::userVersion)
            return notOurs(QStringLiteral("файл создан другой версией программы."));
        if (value.toInt() < 1) return notOurs(QStringLiteral("в файле не указана версия базы данных Kamora."));
        return schema::checkFile(db_);
    }

private:
    // The first column of the first row; false with failure_ set when the engine fails.
    bool scalar(const char* sql, QString* out) {
        Statement st(db_, sql);
        int rc = st.code();
        if (rc == SQLITE_OK && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            *out = fromUtf8(sqlite3_column_text(st.get(), 0), sqlite3_column_bytes(st.get(), 0));
            return true;
        }
        failure_ = openError(rc, engineMessage(db_, rc));
        return false;
    }

    sqlite3* db_;
    DbError failure_;
};

// The checks of a file, on a connection that cannot write. A journal left by an interrupted write is the one thing
// that may change the file: the engine must roll it back before anyone reads it, and it does so only on a file whose
// first bytes are ours and that may be written.
DbError checkFile(const QString& path) {
    bool wal = false;
    if (DbError e = checkHeader(path, &wal)) return e;
    const QByteArray p = QFile::encodeName(path);
    // A file in WAL mode is read with its -wal indexed in memory, which takes a lock a read-only handle cannot
    // hold: the lock is left out for these checks, so no -shm file is made beside the file, and no checkpoint at
    // close carries the -wal into it.
    const char* vfs = wal && sqlite3_vfs_find("unix-none") ? "unix-none" : nullptr;
    for (const int flags : {SQLITE_OPEN_READONLY, SQLITE_OPEN_READWRITE}) {
        Connection c;
        const int rc = sqlite3_open_v2(p.constData(), &c.db, flags | SQLITE_OPEN_NOMUTEX,
                                       flags == SQLITE_OPEN_READONLY ? vfs : nullptr);
        if (rc != SQLITE_OK) return openError(rc, engineMessage(c.db, rc));
        if (!Database::harden(c.db)) return {Kind::Failed, QStringLiteral("не удаётся включить защиту файла.")};
        int on = 1;
        if (sqlite3_db_config(c.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, on, nullptr) != SQLITE_OK ||
            (vfs && sqlite3_exec(c.db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK))
            return {Kind::Failed, QStringLiteral("не удаётся прочитать файл, не изменив его.")};
        DbError e = Checker(c.db).run();
        if (!e || flags == SQLITE_OPEN_READWRITE) return e;
        if (e.kind != Kind::ReadOnly || sqlite3_extended_errcode(c.db) != SQLITE_READONLY_ROLLBACK) return e;
        if (markedReadOnly(path))
            return {Kind::ReadOnly,
                    QStringLiteral("файл открыт только для чтения, а незавершённую запись нужно откатить.")};
    }
    return {};
}

} // namespace

Database::Database() = default;
Database::~Database() {
    close();
}

void Database::setBusyTimeout(int milliseconds) {
    busyWait = milliseconds;
}

int Database::busyTimeout() {
    return busyWait;
}

void Database::setErrorFromEngine(int code) {
    error_ = engineError(code, engineMessage(db_, code));
}

bool Database::harden(sqlite3* db) {
    int on = 1, off = 0, now = -1;
    bool ok = sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, on, &now) == SQLITE_OK && now == 1;
    ok = ok && sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, off, &now) == SQLITE_OK && now == 0;
    ok = ok && sqlite3_extended_result_codes(db, 1) == SQLITE_OK;
    return ok && sqlite3_busy_timeout(db, busyWait) == SQLITE_OK;
}

DbError Database::openError(sqlite3* db, int code) {
    return ::openError(code, engineMessage(db, code));
}

bool Database::sleepForLock(qint64 waited, int count, int limit) {
    // The engine's own busy timeout sleeps so: short first, longer as the wait goes on.
    static constexpr int delays[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const qint64 left = limit - waited;
    if (left <= 0) return false;
    sqlite3_sleep(int(std::min<qint64>(left, delays[std::min<size_t>(size_t(count), std::size(delays) - 1)])));
    return true;
}

int Database::waitForLock(void* self, int count) {
    auto* d = static_cast<Database*>(self);
    if (count == 0) d->waiting_.start();
    if (d->lockWait_) d->lockWait_();
    return sleepForLock(d->waiting_.elapsed(), count) ? 1 : 0;
}

bool Database::configure() {
    if (!harden(db_) || sqlite3_busy_handler(db_, &Database::waitForLock, this) != SQLITE_OK) {
        setError(QStringLiteral("не удаётся включить защиту файла"));
        return false;
    }
    registerDialectFunctions(db_);
    // A reader leaves the journal mode to the file's writer: changing it is a write.
    return exec(QStringLiteral("PRAGMA cell_size_check = ON")) &&
           (readOnly_ || exec(QStringLiteral("PRAGMA journal_mode = DELETE"))) &&
           exec(QStringLiteral("PRAGMA synchronous = FULL")) &&
           // 8 MB of pages hold a list's table and the names it joins (the sales list of 100,000 orders reads 10 MB):
           // its refresh reads fewer pages from the system, at 6 MB more memory than the engine's 2 MB. Pages read
           // through a map would count in the program's memory as they are touched, 60 MB on that file for the
           // dashboard's few milliseconds, so reads stay copies.
           exec(QStringLiteral("PRAGMA cache_size = -8192")) && exec(QStringLiteral("PRAGMA mmap_size = 0"));
}

DbError Database::inspect(const QString& path) {
    return checkFile(path);
}

bool Database::isKamoraFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && ourApplication(f.read(headerSize));
}

bool Database::open(const QString& path, Access access) {
    close();
    path_ = path;
    readOnly_ = access == Access::ReadOnly;
    error_ = checkFile(path);
    if (!error_) {
        const QByteArray p = QFile::encodeName(path);
        // The program reads and writes the file from one thread: the engine's lock around every call is not needed.
        const int rc =
            sqlite3_open_v2(p.constData(), &db_,
                            (readOnly_ ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            error_ = openError(db_, rc);
        } else if (!configure()) {
            error_.reason += QLatin1Char('.');
        }
    }
    if (error_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

QString Database::openFailureMessage() const {
    if (!address_.database.isEmpty())
        return QStringLiteral("Не удалось открыть базу данных «%1» на сервере «%2»: %3")
            .arg(address_.database, address_.host.isEmpty() ? QStringLiteral("localhost") : address_.host,
                 error_.reason);
    return QStringLiteral("Не удалось открыть файл «%1»: %2").arg(QDir::toNativeSeparators(path_), error_.reason);
}

bool Database::create(const QString& path) {
    close();
    error_ = {};
    readOnly_ = false;
    if (QFile::exists(path)) {
        setError(QStringLiteral("файл уже существует"));
        return false;
    }
    const QByteArray p = QFile::encodeName(path);
    if (const int rc = sqlite3_open_v2(p.constData(), &db_,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        rc != SQLITE_OK) {
        setErrorFromEngine(rc);
        close();
        return false;
    }
    path_ = path;
    bool ok = configure();
    if (ok) {
        Transaction tx(*this);
        for (const QString& st : schema::createStatements())
            if (!(ok = exec(st))) break;
        ok = ok && tx.commit();
    }
    if (!ok) { // no half-made file is left behind
        close();
        QFile::remove(path);
    }
    return ok;
}

bool Database::connect(const ServerAddress& address, const QString& password) {
    return connectServer(address, false, password);
}

bool Database::createOnServer(const ServerAddress& address, const QString& password) {
    return connectServer(address, true, password);
}

bool Database::connectServer(const ServerAddress& address, bool create, const QString& password) {
    close();
    path_.clear();
    address_ = address;
    readOnly_ = false;
    error_ = {};
    server_ = pg::Connection::open(address, &error_, password);
    if (!server_) return false;
    if (create) {
        // Only a database with nothing of its own becomes ours: the program never builds beside another's tables.
        const pg::Result others = server_->exec("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                                "current_schema()::regnamespace");
        if (!others.ok() || others.bytes(0, 0) != "0") {
            error_ = others.ok() ? DbError{Kind::NotOurs, QStringLiteral("база данных на сервере не пуста.")}
                                 : server_->lastError(others);
        } else {
            // Written as they stand: the statements are the server's own SQL, not texts of the dialect.
            Transaction tx(*this);
            for (const QString& st : pgschema::createStatements()) {
                const pg::Result r = server_->exec(st.toUtf8());
                if (!r.ok()) {
                    error_ = server_->lastError(r);
                    break;
                }
            }
            if (!error_ && !tx.commit() && !error_) setError(QStringLiteral("база данных не создана"));
        }
    }
    if (!error_) error_ = pgschema::check(*server_);
    if (!error_ && !create) pgschema::addMissing(*server_);
    if (error_) {
        server_.reset();
        return false;
    }
    return true;
}

void Database::close() {
    server_.reset();
    address_ = {};
    depth_ = 0;
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::execOnServer(const QString& sql, const QVariantList& values) {
    QList<QByteArray> texts;
    QList<bool> nulls;
    for (const QVariant& v : values) {
        nulls << v.isNull();
        if (v.typeId() == QMetaType::Double)
            texts << pg::number(v.toDouble());
        else
            texts << sql::clean(v.toString()).toUtf8();
    }
    const pg::Result r = server_->exec(dialect::translate(sql, dialect::Engine::Server).sql.toUtf8(), texts, nulls);
    if (!r.ok()) {
        error_ = server_->lastError(r);
        return false;
    }
    return true;
}

int Database::countOnServer(const QString& source) {
    QString sql = dialect::translate(source, dialect::Engine::Server).sql.trimmed();
    while (sql.endsWith(QLatin1Char(';')))
        sql = sql.chopped(1).trimmed();
    if (sql.isEmpty()) {
        setError(QStringLiteral("пустой запрос"));
        return 0;
    }
    // Each bracket on a line of its own, so a comment at the end of the query cannot swallow it.
    const pg::Result r = server_->exec("SELECT count(*) FROM (\n" + sql.toUtf8() + "\n) AS counted");
    if (!r.ok() || r.rows() != 1) {
        error_ = server_->lastError(r);
        return 0;
    }
    return r.text(0, 0).toInt();
}

bool Database::exec(const QString& sql, const QVariantList& values) {
    if (server_) return execOnServer(sql, values);
    if (!db_) {
        setError(QStringLiteral("база данных не открыта"));
        return false;
    }
    Statement st(db_, sql.toUtf8());
    int rc = st.code();
    if (rc != SQLITE_OK) {
        setErrorFromEngine(rc);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            sqlite3_bind_null(st.get(), i + 1);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st.get(), i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st.get(), i + 1, v.toLongLong());
        else {
            const QByteArray s = sql::clean(v.toString()).toUtf8();
            sqlite3_bind_text(st.get(), i + 1, s.constData(), s.size(), SQLITE_TRANSIENT);
        }
    }
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        setErrorFromEngine(rc);
        return false;
    }
    return true;
}

int Database::countRows(const QString& source) {
    if (server_) return countOnServer(source);
    if (!db_) {
        setError(QStringLiteral("база данных не открыта"));
        return 0;
    }
    const QByteArray sql = dialect::translate(source).sql.toUtf8();
    Statement st(db_, sql);
    int rc = st.code();
    if (rc != SQLITE_OK || !st) {
        if (rc != SQLITE_OK)
            setErrorFromEngine(rc);
        else
            setError(QStringLiteral("пустой запрос"));
        return 0;
    }
    qint64 rows = 0;
    bool counted = false;
    // Counted by a query around the source's own: the engine then reads no columns it does not filter on, and counts
    // a whole table from its tree alone. A text that cannot stand in brackets (a pragma) has its rows stepped.
    if (sqlite3_stmt_readonly(st.get()) && sqlite3_column_count(st.get()) > 0) {
        const char* tail = st.tail();
        QByteArray first(sql.constData(), tail ? qsizetype(tail - sql.constData()) : sql.size());
        while (!first.isEmpty() && (first.back() == ';' || std::isspace(static_cast<unsigned char>(first.back()))))
            first.chop(1);
        // Each bracket on a line of its own, so a comment at the end of the query cannot swallow it.
        Statement count(db_, "SELECT count(*) FROM (\n" + first + "\n)");
        if (count.code() == SQLITE_OK && count) {
            counted = true;
            rc = sqlite3_step(count.get());
            if (rc == SQLITE_ROW) rows = sqlite3_column_int64(count.get(), 0);
            rc = rc == SQLITE_ROW ? sqlite3_step(count.get()) : rc;
        }
    }
    if (!counted)
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW)
            ++rows;
    if (rc != SQLITE_DONE) {
        setErrorFromEngine(rc);
        return 0;
    }
    return int(rows);
}

bool Database::inTransaction() const {
    return depth_ > 0;
}

bool Database::begin() {
    if (!isOpen()) return false;
    // The file's writer takes its lock at once, so two writers never both read and then find the other holding it.
    const QString first = server_ ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
    const bool ok = depth_ == 0 ? exec(first) : exec(QStringLiteral("SAVEPOINT k%1").arg(depth_));
    if (ok) ++depth_;
    return ok;
}

bool Database::lockTable(const QString& table) {
    if (!isOpen() || depth_ == 0) return false;
    // Share row exclusive: one holder at a time, and no row written by anyone else meanwhile; readers are not held.
    return !server_ || exec(QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(table));
}

bool Database::commit() {
    if (!isOpen() || depth_ == 0) return false;
    if (depth_ > 1) {
        --depth_;
        return exec(QStringLiteral("RELEASE k%1").arg(depth_));
    }
    // The server ends a transaction in which a statement failed with a rollback even when told to commit.
    if (server_ && server_->failedTransaction()) {
        if (!error_) setError(QStringLiteral("запись не выполнена: в этой же команде не удалась другая запись"));
        rollback();
        return false;
    }
    if (!exec(QStringLiteral("COMMIT"))) {
        const DbError reason = error_;
        rollback();
        error_ = reason;
        return false;
    }
    depth_ = 0;
    return true;
}

void Database::rollback() {
    if (!isOpen() || depth_ == 0) return;
    const DbError reason = error_;
    if (depth_ > 1) {
        --depth_;
        exec(QStringLiteral("ROLLBACK TO k%1").arg(depth_));
        exec(QStringLiteral("RELEASE k%1").arg(depth_));
    } else {
        depth_ = 0;
        if (server_ || !sqlite3_get_autocommit(db_)) exec(QStringLiteral("ROLLBACK"));
    }
    error_ = reason;
}

Transaction::Transaction(Database& db) : db_(db) {
    started_ = db_.begin();
}
Transaction::~Transaction() {
    if (started_ && !done_) db_.rollback();
}
bool Transaction::commit() {
    if (!started_ || done_) return false;
    done_ = true;
    return db_.commit();
}
