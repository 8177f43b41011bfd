#include "TestFiles.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestEnvironment::TestEnvironment() {
    // Tests lock files on purpose; a few milliseconds tell a held lock as surely as the program's seconds.
    Database::setBusyTimeout(5);
    Settings::useFile(settingsFile());
    QDir(tmp_.path()).mkpath(QStringLiteral("work"));
    Paths::setWorkDir(tmp_.filePath(QStringLiteral("work")));
}

TestEnvironment::~TestEnvironment() {
    Settings::useFile(QString());
    Paths::setWorkDir(QString());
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
