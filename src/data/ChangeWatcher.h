#pragma once
// What other computers change in a shared server database, told as it happens: the names of the tables their
// committed writes touched. A file has no other writers to hear of, so on the file's engine the watcher stays
// silent.
//
// It listens on a connection of its own: the database's connection may be inside a transaction or between two
// batches of a list's cursor, and the server holds its messages back from a session in a transaction, while reading
// them on that connection would step between its own statements. An idle second connection hears each commit at
// once and never touches the first. The writes of the database's own connection are not told: whoever made them
// refreshed what they changed already.

#include <QObject>
#include <QStringList>
#include <memory>

class Database;
class QSocketNotifier;
namespace pg {
class Connection;
}

class ChangeWatcher : public QObject {
    Q_OBJECT
public:
    // Starts listening for the changes of db's database, when it is one on a server; db may go before the watcher.
    explicit ChangeWatcher(Database& db, QObject* parent = nullptr);
    ~ChangeWatcher() override;

    // Whether changes are heard: false on a file, and when the second connection failed or was lost.
    bool listening() const;

signals:
    // Tables other connections changed, each named once, as far as one read of the connection brought them.
    void changed(const QStringList& tables);

private:
    void read();
    void stop();

    std::unique_ptr<pg::Connection> listener_;
    QSocketNotifier* notifier_ = nullptr;
    int ownPid_ = 0; // the database's own connection
};
