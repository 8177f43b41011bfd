/*
 * Reads the rows of a query one at a time, straight from the engine's statement or from a pg::Rows
 * cursor on the server, without keeping them: each value is read only while its row is current.
 * next() steps, restart() starts again with new values bound, and text(), utf8(), number(), date()
 * and stored() convert the current row's fields by their schema kind. On the file, kinds are
 * looked up lazily when a conversion needs them; on the server, they come from its origins at
 * once. Per field, last_ keeps the last value seen with its converted text, and numbers_ holds the
 * bytes of a number read as a stored value. Once failed_ is set, every step and restart returns
 * false.
 */
#include "data/RowReader.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/EngineValue.h"
#include "data/PgRows.h"
#include "data/Schema.h"

#include <QtNumeric>
#include <cstring>
#include <sqlite3.h>
#include <string_view>

namespace {

// A kind not yet looked up, kept apart from -1, which marks a field with no kind.
constexpr int notLooked = -2;

const char* storedBytes(sqlite3_stmt* st, int i) {
    return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
}

} // namespace

// A failed reader has no statement and no fields. The statement is prepared here but is not
// stepped until next().
RowReader::RowReader(Database& db, const QString& source) : db_(&db) {
    if (!db.isOpen()) {
        failed_ = true;
        return;
    }
    if (db.server()) {
        openOnServer(source);
        return;
    }
    const dialect::Query q = dialect::translate(source);
    st_ = Statement(db.handle(), q.sql.toUtf8());
    if (st_.code() != SQLITE_OK || !st_) {
        if (st_.code() != SQLITE_OK)
            db.setErrorFromEngine(st_.code());
        else
            db.setError(QStringLiteral("пустой запрос"));
        failed_ = true;
        return;
    }
    skip_ = q.rowidFirst ? 1 : 0;
    // One entry per field after the hidden address column, each waiting for kindOf().
    kinds_.assign(size_t(sqlite3_column_count(st_.get()) - skip_), notLooked);
    last_.resize(kinds_.size());
    numbers_.resize(kinds_.size());
}

RowReader::~RowReader() = default;

void RowReader::openOnServer(const QString& source) {
    const dialect::Query q = dialect::translate(source, dialect::Engine::Server);
    if (q.sql.trimmed().isEmpty()) {
        db_->setError(QStringLiteral("пустой запрос"));
        failed_ = true;
        return;
    }
    // The server learns the statement's fields here without running it, so the kinds are known
    // from its origins at once.
    server_ = std::make_unique<pg::Rows>(*db_->server(), q.sql.toUtf8());
    if (!server_->ok()) {
        db_->setError(server_->error());
        failed_ = true;
        return;
    }
    skip_ = q.rowidFirst ? 1 : 0;
    kinds_.resize(size_t(server_->fields() - skip_));
    for (size_t i = 0; i < kinds_.size(); ++i)
        kinds_[i] = server_->origin(int(i) + skip_).kind;
    last_.resize(kinds_.size());
    numbers_.resize(kinds_.size());
}

QString RowReader::serverText(int field) const {
    return textOf(kinds_[size_t(field)], stored(field));
}

bool RowReader::next() {
    row_ = false;
    if (server_) {
        if (failed_ || done_) return false;
        // row_ tells the readers whether a row is current.
        if (server_->next()) return row_ = true;
        if (!server_->ok()) {
            db_->setError(server_->error());
            failed_ = true;
        }
        // After the end or a failure, next() keeps returning false until restart().
        done_ = true;
        return false;
    }
    if (failed_ || done_ || !st_) return false;
    const int step = sqlite3_step(st_.get());
    if (step == SQLITE_ROW) return row_ = true;
    if (step != SQLITE_DONE) {
        db_->setErrorFromEngine(step);
        failed_ = true;
    }
    // The statement lets go of the file, but stays prepared for a restart.
    sqlite3_reset(st_.get());
    done_ = true;
    return false;
}

bool RowReader::restart(const QStringList& values) {
    row_ = false;
    if (server_) {
        // A failed reader stays failed; restart() does not clear it.
        if (failed_) return false;
        done_ = false;
        if (server_->start(values)) return true;
        db_->setError(server_->error());
        failed_ = true;
        return false;
    }
    if (failed_ || !st_) return false;
    sqlite3_stmt* st = st_.get();
    // Reset comes before binding, since the engine refuses to rebind a statement that is still
    // running.
    sqlite3_reset(st);
    done_ = false;
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray v = values[i].toUtf8();
        // values[i] is bound as text to parameter i + 1; the engine copies it, because v dies at
        // the end of the loop body.
        const int code = sqlite3_bind_text(st, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        if (code != SQLITE_OK) {
            db_->setErrorFromEngine(code);
            failed_ = true;
            return false;
        }
    }
    return true;
}

