#include "data/ServerAddress.h"

#include <QUrl>
#include <QUrlQuery>

namespace {
const QString scheme = QStringLiteral("postgresql");
constexpr int usualPort = 5432;

// A socket folder is a path: as a URI's host it could not be told from a host's name.
bool isFolder(const QString& host) {
    return host.startsWith(QLatin1Char('/'));
}
} // namespace

QString ServerAddress::uri() const {
    QString text = scheme + QStringLiteral("://");
    if (!user.isEmpty()) text += QString::fromLatin1(QUrl::toPercentEncoding(user)) + QLatin1Char('@');
    if (!host.isEmpty() && !isFolder(host))
        text += host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']')
                                                : QString::fromLatin1(QUrl::toPercentEncoding(host));
    text += QStringLiteral(":%1/").arg(port) + QString::fromLatin1(QUrl::toPercentEncoding(database));
    if (isFolder(host)) text += QStringLiteral("?host=") + QString::fromLatin1(QUrl::toPercentEncoding(host));
    return text;
}

bool ServerAddress::isUri(const QString& text) {
    return text.startsWith(scheme + QStringLiteral("://"), Qt::CaseInsensitive);
}

std::optional<ServerAddress> ServerAddress::fromUri(const QString& text) {
    if (!isUri(text)) return std::nullopt;
    const QUrl url(text);
    // A URI that holds a password gives no address at all.
    if (!url.isValid() || !url.password().isEmpty()) return std::nullopt;
    ServerAddress a;
    a.host = url.host();
    const QUrlQuery query(url);
    // A host query item overrides the URI's host, which is how uri() writes a socket folder.
    if (query.hasQueryItem(QStringLiteral("host")))
        a.host = query.queryItemValue(QStringLiteral("host"), QUrl::FullyDecoded);
    a.port = url.port(usualPort);
    a.user = url.userName(QUrl::FullyDecoded);
    // The path starts with "/", which mid(1) drops.
    a.database = url.path(QUrl::FullyDecoded).mid(1);
    if (a.database.isEmpty()) return std::nullopt;
    return a;
}

QString ServerAddress::shown() const {
    // "shop" on an empty host and the usual port reads "shop@localhost"; on port 5433 it reads
    // "shop@localhost:5433".
    QString where = host.isEmpty() ? QStringLiteral("localhost") : host;
    if (port != usualPort) where += QStringLiteral(":%1").arg(port);
    return database + QLatin1Char('@') + where;
}
