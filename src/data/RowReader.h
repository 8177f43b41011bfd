#pragma once
// Rows of a record source read once, front to back, straight from the engine: nothing is kept of a row after the
// next one is read, and a field is converted only when it is asked for. Fields read as a record set's do.

#include "data/Statement.h"

#include <QDate>
#include <QString>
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

private:
    int kindOf(int field) const;
    bool readable(int field) const { return row_ && field >= 0 && field < fieldCount(); }

    Database* db_ = nullptr;
    Statement st_;
    int skip_ = 0;
    mutable std::vector<int> kinds_; // schema kind of each field, looked up on first read; -1 when unknown
    bool row_ = false;
    bool failed_ = false;
};