int RowReader::kindOf(int field) const {
    // Each field is looked up once. A column that is no field of a schema table, such as an
    // expression with null table and origin names, stays -1; on the server every kind is already
    // filled, so the statement is never asked.
    int& kind = kinds_[size_t(field)];
    if (kind != notLooked) return kind;
    kind = -1;
    sqlite3_stmt* st = st_.get();
    const char* tn = sqlite3_column_table_name(st, field + skip_);
    const char* on = sqlite3_column_origin_name(st, field + skip_);
    if (!tn || !on) return kind;
    const schema::Table* t = schema::table(QString::fromUtf8(tn));
    if (!t) return kind;
    const int f = t->indexOf(QString::fromUtf8(on));
    if (f >= 0) kind = int(t->fields[f].kind);
    return kind;
}

bool RowReader::isNull(int field) const {
    if (server_) return !readable(field) || server_->isNull(field + skip_);
    return !readable(field) || sqlite3_column_type(st_.get(), field + skip_) == SQLITE_NULL;
}

QString RowReader::text(int field) const {
    if (!readable(field)) return {};
    if (server_) return serverText(field);
    sqlite3_value* v = sqlite3_column_value(st_.get(), field + skip_);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return {};
    return current(field, v, type).text;
}

QByteArrayView RowReader::utf8(int field) const {
    if (!readable(field)) return {};
    if (server_) {
        const StoredValue v = stored(field);
        // A text of a kind that reads as stored is given as its own bytes, without a copy.
        // Anything else is converted into the field's last_ entry, which holds until the field is
        // read again.
        if (v.type == StoredType::Text && textReadsAsStored(kinds_[size_t(field)]))
            return QByteArrayView(v.bytes.data(), qsizetype(v.bytes.size()));
        Seen& seen = last_[size_t(field)];
        seen.utf8 = textOf(kinds_[size_t(field)], v).toUtf8();
        return seen.utf8;
    }
    // One call to the statement per field: the value is read while the row stands, by this thread alone.
    sqlite3_value* v = sqlite3_column_value(st_.get(), field + skip_);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return {};
    const int kind = kindOf(field);
    if (type == SQLITE_TEXT && kind != int(schema::Kind::Number) && kind != int(schema::Kind::Date))
        return QByteArrayView(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
    Seen& seen = current(field, v, type);
    if (!seen.utf8Made) {
        seen.utf8 = seen.text.toUtf8();
        seen.utf8Made = true;
    }
    return seen.utf8;
}

// Gives the field's text, converting only when the type or value differs from the last one seen,
// so a column that repeats a value across rows is converted once.
RowReader::Seen& RowReader::current(int field, sqlite3_value* v, int type) const {
    Seen& last = last_[size_t(field)];
    bool same = last.type == type;
    if (type == SQLITE_TEXT) {
        const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                     size_t(sqlite3_value_bytes(v)));
        same = same && last.bytes == bytes;
        if (!same) last.bytes.assign(bytes);
    } else if (type == SQLITE_INTEGER) {
        const qint64 n = sqlite3_value_int64(v);
        same = same && last.integer == n;
        last.integer = n;
    } else if (type == SQLITE_FLOAT) {
        // By the bits: 0 and -0 compare equal but need not read the same.
        const double d = sqlite3_value_double(v);
        same = same && std::memcmp(&last.real, &d, sizeof d) == 0;
        last.real = d;
    } else {
        same = false; // a blob is read afresh each time
    }
    if (!same) {
        last.type = type;
        last.text = converted(field, type);
        // utf8Made false makes utf8() rebuild its bytes from the new text.
        last.utf8Made = false;
    }
    return last;
}

QString RowReader::converted(int field, int) const {
    // The engine type is not needed, because stored() reads the value afresh.
    return textOf(kindOf(field), stored(field));
}

RowReader::Stored RowReader::stored(int field) const {
    Stored s;
    storedInto(field, s);
    return s;
}

void RowReader::storedInto(int field, StoredValue& into) const {
    if (!readable(field)) {
        into = {};
        return;
    }
    if (server_) {
        // Each field has its own buffer in numbers_, so the stored values of two fields can be
        // held at once.
        into = server_->stored(field + skip_, numbers_[size_t(field)]);
        return;
    }
    // One call to the statement per field: the value is read while the row stands, by this thread alone.
    sqlite3_value* v = sqlite3_column_value(st_.get(), field + skip_);
    const int type = sqlite3_value_type(v);
    // Only a fraction asks what the field is: a list reads every cell of thousands of rows through here.
    into = engine::storedOf(v, type, type == SQLITE_FLOAT ? kindOf(field) : -1, numbers_[size_t(field)]);
}

