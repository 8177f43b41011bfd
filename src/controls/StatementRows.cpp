#include "controls/StatementRows.h"

#include "controls/ListView.h"

namespace statementrows {

void decodeAs(ListView& list, const RowReader& rs, const Fields& fields) {
    for (const Field& f : fields) {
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

void putFields(ListView& list, int row, const RowReader& rs, const Fields& fields) {
    for (const Field& f : fields) {
        if (f.number) {
            if (!rs.isNull(f.field)) list.setNumber(row, f.col, rs.number(f.field));
            continue;
        }
        const RowReader::Stored v = rs.stored(f.field);
        if (!v.null) list.setStored(row, f.col, v.type, v.bytes);
    }
}

int fillRows(ListView& list, RowReader& rs, const Fields& fields, int icon) {
    decodeAs(list, rs, fields);
    int rows = 0;
    for (; rs.next(); ++rows)
        putFields(list, list.appendRow(false, icon), rs, fields);
    return rows;
}

void putKept(ListView& list, int row, int col, const KeptValue& value) {
    if (!value.null) list.setStored(row, col, value.type, value.bytes);
}

} // namespace statementrows
