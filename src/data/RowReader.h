#pragma once
// Rows of a record source read once, front to back, straight from the engine: nothing is kept of a row after the
// next one is read, and a field is converted only when it is asked for. Fields read as a record set's do.

#include "data/Statement.h"

#include <QDate>
#include <QString>
#include <array>
#include <string>
#include <string_view>
#include <vector>

class Database;

class RowReader {
public:
    // Prepares the source (a table name or an SQL text of the dialect). When it fails, failed() says so and the
    // database's lastError() why.
    RowReader(Database& db, const QString& source);

    // Steps to the next row; false at the end and on a failure.
    bool next();
    bool failed() const { return failed_; }
    int fieldCount() const { return int(kinds_.size()); }

    // The field of the current row, in the forms of the record set.
    QString text(int field) const;  // "" for an empty value; dates dd.MM.yyyy; numbers in plain form
    double number(int field) const; // 0 when empty or no number
    QDate date(int field) const;
    bool isNull(int field) const;
    // The field's value as the engine holds it: its type (SQLITE_TEXT, ...) and bytes, equal for two fields exactly
    // when their values are, so that a reader can share what text() gives for equal values instead of asking again.
    // A number's bytes are those of its value; the bytes last until the next row.
    struct Stored {
        int type = 0;
        std::string_view bytes;
        bool null = true;
    };
    Stored stored(int field) const;
    // What text() gives for a value as stored() gave it, of a field of the schema kind kind (kind(field)).
    static QString textOf(int kind, const Stored& value);
    // The schema kind of a field (a schema::Kind), -1 for a field that is no table's.
    int kind(int field) const;

private:
    int kindOf(int field) const;
    bool readable(int field) const { return row_ && field >= 0 && field < fieldCount(); }

    Database* db_ = nullptr;
    Statement st_;
    int skip_ = 0;
    mutable std::vector<int> kinds_; // schema kind of each field, looked up on first read; -1 when unknown
    // The last text each field gave and the stored bytes it came from: flags, dates and names repeat from row to
    // row, and a repeated one is shared instead of converted again.
    struct Last {
        std::string bytes;
        QString text;
    };
    mutable std::vector<Last> last_;
    mutable std::vector<std::array<char, 8>> numbers_; // the bytes stored() gives of each field's number
    bool row_ = false;
    bool failed_ = false;
};
