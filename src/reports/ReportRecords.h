#pragma once
// The SQL of the journals and reports and the reading of their rows. The texts are built from fixed pieces and
// values; a name goes in only through sql::escape, so a name with an apostrophe, "*", "?" or "[" selects exactly
// the rows of that name. Nothing here needs a window.

#include "data/RowReader.h"
#include "data/Tables.h"

#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

class Database;

namespace reports {

// The "Статус" boxes: every order, or only the orders of one paid and one shipped (received) state.
struct StatusFilter {
    bool all = true;
    bool paid = false;
    bool shipped = false;
};

// " Like '*'" under "Все", else "='ДА'" or "='НЕТ'".
QString paidCondition(const StatusFilter& status);
QString shippedCondition(const StatusFilter& status);
// "Все", or the paid state and the shipped state in words: "Оплачен, Не отгружен".
QString statusText(const StatusFilter& status);

// The month names of the report's month list, 1 to 12.
QString monthName(int month);
// The days of the month: the first of 31, 30, 29 and 28 that makes a date of that month and year.
int monthDays(int month, int year);
// The year box's text after it loses the focus: the year of the date today's day, today's month and the text make
// ("24" is 2024), or today's year when they make no date.
QString repairYear(const QString& text, const QDate& today);

// The order journal. A counterparty of nullopt means every counterparty ("Все").
QString journalQuery(OrderKind kind, const QDate& from, const QDate& to, const std::optional<QString>& counterparty,
                     const StatusFilter& status);
// The sums of the orders of one month per day and flags, and of one year per month and flags.
QString monthQuery(OrderKind kind, int month, int year, const StatusFilter& status);
QString yearQuery(OrderKind kind, int year, const StatusFilter& status);
// The sums of the orders of a period per counterparty and flags.
QString partiesQuery(OrderKind kind, const QDate& from, const QDate& to, const StatusFilter& status);
// The orders of the same period and states, one row each: counterparty, shipped (received) flag, paid flag, sum.
QString partiesRowsQuery(OrderKind kind, const QDate& from, const QDate& to, const StatusFilter& status);
// Every buyer (supplier) by name.
QString directoryQuery(bool suppliers);

// An order as the journal lists it: the texts of its cells and its sum.
struct JournalRow {
    QString number;
    QString date; // dd.MM.yyyy
    QString counterparty;
    QString discount; // sales only, as stored
    QString shipped;  // received, for purchases
    QString paid;
    double sum = 0;
};

// An order's cells as the journal's page takes them: the same texts as UTF-8, valid until the next order is read.
struct JournalCells {
    QByteArrayView number, date, counterparty, discount, shipped, paid;
    double sum = 0;
};

// The journal's orders read one at a time, straight from the statement: a year's journal is tens of thousands of
// orders, and no text of them is made before the page is.
class JournalReader {
public:
    JournalReader(Database& db, OrderKind kind, const QString& sql);
    bool next(); // steps to the next order; false after the last and on a failure
    JournalCells cells() const;

private:
    RowReader rs_;
    int flags_; // the first flag's field: sales carry the discount before the flags
    bool sales_;
};

// A report's row: its key (the day of the month, the month, or nothing for a counterparty), the key's text in the
// table and the sum of its group, with the group's shipped (received) and paid flags as stored: a key repeats once
// per pair of flags, and the flags tell the reader why.
struct SumRow {
    int key = 0;
    QByteArray text; // UTF-8: a report of the buyers has thousands of names, each written as it is stored
    double sum = 0;
    QByteArray shipped = {};
    QByteArray paid = {};
};

// Reads of the statements above; a statement that fails gives no rows.
std::vector<JournalRow> readJournal(Database& db, OrderKind kind, const QString& sql);
// The groups of a month in date order, the text of each its date.
std::vector<SumRow> readMonth(Database& db, const QString& sql);
// The groups of a year in the statement's order, the text of each its month's name.
std::vector<SumRow> readYear(Database& db, const QString& sql);
// The groups of the counterparties, the text of each its name or "---" for orders without one; the statement gives
// no flags.
std::vector<SumRow> readParties(Database& db, const QString& sql);
// The same groups, in the same order, made here from the orders partiesRowsQuery gives: the engine would sort every
// order of the period by name and flags to group them, where a table of the groups takes one look per order.
std::vector<SumRow> groupParties(Database& db, const QString& sql);

// The thirteen fields of a buyer (supplier) after its key, from Наименование to БИК.
constexpr int directoryFields = 13;
using DirectoryRow = std::array<QString, directoryFields>;
std::vector<DirectoryRow> readDirectory(Database& db, const QString& sql);

// Every buyer's (supplier's) name in the table's own order.
QStringList counterpartyNames(Database& db, OrderKind kind);

} // namespace reports
