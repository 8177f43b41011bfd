#include "data/ServerCopy.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/FileReplace.h"
#include "data/PgConnection.h"
#include "data/PgSchema.h"
#include "data/Schema.h"
#include "data/Statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace servercopy {
namespace {

using Kind = DbError::Kind;

// Rows sent to the server in one statement: few round trips, and far below the server's limit of values a statement
// binds, even for the widest table.
constexpr int batchRows = 1000;

QByteArray quoted(const QString& name) {
    return '"' + name.toUtf8() + '"';
}

QByteArray columns(const schema::Table& t) {
    QByteArrayList out;
    for (const schema::Field& f : t.fields)
        out << quoted(f.name);
    return out.join(", ");
}

// The order the rows were added in: the key, or for the tables without one the row's place, which the file keeps in
// its row ids and the server in a column of its own.
QByteArray keyOrder(const schema::Table& t, bool server) {
    if (t.hasKey()) return quoted(t.fields.front().name);
    return server ? QByteArray(pgschema::rowColumn) : QByteArray("rowid");
}

DbError failed(const QString& reason) {
    return {Kind::Failed, reason};
}

DbError withStop(DbError e) {
    if (!e.reason.endsWith(QLatin1Char('.'))) e.reason += QLatin1Char('.');
    return e;
}

// Counts the progress on and asks the caller whether to go on.
class Meter {
public:
    Meter(const Progress& progress, qint64 total) : progress_(progress), total_(total) {}
    bool step(qint64 rows) {
        done_ += rows;
        return !progress_ || progress_(done_, total_);
    }

private:
    const Progress& progress_;
    qint64 total_;
    qint64 done_ = 0;
};

// A read of the file that sees one state of it from the first table to the last, when no transaction of the
// program's holds it already.
class FileSnapshot {
public:
    explicit FileSnapshot(sqlite3* db) : db_(db) {
        if (sqlite3_get_autocommit(db_)) own_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~FileSnapshot() {
        if (own_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    FileSnapshot(const FileSnapshot&) = delete;
    FileSnapshot& operator=(const FileSnapshot&) = delete;

private:
    sqlite3* db_;
    bool own_ = false;
};

DbError fileError(Database& file, int code) {
    file.setErrorFromEngine(code);
    return withStop(file.lastError());
}

qint64 fileScalar(Database& file, const QByteArray& sql, const QString& bound, DbError* error) {
    Statement st(file.handle(), sql);
    if (st.code() != SQLITE_OK || !st) {
        *error = fileError(file, st.code());
        return 0;
    }
    if (!bound.isNull()) {
        const QByteArray b = bound.toUtf8();
        sqlite3_bind_text(st.get(), 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) *error = fileError(file, rc);
    return rc == SQLITE_ROW ? sqlite3_column_int64(st.get(), 0) : 0;
}

// One value of the file as the server's text of the field's kind, false when it is none: the file's engine keeps a
// value of another kind than its field's as it came, the server's refuses it, and the copy does not change it.
bool serverText(sqlite3_stmt* st, int i, schema::Kind kind, QByteArray* out) {
    const int type = sqlite3_column_type(st, i);
    const QByteArray text(reinterpret_cast<const char*>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i));
    switch (kind) {
    case schema::Kind::Key:
    case schema::Kind::Integer:
        *out = QByteArray::number(sqlite3_column_int64(st, i));
        return type == SQLITE_INTEGER;
    case schema::Kind::Number:
        *out = pg::number(sqlite3_column_double(st, i));
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    case schema::Kind::Date: {
        const QDate d = conv::storedDate(text.constData(), text.size());
        *out = d.toString(Qt::ISODate).toLatin1();
        return type == SQLITE_TEXT && d.isValid();
    }
    case schema::Kind::Text:
    case schema::Kind::Flag:
        break;
    }
    *out = text;
    return true;
}

DbError notMovable(const schema::Table& t, const schema::Field& f, sqlite3_stmt* st, int i) {
    const QString what = f.kind == schema::Kind::Number ? QStringLiteral("число")
                         : f.kind == schema::Kind::Date ? QStringLiteral("дата")
                                                        : QStringLiteral("целое число");
    return failed(QStringLiteral("в таблице «%1» в поле «%2» записано «%3», а не %4: на сервер такое значение не "
                                 "переносится.")
                      .arg(t.name, f.name,
                           QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                             sqlite3_column_bytes(st, i)),
                           what));
}

QByteArray placeholders(int rows, int fields) {
    QByteArrayList tuples;
    for (int r = 0; r < rows; ++r) {
        QByteArrayList one;
        for (int f = 1; f <= fields; ++f)
            one << '$' + QByteArray::number(r * fields + f);
        tuples << '(' + one.join(',') + ')';
    }
    return tuples.join(',');
}

DbError serverError(pg::Connection& c, const pg::Result& r) {
    return withStop(c.lastError(r));
}

} // namespace

QString cancelled() {
    return QStringLiteral("копирование отменено.");
}

DbError toServer(Database& file, Database& server, const Progress& progress) {
    if (!file.handle()) return failed(QStringLiteral("файл базы данных не открыт."));
    if (!server.server()) return failed(QStringLiteral("база данных на сервере не открыта."));
    pg::Connection& c = *server.server();
    const auto& tables = schema::tables();

    FileSnapshot snapshot(file.handle());
    qint64 total = 0;
    DbError error;
    for (const schema::Table& t : tables) {
        total += fileScalar(file, "SELECT count(*) FROM " + quoted(t.name), {}, &error);
        if (error) return error;
    }

    Transaction tx(server);
    if (!tx.ok()) return withStop(server.lastError());
    // No other computer adds a row while the business moves in; reading stays open to them.
    QByteArrayList all;
    for (const schema::Table& t : tables)
        all << quoted(t.name);
    if (const pg::Result r = c.exec("LOCK TABLE " + all.join(", ") + " IN EXCLUSIVE MODE"); !r.ok())
        return serverError(c, r);
    for (const schema::Table& t : tables) {
        const pg::Result r = c.exec("SELECT EXISTS (SELECT 1 FROM " + quoted(t.name) + ")");
        if (!r.ok() || r.rows() != 1) return serverError(c, r);
        if (r.bytes(0, 0) == "t")
            return failed(
                QStringLiteral("база данных на сервере не пуста: в таблице «%1» уже есть записи.").arg(t.name));
    }

    Meter meter(progress, total);
    for (const schema::Table& t : tables) {
        const int n = int(t.fields.size());
        Statement st(file.handle(),
                     "SELECT " + columns(t) + " FROM " + quoted(t.name) + " ORDER BY " + keyOrder(t, false));
        if (st.code() != SQLITE_OK || !st) return fileError(file, st.code());
        const QByteArray insert = "INSERT INTO " + quoted(t.name) + " (" + columns(t) + ") VALUES ";
        qint64 highest = 0;
        int rc = SQLITE_ROW;
        while (rc == SQLITE_ROW) {
            QList<QByteArray> values;
            QList<bool> nulls;
            int rows = 0;
            while (rows < batchRows && (rc = sqlite3_step(st.get())) == SQLITE_ROW) {
                for (int i = 0; i < n; ++i) {
                    const bool null = sqlite3_column_type(st.get(), i) == SQLITE_NULL;
                    nulls << null;
                    values << QByteArray();
                    if (!null && !serverText(st.get(), i, t.fields[size_t(i)].kind, &values.back()))
                        return notMovable(t, t.fields[size_t(i)], st.get(), i);
                }
                if (t.hasKey()) highest = std::max(highest, sqlite3_column_int64(st.get(), 0));
                ++rows;
            }
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) return fileError(file, rc);
            if (rows == 0) break;
            if (const pg::Result r = c.exec(insert + placeholders(rows, n), values, nulls); !r.ok())
                return serverError(c, r);
            if (!meter.step(rows)) return failed(cancelled());
        }
        if (!t.hasKey()) continue;
        // The file never gives a key twice, even one whose row is deleted; nor does the server from here on.
        const qint64 given = fileScalar(file, "SELECT seq FROM sqlite_sequence WHERE name = ?", t.name, &error);
        if (error) return error;
        highest = std::max(highest, given);
        const pg::Result r = c.exec("SELECT setval(pg_get_serial_sequence($1, $2), $3, $4)",
                                    {quoted(t.name), t.fields.front().name.toUtf8(),
                                     QByteArray::number(std::max<qint64>(highest, 1)), highest > 0 ? "t" : "f"});
        if (!r.ok()) return serverError(c, r);
    }
    if (!tx.commit()) return withStop(server.lastError());
    // The planner's figures for the tables just filled: until the server's own background work gets to them, the
    // first lists would be planned as for empty tables. The business is moved whether or not this runs.
    c.exec("ANALYZE");
    return {};
}

namespace {

// Binds the server's text of a value as the file stores the field's kind.
void bindFileValue(sqlite3_stmt* st, int i, const pg::Result& r, int row, schema::Kind kind) {
    if (r.isNull(row, i - 1)) {
        sqlite3_bind_null(st, i);
        return;
    }
    const std::string_view v = r.bytes(row, i - 1);
    const QByteArray text(v.data(), qsizetype(v.size()));
    switch (kind) {
    case schema::Kind::Key:
    case schema::Kind::Integer:
        sqlite3_bind_int64(st, i, text.toLongLong());
        return;
    case schema::Kind::Number:
        // strtod reads the server's Infinity and NaN as well as its shortest exact digits.
        sqlite3_bind_double(st, i, std::strtod(text.constData(), nullptr));
        return;
    case schema::Kind::Date:
    case schema::Kind::Text:
    case schema::Kind::Flag:
        break;
    }
    sqlite3_bind_text(st, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The rename is on the disk only once the folder is.
void syncFolder(const QString& path) {
    const int dir = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir < 0) return;
    ::fsync(dir); // some file systems cannot, and the rename stands all the same
    ::close(dir);
}

DbError copyRows(Database& server, Database& out, const Progress& progress) {
    pg::Connection& c = *server.server();
    const auto& tables = schema::tables();
    Transaction read(server);
    if (!read.ok()) return withStop(server.lastError());
    // One state of the database from the first table to the last, while other computers go on writing.
    if (const pg::Result r = c.exec("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"); !r.ok())
        return serverError(c, r);
    qint64 total = 0;
    for (const schema::Table& t : tables) {
        const pg::Result r = c.exec("SELECT count(*) FROM " + quoted(t.name));
        if (!r.ok() || r.rows() != 1) return serverError(c, r);
        total += r.text(0, 0).toLongLong();
    }

    Transaction write(out);
    if (!write.ok()) return withStop(out.lastError());
    Meter meter(progress, total);
    for (const schema::Table& t : tables) {
        const int n = int(t.fields.size());
        QByteArrayList marks(n, "?");
        Statement insert(out.handle(),
                         "INSERT INTO " + quoted(t.name) + " (" + columns(t) + ") VALUES (" + marks.join(',') + ')');
        if (insert.code() != SQLITE_OK || !insert) return fileError(out, insert.code());
        const QByteArray cursor = c.cursorName();
        if (const pg::Result r = c.exec("DECLARE " + cursor + " NO SCROLL CURSOR FOR SELECT " + columns(t) + " FROM " +
                                        quoted(t.name) + " ORDER BY " + keyOrder(t, true));
            !r.ok())
            return serverError(c, r);
        for (;;) {
            const pg::Result r = c.exec("FETCH FORWARD " + QByteArray::number(batchRows) + " FROM " + cursor);
            if (!r.ok()) return serverError(c, r);
            if (r.rows() == 0) break;
            for (int row = 0; row < r.rows(); ++row) {
                sqlite3_reset(insert.get());
                for (int i = 0; i < n; ++i)
                    bindFileValue(insert.get(), i + 1, r, row, t.fields[size_t(i)].kind);
                if (const int rc = sqlite3_step(insert.get()); rc != SQLITE_DONE) return fileError(out, rc);
            }
            if (!meter.step(r.rows())) return failed(cancelled());
        }
        if (const pg::Result r = c.exec("CLOSE " + cursor); !r.ok()) return serverError(c, r);
        if (!t.hasKey()) continue;
        // The keys the server has given, rows since deleted among them, are not given again by the file.
        const pg::Result given =
            c.exec("SELECT coalesce(s.last_value, 0) FROM pg_sequences s WHERE format('%I.%I', s.schemaname, "
                   "s.sequencename)::regclass = pg_get_serial_sequence($1, $2)::regclass",
                   {quoted(t.name), t.fields.front().name.toUtf8()});
        if (!given.ok()) return serverError(c, given);
        if (given.rows() == 1)
            if (!out.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
                          {given.text(0, 0).toLongLong(), t.name}) ||
                (sqlite3_changes(out.handle()) == 0 &&
                 !out.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                           {t.name, given.text(0, 0).toLongLong()})))
                return withStop(out.lastError());
    }
    if (!write.commit()) return withStop(out.lastError());
    return {};
}

} // namespace

DbError toFile(Database& server, const QString& path, const Progress& progress) {
    if (!server.server()) return failed(QStringLiteral("база данных на сервере не открыта."));
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        return failed(QStringLiteral("файл «%1» уже существует.").arg(QDir::toNativeSeparators(path)));
    const QString staging = FileReplace::stagingPath(path);
    QFile::remove(staging); // what a copy cut short by a crash left
    DbError error;
    {
        Database out;
        if (!out.create(staging)) return withStop(out.lastError());
        error = copyRows(server, out, progress);
    }
    // A rename that never replaces: a file that appeared at path meanwhile is kept, and the copy is not.
    if (!error && !QFile::rename(staging, path))
        error = failed(QStringLiteral("не удалось дать копии имя «%1».").arg(QDir::toNativeSeparators(path)));
    if (error) {
        QFile::remove(staging);
        return error;
    }
    syncFolder(path);
    return {};
}

} // namespace servercopy
