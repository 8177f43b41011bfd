#pragma once
// A list or report as a table for a spreadsheet, and the two files it is written to: an Excel workbook and a CSV text
// as Russian spreadsheet programs open it. No widget here: a list, a journal or the price list describes its table and
// hands it over; the writers keep the cells' kinds (money, quantities and dates stay numbers and dates) and never let
// a text become a formula.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace table_export {

// What a column's cells are. The cells come as the program shows them ("1234.50", "2.5", "05.11.2026"); a cell that
// does not read as its column's kind is written as the text it is.
enum class Kind {
    Text,     // stays text, leading zeros and all (a code, an ИНН)
    Money,    // two decimals
    Quantity, // up to three decimals
    Date,     // dd.MM.yyyy
    Integer,  // a whole number: a record's number
};

struct Column {
    QString caption;
    Kind kind = Kind::Text;
    // The totals row sums this column.
    bool total = false;
};

struct Table {
    QString title;     // above the table
    QString period;    // under the title, "" for none
    QString sheetName; // cut to what a workbook allows
    std::vector<Column> columns;
    int rowCount = 0;
    // The cell of a row and column, both from 0, as the list shows it.
    std::function<QString(int row, int col)> cell;
    // A totals row under the table: the caption in the first column that is not summed, sums of the columns marked.
    bool totals = false;
    QString totalsCaption = QStringLiteral("Итого");

    // Rows kept by the table itself, for callers that have no list to read from.
    void setRows(std::vector<QStringList> rows);
};

// Told how far the export is; returning false cancels it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

struct Result {
    enum Status { Written, Cancelled, Failed } status = Written;
    QString error; // why it failed, in the user's words
    bool ok() const { return status == Written; }
};

// The workbook: title and period above a bold, frozen header with an autofilter, one sheet named after the list,
// widths fitted to the contents, the totals as SUM formulas. The file appears only when complete: a cancelled or failed
// export leaves whatever was at path before untouched and no file of its own.
Result writeExcel(const Table& table, const QString& path, const Progress& progress = {});

// UTF-8 with a byte-order mark, ";" between cells, "," as the decimal point, quoting as RFC 4180 has it, CR LF line
// ends; the header line, the rows and the totals row. A text beginning with a character that starts a formula
// (= + - @, a tab or a carriage return) gets an apostrophe in front, as spreadsheet programs write a text that must
// not be evaluated. Same all-or-nothing rule as writeExcel.
Result writeCsv(const Table& table, const QString& path, const Progress& progress = {});

// The text a spreadsheet would take for a formula.
bool looksLikeFormula(const QString& text);

} // namespace table_export
