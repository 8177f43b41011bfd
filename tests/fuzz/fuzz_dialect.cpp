// The SQL dialect's translator on any statement text: no crash, and what it gives either runs on a file of the
// program's own schema or is refused by the engine with an error, never half-run.
#include "FuzzInput.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Statement.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <sqlite3.h>

namespace {
Database* db = nullptr;
QTemporaryDir* dir = nullptr;

// A statement that runs away (a recursive WITH, a join of joins) is stopped: the check is that it is safe, not
// that it ends.
int stopLongRuns(void* steps) {
    return ++*static_cast<int*>(steps) > 2000;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    dir = new QTemporaryDir;
    const QString path = dir->filePath("fuzz.hbd");
    {
        Database made;
        if (!made.create(path)) abort();
    }
    db = new Database;
    // Read-only: whatever the text says, the file stays the template's.
    if (!db->open(path, Database::Access::ReadOnly)) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const dialect::Query q = dialect::translate(in.rest());
    if (q.sql.isEmpty()) return 0;
    int steps = 0;
    sqlite3_progress_handler(db->handle(), 1000, stopLongRuns, &steps);
    Statement st(db->handle(), q.sql.toUtf8());
    int rc = st.code();
    // Only reading statements run: VACUUM INTO and ATTACH would write files even beside a read-only one.
    if (st && sqlite3_stmt_readonly(st.get()) && sqlite3_strnicmp(sqlite3_sql(st.get()), "ATTACH", 6) != 0) {
        int rows = 0;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW && ++rows < 1000)
            for (int c = 0; c < sqlite3_column_count(st.get()); ++c)
                sqlite3_column_text(st.get(), c);
    }
    sqlite3_progress_handler(db->handle(), 0, nullptr, nullptr);
    // A failure comes back as the engine's error with its words, never as a silent stop.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        FUZZ_CHECK(qstrlen(sqlite3_errmsg(db->handle())) > 0 && sqlite3_errcode(db->handle()) != SQLITE_OK,
                   "an error without its reason");
    // The file is open for reading: nothing a text says changes it.
    FUZZ_CHECK(sqlite3_total_changes(db->handle()) == 0, "a row changed");
    if (!sqlite3_get_autocommit(db->handle())) sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
}
