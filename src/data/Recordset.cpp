/*
 * Keeps the rows of a query or a table in memory, one row after another in a single list of cells,
 * and lets the caller move over them, read their fields, and add, edit or delete rows of the one
 * table the query reads. open() fills names_, kinds_, tableField_, keyField_, cells_ and rowids_
 * through the engine, or through openOnServer() when the database is on a server; there the
 * table's key or row column stands where the file has row ids. A change goes through addNew() or
 * edit(), then setField() or setNull() into buffer_, then update() or cancelUpdate(). While a
 * change is open, reads come from buffer_ and the position cannot move. update() and remove()
 * write to the database first and change the rows in memory only after the write succeeded.
 */
#include "data/Recordset.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/EngineValue.h"
#include "data/PgRows.h"
#include "data/PgSchema.h"
#include "data/Schema.h"
#include "data/SqlText.h"
#include "data/Statement.h"

#include <algorithm>
#include <array>
#include <limits>
#include <sqlite3.h>

namespace {

// Reads the value in place, without any conversion, so a caller must check typeId() first, as
// number() and date() do.
template <typename T> const T& held(const QVariant& v) {
    return *static_cast<const T*>(v.constData());
}

// A stored value as the program sees it, by the field's kind: as the row reader reads it.
QVariant readCell(sqlite3_stmt* st, int i, int kind) {
    // number holds a number's bytes for engine::storedOf; valueOf turns the stored value into the
    // QVariant before the array goes out of scope.
    std::array<char, 8> number;
    sqlite3_value* v = sqlite3_column_value(st, i);
    return stored::valueOf(kind, engine::storedOf(v, sqlite3_value_type(v), kind, number));
}

// Binds a buffered value to the 1-based parameter i: an invalid variant as null, a date as ISO
// text, and anything that is neither double nor qlonglong as UTF-8 text. SQLITE_TRANSIENT makes
// the engine copy the bytes, since s is destroyed at the end of its case.
void bind(sqlite3_stmt* st, int i, const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        sqlite3_bind_null(st, i);
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::LongLong:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::QDate: {
        const QByteArray s = conv::isoDate(v.toDate()).toLatin1();
        sqlite3_bind_text(st, i, s.constData(), s.size(), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray s = v.toString().toUtf8();
        sqlite3_bind_text(st, i, s.constData(), s.size(), SQLITE_TRANSIENT);
    }
    }
}

// The double quotes make the server keep a name's case as written instead of folding it to lower
// case.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// A value as the server reads it from its text form: the number exactly, the date as ISO.
QByteArray serverText(const QVariant& v) {
    // Null is not carried here: writeOnServer passes it in a separate flag beside the text.
    switch (v.typeId()) {
    case QMetaType::Double:
        return pg::number(v.toDouble());
    case QMetaType::QDate:
        return conv::isoDate(v.toDate()).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

// The column by which the server addresses a table's rows.
QString addressOf(const schema::Table& t) {
    // A table with a key is addressed by its first field, the key; a table without one, such as
    // Фирма, is addressed by the row column the schema gives it.
    return t.hasKey() ? quoted(t.fields.front().name) : QLatin1String(pgschema::rowColumn);
}

} // namespace

// Reads every row at once into cells_, like the file path of open(). On failure only the error is
// set, and the set stays as the close() in open() left it.
bool Recordset::openOnServer(Database& db, const QString& source) {
    pg::Connection& c = *db.server();
    const dialect::Query q = dialect::translate(source, dialect::Engine::Server);
    if (q.sql.trimmed().isEmpty()) {
        db.setError(QStringLiteral("пустой запрос"));
        return false;
    }
    const pg::Result r = c.exec(q.sql.toUtf8());
    if (!r.ok()) {
        db.setError(c.lastError(r));
        return false;
    }
    // When the dialect puts the row address first, it becomes the row's id and is left out of the
    // fields: with 4 result columns, n is 3 and field 0 is result column 1.
    const int skip = q.rowidFirst ? 1 : 0;
    const int n = r.fields() - skip;
    names_.resize(n);
    tableField_.assign(n, -1);
    kinds_.assign(n, -1);
    keyField_ = -1;
    for (int i = 0; i < n; ++i) {
        names_[i] = r.name(i + skip);
        const pg::Origin o = c.origin(r, i + skip);
        kinds_[i] = o.kind;
        // Only fields that come from the query's own table get a table position and so may be
        // written; a field of a joined table still gets its kind for reading.
        if (o.kind >= 0 && o.table == q.table) {
            tableField_[i] = o.field;
            if (o.kind == int(schema::Kind::Key)) keyField_ = i;
        }
    }
    std::array<char, 8> number;
    for (int row = 0; row < r.rows(); ++row) {
        // Without an address column, a row's id is its ordinal in the set.
        rowids_.push_back(skip ? r.text(row, 0).toLongLong() : qint64(rowids_.size()));
        for (int i = 0; i < n; ++i)
            cells_.push_back(stored::valueOf(kinds_[i], pg::storedOf(r, row, i + skip, number)));
    }
    db_ = &db;
    table_ = q.table;
    // The first row is current, or none when the query gave no rows.
    pos_ = rowids_.empty() ? -1 : 0;
    return true;
}

bool Recordset::keyOnServer(qlonglong keyAbove, qlonglong* key) {
    // The sequence's next number is taken, so two computers adding rows at once are never given the same key; one
    // the table or keyAbove has already passed moves the sequence on past it.
    const QString table = quoted(table_);
    // pg_get_serial_sequence takes the table name as a text, so the quoted name is escaped as a
    // literal. The sequence is the one of the table's first field, its key.
    const QString sequence = QStringLiteral("pg_get_serial_sequence('%1', '%2')")
                                 .arg(sql::escape(table), sql::escape(schema::table(table_)->fields.front().name));
    // The key is the largest of the sequence's next value, one past the table's largest address,
    // and keyAbove + 1; when that is above the sequence's value, setval moves the sequence to it.
    // E.g. sequence 8, largest key 12, keyAbove 5: greatest(8, 13, 6) = 13 > 8, so the sequence is
    // set to 13 and 13 is returned.
    const QString sql = QStringLiteral("WITH n AS (SELECT nextval(%1) AS v), k AS (SELECT greatest(n.v, (SELECT "
                                       "coalesce(max(%2), 0) + 1 FROM %3), $1::bigint) AS key, n.v FROM n) "
                                       "SELECT CASE WHEN key > v THEN setval(%1, key) ELSE key END FROM k")
                            .arg(sequence, addressOf(*schema::table(table_)), table);
    pg::Connection& c = *db_->server();
    const pg::Result r = c.exec(sql.toUtf8(), {QByteArray::number(keyAbove + 1)});
    // Any result but exactly one row counts as a failure.
    if (!r.ok() || r.rows() != 1) {
        db_->setError(c.lastError(r));
        return false;
    }
    *key = r.text(0, 0).toLongLong();
    return true;
}

// Binds one value per written field in the order of fields, then for an edit the row's address as
// the last parameter, matching the last $n that update() gave the WHERE clause.
bool Recordset::writeOnServer(const QString& sql, const std::vector<int>& fields, qint64* address) {
    QList<QByteArray> values;
    QList<bool> nulls;
    for (int f : fields) {
        values << serverText(buffer_[f]);
        // An invalid variant is flagged null, whatever serverText made of it.
        nulls << !buffer_[f].isValid();
    }
    if (mode_ == Mode::Editing) {
        values << QByteArray::number(rowids_[pos_]);
        nulls << false;
    }
    pg::Connection& c = *db_->server();
    const pg::Result r = c.exec(sql.toUtf8(), values, nulls);
    if (!r.ok()) {
        db_->setError(c.lastError(r));
        return false;
    }
    // An edit that matches no row means another computer deleted it: the error is Stale, and the
    // set in memory is left unchanged.
    if (mode_ == Mode::Editing && r.rows() == 0) {
        db_->setError(DbError::Kind::Stale, QStringLiteral("запись удалена на другом компьютере"));
        return false;
    }
    // RETURNING gives back the written row's address. When no row is returned, address keeps the
    // value the caller gave it.
    if (r.rows() == 1) *address = r.text(0, 0).toLongLong();
    return true;
}

// Without an open database, or on any failure, the set is left closed and without rows.
bool Recordset::open(Database& db, const QString& source) {
    close();
    if (!db.isOpen()) return false;
    if (db.server()) return openOnServer(db, source);
    const dialect::Query q = dialect::translate(source);
    const Statement prepared(db.handle(), q.sql.toUtf8());
    sqlite3_stmt* st = prepared.get();
    if (prepared.code() != SQLITE_OK || !st) {
        // The engine gives no statement, with code SQLITE_OK, for a text with nothing to run, such
        // as only spaces or a comment; that case is reported as an empty query.
        if (prepared.code() != SQLITE_OK)
            db.setErrorFromEngine(prepared.code());
        else
            db.setError(QStringLiteral("пустой запрос"));
        return false;
    }
    const int skip = q.rowidFirst ? 1 : 0;
    const int n = sqlite3_column_count(st) - skip;
    names_.resize(n);
    tableField_.assign(n, -1);
    kinds_.assign(n, -1);
    keyField_ = -1;
    for (int i = 0; i < n; ++i) {
        names_[i] = QString::fromUtf8(sqlite3_column_name(st, i + skip));
        // Table and origin names are null for a column that is an expression, so such a field
        // keeps kind -1 and cannot be written.
        const char* tn = sqlite3_column_table_name(st, i + skip);
        const char* on = sqlite3_column_origin_name(st, i + skip);
        if (!tn || !on) continue;
        const schema::Table* t = schema::table(QString::fromUtf8(tn));
        if (!t) continue;
        const int f = t->indexOf(QString::fromUtf8(on));
        if (f < 0) continue;
        kinds_[i] = int(t->fields[f].kind);
        // As on the server, only the query's own table gives writable fields; a field of another
        // schema table is given its kind for reading only.
        if (t->name == q.table) {
            tableField_[i] = f;
            if (t->fields[f].kind == schema::Kind::Key) keyField_ = i;
        }
    }
    int step;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        rowids_.push_back(skip ? sqlite3_column_int64(st, 0) : qint64(rowids_.size()));
        for (int i = 0; i < n; ++i)
            cells_.push_back(readCell(st, i + skip, kinds_[i]));
    }
    // A failure midway drops the rows already read, so the set is never left half filled.
    if (step != SQLITE_DONE) {
        db.setErrorFromEngine(step);
        close();
        return false;
    }
    db_ = &db;
    table_ = q.table;
    pos_ = rowids_.empty() ? -1 : 0;
    return true;
}

void Recordset::close() {
    db_ = nullptr;
    table_.clear();
    names_.clear();
    tableField_.clear();
    kinds_.clear();
    cells_.clear();
    rowids_.clear();
    pos_ = -1;
    mode_ = Mode::None;
    keyField_ = -1;
}

QString Recordset::fieldName(int field) const {
    return field >= 0 && field < fieldCount() ? names_[field] : QString();
}

bool Recordset::goTo(int n) {
    // Moving is refused while a row is being added or edited, so the buffer always belongs to the
    // current row.
    if (n < 0 || n >= rowCount() || mode_ != Mode::None) return false;
    pos_ = n;
    return true;
}

bool Recordset::moveNext() {
    // From the last row the position moves one past the end and the call returns false, so atEnd()
    // is then true: with 3 rows, position 2 becomes 3. From past the end it does not move.
    if (pos_ < 0 || pos_ >= rowCount() || mode_ != Mode::None) return false;
    ++pos_;
    return pos_ < rowCount();
}

const QVariant* Recordset::cell(int field) const {
    if (field < 0 || field >= fieldCount()) return nullptr;
    // While adding or editing, reads see the buffered values, not the stored ones.
    if (mode_ != Mode::None) return &buffer_[field];
    if (pos_ < 0 || pos_ >= rowCount()) return nullptr;
    // Rows lie one after another: with 4 fields, field 1 of row 2 is cells_[2 * 4 + 1], that is
    // cells_[9].
    return &cells_[qsizetype(pos_) * qsizetype(names_.size()) + field];
}

QVariant Recordset::value(int field) const {
    const QVariant* c = cell(field);
    return c ? *c : QVariant();
}

QString Recordset::text(int field) const {
    const QVariant* c = cell(field);
    return c ? stored::textOf(*c) : QString();
}

double Recordset::number(int field) const {
    const QVariant* c = cell(field);
    if (!c) return 0.0;
    if (c->typeId() == QMetaType::Double) return held<double>(*c);
    if (c->typeId() == QMetaType::LongLong) return c->toDouble();
    // A text is parsed as a number and gives 0 when it holds none.
    return conv::toNumber(c->toString()).value_or(0.0);
}

QDate Recordset::date(int field) const {
    const QVariant* c = cell(field);
    if (!c) return {};
    if (c->typeId() == QMetaType::QDate) return held<QDate>(*c);
    // Anything but a held date is parsed from its text form.
    return conv::toDate(c->toString());
}

int Recordset::kindOf(int field) const {
    return field >= 0 && field < fieldCount() ? kinds_[field] : -1;
}

bool Recordset::addNew(qlonglong keyAbove) {
    // buffer_ starts all invalid and nothing touched, so update() leaves every field never set out
    // of the INSERT.
    if (!db_ || table_.isEmpty() || mode_ != Mode::None) return false;
    buffer_.assign(names_.size(), QVariant());
    touched_.assign(names_.size(), false);
    const schema::Table* t = schema::table(table_);
    if (t->hasKey() && db_->server()) {
        qlonglong key = 0;
        // keyAbove + 1 would overflow at the largest qlonglong, so that case is refused with its
        // own message; a failure of keyOnServer has already set its error.
        if (keyAbove >= std::numeric_limits<qlonglong>::max() || !keyOnServer(keyAbove, &key)) {
            if (keyAbove >= std::numeric_limits<qlonglong>::max())
                db_->setError(QStringLiteral("в таблице «%1» не осталось свободных номеров записей").arg(table_));
            return false;
        }
        // The key is placed only when the query reads the key field; otherwise the INSERT leaves
        // it to the database.
        if (keyField_ >= 0) {
            buffer_[keyField_] = key;
            touched_[keyField_] = true;
        }
    } else if (t->hasKey()) {
        // The key the engine will give the row, known before the row is saved.
        const QString sql =
            QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = '%1'), 0), "
                           "coalesce((SELECT max(rowid) FROM \"%1\"), 0)) + 1")
                .arg(table_);
        // sqlite_sequence keeps the highest key the table has given, even for rows since deleted,
        // and max(rowid) covers a table without such an entry.
        const Statement st(db_->handle(), sql.toUtf8());
        int rc = st.code();
        if (rc != SQLITE_OK || (rc = sqlite3_step(st.get())) != SQLITE_ROW) {
            db_->setErrorFromEngine(rc);
            return false;
        }
        qlonglong key = sqlite3_column_int64(st.get(), 0);
        if (keyAbove >= std::numeric_limits<qlonglong>::max()) {
            db_->setError(QStringLiteral("в таблице «%1» не осталось свободных номеров записей").arg(table_));
            return false;
        }
        // E.g. seq 10, largest rowid 7, keyAbove 15: the engine's next key is 11, and the key
        // taken is max(11, 16) = 16, which update() then writes explicitly because it is marked
        // touched.
        key = std::max(key, keyAbove + 1);
        if (keyField_ >= 0) {
            buffer_[keyField_] = key;
            touched_[keyField_] = true;
        }
    }
    mode_ = Mode::Adding;
    return true;
}

