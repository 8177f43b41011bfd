#pragma once
// Rows of a record source read once, front to back, straight from the engine: nothing is kept of a row after the
// next one is read, and a field is converted only when it is asked for. Fields read as a record set's do.

#include "data/Statement.h"
#include "data/StoredValue.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Database;
struct sqlite3_value;
namespace pg {
class Rows;
}

class RowReader {
public:
    // Prepares the source (a table name or an SQL text of the dialect). When it fails, failed() says so and the
    // database's lastError() why.
    RowReader(Database& db, const QString& source);
    ~RowReader();

    // Steps to the next row; false at the end and on a failure.
    bool next();
    // Runs the source again from its first row, with the values bound to its "?" in order: a statement prepared
    // once for many values. False, and failed(), when a value cannot be bound.
    bool restart(const QStringList& values);
    bool failed() const { return failed_; }
    int fieldCount() const { return int(kinds_.size()); }

    // The field of the current row, in the forms of the record set.
    QString text(int field) const; // "" for an empty value; dates dd.MM.yyyy; numbers in plain form
    // The same text as UTF-8, valid until the next row. A field shown as stored hands out the engine's own bytes, so
    // a page made of them never turns them into a QString and back.
    QByteArrayView utf8(int field) const;
    double number(int field) const; // 0 when empty or no number
    QDate date(int field) const;
    bool isNull(int field) const;
    // The field's value as it is stored, valid until the next row. A number's bytes are those of its value; a
    // fraction in a field of texts or dates comes as the text the engine writes of it, which only the engine knows.
    // A list keeps these and writes them as text when it shows them.
    using Stored = StoredValue;
    // Whether every value of a field of kind kind stored as text reads as its own characters.
    static bool textReadsAsStored(int kind);
    Stored stored(int field) const;
    // The same written straight into the caller's cell (empty for an empty value), and number() written into value
    // (false for an empty value): a list filling thousands of rows keeps them where they land, with no copy between.
    void storedInto(int field, StoredValue& into) const;
    bool numberInto(int field, double& value) const;
    // The field as the engine's own arithmetic (sum(), +) reads it: a number as it is, a text or blob by the number
    // it starts with, 0 when it starts with none.
    double arithmetic(int field) const;
    // What text() gives for a value as stored() gave it, of a field of the schema kind kind (kind(field)).
    static QString textOf(int kind, const Stored& value);
    // The schema kind of a field (a schema::Kind), -1 for a field that is no table's.
    int kind(int field) const;

private:
    struct Seen;
    int kindOf(int field) const;
    // The field's text, converted only when its value (not null, of the type given) differs from the last row's.
    Seen& current(int field, sqlite3_value* value, int type) const;
    QString converted(int field, int type) const; // a value that is not null
    bool readable(int field) const { return row_ && field >= 0 && field < fieldCount(); }
    // The server's side of each reader: the engine is chosen once, when the reader is made, and each call asks
    // which one it has, where a virtual call per cell would cost the file's lists their speed.
    void openOnServer(const QString& source);
    QString serverText(int field) const;
    bool serverNumber(int field, double& value) const;

    Database* db_ = nullptr;
    Statement st_;
    std::unique_ptr<pg::Rows> server_;
    int skip_ = 0;
    mutable std::vector<int> kinds_; // schema kind of each field, looked up on first read; -1 when unknown
    // The last text each field gave and the stored value it came from: flags, dates, names and discounts repeat
    // from row to row, and a repeated one is shared instead of converted again.
    struct Seen {
        int type = 0; // the stored value's type; 0 before the first
        std::string bytes;
        qint64 integer = 0;
        double real = 0;
        QString text;
        QByteArray utf8; // text's bytes, made on the first ask
        bool utf8Made = false;
    };
    mutable std::vector<Seen> last_;
    mutable std::vector<std::array<char, 8>> numbers_; // the bytes stored() gives of each field's number
    bool row_ = false;
    bool done_ = false;
    bool failed_ = false;
};

// A sum taken as the engine's sum() takes it, row by row in the order they come: empty values left out, whole numbers
// added exactly while they fit, anything else (a fraction, a text or blob by the number it starts with) added as a
// fraction, which then decides the result. Where the engine stops the statement on a whole number's overflow, this
// gives the fraction.
struct EngineSum {
    qint64 whole = 0;
    double real = 0;
    bool fraction = false;
    void add(const RowReader& rs, int field);
    // What the engine's sum gives, read as a number: 0 where it gives null.
    double value() const { return fraction ? real : double(whole); }
};
