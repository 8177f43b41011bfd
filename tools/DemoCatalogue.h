#pragma once
// The demonstration catalogue: product groups of a small wholesale trade and their goods, with units, countries,
// customs declarations, prices and the stock on the shelves when the history begins.

#include <QDate>
#include <QString>
#include <vector>

class DemoRandom;

struct DemoProduct {
    QString group, name, country, declaration, unit, comment;
    qint64 buyPrice = 0, salePrice = 0; // kopecks
    int maxQty = 1;                     // the most a usual sales line asks for
    int pack = 1;                       // purchases come in multiples of it
    int par = 1;                        // the stock a purchase fills up to
    qint64 stock = 0;
};

struct DemoGroup {
    QString name, comment;
};

struct DemoCatalogue {
    std::vector<DemoGroup> groups;
    std::vector<DemoProduct> products; // perGroup of them for each group in turn
};

// groups × perGroup products; no two groups or products share a name. Imported goods were cleared through customs
// before firstDay.
DemoCatalogue makeCatalogue(int groups, int perGroup, QDate firstDay, DemoRandom& rng);

inline qint64 roundUp(qint64 value, qint64 step) {
    return (value + step - 1) / step * step;
}
