/*
 * Fills a list from a reader's rows: the filler sets each text column's decoder once, then each
 * row's fields are read into cells reused from row to row and appended, and putKept writes a saved
 * value into a cell later.
 */
#include "controls/StatementRows.h"

#include "controls/ListView.h"

namespace statementrows {

RowFiller::RowFiller(ListView& list, const RowReader& rs, const Fields& fields)
    : list_(list), rs_(rs), fields_(fields), cells_(fields.size()) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        cells_[i].col = f.col;
        if (f.number) continue;
        // The decoder keeps the field's kind, so the text is made from the stored bytes only when
        // the list asks for it.
        const int kind = rs.kind(f.field);
        list.setDecoder(
            f.col, [kind](const StoredValue& value) { return RowReader::textOf(kind, value); },
            RowReader::textReadsAsStored(kind) ? StoredType::Text : StoredType::Empty);
    }
}

int RowFiller::append(int icon) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        StoredCell& c = cells_[i];
        // isNumber follows whether the reader gave a number, so a row never carries the previous
        // row's flag.
        if (f.number)
            c.isNumber = rs_.numberInto(f.field, c.number);
        else
            rs_.storedInto(f.field, c.value);
    }
    return list_.appendCells(cells_, false, icon);
}

int fillRows(ListView& list, RowReader& rs, const Fields& fields, int icon) {
    RowFiller filler(list, rs, fields);
    int rows = 0;
    for (; rs.next(); ++rows)
        filler.append(icon);
    return rows;
}

void putKept(ListView& list, int row, int col, const KeptValue& value) {
    // An empty kept value leaves the cell as it stands.
    if (value.type != StoredType::Empty) list.setStored(row, col, value.stored());
}

} // namespace statementrows