bool Recordset::edit() {
    if (!db_ || table_.isEmpty() || mode_ != Mode::None || pos_ < 0 || pos_ >= rowCount()) return false;
    // The buffer starts as a copy of the current row's cells, so untouched fields keep their
    // stored values.
    buffer_.assign(cells_.cbegin() + qsizetype(pos_) * qsizetype(names_.size()),
                   cells_.cbegin() + qsizetype(pos_ + 1) * qsizetype(names_.size()));
    touched_.assign(names_.size(), false);
    mode_ = Mode::Editing;
    return true;
}

bool Recordset::setNull(int field) {
    // The key and fields that are not plain fields of the query's table cannot be set.
    if (mode_ == Mode::None || field < 0 || field >= fieldCount() || tableField_[field] < 0 || field == keyField_)
        return false;
    buffer_[field] = QVariant();
    touched_[field] = true;
    return true;
}

bool Recordset::setField(int field, const QString& text) {
    if (mode_ == Mode::None || field < 0 || field >= fieldCount() || tableField_[field] < 0 || field == keyField_)
        return false;
    QVariant v;
    switch (schema::Kind(kinds_[field])) {
    case schema::Kind::Number:
        if (auto n = conv::toNumber(text)) v = *n;
        break;
    case schema::Kind::Integer:
        // Integer takes only whole numbers: 2.5 becomes 2 as a qlonglong, differs from itself, and
        // is refused.
        if (auto n = conv::toNumber(text); n && *n == qlonglong(*n)) v = qlonglong(*n);
        break;
    case schema::Kind::Date: {
        QDate d = conv::toDate(text);
        // A date is read in the program's format first, then as ISO.
        if (!d.isValid()) d = conv::fromIsoDate(text);
        if (d.isValid()) v = d;
        break;
    }
    case schema::Kind::Text:
    case schema::Kind::Flag:
        v = sql::clean(text);
        break;
    // A key value is never converted here, so it is refused below.
    case schema::Kind::Key:
        break;
    }
    // A value that does not convert leaves the buffer as it was.
    if (!v.isValid()) {
        if (db_) db_->setError(QStringLiteral("значение «%1» не подходит к полю «%2»").arg(text, names_[field]));
        return false;
    }
    buffer_[field] = v;
    touched_[field] = true;
    return true;
}

