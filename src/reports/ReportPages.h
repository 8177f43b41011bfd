#pragma once
// The pages of the journals and reports, line by line, every value escaped, in UTF-8. Each page starts with its
// encoding and the common print rules, and its lines end with CR LF.

#include "reports/ReportRecords.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QIODevice;

namespace reports {

// The journal's columns in their order; in purchase mode there is no discount column.
enum JournalColumn { colNumber, colDate, colParty, colSum, colDiscount, colShipped, colPaid, journalColumnCount };
using JournalColumns = std::array<bool, journalColumnCount>;
// Number, date, counterparty, sum and discount, as the dialog starts.
JournalColumns defaultJournalColumns();

struct JournalHeading {
    OrderKind kind = OrderKind::Sales;
    QDate from;
    QDate to;
    QString counterparty; // the chosen entry of the list, "Все" for every counterparty
    StatusFilter status;
};

// The journal of the orders next() gives: each call fills the cells of the next order, or says there is none.
using JournalSource = std::function<bool(JournalCells*)>;
QByteArray journalPage(const JournalHeading& heading, const JournalColumns& columns, const JournalSource& next);
// The same page written to out as it is made; false when out took less than all of it.
bool writeJournalPage(QIODevice* out, const JournalHeading& heading, const JournalColumns& columns,
                      const JournalSource& next);
QByteArray journalPage(const JournalHeading& heading, const JournalColumns& columns,
                       const std::vector<JournalRow>& rows);

// A report of sums: its heading line and period line as the report gives them, the first column's header, then
// one row per group with its flags ("Оплачен", and "Отгружен" or "Получен" by kind) and the total of all groups.
QByteArray sumsPage(OrderKind kind, const QString& headingLine, const QString& periodLine, const QString& keyHeader,
                    const std::vector<SumRow>& rows);
// The heading and period lines of the month, year and counterparty reports.
QString periodHeading(OrderKind kind);
QString partiesHeading(OrderKind kind);
QString monthPeriod(int month, int year);
QString yearPeriod(int year);
QString rangePeriod(const QDate& from, const QDate& to);

// The counterparty journal's thirteen columns, name to bank code, in their order.
using DirectoryColumns = std::array<bool, directoryFields>;
// Name, actual address, telephone and fax, as the dialog starts.
DirectoryColumns defaultDirectoryColumns();
// The captions of the thirteen columns.
const std::array<QString, directoryFields>& directoryHeaders();
QByteArray directoryPage(bool suppliers, const DirectoryColumns& columns, const std::vector<DirectoryRow>& rows);

} // namespace reports
