#include "base/WorkFile.h"

#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

ReplacingFile::ReplacingFile(const QString& path) : QTemporaryFile(path + QStringLiteral(".XXXXXX")), path_(path) {}

ReplacingFile::~ReplacingFile() = default; // an uncommitted file is removed by QTemporaryFile

bool ReplacingFile::open(OpenMode) {
    // The engine makes the file with O_EXCL: a name already taken, by a link too, is never opened.
    return QTemporaryFile::open(QIODevice::ReadWrite);
}

bool ReplacingFile::commit(bool toDisk) {
    if (!isOpen()) return false;
    bool ok = flush() && (!toDisk || ::fsync(handle()) == 0);
    const QString made = fileName();
    close();
    if (!ok || error() != QFileDevice::NoError) return false;
    struct stat before;
    const QByteArray target = QFile::encodeName(path_);
    const mode_t mode = ::lstat(target.constData(), &before) == 0 && S_ISREG(before.st_mode)
                            ? before.st_mode & 07777
                            : S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH;
    if (::chmod(QFile::encodeName(made).constData(), mode) != 0) return false;
    // A rename replaces the name itself, a link under it included, and leaves the link's target alone.
    std::error_code failed;
    std::filesystem::rename(std::filesystem::path(made.toStdU16String()), std::filesystem::path(path_.toStdU16String()),
                            failed);
    if (failed) return false;
    setAutoRemove(false);
    return true;
}

namespace {

// The process's umask, read without changing it (umask() can only be read by setting it, which would race with the
// files other threads make meanwhile).
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
            if (line.startsWith("Umask:")) return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

} // namespace

bool giveUsualMode(const QString& path) {
    return ::chmod(QFile::encodeName(path).constData(), 0666 & ~currentUmask()) == 0;
}

bool openInPlace(QFile& file, const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ELOOP && ::unlink(name.constData()) == 0)
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    file.setFileName(path);
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}
