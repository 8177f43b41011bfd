#pragma once
// Rows of a statement straight into a list: each text kept as it is stored and written only when the list
// shows it, money and record keys kept as numbers. Nothing is made of a row but what the list keeps.

#include "controls/ListCells.h"
#include "data/RowReader.h"

#include <vector>

class ListView;

namespace statementrows {

// Which field of the statement a list column shows. An empty value stays an empty cell rather than a made-up 0.00.
struct Field {
    int col;
    int field;
    bool number = false; // a number column's number (money, a record key)
};
using Fields = std::vector<Field>;

// The current row of a reader appended to a list, the columns' texts written as the reader would write them.
class RowFiller {
public:
    RowFiller(ListView& list, const RowReader& rs, const Fields& fields);
    // The reader's current row as a new row of the list; its place.
    int append(int icon = -1);

private:
    ListView& list_;
    const RowReader& rs_;
    Fields fields_;
    std::vector<StoredCell> cells_;
};

// Every row of rs into the list; the number of rows.
int fillRows(ListView& list, RowReader& rs, const Fields& fields, int icon = -1);

// A stored value kept beyond its row, to go into a list later.
struct KeptValue {
    StoredType type = StoredType::Empty;
    std::string bytes;
    explicit KeptValue(const StoredValue& v = {}) : type(v.type), bytes(v.bytes) {}
    StoredValue stored() const { return {type, bytes}; }
};
void putKept(ListView& list, int row, int col, const KeptValue& value);

} // namespace statementrows
