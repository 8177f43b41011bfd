// Writes the empty database template from the schema definition.
#include "data/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_template OUTPUT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // Any earlier file at the path is removed before the database is created there.
    QFile::remove(out);
    Database db;
    // A failure prints the database's own error text and exits with 1, apart from the usage
    // error's 2.
    if (!db.create(out)) {
        std::fprintf(stderr, "make_template: %s\n", qPrintable(db.error()));
        return 1;
    }
    db.close();
    return 0;
}
