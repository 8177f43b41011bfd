/*
 * Turns a table's cells into libxlsxwriter's forms ahead of time, then writes them in one pass, so
 * a timed write measures only the library. The constructor converts each non-empty cell by its
 * column's kind into a number, a date serial or UTF-8 text. write() then emits a bold header row
 * and the data rows in order.
 */
#include "ExportFloor.h"

#include "base/Conventions.h"

#include <QFile>
#include <xlsxwriter.h>

namespace bench {

ExcelFloor::ExcelFloor(const table_export::Table& table) {
    using table_export::Kind;
    for (const auto& c : table.columns)
        header_.push_back(c.caption.toUtf8());
    // Dates are stored as day counts from this epoch, the serial form a date format displays; a
    // date ten days after it becomes 10.0.
    const QDate epoch(1899, 12, 30);
    rows_.reserve(size_t(table.rowCount));
    for (int r = 0; r < table.rowCount; ++r) {
        std::vector<Cell> row(table.columns.size());
        for (size_t c = 0; c < row.size(); ++c) {
            const QString text = table.cell(r, int(c));
            // An empty text leaves the cell Empty, and write() writes nothing for it.
            if (text.isEmpty()) continue;
            const Kind kind = table.columns[c].kind;
            if (kind == Kind::Money || kind == Kind::Quantity || kind == Kind::Integer) {
                if (auto n = conv::toNumber(text)) {
                    row[c] = {Cell::Number, *n, {}};
                    continue;
                }
            } else if (kind == Kind::Date) {
                if (const QDate d = conv::toDate(text); d.isValid()) {
                    row[c] = {Cell::Date, double(epoch.daysTo(d)), {}};
                    continue;
                }
            }
            // Text columns, and numbers or dates that failed to parse, are kept as text rather
            // than dropped.
            row[c] = {Cell::Text, 0, text.toUtf8()};
        }
        rows_.push_back(std::move(row));
    }
}

bool ExcelFloor::write(const QString& path) const {
    lxw_workbook_options options{};
    // Constant-memory mode flushes rows as it goes, so rows must be written in ascending order, as
    // the header-then-rows loop does.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) return false;
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* number = workbook_add_format(book);
    format_set_num_format(number, "#,##0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd.mm.yyyy");
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (size_t c = 0; c < header_.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header_[c].constData(), bold);
    lxw_row_t r = 1;
    for (const auto& row : rows_) {
        for (size_t c = 0; c < row.size(); ++c) {
            const Cell& cell = row[c];
            if (cell.kind == Cell::Number) worksheet_write_number(sheet, r, lxw_col_t(c), cell.number, number);
            if (cell.kind == Cell::Date) worksheet_write_number(sheet, r, lxw_col_t(c), cell.number, date);
            if (cell.kind == Cell::Text) worksheet_write_string(sheet, r, lxw_col_t(c), cell.text.constData(), nullptr);
        }
        ++r;
    }
    // Closing is where the file is actually written and the workbook freed, so its result decides
    // the return value.
    return workbook_close(book) == LXW_NO_ERROR;
}

} // namespace bench
