/*
 * Wraps the PostgreSQL client library for the rest of the data layer. Result owns one PGresult and
 * frees it with PQclear when destroyed or overwritten. Connection::open builds the session from
 * fixed options and refuses a server below version 12 or without standard_conforming_strings. exec
 * hands each statement to the process-wide observer, then sends every value as text in its own
 * parameter; lastError turns the server's SQLSTATE into a DbError through fromState. origin maps a
 * result column back to a schema table, loading the current schema's table oids on first use.
 */
#include "data/PgConnection.h"

#include "data/Schema.h"

#include <charconv>
#include <libpq-fe.h>
#include <vector>

namespace pg {
namespace {

using Kind = DbError::Kind;

// Empty when there is no result or the server gave no primary message.
QString primary(const PGresult* r) {
    const char* m = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return m ? QString::fromUtf8(m) : QString();
}

// The server's state code of a failure, five characters; its class is the first two.
DbError fromState(const QByteArray& state, const QString& message) {
    // Exact states are tried before classes, so "23505" falls through to the class "23" test and
    // becomes Refused; a state nothing matches becomes Failed carrying the server's message.
    const QByteArray cls = state.left(2);
    if (cls == "08" || state == "57P01" || state == "57P02" || state == "57P03")
        return {Kind::Failed, QStringLiteral("нет связи с сервером базы данных")};
    if (state == "40001" || state == "40P01" || state == "55P03" || state == "55006")
        return {Kind::Busy, QStringLiteral("база данных занята другой программой")};
    if (state == "25006") return {Kind::ReadOnly, QStringLiteral("база данных открыта только для чтения")};
    if (state == "42501") return {Kind::ReadOnly, QStringLiteral("нет прав на запись в базу данных")};
    if (state == "53100") return {Kind::Full, QStringLiteral("на сервере не осталось места")};
    if (cls == "23") return {Kind::Refused, QStringLiteral("запись нарушает правило базы данных")};
    if (cls == "28") return {Kind::Failed, QStringLiteral("сервер не принял имя пользователя или пароль")};
    if (state == "3D000") return {Kind::Missing, QStringLiteral("на сервере нет такой базы данных")};
    return {Kind::Failed, QStringLiteral("ошибка базы данных: %1").arg(message)};
}

} // namespace

// PQclear does nothing with a null result, so a default or moved-from Result is destroyed without
// effect.
Result::~Result() {
    PQclear(r_);
}

// The self-test keeps a result from being freed and then taken as its own.
Result& Result::operator=(Result&& o) noexcept {
    if (this != &o) {
        PQclear(r_);
        r_ = o.r_;
        o.r_ = nullptr;
    }
    return *this;
}

bool Result::ok() const {
    // A missing result counts as a fatal error, so ok() is false for it.
    const ExecStatusType s = r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR;
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK || s == PGRES_SINGLE_TUPLE;
}

int Result::rows() const {
    return r_ ? PQntuples(r_) : 0;
}

int Result::fields() const {
    return r_ ? PQnfields(r_) : 0;
}

// Unlike rows() and fields(), these read r_ with no null test: the caller first checks ok() and
// stays within rows() and fields().
bool Result::isNull(int row, int field) const {
    return PQgetisnull(r_, row, field) != 0;
}

// The view points into the result's own memory and lasts only as long as this Result holds it.
std::string_view Result::bytes(int row, int field) const {
    return {PQgetvalue(r_, row, field), size_t(PQgetlength(r_, row, field))};
}

QString Result::text(int row, int field) const {
    const std::string_view b = bytes(row, field);
    return QString::fromUtf8(b.data(), qsizetype(b.size()));
}

unsigned Result::type(int field) const {
    return PQftype(r_, field);
}

QString Result::name(int field) const {
    return QString::fromUtf8(PQfname(r_, field));
}

Connection::~Connection() {
    PQfinish(conn_);
}

std::unique_ptr<Connection> Connection::open(const ServerAddress& address, DbError* error, const QString& password) {
    const QByteArray host = address.host.toUtf8(), port = QByteArray::number(address.port),
                     db = address.database.toUtf8(), user = address.user.toUtf8(), typed = password.toUtf8();
    // The session's settings the readers rely on: dates as ISO texts, numbers written exactly, and quotes in texts
    // meaning what they mean in the program's own quoting (a backslash is an ordinary character).
    const char* keys[] = {
        "host",    "port",     "dbname", "user", "client_encoding", "application_name", "connect_timeout",
        "options", "password", nullptr};
    // A null value makes the client library ignore that key and use its default, so an empty host,
    // user or password falls back to the library's own choice.
    const char* values[] = {host.isEmpty() ? nullptr : host.constData(),
                            port.constData(),
                            db.constData(),
                            user.isEmpty() ? nullptr : user.constData(),
                            "UTF8",
                            "Kamora",
                            "10",
                            "-c DateStyle=ISO -c standard_conforming_strings=on -c extra_float_digits=1",
                            typed.isEmpty() ? nullptr : typed.constData(),
                            nullptr};
    std::unique_ptr<Connection> c(new Connection);
    // With expand_dbname 0 the database name is taken as it is, never read as a connection string.
    c->conn_ = PQconnectdbParams(keys, values, 0);
    if (!c->conn_ || PQstatus(c->conn_) != CONNECTION_OK) {
        // The client library's own words may name the host and the user, never the password; they are kept out of
        // the reason anyway, which says what the user can act on.
        const QString m = c->conn_ ? QString::fromUtf8(PQerrorMessage(c->conn_)) : QString();
        // A typed password the server rejects gives WrongPassword; with none typed the same
        // rejection gives Failed.
        if (c->conn_ && PQconnectionNeedsPassword(c->conn_))
            *error = {Kind::NeedsPassword, QStringLiteral("сервер требует пароль.")};
        else if (m.contains(QLatin1String("password")) || m.contains(QLatin1String("authentication")) ||
                 m.contains(QLatin1String("role")))
            *error = {typed.isEmpty() ? Kind::Failed : Kind::WrongPassword,
                      QStringLiteral("сервер не принял имя пользователя или пароль.")};
        else if (m.contains(QLatin1String("does not exist")))
            *error = {Kind::Missing, QStringLiteral("на сервере нет такой базы данных.")};
        else
            *error = {Kind::Failed, QStringLiteral("нет связи с сервером базы данных.")};
        return nullptr;
    }
    const char* scs = PQparameterStatus(c->conn_, "standard_conforming_strings");
    // The client library reports the version as one number, so any 11.x server falls below 120000
    // and gets NotOurs.
    if (PQserverVersion(c->conn_) < 120000 || !scs || qstrcmp(scs, "on") != 0) {
        *error = {Kind::NotOurs, QStringLiteral("сервер базы данных слишком старый или настроен не так, как нужно "
                                                "программе.")};
        return nullptr;
    }
    return c;
}

std::unique_ptr<Connection> Connection::another(DbError* error) const {
    // The options hold every value this connection was made with; only those with a value are
    // passed on, the rest take the library's defaults again.
    PQconninfoOption* options = PQconninfo(conn_);
    if (!options) {
        *error = {Kind::Failed, QStringLiteral("нет связи с сервером базы данных.")};
        return nullptr;
    }
    std::vector<const char*> keys, values;
    for (const PQconninfoOption* o = options; o->keyword; ++o)
        if (o->val) {
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    std::unique_ptr<Connection> c(new Connection);
    c->conn_ = PQconnectdbParams(keys.data(), values.data(), 0);
    // Freed only after connecting, because keys and values point into options.
    PQconninfoFree(options);
    if (!c->conn_ || PQstatus(c->conn_) != CONNECTION_OK) {
        *error = {Kind::Failed, QStringLiteral("нет связи с сервером базы данных.")};
        return nullptr;
    }
    return c;
}

int Connection::backendPid() const {
    return PQbackendPID(conn_);
}

namespace {
// Built on the first call; observe() replaces it in place.
Observer& observer() {
    static Observer o;
    return o;
}
} // namespace

void observe(Observer o) {
    observer() = std::move(o);
}

Result Connection::exec(const QByteArray& sql, const QList<QByteArray>& values, const QList<bool>& nulls) {
    if (const Observer& o = observer()) o(sql, values, nulls);
    std::vector<const char*> v(size_t(values.size()));
    for (qsizetype i = 0; i < values.size(); ++i)
        v[size_t(i)] = i < nulls.size() && nulls[i] ? nullptr : values[i].constData();
    // Null types, lengths and formats send every parameter as text, and result format 0 asks for
    // text back.
    return Result(PQexecParams(conn_, sql.constData(), int(values.size()), nullptr, v.data(), nullptr, nullptr, 0));
}

DbError Connection::lastError(const Result& r) const {
    // A lost connection is reported as class 08 whatever the result holds, and so is a failure
    // that carries no state.
    if (PQstatus(conn_) != CONNECTION_OK) return fromState("08000", {});
    const char* state = r.get() ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
    if (!state) return fromState("08000", {});
    return fromState(QByteArray(state), primary(r.get()));
}

bool Connection::failedTransaction() const {
    return PQtransactionStatus(conn_) == PQTRANS_INERROR;
}

// The counter is incremented first, so the first name is "kamora_rows1"; names are unique within
// one connection only.
QByteArray Connection::cursorName() {
    return "kamora_rows" + QByteArray::number(++cursors_);
}

bool Connection::loadTables() {
    // Set before the query, so a failed load is not tried again and origin then finds no table.
    tablesLoaded_ = true;
    const Result r = exec("SELECT c.oid, c.relname FROM pg_class c WHERE c.relkind = 'r' AND "
                          "c.relnamespace = current_schema()::regnamespace");
    if (!r.ok()) return false;
    for (int i = 0; i < r.rows(); ++i)
        if (const schema::Table* t = schema::table(r.text(i, 1)); t && t->name == r.text(i, 1))
            tables_.push_back({r.text(i, 0).toUInt(), t->name});
    return true;
}

Origin Connection::origin(const Result& r, int field) {
    Origin o;
    // A field that is no plain column, such as a computed expression, has no table and column 0,
    // and keeps the empty Origin.
    const Oid oid = PQftable(r.get(), field);
    const int column = PQftablecol(r.get(), field);
    if (oid == InvalidOid || column <= 0) return o;
    if (!tablesLoaded_) loadTables();
    for (const Table& t : tables_) {
        if (t.oid != oid) continue;
        const schema::Table* st = schema::table(t.name);
        // The columns were made in the schema's order, and a checked database has no other.
        if (column > int(st->fields.size())) return o;
        o.table = t.name;
        o.field = column - 1;
        o.kind = int(st->fields[size_t(column - 1)].kind);
        return o;
    }
    return o;
}

QByteArray number(double v) {
    // The shortest text that gives back the very same double, whatever the system's number settings.
    char buffer[32];
    // Without a format, to_chars writes the shortest text that reads back to the same double, e.g.
    // "0.1"; 32 characters hold any double.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
    return QByteArray(buffer, end - buffer);
}

} // namespace pg