// Returns false only for null. A date field's text reads as the number of its ISO form; any other
// text reads as its number, or as 0 when it holds none.
bool RowReader::serverNumber(int field, double& value) const {
    const StoredValue v = stored(field);
    if (v.empty()) return false;
    if (v.type == StoredType::Whole || v.type == StoredType::Fraction) {
        value = v.type == StoredType::Whole ? double(stored::whole(v)) : stored::fraction(v);
        return true;
    }
    if (kinds_[size_t(field)] == int(schema::Kind::Date)) {
        const QDate d = conv::storedDate(v.bytes.data(), qsizetype(v.bytes.size()));
        if (d.isValid()) {
            value = conv::toNumber(conv::isoDate(d)).value_or(0.0);
            return true;
        }
    }
    value = conv::toNumber(v.bytes.data(), qsizetype(v.bytes.size())).value_or(0.0);
    return true;
}

bool RowReader::numberInto(int field, double& value) const {
    if (!readable(field)) return false;
    if (server_) return serverNumber(field, value);
    sqlite3_stmt* st = st_.get();
    const int i = field + skip_;
    sqlite3_value* v = sqlite3_column_value(st, i);
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) return false;
    const int kind = kindOf(field);
    // A text field holds its text even when it reads as a number; a date field holds its date.
    const bool textual = kind == int(schema::Kind::Text) || kind == int(schema::Kind::Flag);
    // Numbers in a text, flag or date field go through their text, as on the server.
    if (!textual && kind != int(schema::Kind::Date) && (type == SQLITE_INTEGER || type == SQLITE_FLOAT)) {
        value = sqlite3_value_double(v);
        return true;
    }
    if (kind == int(schema::Kind::Date)) {
        const QDate d = conv::storedDate(storedBytes(st, i), sqlite3_column_bytes(st, i));
        if (d.isValid()) {
            value = conv::toNumber(conv::isoDate(d)).value_or(0.0);
            return true;
        }
    }
    value = conv::toNumber(storedBytes(st, i), sqlite3_column_bytes(st, i)).value_or(0.0);
    return true;
}

QString RowReader::textOf(int kind, const Stored& value) {
    return stored::textOf(kind, value);
}

// Keeps an exact sum of whole numbers in whole while fraction is false, and a double sum in real
// always. E.g. 2 and 3 give whole 5 and real 5; adding 1.5 then gives real 6.5 and sets fraction,
// after which whole is no longer added to.
void EngineSum::add(const RowReader& rs, int field) {
    const StoredValue v = rs.stored(field);
    if (v.empty()) return;
    if (v.type == StoredType::Whole) {
        const qint64 n = stored::whole(v);
        real += double(n);
        // An overflow of the exact sum sets fraction, so from then on the caller must use real.
        if (!fraction && qAddOverflow(whole, n, &whole)) fraction = true;
        return;
    }
    if (v.type == StoredType::Fraction) {
        real += stored::fraction(v);
    } else {
        // A text counts by its leading number, as the engine's own arithmetic reads it.
        real += rs.arithmetic(field);
    }
    fraction = true;
}

double RowReader::arithmetic(int field) const {
    if (!readable(field)) return 0.0;
    if (server_) {
        const StoredValue v = stored(field);
        if (v.type == StoredType::Whole) return double(stored::whole(v));
        if (v.type == StoredType::Fraction) return stored::fraction(v);
        return pg::Rows::leadingNumber(v.bytes);
    }
    // The engine converts a text here by the number it starts with, 0 when it has none.
    return sqlite3_column_double(st_.get(), field + skip_);
}

bool RowReader::textReadsAsStored(int kind) {
    // Every kind but number and date, unknown (-1) included, shows its stored text unchanged.
    return kind != int(schema::Kind::Number) && kind != int(schema::Kind::Date);
}

int RowReader::kind(int field) const {
    if (field < 0 || field >= fieldCount()) return -1;
    // A field not yet looked up, with neither a statement nor a server, has no kind to find.
    if (kinds_[size_t(field)] == notLooked && !st_ && !server_) return -1;
    return kindOf(field);
}

double RowReader::number(int field) const {
    double value = 0.0;
    // Null or an unreadable field gives 0.
    return numberInto(field, value) ? value : 0.0;
}

QDate RowReader::date(int field) const {
    if (!readable(field) || isNull(field)) return {};
    if (server_) {
        const StoredValue v = stored(field);
        // A date field's stored text is read as a date first; anything else, or a text that is no
        // date, is parsed from its shown text.
        if (kindOf(field) == int(schema::Kind::Date) && v.type == StoredType::Text) {
            const QDate d = conv::storedDate(v.bytes.data(), qsizetype(v.bytes.size()));
            if (d.isValid()) return d;
        }
        return conv::toDate(text(field));
    }
    if (kindOf(field) == int(schema::Kind::Date)) {
        sqlite3_stmt* st = st_.get();
        const int i = field + skip_;
        const QDate d = conv::storedDate(storedBytes(st, i), sqlite3_column_bytes(st, i));
        if (d.isValid()) return d;
    }
    return conv::toDate(text(field));
}
