// The main window's backup copies: the automatic ones made as a file is opened and left, "Резервная копия…" that saves
// one anywhere, and "Восстановить из копии…" that puts one back in the file's place. The copying itself, its checks
// and the keeping rule live in data/Backup; this file chooses, waits and tells.
#include "app/MainWindow.h"
#include "app/RestoreDialog.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Settings.h"
#include "controls/Modal.h"
#include "controls/ProgressWindow.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "data/FileLock.h"
#include "data/FileReplace.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString title = QStringLiteral("Kamora");

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// The copies made as a file is opened go by this name: the program's end gives them up, a copy made as the file is left
// replaces them.
const QString copyAtOpenPrefix = QStringLiteral("copyAtOpen:");

QString copyAtOpenName(const QString& source) {
    return copyAtOpenPrefix + source;
}

QString folderText(const QString& file) {
    return native(QFileInfo(file).absolutePath());
}

// "от 13.12.2026 10:15:00", the moment a copy in the copies' folder was made; "" for a file named otherwise.
QString madeText(const QString& databasePath, const QString& copy) {
    const QDateTime made = backup::copyTime(databasePath, QFileInfo(copy).fileName());
    if (!made.isValid()) return QStringLiteral("«%1»").arg(native(copy));
    return QStringLiteral("от %1 %2").arg(conv::date(made.date()), made.time().toString(QStringLiteral("HH:mm:ss")));
}

} // namespace

QString MainWindow::restoreTarget() const {
    if (serverOpen()) return {};
    return db_ ? db_->path() : lastFile_;
}

void MainWindow::enableBackupItems() {
    // A server database has no file of its own to copy or put back: "Сохранить копию в файл…" copies it.
    mnuFileBackup->setEnabled(db_ && !serverOpen());
    // A file another copy of the program writes is not replaced under it.
    const bool mayRestore = !restoreTarget().isEmpty() && readOnly_.isEmpty();
    mnuFileRestore->setEnabled(mayRestore);
    mnuFileRestore->setToolTip(mayRestore ? QString() : readOnly_);
    mnuFileToServer->setEnabled(db_ && !serverOpen() && readOnly_.isEmpty());
    mnuFileToServer->setToolTip(db_ && !serverOpen() ? readOnly_ : QString());
    mnuFileToFile->setEnabled(serverOpen());
}

void MainWindow::copyAtOpen() {
    openedChanges_ = db_ && !serverOpen() ? backup::changeCounter(db_->path()) : -1;
    if (!db_ || serverOpen() || !readOnly_.isEmpty() || backup::madeOn(db_->path(), Clock::today())) return;
    startAutoCopy(db_->path())->setObjectName(copyAtOpenName(db_->path()));
}

void MainWindow::copyAtClose() {
    if (!db_ || serverOpen() || !readOnly_.isEmpty() || backup::changeCounter(db_->path()) == openedChanges_) return;
    openedChanges_ = -1;
    // The copy begun now holds all a copy begun at the opening would: that one is given up.
    dropCopiesAtOpen(db_->path());
    startAutoCopy(db_->path());
}

BackupJob* MainWindow::startAutoCopy(const QString& source) {
    // A job of its own for each copy: the copy made as one file is left may still run as the next one's begins.
    auto* job = new BackupJob(this);
    connect(job, &BackupJob::finished, this, [this, job](const QString& target, const DbError& result) {
        job->deleteLater();
        autoCopyEnded(target, result);
    });
    job->start(source, backup::newCopyPath(source, Clock::now()), true);
    return job;
}

void MainWindow::dropCopiesAtOpen(const QString& source) {
    for (BackupJob* job : findChildren<BackupJob*>(Qt::FindDirectChildrenOnly)) {
        if (!job->objectName().startsWith(copyAtOpenPrefix)) continue;
        if (!source.isEmpty() && job->objectName() != copyAtOpenName(source)) continue;
        // Cut off, it leaves no file behind and is no failure to tell of.
        disconnect(job, &BackupJob::finished, this, nullptr);
        connect(job, &BackupJob::finished, job, &QObject::deleteLater);
        job->cancel();
    }
}

void MainWindow::autoCopyEnded(const QString& target, const DbError& result) {
    // A copy of a damaged file fails its check: the background check of the file tells of the damage, with the offer
    // of a sound copy, and one message is enough.
    if (result && result.kind != DbError::Kind::Corrupt)
        Modal::message(this,
                       QStringLiteral("Не удалось сделать резервную копию в папке «%1»: %2\nФайл базы данных не "
                                      "изменён.")
                           .arg(folderText(target), result.reason),
                       title, QMessageBox::Warning);
    emit autoCopyFinished(target, result);
}

DbError MainWindow::copyWhileWaiting(const QString& source, const QString& target, const QString& caption,
                                     bool* cancelled) {
    *cancelled = false;
    BackupJob job;
    DbError result;
    bool ended = false;
    int percent = 0;
    QEventLoop loop;
    connect(&job, &BackupJob::progress, &loop, [&percent](int p) { percent = p; });
    connect(&job, &BackupJob::finished, &loop, [&](const QString&, const DbError& r) {
        result = r;
        ended = true;
        loop.quit();
    });
    job.start(source, target, false);
    // Most files are copied in a moment: the window comes up only for a copy that goes on past half a second.
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!ended) {
        ProgressWindow wait(this, caption, QStringLiteral("Копирование файла «%1»…").arg(native(source)));
        wait.setValue(percent);
        connect(&job, &BackupJob::progress, &wait, &ProgressWindow::setValue);
        connect(&job, &BackupJob::finished, &wait, &QDialog::accept);
        if (!ended && Modal::exec(&wait) != QDialog::Accepted) {
            job.cancel();
            *cancelled = true;
        }
        job.wait();
        QCoreApplication::sendPostedEvents(&job);
        QCoreApplication::sendPostedEvents(&loop);
    }
    return result;
}

