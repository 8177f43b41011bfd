#pragma once
// What every test needs, down to the lowest floor: its own settings file and working folder, and small databases
// built from the schema.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <csignal>
#include <memory>
#include <sys/resource.h>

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
    QByteArray dataHome_;
};

// A new empty database file of the current schema at path; nullptr on failure.
std::unique_ptr<Database> makeDatabase(const QString& path);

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
