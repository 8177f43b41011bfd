#pragma once
// Where a server database is. No password: the client library reads it from the user's own password file
// (~/.pgpass or the file PGPASSFILE names), so the program never keeps or shows one.

#include <QString>

struct ServerAddress {
    QString host; // a host name or a socket folder; empty: the client library's default
    int port = 5432;
    QString database;
    QString user; // empty: the system user's name
};
