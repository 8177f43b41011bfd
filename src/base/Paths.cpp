#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString programOverride;
QString workOverride;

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
    QDir d(dir);
    if (!d.exists()) {
        d.mkpath(QStringLiteral("."));
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return dir;
}

QString Paths::workFile(const QString& name) {
    return QDir(workDir()).filePath(name);
}
void Paths::setProgramDir(const QString& dir) {
    programOverride = dir;
}
void Paths::setWorkDir(const QString& dir) {
    workOverride = dir;
}
