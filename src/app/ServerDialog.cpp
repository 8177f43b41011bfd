/*
 * Asks for a server database's host, port, database and user. address() reads the boxes back
 * trimmed, and ok() refuses an empty database name or a port outside its limits. askServerAddress
 * prefills the dialog from the first recent-files entry that parses as a server address and
 * returns nothing on cancel.
 */
#include "app/ServerDialog.h"

#include "base/RecentFiles.h"
#include "controls/Modal.h"
#include "controls/NumberBox.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLineEdit* textBox(QWidget* owner, const QString& name) {
    auto* box = new QLineEdit(owner);
    box->setObjectName(name);
    box->setMinimumWidth(300);
    return box;
}
} // namespace

ServerDialog::ServerDialog(QWidget* owner, const QString& caption, const QString& hint) : MarkerDialog(owner, caption) {
    setObjectName(QStringLiteral("ServerDialog"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    host_ = textBox(this, QStringLiteral("HostBox"));
    host_->setPlaceholderText(QStringLiteral("localhost"));
    form->addRow(QStringLiteral("Сервер:"), host_);
    port_ = new TextLineNumber(this);
    port_->setObjectName(QStringLiteral("PortBox"));
    port_->setLimits(NumberLimits::port());
    form->addRow(QStringLiteral("Порт:"), port_);
    database_ = textBox(this, QStringLiteral("DatabaseBox"));
    QHBoxLayout* required = new QHBoxLayout;
    required->addWidget(database_);
    required->addWidget(requiredMark(this));
    form->addRow(QStringLiteral("База данных:"), required);
    user_ = textBox(this, QStringLiteral("UserBox"));
    // The placeholder shows the USER environment variable as the name used when the box is left
    // empty.
    user_->setPlaceholderText(qEnvironmentVariable("USER"));
    form->addRow(QStringLiteral("Пользователь:"), user_);
    QString text = QStringLiteral("Сервер — имя компьютера, его адрес или папка сокета. Пароль программа спросит, "
                                  "если сервер его потребует, и нигде не сохранит.");
    if (!hint.isEmpty()) text = hint + QLatin1Char(' ') + text;
    auto* note = new QLabel(text, this);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    layout->addLayout(form);
    auto [okButton, cancelButton] = makeButtons();
    layout->addLayout(buttonRow(okButton, cancelButton, true));
    // Starts from a default-constructed address, so the port box shows that address's port as a
    // number.
    setAddress({});
}

ServerAddress ServerDialog::address() const {
    ServerAddress a;
    a.host = host_->text().trimmed();
    // Text that is not a number turns into port 0 here, since toInt returns 0 on failure.
    a.port = port_->text().toInt();
    a.database = database_->text().trimmed();
    a.user = user_->text().trimmed();
    return a;
}

void ServerDialog::setAddress(const ServerAddress& address) {
    host_->setText(address.host);
    port_->setText(QString::number(address.port));
    database_->setText(address.database);
    user_->setText(address.user);
}

void ServerDialog::ok() {
    if (database_->text().trimmed().isEmpty()) {
        Modal::message(this, QStringLiteral("Заполните поле 'База данных'"), QStringLiteral("Не заполнено поле"),
                       QMessageBox::Information);
        database_->setFocus();
        return;
    }
    // When the port is out of range, confirmLimits returns false and the dialog stays open.
    if (!port_->confirmLimits()) return;
    accept();
}

std::optional<ServerAddress> askServerAddress(QWidget* owner, const QString& caption, const QString& hint) {
    ServerDialog dialog(owner, caption, hint);
    // Recent entries are tried in order, and only the first one that parses as a server address
    // fills the boxes.
    for (const QString& entry : recent::files()) {
        if (const std::optional<ServerAddress> last = ServerAddress::fromUri(entry)) {
            dialog.setAddress(*last);
            break;
        }
    }
    std::optional<ServerAddress> chosen;
    if (dialog.run()) chosen = dialog.address();
    // The address is read before unload(), while the boxes still exist.
    dialog.unload();
    return chosen;
}