void MainWindow::backupCopy() {
    if (!db_ || serverOpen()) return;
    const QString source = db_->path();
    Modal::FileRequest r;
    r.kind = Modal::FileRequest::Save;
    r.title = QStringLiteral("Резервная копия");
    r.directory = QDir::homePath();
    r.lastFolder = true;
    r.fileName = backup::copyName(source, Clock::now());
    r.filter = QStringLiteral("Базы данных Kamora (*.hbd);;Все файлы (*)");
    r.confirmOverwrite = true;
    QString target = Modal::file(this, r);
    if (target.isEmpty()) return;
    if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".hbd");
    if (QFileInfo(target) == QFileInfo(source)) {
        Modal::message(this, QStringLiteral("Копию нельзя сохранить на место самого файла. Выберите другое имя."),
                       title, QMessageBox::Warning);
        return;
    }
    bool cancelled = false;
    const DbError failed = copyWhileWaiting(source, target, QStringLiteral("Резервная копия"), &cancelled);
    if (failed && cancelled) return;
    if (failed) {
        Modal::message(this,
                       QStringLiteral("Не удалось сохранить резервную копию в папке «%1»: %2\nФайл базы данных не "
                                      "изменён.")
                           .arg(folderText(target), failed.reason),
                       title, QMessageBox::Warning);
        return;
    }
    Modal::message(this, QStringLiteral("Резервная копия сохранена в файл «%1».").arg(native(target)), title,
                   QMessageBox::Information);
}

void MainWindow::restoreFromCopy() {
    const QString path = restoreTarget();
    if (path.isEmpty() || !readOnly_.isEmpty()) return;
    RestoreDialog dialog(this, path);
    const bool chosen = dialog.run();
    const QString copy = dialog.chosen();
    dialog.unload();
    if (chosen && !copy.isEmpty()) restoreCopy(copy, path, false);
}

bool MainWindow::offerSoundCopy(const QString& path, const QString& damage) {
    const QString copy = backup::newestSound(path);
    if (copy.isEmpty()) return false;
    const QString text = damage + QStringLiteral("\n\nВосстановить его из резервной копии %1? Повреждённый файл "
                                                 "сохранится рядом под именем «%2».")
                                      .arg(madeText(path, copy), QFileInfo(FileReplace::backupPath(path)).fileName());
    if (Modal::message(this, text, title, QMessageBox::Critical, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
        QMessageBox::Yes)
        restoreCopy(copy, path, true);
    return true;
}

bool MainWindow::restoreCopy(const QString& copy, const QString& path, bool damaged) {
    const auto refuse = [this](const QString& text) {
        Modal::message(this, text, title, QMessageBox::Critical);
        return false;
    };
    if (QFileInfo(copy) == QFileInfo(path))
        return refuse(QStringLiteral("Файл нельзя восстановить из него самого. Выберите копию."));
    if (const DbError bad = backup::examine(copy, backup::Depth::Full).check)
        return refuse(QStringLiteral("Копию «%1» восстановить нельзя: %2\nФайл базы данных не изменён.")
                          .arg(native(copy), bad.reason));
    // The file another copy of the program works on is never replaced under it.
    std::unique_ptr<FileLock> lock;
    if (!lock_ || !lock_->covers(path)) {
        lock = std::make_unique<FileLock>();
        if (lock->take(path) != FileLock::Result::Taken)
            return refuse(QStringLiteral("Файл «%1» нельзя заменить: он открыт другой копией программы или папка "
                                         "защищена от записи.")
                              .arg(native(path)));
    }
    // The file as it is now becomes the newest copy, so that a restore is undone the same way it was done.
    QString undo;
    if (!damaged && QFileInfo::exists(path)) {
        undo = backup::newCopyPath(path, Clock::now());
        bool cancelled = false;
        const DbError failed = copyWhileWaiting(path, undo, QStringLiteral("Восстановить из копии"), &cancelled);
        if (failed && cancelled) return false;
        if (failed)
            return refuse(QStringLiteral("Не удалось сохранить копию текущего файла в папке «%1»: %2\nФайл базы данных "
                                         "не изменён.")
                              .arg(folderText(undo), failed.reason));
    }
    FileReplace replace(path);
    if (const DbError staged = replace.stage(copy))
        return refuse(QStringLiteral("Не удалось восстановить файл «%1»: %2\nФайл базы данных не изменён.")
                          .arg(native(path), staged.reason));
    const bool wasOpen = db_ && QFileInfo(db_->path()) == QFileInfo(path);
    if (wasOpen) dropDatabase();
    if (const DbError replaced = replace.commit()) {
        if (wasOpen) openLocked(path, std::move(lock), nullptr);
        return refuse(QStringLiteral("Не удалось восстановить файл «%1»: %2\nФайл базы данных не изменён.")
                          .arg(native(path), replaced.reason));
    }
    if (!openLocked(path, std::move(lock), nullptr)) return false;
    QString done = QStringLiteral("Файл «%1» восстановлен из копии %2.").arg(native(path), madeText(path, copy));
    if (!undo.isEmpty())
        done += QStringLiteral(" Прежнее состояние сохранено как копия %1: чтобы вернуть его, выберите её в «Файл → "
                               "Восстановить из копии…».")
                    .arg(madeText(path, undo));
    else if (damaged)
        done += QStringLiteral(" Повреждённый файл сохранён как «%1».").arg(native(FileReplace::backupPath(path)));
    Modal::message(this, done, title, QMessageBox::Information);
    return true;
}
