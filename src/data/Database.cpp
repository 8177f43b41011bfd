#include "data/Database.h"

#include "base/Conventions.h"
#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SqlFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cctype>
#include <cmath>
#include <sqlite3.h>

namespace {

QString fromUtf8(const unsigned char* s, int n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(s), n);
}

QString engineReason(int code) {
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        return QStringLiteral("файл базы данных открыт только для чтения");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("файл базы данных занят другой программой");
    case SQLITE_FULL:
        return QStringLiteral("на диске не осталось места");
    case SQLITE_IOERR:
        return QStringLiteral("ошибка чтения или записи файла");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("файл базы данных повреждён");
    case SQLITE_CANTOPEN:
        return QStringLiteral("файл не удаётся открыть");
    case SQLITE_PERM:
        return QStringLiteral("нет прав на запись в файл");
    default:
        return QStringLiteral("ошибка базы данных (код %1)").arg(code);
    }
}

bool looksLikeSqlite(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace

Database::Database() = default;
Database::~Database() {
    close();
}

void Database::setErrorFromEngine(int code) {
    error_ = engineReason(code);
}

bool Database::configure() {
    int on = 1, off = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, on, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, off, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 3000);
    registerDialectFunctions(db_);
    return exec(QStringLiteral("PRAGMA cell_size_check = ON")) &&
           exec(QStringLiteral("PRAGMA journal_mode = DELETE")) && exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

bool Database::check() {
    auto scalar = [&](const char* sql, QString* out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
        const bool ok = sqlite3_step(st) == SQLITE_ROW;
        if (ok) *out = fromUtf8(sqlite3_column_text(st, 0), sqlite3_column_bytes(st, 0));
        sqlite3_finalize(st);
        return ok;
    };
    QString value;
    if (!scalar("PRAGMA application_id", &value)) {
        openReason_ = QStringLiteral("файл повреждён или это не база данных Kamora.");
        return false;
    }
    if (value.toInt() != schema::applicationId) {
        openReason_ = QStringLiteral("это не база данных Kamora.");
        return false;
    }
    if (!scalar("PRAGMA user_version", &value) || value.toInt() > schema::userVersion || value.toInt() < 1) {
        openReason_ = QStringLiteral("файл создан другой версией программы.");
        return false;
    }
    if (!scalar("PRAGMA quick_check", &value) || value != QLatin1String("ok")) {
        openReason_ = QStringLiteral("файл повреждён.");
        return false;
    }
    for (const schema::Table& t : schema::tables()) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name).toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
            openReason_ = QStringLiteral("файл повреждён.");
            return false;
        }
        QStringList names;
        while (sqlite3_step(st) == SQLITE_ROW)
            names << fromUtf8(sqlite3_column_text(st, 1), sqlite3_column_bytes(st, 1));
        sqlite3_finalize(st);
        if (names.isEmpty()) {
            openReason_ = QStringLiteral("в базе данных нет таблицы «%1».").arg(t.name);
            return false;
        }
        bool same = names.size() == int(t.fields.size());
        for (size_t i = 0; same && i < t.fields.size(); ++i)
            same = names[int(i)] == t.fields[i].name;
        if (!same) {
            openReason_ = QStringLiteral("поля таблицы «%1» не те, что нужны программе.").arg(t.name);
            return false;
        }
    }
    return true;
}

bool Database::isKamoraFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = f.read(72);
    if (header.size() < 72 || !header.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return false;
    // The application id stands big-endian at offset 68 of the header.
    const auto byte = [&](int i) { return quint32(quint8(header[i])); };
    return (byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71)) == quint32(schema::applicationId);
}

bool Database::open(const QString& path) {
    close();
    error_.clear();
    openReason_.clear();
    path_ = path;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        openReason_ = QStringLiteral("файл не найден.");
    } else if (!looksLikeSqlite(path)) {
        openReason_ = QStringLiteral("это не база данных Kamora.");
    } else {
        const QByteArray p = QFile::encodeName(path);
        int rc = sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) {
            openReason_ = engineReason(rc) + QLatin1Char('.');
        } else if (!configure() || !check()) {
            if (openReason_.isEmpty()) openReason_ = QStringLiteral("файл повреждён.");
        }
    }
    if (!openReason_.isEmpty()) {
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
        error_ = openReason_;
        return false;
    }
    return true;
}

