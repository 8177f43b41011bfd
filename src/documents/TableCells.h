#pragma once
// What both table writers make of a cell: the number or date it holds, the sum of a totals column, and the way a
// finished file takes its place. Kept apart so the workbook and the CSV text read a cell the same way.

#include "base/Decimal.h"
#include "documents/TableExport.h"

#include <QDate>
#include <optional>

namespace table_export::cells {

// A number as the lists show it ("1234.5"), or as a user wrote it ("1 234,5").
std::optional<double> number(const QString& text);
// A date as the lists show it (dd.MM.yyyy) or as it is stored (yyyy-MM-dd).
QDate date(const QString& text);
bool isNumberKind(Kind kind);

// The sums of the columns marked for the totals row, exact to the kopeck.
class Totals {
public:
    explicit Totals(const Table& table);
    void add(int col, const QString& text);
    // The sum of col; zero for a column that is not summed.
    Decimal sum(int col) const;
    bool summed(int col) const { return summed_[col]; }
    // The column that says what the row is: the first that is not summed, -1 when every column is.
    int captionColumn() const;

private:
    std::vector<bool> summed_;
    std::vector<Decimal> sums_;
};

// The hidden name a file is written under until it is complete, in the folder of path.
QString partPath(const QString& path);
// Puts the complete file part in place of path; false with the reason in error.
bool commit(const QString& part, const QString& path, QString* error);
// The reason shown when path could not be written.
QString failure(const QString& path, const QString& reason);

} // namespace table_export::cells
