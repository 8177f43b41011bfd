/*
 * Owns one prepared statement: it is prepared in the constructor and finalised in the destructor
 * or when another is moved in.
 */
#include "data/Statement.h"

#include <sqlite3.h>

Statement::Statement(sqlite3* db, const QByteArray& sql) {
    code_ = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st_, &tail_);
}

Statement::~Statement() {
    sqlite3_finalize(st_);
}

Statement& Statement::operator=(Statement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(st_);
        // The source is left empty, so its destructor finalises nothing twice.
        st_ = std::exchange(other.st_, nullptr);
        code_ = other.code_;
        tail_ = other.tail_;
    }
    return *this;
}