QString Database::openFailureMessage() const {
    return QStringLiteral("Не удалось открыть файл «%1»: %2").arg(QDir::toNativeSeparators(path_), openReason_);
}

bool Database::create(const QString& path) {
    close();
    error_.clear();
    if (QFile::exists(path)) {
        error_ = QStringLiteral("файл уже существует");
        return false;
    }
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        setErrorFromEngine(sqlite3_errcode(db_));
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

void Database::close() {
    if (!db_) return;
    sqlite3_close_v2(db_);
    db_ = nullptr;
    depth_ = 0;
}

bool Database::exec(const QString& sql, const QVariantList& values) {
    if (!db_) {
        error_ = QStringLiteral("база данных не открыта");
        return false;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db_, text.constData(), text.size(), &st, nullptr);
    if (rc != SQLITE_OK) {
        setErrorFromEngine(rc);
        return false;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Double)
            sqlite3_bind_double(st, i + 1, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else {
            const QByteArray s = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, s.constData(), s.size(), SQLITE_TRANSIENT);
        }
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        setErrorFromEngine(rc);
        return false;
    }
    return true;
}

int Database::countRows(const QString& source) {
    if (!db_) {
        error_ = QStringLiteral("база данных не открыта");
        return 0;
    }
    const QByteArray sql = dialect::translate(source).sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, &tail);
    if (rc != SQLITE_OK || !st) {
        if (rc != SQLITE_OK)
            setErrorFromEngine(rc);
        else
            setError(QStringLiteral("пустой запрос"));
        sqlite3_finalize(st);
        return 0;
    }
    qint64 rows = 0;
    // Counted by a query around the source's own: the engine then reads no columns it does not filter on, and counts
    // a whole table from its tree alone. A text that cannot stand in brackets (a pragma) has its rows stepped.
    sqlite3_stmt* count = nullptr;
    if (sqlite3_stmt_readonly(st) && sqlite3_column_count(st) > 0) {
        QByteArray first(sql.constData(), tail ? qsizetype(tail - sql.constData()) : sql.size());
        while (!first.isEmpty() && (first.back() == ';' || std::isspace(static_cast<unsigned char>(first.back()))))
            first.chop(1);
        // Each bracket on a line of its own, so a comment at the end of the query cannot swallow it.
        const QByteArray wrapped = "SELECT count(*) FROM (\n" + first + "\n)";
        if (sqlite3_prepare_v2(db_, wrapped.constData(), int(wrapped.size()), &count, nullptr) != SQLITE_OK) {
            sqlite3_finalize(count);
            count = nullptr;
        }
    }
    if (count) {
        sqlite3_finalize(st);
        st = count;
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) rows = sqlite3_column_int64(st, 0);
        rc = rc == SQLITE_ROW ? sqlite3_step(st) : rc;
    } else {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            ++rows;
    }
    sqlite3_finalize(st);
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
    if (!db_) return false;
    const bool ok =
        depth_ == 0 ? exec(QStringLiteral("BEGIN IMMEDIATE")) : exec(QStringLiteral("SAVEPOINT k%1").arg(depth_));
    if (ok) ++depth_;
    return ok;
}

bool Database::commit() {
    if (!db_ || depth_ == 0) return false;
    if (depth_ > 1) {
        --depth_;
        return exec(QStringLiteral("RELEASE k%1").arg(depth_));
    }
    if (!exec(QStringLiteral("COMMIT"))) {
        const QString reason = error_;
        rollback();
        error_ = reason;
        return false;
    }
    depth_ = 0;
    return true;
}

void Database::rollback() {
    if (!db_ || depth_ == 0) return;
    const QString reason = error_;
    if (depth_ > 1) {
        --depth_;
        exec(QStringLiteral("ROLLBACK TO k%1").arg(depth_));
        exec(QStringLiteral("RELEASE k%1").arg(depth_));
    } else {
        depth_ = 0;
        if (!sqlite3_get_autocommit(db_)) exec(QStringLiteral("ROLLBACK"));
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
