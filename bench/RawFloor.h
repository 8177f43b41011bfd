#pragma once
// The floor the program is measured against: the same SQL on a plain SQLite connection, every row stepped and every
// column read as text, nothing kept. Texts of the program's dialect are translated before the clock starts, so the
// floor is the engine's work alone.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

namespace bench {

// A plain connection to a database file with the program's functions and collation registered.
class RawConnection {
public:
    RawConnection() = default;
    ~RawConnection();
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Opens path as the program opens a file: the same connection settings and the same checks (application id,
    // user version, quick_check, every table's fields). False when any of them fails.
    bool openChecked(const QString& path);
    // Opens path with the functions registered and nothing checked.
    bool open(const QString& path);
    void close();
    sqlite3* handle() const { return db_; }

    // Steps every row of an engine-ready text, reading each column as text; the number of rows, -1 on an error.
    int run(const QByteArray& sql);
    // One column of every row, as text.
    QStringList column(const QByteArray& sql, int index = 0);

private:
    sqlite3* db_ = nullptr;
};

// The engine-ready text of a dialect text (or of a bare table name), as the program's record sets run it.
QByteArray translated(const QString& dialectSql);
std::vector<QByteArray> translated(const QStringList& dialectSql);

// The texts a connection prepares while attached: the program's own, to check the floor runs the same SQL.
class StatementLog {
public:
    explicit StatementLog(sqlite3* db);
    ~StatementLog();
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;
    const std::vector<QByteArray>& texts() const { return texts_; }

private:
    static int trace(unsigned type, void* self, void* statement, void* text);
    sqlite3* db_;
    std::vector<QByteArray> texts_;
};

} // namespace bench