void Recordset::cancelUpdate() {
    mode_ = Mode::None;
    buffer_.clear();
    touched_.clear();
}

bool Recordset::update() {
    if (!db_ || mode_ == Mode::None) return false;
    const schema::Table* t = schema::table(table_);
    QStringList cols;
    std::vector<int> fields;
    // Only touched fields of the query's table are written, in field order, and fields lists their
    // positions for binding.
    for (int i = 0; i < fieldCount(); ++i)
        if (touched_[i] && tableField_[i] >= 0) {
            cols << quoted(t->fields[tableField_[i]].name);
            fields.push_back(i);
        }
    QString sql;
    if (mode_ == Mode::Adding) {
        if (cols.isEmpty())
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(table_));
        else
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoted(table_), cols.join(QStringLiteral(", ")),
                           QStringList(QList<QString>(cols.size(), QStringLiteral("?"))).join(QStringLiteral(", ")));
    } else {
        // An edit with nothing changed ends without a statement and counts as success.
        if (cols.isEmpty()) return cancelUpdate(), true;
        for (QString& c : cols)
            c += QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(quoted(table_), cols.join(QStringLiteral(", ")));
    }
    qint64 address = 0;
    if (db_->server()) {
        // The same statement with the server's numbered values, giving back the address of the row it wrote.
        int n = 0;
        QString numbered;
        for (const QChar ch : sql)
            numbered += ch == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(ch);
        numbered.replace(QLatin1String("WHERE rowid ="), QStringLiteral("WHERE %1 =").arg(addressOf(*t)));
        if (!writeOnServer(numbered + QStringLiteral(" RETURNING ") + addressOf(*t), fields, &address)) return false;
    } else {
        const Statement st(db_->handle(), sql.toUtf8());
        int rc = st.code();
        if (rc != SQLITE_OK) {
            db_->setErrorFromEngine(rc);
            return false;
        }
        int b = 1;
        for (int f : fields)
            bind(st.get(), b++, buffer_[f]);
        // The row's id is bound last, after the written fields, matching the WHERE rowid
        // placeholder.
        if (mode_ == Mode::Editing) sqlite3_bind_int64(st.get(), b, rowids_[pos_]);
        rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) {
            db_->setErrorFromEngine(rc);
            return false;
        }
        // The address is used below only for an added row.
        address = sqlite3_last_insert_rowid(db_->handle());
    }
    const size_t n = names_.size();
    if (mode_ == Mode::Adding) {
        // The added row is kept as it was buffered: values the database fills in by itself are not
        // read back.
        rowids_.push_back(address);
        for (const QVariant& v : buffer_)
            cells_.push_back(v);
        // The current row stays where it was, unless the set was empty before.
        if (pos_ < 0) pos_ = rowCount() - 1;
    } else {
        std::copy(buffer_.begin(), buffer_.end(), cells_.begin() + qsizetype(pos_) * qsizetype(n));
    }
    cancelUpdate();
    return true;
}

