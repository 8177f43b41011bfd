#pragma once
// Where a database on a server is: host (a name, an address or a socket folder), port, database and user. No
// password box: the client library finds the password in the user's password file, and one the server still wants
// is asked for when connecting, for that connection alone.

#include "controls/MarkerDialog.h"
#include "data/ServerAddress.h"

#include <optional>

class NumberBox;

class ServerDialog : public MarkerDialog {
    Q_OBJECT
public:
    // hint: a line under the boxes saying what the database is for ("an empty database" for a move).
    ServerDialog(QWidget* owner, const QString& caption, const QString& hint = QString());
    ServerAddress address() const;
    void setAddress(const ServerAddress& address);

protected:
    void ok() override;

private:
    QLineEdit* host_ = nullptr;
    NumberBox* port_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
};

// Shows the dialog filled with the last server connected to; nothing when the user cancels.
std::optional<ServerAddress> askServerAddress(QWidget* owner, const QString& caption, const QString& hint = QString());
