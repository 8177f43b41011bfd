#include "data/FileReplace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Kind = DbError::Kind;

// The kind of a failure to write beside the target, from the system's reason.
Kind writeKind(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Kind::Full;
    case EACCES:
    case EPERM:
    case EROFS:
        return Kind::ReadOnly;
    case ENOENT:
        return Kind::Missing;
    case ENOTDIR:
    case EISDIR:
        return Kind::NotAFile;
    case EBUSY:
    case ETXTBSY:
        return Kind::Busy;
    default:
        return Kind::Failed;
    }
}

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closing may be where a network file system reports that the write failed.
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

QByteArray nameOf(const QString& path) {
    return QFile::encodeName(path);
}

// Copies from to to and forces the copy to the disk; errno says why it failed. A copy only partly made is removed,
// as a half-written backup or staging file must never be taken for a whole one.
bool copyDurably(const QString& from, const QString& to) {
    Fd in(::open(nameOf(from).constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    Fd out(::open(nameOf(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (out.get() < 0) return false;
    const auto fail = [&to] {
        const int error = errno;
        ::unlink(nameOf(to).constData());
        errno = error;
        return false;
    };
    // A database file is read by its owner's group and others as the template was; the umask of the moment does not
    // decide that.
    if (::fchmod(out.get(), 0644) != 0) return fail();
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail();
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.get(), buffer + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) return fail();
            done += put;
        }
    }
    if (::fsync(out.get()) != 0 || !out.close()) return fail();
    return true;
}

// The rename is on the disk only once the folder is: without this a power cut may bring back the old name.
void syncFolder(const QString& file) {
    Fd dir(::open(nameOf(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get()); // some file systems cannot, and the rename stands all the same
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

FileReplace::FileReplace(const QString& target) : target_(target) {}

FileReplace::~FileReplace() {
    if (staged_) ::unlink(nameOf(stagingPath(target_)).constData());
}

QString FileReplace::stagingPath(const QString& target) {
    return target + QStringLiteral(".new");
}

QString FileReplace::backupPath(const QString& target) {
    return target + QStringLiteral(".bak");
}

DbError FileReplace::stage(const QString& source) {
    const QFileInfo from(source);
    if (!from.exists()) return {Kind::Missing, QStringLiteral("не найден файл «%1».").arg(native(source))};
    if (!from.isFile()) return {Kind::NotAFile, QStringLiteral("«%1» — не файл.").arg(native(source))};
    if (!from.isReadable())
        return {Kind::Unreadable, QStringLiteral("нет прав на чтение файла «%1».").arg(native(source))};
    staged_ = copyDurably(source, stagingPath(target_));
    if (!staged_) return {writeKind(errno), QStringLiteral("нет доступа к папке или на диске нет места.")};
    return {};
}

DbError FileReplace::commit() {
    if (!staged_) return {Kind::Failed, QStringLiteral("копия файла не подготовлена.")};
    if (QFileInfo::exists(target_)) {
        // Copied, not moved: the target stays whole under its own name until the rename replaces it.
        const QString backup = backupPath(target_);
        ::unlink(nameOf(backup).constData());
        if (!copyDurably(target_, backup)) {
            return {writeKind(errno),
                    QStringLiteral("не удалось сохранить прежний файл как «%1».").arg(native(backup))};
        }
    }
    // rename() replaces the old file in one step: it is either still the old file or the new one.
    if (std::rename(nameOf(stagingPath(target_)).constData(), nameOf(target_).constData()) != 0)
        return {writeKind(errno), QStringLiteral("файл занят или защищён от записи.")};
    staged_ = false;
    syncFolder(target_);
    return {};
}

DbError replaceFile(const QString& source, const QString& target) {
    FileReplace replace(target);
    if (const DbError staged = replace.stage(source)) return staged;
    return replace.commit();
}
