// The table as an Excel workbook through libxlsxwriter. The workbook is written row after row in the library's
// constant-memory mode (100,000 orders never sit in memory twice) under a hidden name beside the target, and takes
// the target's name only once the library has closed it whole.

#include "documents/TableCells.h"
#include "documents/TableExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <xlsxwriter.h>

namespace table_export {

namespace {

// The codes are the workbook's own, which a Russian spreadsheet shows as "# ##0,00" and "ДД.ММ.ГГГГ".
constexpr const char* moneyFormat = "#,##0.00";
// Shows up to three decimals and drops trailing zeros.
constexpr const char* quantityFormat = "#,##0.###";
// A whole quantity under "#,##0.###" would show a lone decimal point ("5,"), so it gets no decimals at all.
constexpr const char* wholeQuantityFormat = "#,##0";
// Dates go out as day numbers, and this format shows them.
constexpr const char* dateFormat = "dd.mm.yyyy";
// The widest a column is set to, in characters, before the padding.
constexpr int maxWidth = 60;
constexpr int maxText = 32767; // the longest text a cell holds

// A sheet's name: at most 31 characters, none of []:*?/\, not empty.
QString sheetName(const QString& name) {
    // Each of the forbidden characters becomes a space before spaces are collapsed and the name is
    // cut to 31 characters.
    QString out;
    for (QChar c : name)
        out += QStringLiteral("[]:*?/\\").contains(c) ? QChar(u' ') : c;
    out = out.simplified().left(31).trimmed();
    // Quotes at either end are stripped after the cut, so the name can end up shorter than 31.
    while (out.startsWith(u'\''))
        out.remove(0, 1);
    while (out.endsWith(u'\''))
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Лист1") : out;
}

// The column's letters: 0 -> A, 26 -> AA.
QByteArray columnName(int col) {
    // Works in bijective base 26: col 27 becomes 28, giving 'B' and then 'A', so "AB".
    QByteArray name;
    for (++col; col > 0; col = (col - 1) / 26)
        name.prepend(char('A' + (col - 1) % 26));
    return name;
}

// How wide a number shows: its text and a space between each three digits of the whole part.
int numberWidth(const QString& text) {
    // "1234567.89" has a whole part of 7, which adds (7 − 1) / 3 = 2 spaces, for a width of 12.
    const int point = text.indexOf(u'.');
    const int whole = point < 0 ? text.size() : point;
    return text.size() + std::max(0, (whole - 1) / 3);
}

struct Formats {
    lxw_format* title;
    lxw_format* header;
    lxw_format* money;
    lxw_format* quantity;
    lxw_format* wholeQuantity;
    lxw_format* date;
    lxw_format* totalText;
    lxw_format* totalMoney;
    lxw_format* totalQuantity;
    lxw_format* totalInteger;

