#pragma once
// What the product picker asks of the order it adds a line to. The order dialogs live on a higher floor and
// implement this; an order holds at most one line per product name.

#include <QString>

class OrderLines {
public:
    virtual ~OrderLines() = default;
    // True when the order already has a line whose product name equals name exactly.
    virtual bool hasProduct(const QString& name) const = 0;
};
