#pragma once
// What every test needs, down to the lowest floor: its own settings file and working folder, and small databases
// built from the schema.

#include "data/ServerAddress.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <csignal>
#include <memory>
#include <sys/resource.h>

class Database;
namespace schema {
struct Table;
}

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
    QByteArray dataHome_;
};

// The engine the data tests run their cases on: the file's, or with KAMORA_TEST_ENGINE=server a database server's,
// the one whose socket folder KAMORA_PG_SOCKET names (CTest starts one for the whole run). A test on the server
// without that folder fails: it must never pass by running nothing.
bool testOnServer();

// Makes db a new empty database of the current schema, left open: a file at path, or on the test server a database
// of its own, dropped when the test ends, so tests run side by side. False, with the reason in db's error or the
// test's output, on failure.
bool createTestDatabase(Database& db, const QString& path);
// A new empty database on the test server, with nothing of the program's in it, dropped when the test ends; an empty
// address, with the reason in the test's output, when there is no server.
ServerAddress emptyServerDatabase();
// A new empty database on the test server, and a user of its own who may do anything there but is asked for password
// by the server (the machine's password file is set aside); an empty address on failure.
ServerAddress passwordServerDatabase(const QString& password);
// The same as an object; nullptr on failure.
std::unique_ptr<Database> makeDatabase(const QString& path);

// Every row of a table field by field, in the order the rows were added, with the fields that hold nothing at all
// told apart from those holding an empty text: two databases holding the same business give the same list.
QList<QVariantList> rowsOf(Database& db, const schema::Table& t);
// How many rows all the tables hold together.
qint64 rowsIn(Database& db);

// Adds a row to table, its fields given as texts from field first on (1: the one after the key); the test fails on
// a field the table refuses.
void addRecord(Database& db, const QString& table, const QStringList& fields, int first = 1);

// Fills field of table with rows enough for several pages, then overwrites the head of one page of its rows: a
// damaged file that still passes the checks of opening. False when the file could not be made so.
bool damageTable(const QString& path, const QString& table, const QString& field);

// Another copy of the program on a database file, as far as the file's lock goes: the helper lock_holder (its path in
// helper) run as a process of its own.
class SecondCopy {
public:
    explicit SecondCopy(const QString& helper) : helper_(helper) {}
    ~SecondCopy() { kill(); }
    // Starts it on path; true once it says it holds the file's lock.
    bool hold(const QString& path);
    qint64 pid() const { return process_.processId(); }
    // Ends it as a crash or a kill -9 would: nothing of its own runs on the way out.
    void kill();
    // Ends it as a program that closes the file.
    void quit();
    // What a copy that takes the lock of path and lets go at once says: "taken", or "held" when another holds it.
    QString tryLock(const QString& path) const;

private:
    QString helper_;
    QProcess process_;
};

// Files written by this process stop at limit bytes, which the system reports as a full disk does (a short write,
// then "file too large"): a full disk where no small file system can be mounted. The signal that would end the
// process is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
