#pragma once
// One copy of the program writes a database file at a time. The lock is the system's advisory lock (flock) on a small
// file beside the database, ".<name>.lock": the system drops it when the holder's process ends, however it ends, so
// a crash, a kill or a power cut never leaves a lock that keeps the next user out. The file's text only says who holds
// the lock (user, computer, process, since when) for the question a second copy asks; a file a crash left behind
// holds no lock and is simply taken over.
//
// Not QLockFile: it decides that a lock is stale by looking whether the process named in the file still runs, which
// guesses wrong when the number went to another process after a crash, and for a holder on another computer falls back
// to the file's age, breaking a lock held longer than that age by a copy still at work.

#include <QDateTime>
#include <QString>

struct LockHolder {
    QString user;
    QString host;
    qint64 pid = 0;
    QDateTime since; // invalid when the holder's file did not say
};

class FileLock {
public:
    enum class Result {
        Taken,         // this copy is the file's writer now
        HeldElsewhere, // another copy holds it: holder() says who
        NotWritable,   // the lock cannot be made in the file's folder (no rights, a read-only disk)
        Unsupported,   // the folder's file system keeps no locks
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Takes the lock of the database file at databasePath without waiting; the file itself need not exist yet.
    Result take(const QString& databasePath);
    bool held() const { return fd_ >= 0; }
    // Who holds the lock, as the holder wrote it, after take() said HeldElsewhere. Fields are empty when it did not.
    const LockHolder& holder() const { return holder_; }
    // Whether the lock held is the one of the database file at path, under whatever name the path gives it.
    bool covers(const QString& databasePath) const;
    // Removes the lock file and gives up the lock; a no-op when not held.
    void release();

    // The lock file of a database file.
    static QString lockPath(const QString& databasePath);
    // Whether the system lets this user write the database file and the journal beside it: a file no one may write,
    // or a folder this user may not write in, can be opened only for reading.
    static bool mayWrite(const QString& databasePath);

private:
    int fd_ = -1;
    QString lockPath_;
    LockHolder holder_;
};
