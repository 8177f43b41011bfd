#pragma once
// What every test needs, down to the lowest floor: its own settings file and working folder, and small databases
// built from the schema.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class Database;

// Settings, program and working folders of one test, all in a temporary folder.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString dir() const { return tmp_.path(); }
    QString file(const QString& name) const { return tmp_.filePath(name); }
    QString settingsFile() const { return tmp_.filePath(QStringLiteral("settings.ini")); }

private:
    QTemporaryDir tmp_;
};

// A new empty database file of the current schema at path; nullptr on failure.
std::unique_ptr<Database> makeDatabase(const QString& path);

// Adds a row to table, its fields given as texts from field first on (1: the one after the key); the test fails on
// a field the table refuses.
void addRecord(Database& db, const QString& table, const QStringList& fields, int first = 1);

// Fills field of table with rows enough for several pages, then overwrites the head of one page of its rows: a
// damaged file that still passes the checks of opening. False when the file could not be made so.
bool damageTable(const QString& path, const QString& table, const QString& field);
