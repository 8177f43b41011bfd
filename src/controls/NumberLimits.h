#pragma once
// What a number box takes: the range and the decimals that keep a number exact through the program's arithmetic,
// and the message that tells the user so. The limits of each kind of number live here, once.

#include <QString>
#include <limits>

struct NumberLimits {
    double min = 0;
    bool minIncluded = true; // false: the number must lie above min
    double max = std::numeric_limits<double>::infinity();
    int decimals = -1; // -1: as many as typed
    QString message;

    // The range alone: what "OK" asks of a number.
    bool admits(double value) const;
    // What a typed key or a paste must leave: no more decimals than allowed and nothing above max. The range's lower
    // end is left to "OK", as a number on its way (0 before 0.5) may lie below it.
    bool fits(const QString& text) const;
    // Why a key or a paste was refused: the message, and the decimals when those were too many.
    QString refusal(const QString& text) const;

    // Quantities of goods, in stock and in order lines.
    static NumberLimits quantity();
    static NumberLimits stock();
    // Money: prices and sums.
    static NumberLimits price();
    static NumberLimits sum();
    // Percentages.
    static NumberLimits discount();
    static NumberLimits vatRate();
    // How many days, weeks or months of backup copies are kept.
    static NumberLimits keptPeriods();
    // A database server's port.
    static NumberLimits port();
};
