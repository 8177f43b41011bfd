#pragma once
// Each journal and report from its choices to the file written: the statement, its rows, the page. A run with no
// rows, or whose file cannot be written, writes nothing and says what to tell the user.

#include "reports/ReportPages.h"
#include "reports/ReportRecords.h"

#include <QString>
#include <optional>
#include <vector>

class Database;

namespace reports {

// "По вашему запросу заказов не найдено. Попробуйте настроить фильтр"
QString noOrdersMessage();

struct Outcome {
    bool written = false;
    bool found = true; // the statement gave rows
    QString message;   // what to tell the user when nothing was written
};

// Where the journals and the reports write their pages: "out.htm" for the viewer "Просмотр", "report.htm" for the
// viewer of reports.
QString journalPath();
QString reportPath();

struct JournalRequest {
    OrderKind kind = OrderKind::Sales;
    QDate from;
    QDate to;
    std::optional<QString> counterparty; // nullopt: every counterparty
    StatusFilter status;
    JournalColumns columns = defaultJournalColumns();
};
Outcome writeJournal(Database& db, const JournalRequest& request, const QString& path);

// The chart of a month (a year): one bar per day (month), each the total of that day's (month's) groups.
struct BarChart {
    QString title;
    std::vector<double> bars; // bar n is the day (month) n + 1
};
std::vector<double> chartBars(const std::vector<SumRow>& rows, int count);

struct PeriodRequest {
    OrderKind kind = OrderKind::Sales;
    bool wholeYear = false; // else the month
    int month = 1;
    int year = 2000;
    StatusFilter status;
};
Outcome writePeriodReport(Database& db, const PeriodRequest& request, const QString& path, BarChart* chart);

struct PartiesRequest {
    OrderKind kind = OrderKind::Sales;
    QDate from;
    QDate to;
    StatusFilter status;
};
Outcome writePartiesReport(Database& db, const PartiesRequest& request, const QString& path);

Outcome writeDirectory(Database& db, bool suppliers, const DirectoryColumns& columns, const QString& path);

} // namespace reports
