#include "data/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What the holder's file says is shown to the user; any program may have written it, so only the characters of user
// and computer names pass, and no more of them than a name has.
QString nameText(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (out.size() == 64) break;
        if (c.isLetterOrNumber() || QStringLiteral("-_.@ \\").contains(c)) out += c;
    }
    return out.trimmed();
}

QString userName() {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

QByteArray holderText() {
    const QString text = QStringLiteral("user=%1\nhost=%2\npid=%3\nsince=%4\n")
                             .arg(userName(), QSysInfo::machineHostName())
                             .arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return text.toUtf8();
}

LockHolder readHolder(int fd) {
    char buffer[1024];
    const ssize_t n = pread(fd, buffer, sizeof buffer, 0);
    LockHolder h;
    if (n <= 0) return h;
    for (const QString& line : QString::fromUtf8(buffer, n).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("user"))
            h.user = nameText(value);
        else if (key == QLatin1String("host"))
            h.host = nameText(value);
        else if (key == QLatin1String("pid"))
            h.pid = std::max(0LL, value.toLongLong());
        else if (key == QLatin1String("since"))
            h.since = QDateTime::fromString(value, Qt::ISODate);
    }
    return h;
}

bool sameFile(int fd, const QByteArray& path) {
    struct stat a, b;
    return fstat(fd, &a) == 0 && lstat(path.constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FileLock::~FileLock() {
    release();
}

QString FileLock::lockPath(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QString dir = info.dir().canonicalPath();
    return (dir.isEmpty() ? info.absolutePath() : dir) + QStringLiteral("/.") + info.fileName() +
           QStringLiteral(".lock");
}

bool FileLock::mayWrite(const QString& databasePath) {
    const QFileInfo info(databasePath);
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const QByteArray dir = QFile::encodeName(info.absolutePath());
    // The superuser may write any file: one whose permissions give no one the right still counts as read-only.
    const bool marked = info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther);
    return marked && access(file.constData(), W_OK) == 0 && access(dir.constData(), W_OK) == 0;
}

FileLock::Result FileLock::take(const QString& databasePath) {
    release();
    holder_ = {};
    const QString path = lockPath(databasePath);
    const QByteArray p = QFile::encodeName(path);
    // A few rounds at most: each one that does not end finds a lock file that its holder removed or that a crashed
    // copy of another user left, and the next round makes a new one.
    for (int round = 0; round < 4; ++round) {
        // Never inherited by a process the program starts: the lock would outlive the program in it.
        int fd = open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
        bool ours = fd >= 0;
        if (fd < 0 && errno == EACCES) fd = open(p.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            // A link put in the lock file's place is not followed; it goes, and a file of our own takes its place.
            if (errno == ELOOP && unlink(p.constData()) == 0) continue;
            return Result::NotWritable;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EWOULDBLOCK) holder_ = readHolder(fd);
            close(fd);
            return error == EWOULDBLOCK ? Result::HeldElsewhere : Result::Unsupported;
        }
        // Its holder removes the file before it lets go: a lock on a file no longer at the path locks nothing.
        if (!sameFile(fd, p)) {
            close(fd);
            continue;
        }
        if (!ours) {
            // Another user's file that no one holds: it cannot be written, so it is replaced.
            const bool removed = unlink(p.constData()) == 0;
            close(fd);
            if (removed) continue;
            return Result::NotWritable;
        }
        // On a full disk the text may come out short or not at all: the lock holds all the same, only the question
        // of a second copy says less.
        const QByteArray text = holderText();
        [[maybe_unused]] const bool written =
            ftruncate(fd, 0) == 0 && pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
        fd_ = fd;
        lockPath_ = path;
        return Result::Taken;
    }
    return Result::Unsupported;
}

bool FileLock::covers(const QString& databasePath) const {
    return held() && sameFile(fd_, QFile::encodeName(lockPath(databasePath)));
}

void FileLock::release() {
    if (fd_ < 0) return;
    // Removed while still held, so that no second copy locks the file on its way out.
    if (sameFile(fd_, QFile::encodeName(lockPath_))) unlink(QFile::encodeName(lockPath_).constData());
    close(fd_);
    fd_ = -1;
    lockPath_.clear();
}
