#include "data/RowReader.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Schema.h"

#include <cstring>
#include <sqlite3.h>
#include <string_view>

namespace {

constexpr int notLooked = -2;

const char* utf8(sqlite3_stmt* st, int i) {
    return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
}

} // namespace

RowReader::RowReader(Database& db, const QString& source) : db_(&db) {
    if (!db.isOpen()) {
        failed_ = true;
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
    kinds_.assign(size_t(sqlite3_column_count(st_.get()) - skip_), notLooked);
    last_.resize(kinds_.size());
}

bool RowReader::next() {
    row_ = false;
    if (failed_ || !st_) return false;
    const int step = sqlite3_step(st_.get());
    if (step == SQLITE_ROW) return row_ = true;
    if (step != SQLITE_DONE) {
        db_->setErrorFromEngine(step);
        failed_ = true;
    }
    st_ = Statement();
    return false;
}

int RowReader::kind(int field) const {
    if (field < 0 || field >= fieldCount()) return -1;
    if (kinds_[size_t(field)] == notLooked && !st_) return -1;
    return kindOf(field);
}

int RowReader::kindOf(int field) const {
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
    return !readable(field) || sqlite3_column_type(st_.get(), field + skip_) == SQLITE_NULL;
}

RowReader::Stored RowReader::stored(int field) const {
    if (!readable(field)) return {};
    sqlite3_stmt* st = st_.get();
    const int i = field + skip_;
    int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) return {};
    if (type == SQLITE_FLOAT) {
        // A fraction in a field of texts or dates reads as the engine writes it, which only the engine knows.
        const int kind = kindOf(field);
        if (kind == int(schema::Kind::Text) || kind == int(schema::Kind::Flag) || kind == int(schema::Kind::Date))
            type = SQLITE_TEXT;
    }
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
        const char* bytes = type == SQLITE_TEXT ? utf8(st, i) : static_cast<const char*>(sqlite3_column_blob(st, i));
        return {type, std::string_view(bytes, size_t(sqlite3_column_bytes(st, i))), false};
    }
    if (numbers_.size() != kinds_.size()) numbers_.resize(kinds_.size());
    std::array<char, 8>& buffer = numbers_[size_t(field)];
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(st, i);
        std::memcpy(buffer.data(), &v, sizeof v);
    } else {
        const double v = sqlite3_column_double(st, i);
        std::memcpy(buffer.data(), &v, sizeof v);
    }
    return {type, std::string_view(buffer.data(), buffer.size()), false};
}

QString RowReader::textOf(int kind, const Stored& value) {
    if (value.null) return {};
    const std::string_view b = value.bytes;
    const auto utf16 = [&] { return QString::fromUtf8(b.data(), qsizetype(b.size())); };
    const auto whole = [&] {
        qint64 v = 0;
        std::memcpy(&v, b.data(), sizeof v);
        return v;
    };
    const auto fraction = [&] {
        double v = 0;
        std::memcpy(&v, b.data(), sizeof v);
        return v;
    };
    const bool isText = value.type == SQLITE_TEXT || value.type == SQLITE_BLOB;
    switch (kind) {
    case int(schema::Kind::Number): {
        if (value.type == SQLITE_INTEGER) return conv::plain(double(whole()));
        if (value.type == SQLITE_FLOAT) return conv::plain(fraction());
        const QString s = utf16();
        if (auto v = conv::toNumber(s)) return conv::plain(*v);
        return s;
    }
    case int(schema::Kind::Date): {
        if (!isText) {
            const QByteArray s = QByteArray::number(whole());
            const QDate d = conv::storedDate(s.constData(), int(s.size()));
            return d.isValid() ? conv::date(d) : QString::fromLatin1(s);
        }
        const QDate d = conv::storedDate(b.data(), int(b.size()));
        return d.isValid() ? conv::date(d) : utf16();
    }
    default:
        break;
    }
    // A whole number in a text field (order numbers are often stored so) reads as the engine writes it.
    if (value.type == SQLITE_INTEGER) return QString::number(whole());
    if (value.type == SQLITE_FLOAT) return conv::plain(fraction());
    return utf16();
}

QString RowReader::text(int field) const {
    if (!readable(field)) return {};
    const Stored value = stored(field);
    if (value.type != SQLITE_TEXT) return textOf(kindOf(field), value);
    Last& last = last_[size_t(field)];
    if (last.bytes != value.bytes) {
        last.text = textOf(kindOf(field), value);
        last.bytes.assign(value.bytes);
    }
    return last.text;
}

double RowReader::number(int field) const {
    if (!readable(field)) return 0.0;
    sqlite3_stmt* st = st_.get();
    const int i = field + skip_;
    const int type = sqlite3_column_type(st, i);
    if (type == SQLITE_NULL) return 0.0;
    const int kind = kindOf(field);
    // A text field holds its text even when it reads as a number; a date field holds its date.
    const bool textual = kind == int(schema::Kind::Text) || kind == int(schema::Kind::Flag);
    if (!textual && kind != int(schema::Kind::Date) && (type == SQLITE_INTEGER || type == SQLITE_FLOAT))
        return sqlite3_column_double(st, i);
    if (kind == int(schema::Kind::Date)) {
        const QDate d = conv::storedDate(utf8(st, i), sqlite3_column_bytes(st, i));
        if (d.isValid()) return conv::toNumber(conv::isoDate(d)).value_or(0.0);
    }
    return conv::toNumber(utf8(st, i), sqlite3_column_bytes(st, i)).value_or(0.0);
}

QDate RowReader::date(int field) const {
    if (!readable(field) || isNull(field)) return {};
    if (kindOf(field) == int(schema::Kind::Date)) {
        sqlite3_stmt* st = st_.get();
        const int i = field + skip_;
        const QDate d = conv::storedDate(utf8(st, i), sqlite3_column_bytes(st, i));
        if (d.isValid()) return d;
    }
    return conv::toDate(text(field));
}
