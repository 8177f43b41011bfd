// Writes the demonstration file: a year of a small wholesale business up to the day the program was built.
#include "DemoData.h"
#include "base/Clock.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_demo OUTPUT\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QFile::remove(out);
    Database db;
    QString error;
    // A fixed seed: two builds on the same day give the same file.
    constexpr quint32 seed = 20240917;
    const bool ok = db.create(out) && generateDemo(db, DemoSize{}, Clock::today(), seed, &error);
    if (!ok) {
        std::fprintf(stderr, "make_demo: %s\n", qPrintable(error.isEmpty() ? db.error() : error));
        db.close();
        QFile::remove(out);
        return 1;
    }
    db.close();
    return 0;
}
