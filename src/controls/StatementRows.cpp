#include "controls/StatementRows.h"

#include "controls/ListView.h"

namespace statementrows {

RowFiller::RowFiller(ListView& list, const RowReader& rs, const Fields& fields)
    : list_(list), rs_(rs), fields_(fields), cells_(fields.size()) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        cells_[i].col = f.col;
        if (f.number) continue;
        const int kind = rs.kind(f.field);
        list.setDecoder(
            f.col,
            [kind](int type, std::string_view bytes) {
                return RowReader::textOf(kind, RowReader::Stored{type, bytes, false});
            },
            RowReader::textReadsAsStored(kind) ? RowReader::storedText : 0);
    }
}

int RowFiller::append(int icon) {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        StoredCell& c = cells_[i];
        if (f.number)
            c.type = rs_.numberInto(f.field, c.number) ? StoredCell::numberCell : 0;
        else
            rs_.storedInto(f.field, c.type, c.bytes);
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
    if (!value.null) list.setStored(row, col, value.type, value.bytes);
}

} // namespace statementrows
