#include "RawFloor.h"

#include "data/Dialect.h"
#include "data/Schema.h"
#include "data/SqlFunctions.h"

#include <QFile>
#include <sqlite3.h>

namespace bench {

RawConnection::~RawConnection() {
    close();
}

void RawConnection::close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool RawConnection::open(const QString& path) {
    close();
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    registerDialectFunctions(db_);
    return true;
}

bool RawConnection::openChecked(const QString& path) {
    close();
    const QByteArray p = QFile::encodeName(path);
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        close();
        return false;
    }
    int on = 1, off = 0;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, on, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, off, nullptr);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 3000);
    registerDialectFunctions(db_);
    for (const char* pragma : {"PRAGMA cell_size_check = ON", "PRAGMA journal_mode = DELETE",
                               "PRAGMA synchronous = FULL", "PRAGMA application_id", "PRAGMA user_version"})
        if (run(pragma) < 0) return false;
    if (column("PRAGMA quick_check") != QStringList{QStringLiteral("ok")}) return false;
    for (const schema::Table& t : schema::tables())
        if (run(QStringLiteral("PRAGMA table_info(\"%1\")").arg(t.name).toUtf8()) != int(t.fields.size())) return false;
    return true;
}

int RawConnection::run(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &st, nullptr) != SQLITE_OK) return -1;
    const int columns = sqlite3_column_count(st);
    int rows = 0;
    int rc;
    // The sum of the lengths keeps the reads from being optimised away.
    volatile size_t bytes = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int i = 0; i < columns; ++i) {
            sqlite3_column_text(st, i);
            bytes = bytes + size_t(sqlite3_column_bytes(st, i));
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

QByteArray translated(const QString& dialectSql) {
    return dialect::translate(dialectSql).sql.toUtf8();
}

std::vector<QByteArray> translated(const QStringList& dialectSql) {
    std::vector<QByteArray> out;
    out.reserve(size_t(dialectSql.size()));
    for (const QString& s : dialectSql)
        out.push_back(translated(s));
    return out;
}

StatementLog::StatementLog(sqlite3* db) : db_(db) {
    if (db_) sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, trace, this);
}

StatementLog::~StatementLog() {
    if (db_) sqlite3_trace_v2(db_, 0, nullptr, nullptr);
}

int StatementLog::trace(unsigned type, void* self, void* statement, void*) {
    if (type != SQLITE_TRACE_STMT) return 0;
    // The statement's own text: the one prepared, not a trigger's comment.
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
    if (sql) static_cast<StatementLog*>(self)->texts_.emplace_back(sql);
    return 0;
}

} // namespace bench
