// The main window on a database server: connecting to a business's database there, moving the open file's business
// into an empty server database, and saving a server database's copy as a file. The password the server may ask is
// typed for one connection and kept nowhere; the copying lives in data/ServerCopy, this file asks, waits and tells.
#include "app/MainWindow.h"
#include "app/ServerDialog.h"
#include "base/RecentFiles.h"
#include "base/Settings.h"
#include "controls/Modal.h"
#include "controls/ProgressWindow.h"
#include "data/Database.h"
#include "data/FileLock.h"
#include "data/IntegrityCheck.h"
#include "data/ServerCopy.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace {

const QString title = QStringLiteral("Kamora");

enum class Connecting { Made, Refused, Cancelled };

// Connects db to address, asking the password when the server wants one the user's password file does not give, and
// asking again, saying why, as long as the server does not take the one typed; Refused with db's error set when the
// server refuses otherwise, Cancelled when the user gives no password. create makes an empty database ours first. The
// password last typed is left in typed, for a second connection of the same command.
Connecting connectAsking(QWidget* owner, Database& db, const ServerAddress& address, bool create,
                         QString* typed = nullptr) {
    const auto attempt = [&](const QString& password) {
        return create ? db.createOnServer(address, password) : db.connect(address, password);
    };
    if (attempt(QString())) return Connecting::Made;
    if (db.lastError().kind != DbError::Kind::NeedsPassword) return Connecting::Refused;
    const QString prompt =
        QStringLiteral("Пароль пользователя «%1» для базы данных %2:")
            .arg(address.user.isEmpty() ? qEnvironmentVariable("USER") : address.user, address.shown());
    Modal::Input ask;
    ask.title = title;
    ask.prompt = prompt;
    ask.password = true;
    for (;;) {
        bool given = false;
        const QString password = Modal::input(owner, ask, &given);
        if (!given) return Connecting::Cancelled;
        if (typed) *typed = password;
        if (attempt(password)) return Connecting::Made;
        if (db.lastError().kind != DbError::Kind::WrongPassword) return Connecting::Refused;
        ask.prompt = QStringLiteral("Сервер не принял пароль. ") + prompt;
    }
}

} // namespace

