#pragma once
// Where a server database is. No password: the client library reads it from the user's own password file
// (~/.pgpass or the file PGPASSFILE names), and one the user types is held for its connection alone, so the program
// never keeps or shows one.

#include <QString>
#include <optional>

struct ServerAddress {
    QString host; // a host name or a socket folder; empty: the client library's default
    int port = 5432;
    QString database;
    QString user; // empty: the system user's name

    bool operator==(const ServerAddress&) const = default;

    // The address as the client library's own URI, "postgresql://user@host:5432/database", with a socket folder as
    // its host parameter: what the recent list and the settings keep. It never carries a password.
    QString uri() const;
    // An address read back from uri(); nothing for a text that is no such URI, or one naming no database.
    static std::optional<ServerAddress> fromUri(const QString& text);
    // Whether text is kept as a server database's address rather than a file's path.
    static bool isUri(const QString& text);
    // "база@host" as the window's title and the recent menu show it; a port other than the usual one is added.
    QString shown() const;
};
