#pragma once
// The arithmetic of orders, apart from any window or file: the total after the discount and how an order moves the
// stock of its products. A line's sum is money::lineSum.

#include "data/Tables.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace orders {

enum class Operation { Create, Edit, Delete };

struct LineQuantity {
    QString name;
    double quantity = 0;
};

struct StockChange {
    QString name;
    double change = 0; // added to the product's Склад; negative takes stock away
};

// What one command does to stock, per product name, in the order the names first appear (stored lines, then the
// dialog's). storedShipped is the shipped (received) flag as the order was stored; it means nothing on Create.
// shipped is the flag as the dialog leaves it; it means nothing on Delete. Stored lines give back what they moved
// when they were stored, dialog lines move what they say when the order leaves shipped: after any sequence of
// commands Склад is what was entered by hand plus received purchases minus shipped sales. A product whose lines
// cancel out appears with a change of 0.
std::vector<StockChange> stockChanges(OrderKind kind, Operation operation, bool storedShipped, bool shipped,
                                      const std::vector<LineQuantity>& storedLines,
                                      const std::vector<LineQuantity>& dialogLines);

// a + b with no binary noise: the result is rounded to the decimals the two numbers carry in their plain form, so
// ten times 1 - 0.1 ends at exactly 0.
double addQuantity(double a, double b);

// The sum of the line sums less discount per cent of it, in money form.
QString orderTotal(const QStringList& lineSums, const QString& discount);

} // namespace orders
