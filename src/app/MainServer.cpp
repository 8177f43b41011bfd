// The main window on a database server: connecting to a business's database there, moving the open file's business
// into an empty server database, and saving a server database's copy as a file. The password the server may ask is
// typed for one connection and kept nowhere; the copying lives in data/ServerCopy, this file asks, waits and tells.
#include "app/MainWindow.h"
#include "base/RecentFiles.h"
#include "controls/Modal.h"
#include "data/Database.h"
#include "data/FileLock.h"
#include "data/IntegrityCheck.h"

#include <QAction>

namespace {

const QString title = QStringLiteral("Kamora");

// Connects db to address, asking the password once when the server wants one the user's password file does not give;
// false with db's error set otherwise, kind NeedsPassword when the user did not give one. create makes an empty
// database ours first.
bool connectAsking(QWidget* owner, Database& db, const ServerAddress& address, bool create) {
    const auto attempt = [&](const QString& password) {
        return create ? db.createOnServer(address, password) : db.connect(address, password);
    };
    if (attempt(QString())) return true;
    if (db.lastError().kind != DbError::Kind::NeedsPassword) return false;
    Modal::Input ask;
    ask.title = title;
    ask.prompt = QStringLiteral("Пароль пользователя «%1» для базы данных %2:")
                     .arg(address.user.isEmpty() ? qEnvironmentVariable("USER") : address.user, address.shown());
    ask.password = true;
    bool given = false;
    const QString password = Modal::input(owner, ask, &given);
    if (!given) return false;
    return attempt(password);
}

} // namespace

bool MainWindow::openServer(const ServerAddress& address, DbError* why) {
    auto next = std::make_unique<Database>();
    if (!connectAsking(this, *next, address, false)) {
        if (why) *why = next->lastError();
        // A password prompt the user cancelled needs no message of its own.
        if (next->lastError().kind != DbError::Kind::NeedsPassword)
            Modal::message(this, next->openFailureMessage(), title, QMessageBox::Critical);
        return false;
    }
    adoptServer(std::move(next), address);
    return true;
}

void MainWindow::adoptServer(std::unique_ptr<Database> next, const ServerAddress& address) {
    // The file left behind gets its copy as any file left does; the server database gets no copy, lock or check.
    copyAtClose();
    integrity_->stop();
    db_ = std::move(next);
    lock_.reset();
    readOnly_.clear();
    server_ = address;
    basename_ = address.uri();
    showDatabase(address.shown());
    openedChanges_ = -1;
    recent::connected(basename_);
    fillRecentMenu();
    enableBackupItems();
}
