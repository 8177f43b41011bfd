#pragma once
// The floor of the list's export to Excel: libxlsxwriter writing the same cells from a plain loop, every cell already
// in the form the library takes (a double or UTF-8 bytes, its format chosen), so that only the library's own work is
// timed.

#include "documents/TableExport.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace bench {

class ExcelFloor {
public:
    // The cells of table in the library's forms, made once, untimed.
    explicit ExcelFloor(const table_export::Table& table);
    // Writes them to path in the library's constant-memory mode; false when the library fails.
    bool write(const QString& path) const;

private:
    struct Cell {
        enum Kind { Empty, Number, Date, Text } kind = Empty;
        double number = 0;
        QByteArray text;
    };
    std::vector<QByteArray> header_;
    std::vector<std::vector<Cell>> rows_;
};

} // namespace bench