    // The formats belong to the workbook and are freed when it closes; nothing here frees them.
    explicit Formats(lxw_workbook* book) {
        const auto make = [book](const char* numberFormat, bool bold) {
            lxw_format* f = workbook_add_format(book);
            if (numberFormat) format_set_num_format(f, numberFormat);
            if (bold) format_set_bold(f);
            return f;
        };
        title = make(nullptr, true);
        format_set_font_size(title, 14);
        header = make(nullptr, true);
        format_set_bottom(header, LXW_BORDER_THIN);
        format_set_text_wrap(header);
        format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
        money = make(moneyFormat, false);
        quantity = make(quantityFormat, false);
        wholeQuantity = make(wholeQuantityFormat, false);
        date = make(dateFormat, false);
        totalText = make(nullptr, true);
        totalMoney = make(moneyFormat, true);
        totalQuantity = make(quantityFormat, true);
        totalInteger = make(nullptr, true);
    }
};

// The workbook being written; closes (and so frees) it whatever happens.
class Book {
public:
    // tmpdir_ is a member so the pointer given in the options stays valid while the workbook may
    // use the folder.
    Book(const QString& part, const QString& folder) : tmpdir_(QFile::encodeName(folder)) {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        book_ = workbook_new_opt(QFile::encodeName(part).constData(), &options);
    }
    ~Book() { close(); }
    Book(const Book&) = delete;
    Book& operator=(const Book&) = delete;
    lxw_workbook* get() const { return book_; }
    // book_ is cleared whatever workbook_close returns, so a later call from failed() or the
    // destructor does nothing.
    lxw_error close() {
        lxw_error error = LXW_NO_ERROR;
        if (book_) error = workbook_close(book_);
        book_ = nullptr;
        return error;
    }

private:
    QByteArray tmpdir_;
    lxw_workbook* book_ = nullptr;
};

} // namespace

// Writes everything to the part file and only commits it to path after a clean close. Every
// failure or cancel removes the part file, so an existing file at path is left as it was.
Result writeExcel(const Table& table, const QString& path, const Progress& progress) {
    const QString part = cells::partPath(path);
    const QString folder = QFileInfo(part).absolutePath();
    // The folder is checked first so the message can name it, instead of giving the library's
    // generic error.
    if (!QFileInfo(folder).isDir())
        return {Result::Failed, cells::failure(path, QStringLiteral("Папка \"%1\" не существует.").arg(folder))};
    Book book(part, folder);
    // The workbook is closed before the part file is removed, since closing is what writes the
    // file out.
    const auto failed = [&](const QString& reason) {
        book.close();
        QFile::remove(part);
        return Result{Result::Failed, cells::failure(path, reason)};
    };
    if (!book.get()) return failed(QStringLiteral("Не удалось начать книгу."));
    Formats formats(book.get());
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName(table.sheetName).toUtf8().constData());
    if (!sheet) return failed(QStringLiteral("Не удалось начать лист."));

    const int columns = int(table.columns.size());
    std::vector<int> widths(columns, 0);
    lxw_error error = LXW_NO_ERROR;
    // A failing write does not stop the row. Only the first error is kept, and it is checked once
    // the row is done.
    const auto text = [&](lxw_row_t row, int col, const QString& value, lxw_format* format) {
        const lxw_error e =
            worksheet_write_string(sheet, row, lxw_col_t(col), value.left(maxText).toUtf8().constData(), format);
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    };
    const auto number = [&](lxw_row_t row, int col, double value, lxw_format* format) {
        const lxw_error e = worksheet_write_number(sheet, row, lxw_col_t(col), value, format);
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
    };

    // With a title and a period, the header lands on row 3 (rows 0–1 heading, row 2 blank). With
    // neither, it lands on row 0.
    lxw_row_t row = 0;
    if (!table.title.isEmpty()) text(row++, 0, table.title, formats.title);
    if (!table.period.isEmpty()) text(row++, 0, table.period, nullptr);
    if (row > 0) ++row; // a blank line between the heading and the table
    const lxw_row_t headerRow = row++;
    for (int c = 0; c < columns; ++c) {
        text(headerRow, c, table.columns[c].caption, formats.header);
        // A long caption wraps rather than widening a column of short numbers.
        widths[c] = std::min<int>(table.columns[c].caption.size(), 14);
    }

    // In constant-memory mode a range must be named before the rows under it go out.
    worksheet_freeze_panes(sheet, headerRow + 1, 0);
    // The filter covers the header and every data row, down to headerRow + rowCount.
    if (columns > 0) worksheet_autofilter(sheet, headerRow, 0, headerRow + table.rowCount, lxw_col_t(columns - 1));

