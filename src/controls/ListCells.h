#pragma once
// What a list's cells are and how the list orders its rows by a column: each distinct cell of the column is given a
// key once, the keys are put in order, and the rows follow the places of their cells' keys. No key is made or kept
// row by row.

#include "data/StoredValue.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <string_view>

// How a number column writes its numbers.
enum class ListNumbers {
    None,  // a column of texts
    Money, // two decimals, as money is shown everywhere
    Whole, // a whole number, as record keys are
};

struct SortKey {
    // A text key orders by the Russian collation, letter case ignored; any other by whole, then part. The keys of one
    // keyer are all of one kind.
    bool collated = false;
    QString text;
    qint64 whole = 0;
    double part = 0;
};

struct Keyer {
    // Keyers of one kind give every cell the same key, so the order one of them made serves the next.
    int kind = 0;
    std::function<SortKey(const QString& cell)> ofText;
    // The key of a number cell from its value as the list shows it; none when the key must come from the shown text.
    std::function<std::optional<SortKey>(double shown)> ofNumber;
    // The key written as a text, for whoever reads a key column.
    std::function<QString(const QString& cell)> keyText;
    // The key of a cell whose text is these ASCII characters, without making the text; none when it must be made.
    std::function<std::optional<SortKey>(std::string_view ascii)> ofAscii;
};

// A cell of a row appended with all its cells at once, as a statement gives them: a list filling thousands of rows
// pays for one call a row. An empty value leaves the cell empty; isNumber puts number into a number column instead.
struct StoredCell {
    int col = -1;
    StoredValue value;
    bool isNumber = false;
    double number = 0;
};