bool MainWindow::openServer(const ServerAddress& address, DbError* why) {
    auto next = std::make_unique<Database>();
    if (const Connecting made = connectAsking(this, *next, address, false); made != Connecting::Made) {
        if (why) *why = next->lastError();
        // A password prompt the user cancelled needs no message of its own.
        if (made == Connecting::Refused) Modal::message(this, next->openFailureMessage(), title, QMessageBox::Critical);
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
}

void MainWindow::connectToServer() {
    if (const std::optional<ServerAddress> address = askServerAddress(this, QStringLiteral("Подключиться к серверу")))
        openServer(*address);
}

DbError MainWindow::copyWithProgress(const QString& caption, const QString& text,
                                     const std::function<DbError(const std::function<bool(qint64, qint64)>&)>& copy,
                                     bool* cancelled) {
    ProgressWindow wait(this, caption, text);
    bool stop = false, ran = false;
    DbError result;
    connect(&wait, &QDialog::rejected, &wait, [&stop] { stop = true; });
    // The copy runs once the window is up, in its own loop: each batch lets the window draw and "Отмена" be pressed.
    QTimer::singleShot(0, &wait, [&] {
        ran = true;
        result = copy([&](qint64 done, qint64 total) {
            wait.setValue(total > 0 ? int(done * 100 / total) : 100);
            QCoreApplication::processEvents();
            return !stop;
        });
        if (!stop) wait.accept();
    });
    Modal::exec(&wait);
    // A window closed before the copy began leaves the copy undone, as "Отмена" does.
    *cancelled = stop || !ran;
    if (!ran) result = {DbError::Kind::Failed, servercopy::cancelled()};
    return result;
}

void MainWindow::moveToServer() {
    if (!db_ || serverOpen() || !readOnly_.isEmpty()) return;
    const std::optional<ServerAddress> address =
        askServerAddress(this, QStringLiteral("Перенести на сервер"),
                         QStringLiteral("Укажите пустую базу данных на сервере: в неё будут скопированы все записи "
                                        "открытого файла."));
    if (!address) return;
    const QString where =
        QStringLiteral("базу данных «%1» на сервере «%2»")
            .arg(address->database, address->host.isEmpty() ? QStringLiteral("localhost") : address->host);
    auto server = std::make_unique<Database>();
    QString password;
    if (const Connecting made = connectAsking(this, *server, *address, true, &password); made != Connecting::Made) {
        if (made == Connecting::Cancelled) return;
        // A database made ours by a move that did not finish is as empty as a new one: the copy checks it has no row.
        const DbError refused = server->lastError();
        if (refused.kind != DbError::Kind::NotOurs || !server->connect(*address, password)) {
            Modal::message(this,
                           QStringLiteral("Не удалось подготовить %1: %2\nФайл базы данных не изменён.")
                               .arg(where, refused.reason),
                           title, QMessageBox::Critical);
            return;
        }
    }
    bool cancelled = false;
    const DbError failed = copyWithProgress(
        QStringLiteral("Перенести на сервер"), QStringLiteral("Копирование записей на сервер…"),
        [&](const servercopy::Progress& progress) { return servercopy::toServer(*db_, *server, progress); },
        &cancelled);
    if (cancelled) return;
    if (failed) {
        Modal::message(this,
                       QStringLiteral("Не удалось перенести записи в %1: %2\nЗаписи на сервер не перенесены, файл базы "
                                      "данных не изменён.")
                           .arg(where, failed.reason),
                       title, QMessageBox::Critical);
        return;
    }
    if (Modal::message(
            this, QStringLiteral("Все записи файла перенесены в %1. Открыть базу данных на сервере?").arg(where), title,
            QMessageBox::Question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) == QMessageBox::Yes)
        adoptServer(std::move(server), *address);
}

void MainWindow::saveCopyToFile() {
    if (!serverOpen()) return;
    Modal::FileRequest r;
    r.kind = Modal::FileRequest::Save;
    r.title = QStringLiteral("Сохранить копию в файл");
    r.directory = Settings::get(Settings::Key::LastFolder, QDir::homePath());
    if (!QFileInfo(r.directory).isDir()) r.directory = QDir::homePath();
    r.fileName = server_->database + QStringLiteral(".hbd");
    r.filter = QStringLiteral("Базы данных Kamora (*.hbd);;Все файлы (*)");
    r.confirmOverwrite = false; // the copy goes only into a new file
    QString path = Modal::file(this, r);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".hbd");
    Settings::set(Settings::Key::LastFolder, QFileInfo(path).absolutePath());
    const QString native = QDir::toNativeSeparators(path);
    if (QFileInfo::exists(path)) {
        Modal::message(this,
                       QStringLiteral("Файл «%1» уже существует. Копия сохраняется только в новый файл: "
                                      "выберите другое имя.")
                           .arg(native),
                       title, QMessageBox::Warning);
        return;
    }
    bool cancelled = false;
    const DbError failed = copyWithProgress(
        QStringLiteral("Сохранить копию в файл"), QStringLiteral("Копирование записей в файл «%1»…").arg(native),
        [&](const servercopy::Progress& progress) { return servercopy::toFile(*db_, path, progress); }, &cancelled);
    if (cancelled) return;
    if (failed) {
        Modal::message(this,
                       QStringLiteral("Не удалось сохранить копию базы данных %1 в файл «%2»: %3\nФайл не создан, "
                                      "база данных на сервере не изменена.")
                           .arg(server_->shown(), native, failed.reason),
                       title, QMessageBox::Critical);
        return;
    }
    Modal::message(this, QStringLiteral("Копия базы данных %1 сохранена в файл «%2».").arg(server_->shown(), native),
                   title, QMessageBox::Information);
}
