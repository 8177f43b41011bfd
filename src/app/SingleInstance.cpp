#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QUrl>

namespace instance {

namespace {
// A path is short; anything longer is not one of ours.
constexpr qint64 longest = 64 * 1024;
constexpr int waitMs = 3000;
const QByteArray taken = "ok\n";
} // namespace

QString socketPath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QStringLiteral("/kamora.socket");
}

QString fileArgument(const QString& argument) {
    if (argument.isEmpty()) return {};
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(argument);
        // A file on another computer (file://server/...) is none the program can lock.
        const bool local = url.isLocalFile() && (url.host().isEmpty() || url.host() == QLatin1String("localhost"));
        return local ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
    }
    return QFileInfo(argument).absoluteFilePath();
}

bool handOver(const QString& path) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(waitMs)) return false;
    socket.write(path.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(waitMs)) return false;
    QByteArray answer;
    while (answer.size() < taken.size() && socket.waitForReadyRead(waitMs))
        answer += socket.readAll();
    return answer == taken;
}

Server::Server(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (socket->bytesAvailable() > longest) {
                    socket->abort();
                    return;
                }
                if (!socket->canReadLine()) return;
                const QString path = QString::fromUtf8(socket->readLine(longest).chopped(1));
                // Only a whole path of a file is opened; anything else is refused without a word.
                if (!QDir::isAbsolutePath(path) || path.contains(QChar(0))) {
                    socket->abort();
                    return;
                }
                socket->write(taken);
                socket->flush();
                socket->disconnectFromServer();
                emit fileReceived(path);
            });
        }
    });
}

bool Server::listen() {
    const QString path = socketPath();
    // Asked first: with access options set, listening replaces the socket's file even while another program
    // answers on it.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(500)) return false;
    // A socket nobody answers on is one a program that crashed left behind.
    QLocalServer::removeServer(path);
    return server_->listen(path);
}

} // namespace instance