    cells::Totals totals(table);
    // Day numbers count from this date, so 2000-01-01 becomes 36526.
    const QDate excelEpoch(1899, 12, 30);
    for (int r = 0; r < table.rowCount; ++r, ++row) {
        for (int c = 0; c < columns; ++c) {
            const QString value = table.cell(r, c);
            // Empty cells are not written at all and do not widen the column.
            if (value.isEmpty()) continue;
            const Kind kind = table.columns[c].kind;
            int width = value.size();
            if (cells::isNumberKind(kind)) {
                // A number column's value that does not read as a number falls through and is
                // written as text.
                if (auto n = cells::number(value)) {
                    totals.add(c, value);
                    lxw_format* format = nullptr;
                    if (kind == Kind::Money) format = formats.money;
                    if (kind == Kind::Quantity)
                        format = std::trunc(*n) == *n ? formats.wholeQuantity : formats.quantity;
                    number(row, c, *n, format);
                    // Money without a point will show ".00", so "1200" measures 5 + 3 = 8, as in
                    // "1 200.00".
                    width = numberWidth(value) + (kind == Kind::Money && !value.contains(u'.') ? 3 : 0);
                    widths[c] = std::max(widths[c], width);
                    continue;
                }
            } else if (kind == Kind::Date) {
                const QDate d = cells::date(value);
                if (d.isValid()) {
                    // Written as a number under the date format, so the spreadsheet sorts and
                    // filters the column as dates.
                    number(row, c, double(excelEpoch.daysTo(d)), formats.date);
                    widths[c] = std::max(widths[c], 10);
                    continue;
                }
            }
            text(row, c, value, nullptr);
            widths[c] = std::max(widths[c], width);
        }
        if (error != LXW_NO_ERROR) return failed(QString::fromUtf8(lxw_strerror(error)));
        // The progress callback runs every 4096 rows. Returning false stops the export as
        // Cancelled with the part file removed.
        if (progress && (r + 1) % 4096 == 0 && !progress(r + 1, table.rowCount)) {
            book.close();
            QFile::remove(part);
            return {Result::Cancelled, {}};
        }
    }
    // lxw_row_t is unsigned and row is at least headerRow + 1 here, so row − 1 cannot wrap.
    const lxw_row_t lastRow = row - 1; // the header's row when there are none

    if (table.totals) {
        const int captionCol = totals.captionColumn();
        // A negative column means there is nowhere for the caption, and it is skipped.
        if (captionCol >= 0) text(row, captionCol, table.totalsCaption, formats.totalText);
        for (int c = 0; c < columns; ++c) {
            if (!totals.summed(c)) continue;
            const Kind kind = table.columns[c].kind;
            lxw_format* format = kind == Kind::Money      ? formats.totalMoney
                                 : kind == Kind::Quantity ? formats.totalQuantity
                                                          : formats.totalInteger;
            const double sum = totals.sum(c).toDouble();
            // With no data rows, the range would run backwards (first row below last), so a plain
            // 0 is written instead.
            if (table.rowCount == 0) {
                number(row, c, 0, format);
                continue;
            }
            const QByteArray letters = columnName(c);
            // Rows are 1-based in formulas. With header row 3 and 10 data rows, column B gets
            // "=SUM(B5:B14)".
            const QByteArray formula = "=SUM(" + letters + QByteArray::number(headerRow + 2) + ':' + letters +
                                       QByteArray::number(lastRow + 1) + ')';
            // The computed sum is stored as the formula's cached result, for readers that do not
            // recalculate.
            const lxw_error e = worksheet_write_formula_num(sheet, row, lxw_col_t(c), formula.constData(), format, sum);
            if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) error = e;
            widths[c] = std::max(widths[c], numberWidth(totals.sum(c).toString(2)));
        }
    }

    // Each width is capped at maxWidth and padded by 2.
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(widths[c], maxWidth) + 2, nullptr);
    if (error != LXW_NO_ERROR) return failed(QString::fromUtf8(lxw_strerror(error)));
    // Closing is where the file is actually written, so its error also discards the part file.
    if (const lxw_error closed = book.close(); closed != LXW_NO_ERROR)
        return failed(QString::fromUtf8(lxw_strerror(closed)));
    QString reason;
    // Progress reports completion only after the file has its final name.
    if (!cells::commit(part, path, &reason)) return {Result::Failed, reason};
    if (progress) progress(table.rowCount, table.rowCount);
    return {};
}

} // namespace table_export
