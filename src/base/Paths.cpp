#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {
QString programOverride;
QString workOverride;
QString refused;                        // the working folder last found not private
QString untold;                         // the same, until the windows have said so
std::unique_ptr<QTemporaryDir> standIn; // the session's private folder that stands in for it

// The folder, made owner-only when it is not there yet, belongs to this user and no one else may write in it.
bool privateFolder(const QString& dir) {
    const QByteArray path = QFile::encodeName(dir);
    struct stat st;
    if (::stat(path.constData(), &st) != 0) {
        if (errno != ENOENT || !QDir().mkpath(QFileInfo(dir).absolutePath())) return false;
        // Made owner-only from the start: there is no moment at which another user may write in it.
        if (::mkdir(path.constData(), S_IRWXU) != 0 && errno != EEXIST) return false;
        if (::stat(path.constData(), &st) != 0) return false;
    }
    return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

QString installedShareDir(const QString& exeDir) {
    // Installed layout: <prefix>/bin/kamora and <prefix>/share/kamora/...
    const QString share = QDir(exeDir).absoluteFilePath(QStringLiteral("../share/kamora"));
    return QFile::exists(share + QStringLiteral("/normal.hbt")) ? QDir::cleanPath(share) : QString();
}
} // namespace

QString Paths::programDir() {
    if (!programOverride.isEmpty()) return programOverride;
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (QFile::exists(exeDir + QStringLiteral("/normal.hbt"))) return exeDir;
    const QString share = installedShareDir(exeDir);
    return share.isEmpty() ? exeDir : share;
}

QString Paths::programFile(const QString& name) {
    return QDir(programDir()).filePath(name);
}

QString Paths::workDir() {
    QString dir = workOverride;
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.kamora");
    }
    if (dir == refused && standIn) return standIn->path();
    if (privateFolder(dir)) return dir;
    // Another user could put a link where a working file goes, or read a document the program wrote there.
    if (!standIn || !standIn->isValid()) standIn = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kamora-XXXXXX");
    if (refused != dir) {
        refused = dir;
        untold = dir;
    }
    return standIn->path();
}

QString Paths::takeRefusedWorkDir() {
    return std::exchange(untold, QString());
}

QString Paths::workFile(const QString& name) {
    return QDir(workDir()).filePath(name);
}
void Paths::setProgramDir(const QString& dir) {
    programOverride = dir;
}
void Paths::setWorkDir(const QString& dir) {
    workOverride = dir;
    refused.clear();
    untold.clear();
    standIn.reset();
}
