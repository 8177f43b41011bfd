#include "orders/OrderRules.h"

#include "base/Conventions.h"
#include "base/Decimal.h"

#include <algorithm>
#include <cmath>

namespace orders {
namespace {

// Decimals of the number's shortest plain form: 0.1 has one, 12 none.
int decimals(double value) {
    const QString text = conv::plain(value);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(text.size() - dot - 1);
}

double roundTo(double value, int places) {
    constexpr double exactLimit = 9007199254740992.0; // 2^53: beyond it a double holds no fraction anyway
    if (places > 15) return value;
    const double scale = std::pow(10.0, places);
    const double scaled = value * scale;
    if (!(std::fabs(scaled) < exactLimit)) return value;
    const double rounded = std::round(scaled) / scale;
    return rounded == 0 ? 0.0 : rounded; // never a negative zero
}

void add(std::vector<StockChange>& changes, const QString& name, double change) {
    auto it = std::find_if(changes.begin(), changes.end(), [&](const StockChange& c) { return c.name == name; });
    if (it == changes.end())
        changes.push_back({name, addQuantity(0, change)});
    else
        it->change = addQuantity(it->change, change);
}

double number(const QString& text) {
    return conv::toNumber(text).value_or(0);
}

} // namespace

std::vector<StockChange> stockChanges(OrderKind kind, Operation operation, bool storedShipped, bool shipped,
                                      const std::vector<LineQuantity>& storedLines,
                                      const std::vector<LineQuantity>& dialogLines) {
    // A sales line moves goods out of stock, a purchase line into it.
    const double in = kind == OrderKind::Purchase ? 1 : -1;
    std::vector<StockChange> changes;
    if (operation != Operation::Create && storedShipped)
        for (const LineQuantity& line : storedLines)
            add(changes, line.name, -in * line.quantity);
    if (operation != Operation::Delete && shipped)
        for (const LineQuantity& line : dialogLines)
            add(changes, line.name, in * line.quantity);
    return changes;
}

double addQuantity(double a, double b) {
    return roundTo(a + b, std::max(decimals(a), decimals(b)));
}

QString orderTotal(const QStringList& lineSums, const QString& discount) {
    Decimal sum;
    for (const QString& s : lineSums)
        sum += Decimal::read(s);
    const Decimal total = money::lessDiscount(sum, Decimal::read(discount));
    if (total.isValid()) return total.toString(2);
    // Past what is held exactly, as a stored file may be.
    double approximate = 0;
    for (const QString& s : lineSums)
        approximate += number(s);
    return conv::money(approximate - approximate * number(discount) / 100);
}

} // namespace orders