bool Recordset::remove() {
    if (!db_ || table_.isEmpty() || mode_ != Mode::None || pos_ < 0 || pos_ >= rowCount()) return false;
    // On the server, a row that another computer has already deleted gives no error and is removed
    // here too.
    if (pg::Connection* c = db_->server()) {
        const pg::Result r = c->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = $1")
                                         .arg(quoted(table_), addressOf(*schema::table(table_)))
                                         .toUtf8(),
                                     {QByteArray::number(rowids_[pos_])});
        if (!r.ok()) {
            db_->setError(c->lastError(r));
            return false;
        }
    } else {
        const Statement st(db_->handle(),
                           QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(table_)).toUtf8());
        int rc = st.code();
        if (rc == SQLITE_OK) {
            sqlite3_bind_int64(st.get(), 1, rowids_[pos_]);
            rc = sqlite3_step(st.get());
        }
        if (rc != SQLITE_DONE) {
            db_->setErrorFromEngine(rc);
            return false;
        }
    }
    const size_t n = names_.size();
    cells_.remove(qsizetype(pos_) * qsizetype(n), qsizetype(n));
    rowids_.erase(rowids_.begin() + pos_);
    // The row that followed becomes current; deleting the last row moves to the new last one, and
    // deleting the only row leaves pos_ at -1.
    if (pos_ >= rowCount()) pos_ = rowCount() - 1;
    return true;
}
