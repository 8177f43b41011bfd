#include "TestFiles.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <sqlite3.h>

TestEnvironment::TestEnvironment() {
    // Tests lock files on purpose; a few milliseconds tell a held lock as surely as the program's seconds.
    Database::setBusyTimeout(5);
    Settings::useFile(settingsFile());
    QDir(tmp_.path()).mkpath(QStringLiteral("work"));
    Paths::setWorkDir(tmp_.filePath(QStringLiteral("work")));
    // The desktop's list of recent files is the test's own too.
    dataHome_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", tmp_.filePath(QStringLiteral("share")).toUtf8());
}

TestEnvironment::~TestEnvironment() {
    Settings::useFile(QString());
    Paths::setWorkDir(QString());
    if (dataHome_.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome_);
}

std::unique_ptr<Database> makeDatabase(const QString& path) {
    auto db = std::make_unique<Database>();
    QFile::remove(path);
    if (!db->create(path)) return nullptr;
    return db;
}

void addRecord(Database& db, const QString& table, const QStringList& fields, int first) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(rs.setField(first + i, fields[i]), qPrintable(table + QStringLiteral(": ") + fields[i]));
    QVERIFY(rs.update());
}

bool damageTable(const QString& path, const QString& table, const QString& field) {
    {
        Database db;
        if (!db.open(path) ||
            !db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                    "INSERT INTO \"%1\" (\"%2\") SELECT 'строка номер ' || i FROM n")
                         .arg(table, field)))
            return false;
    }
    sqlite3* db = nullptr;
    qint64 page = 0, pageSize = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = '" +
                               table.toUtf8() + "' AND pagetype = 'leaf' ORDER BY pageno LIMIT 1";
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW) {
            page = sqlite3_column_int64(st, 0);
            pageSize = sqlite3_column_int64(st, 1);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    QFile f(path);
    // A page type no tree has, and a cell count past the page's end.
    return page > 1 && f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize) &&
           f.write(QByteArray(8, char(0xFF))) == 8;
}

bool SecondCopy::hold(const QString& path) {
    process_.start(helper_, {QStringLiteral("hold"), path});
    // Each wait ends as soon as the helper speaks or ends; none is waited out.
    if (!process_.waitForStarted()) return false;
    while (!process_.canReadLine())
        if (!process_.waitForReadyRead()) return false;
    return process_.readLine().trimmed() == "ready";
}

void SecondCopy::kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished();
}

void SecondCopy::quit() {
    process_.closeWriteChannel();
    process_.waitForFinished();
}

QString SecondCopy::tryLock(const QString& path) const {
    QProcess p;
    p.start(helper_, {QStringLiteral("try"), path});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
