#pragma once
// The rows of one statement on a server, read front to back through a cursor a batch at a time: a list of 100,000
// rows never lies in memory whole, and other statements of the same connection may run between two batches (a
// reader inside another's loop, a write). The values are the server's texts of them, made the program's stored
// values here, so the readers above see what the file's engine gives.

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/StoredValue.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <array>
#include <vector>

namespace pg {

// The field of a result's row as a stored value of the program; a number's bytes are written into buffer.
StoredValue storedOf(const Result& r, int row, int field, std::array<char, 8>& buffer);

class Rows {
public:
    // Learns the statement's fields without running it; ok() false and error() why when the server refuses it.
    Rows(Connection& c, const QByteArray& sql);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    bool ok() const { return !error_; }
    const DbError& error() const { return error_; }
    int fields() const { return int(origins_.size()); }
    const Origin& origin(int field) const { return origins_[size_t(field)]; }

    // Runs the statement from its first row with values bound to its $1, $2, ... (null for any not given).
    bool start(const QStringList& values = {});
    // Steps to the next row; false at the end and on a failure (error() then says why).
    bool next();

    bool isNull(int field) const { return batch_.isNull(row_, field); }
    std::string_view bytes(int field) const { return batch_.bytes(row_, field); }
    StoredValue stored(int field, std::array<char, 8>& buffer) const { return storedOf(batch_, row_, field, buffer); }
    // The number a text starts with, as the file's engine reads one in arithmetic; 0 when it starts with none.
    static double leadingNumber(std::string_view text);

private:
    void close();
    bool fail(const Result& r);

    Connection& c_;
    QByteArray sql_, cursor_;
    std::vector<Origin> origins_;
    int params_ = 0;
    Result batch_;
    int row_ = -1;
    bool open_ = false, last_ = false;
    DbError error_;
};

} // namespace pg
