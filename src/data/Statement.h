#pragma once
// A prepared statement of this folder that finalises itself.

#include <QByteArray>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

class Statement {
public:
    Statement() = default;
    // Prepares the first statement of sql; code() then holds the engine's answer and tail() points at the text after
    // it, inside sql.
    Statement(sqlite3* db, const QByteArray& sql);
    ~Statement();
    Statement(Statement&& other) noexcept { *this = std::move(other); }
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // True when a statement was prepared (an empty text prepares none and still answers SQLITE_OK).
    explicit operator bool() const { return st_ != nullptr; }
    sqlite3_stmt* get() const { return st_; }
    int code() const { return code_; }
    const char* tail() const { return tail_; }

private:
    sqlite3_stmt* st_ = nullptr;
    int code_ = 0;
    const char* tail_ = nullptr;
};
