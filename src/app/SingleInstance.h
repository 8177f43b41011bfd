#pragma once
// One program a user session: a program started with a file while another runs hands the file over and ends, as
// desktop programs do when the file manager opens a second document. The two meet on a local socket in the user's
// runtime folder, which only the user can reach.

#include <QObject>
#include <QString>

class QLocalServer;

namespace instance {

// The socket's path: <runtime folder>/kamora.socket.
QString socketPath();

// Gives path (absolute) to a program already running and waits for it to take it. False when none runs or it did
// not answer: the caller then starts as usual.
bool handOver(const QString& path);

// A file name as the command line or the file manager gives it: a path, relative or not, or a file: URL. Empty when
// it names no local file.
QString fileArgument(const QString& argument);

// The running program's side: fileReceived for each file handed over.
class Server : public QObject {
    Q_OBJECT
public:
    explicit Server(QObject* parent = nullptr);
    // Listens, taking over a socket a program that ended abruptly left behind. False when another program listens.
    bool listen();

signals:
    void fileReceived(const QString& path);

private:
    QLocalServer* server_;
};

} // namespace instance
