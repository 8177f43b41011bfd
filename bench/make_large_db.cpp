// Writes the large file the benchmarks run on: five years of a busy wholesale business, made by the same generator
// as the demonstration file with bigger counts. The same seed always gives the same file.
#include "DemoData.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>

namespace {

// A fixed last day rather than today, so two runs months apart measure the same file.
const QDate lastDay(2024, 6, 29);
constexpr quint32 defaultSeed = 20240629;

// A business scale times the size of the default one, of the same shape: as many products per group, lines per
// order and months of history, so that a second file shows how each figure grows with the data.
DemoSize largeSize(int scale) {
    DemoSize s;
    s.groups = 500 * scale;
    s.productsPerGroup = 40;
    s.buyers = 5000 * scale;
    s.suppliers = 500 * scale;
    s.salesOrders = 100000 * scale;
    s.purchaseOrders = 20000 * scale;
    s.linesPerOrder = 5; // 1 to 9 lines: about 500,000 sales lines at scale 1
    s.months = 60;
    return s;
}

int usage() {
    std::fprintf(stderr, "usage: make_large_db OUTPUT [--seed N] [--scale N]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString out;
    quint32 seed = defaultSeed;
    int scale = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
            bool ok = false;
            seed = QString::fromLocal8Bit(argv[++i]).toUInt(&ok);
            if (!ok) return usage();
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            bool ok = false;
            scale = QString::fromLocal8Bit(argv[++i]).toInt(&ok);
            if (!ok || scale < 1) return usage();
        } else if (argv[i][0] != '-' && out.isEmpty()) {
            out = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (out.isEmpty()) return usage();

    QElapsedTimer timer;
    timer.start();
    QFile::remove(out);
    Database db;
    QString error;
    const DemoSize size = largeSize(scale);
    const bool ok = db.create(out) && generateDemo(db, size, lastDay, seed, &error);
    if (!ok) {
        std::fprintf(stderr, "make_large_db: %s\n", qPrintable(error.isEmpty() ? db.error() : error));
        db.close();
        QFile::remove(out);
        return 1;
    }
    db.close();
    std::printf("%s: %d groups x %d products, %d buyers, %d suppliers, %d sales and %d purchase orders up to %s, "
                "seed %u, scale %d; %.1f MB in %.1f s\n",
                qPrintable(out), size.groups, size.productsPerGroup, size.buyers, size.suppliers, size.salesOrders,
                size.purchaseOrders, qPrintable(lastDay.toString(Qt::ISODate)), seed, scale,
                double(QFileInfo(out).size()) / (1024.0 * 1024.0), double(timer.elapsed()) / 1000.0);
    return 0;
}
