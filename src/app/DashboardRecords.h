#pragma once
// The home dashboard's figures: the statements over the sales orders and the reading of their rows, without any widget.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Database;

struct DashboardFigures {
    QString year = QStringLiteral("0"); // paid sales of the current year, "#0.00"
    QString month = QStringLiteral("0");
    QString day = QStringLiteral("0");
    int total = 0; // every sales order of every date
    int unpaid = 0;
    int undelivered = 0;
    QVector<double> chart; // one value per month (byYear) or per day of the current month
};

// The dashboard's figures for the period around today. A missing or closed database, or a query that fails,
// gives "0.00" sums, zero counts and a chart whose rows are all 0 (it keeps its 12 or N rows).
DashboardFigures computeDashboard(Database* db, const QDate& today, bool byYear);

// The dashboard's texts for the period around today: the year, month and day sums, the counts of all, unpaid and
// undelivered orders, and the chart's rows by month (byYear) or by day. They define the figures; the sums, the
// counts and the chart by month are taken in fewer passes over the orders, with the same results.
QStringList dashboardQueries(const QDate& today, bool byYear);

// What the dashboard runs in place of the year's, month's and day's sums and the chart by month: the month, day and
// sum of each paid order of today's year, of which those are groups. A paid order is one whose flag is 'ДА' byte for
// byte, and its year is Year() of its date, as in those texts, read from the date's index as theirs are.
QString dashboardPaidQuery(const QDate& today);

// The number of days of the month holding day: the first i from 1 for which the month's first day plus i days
// falls in another month.
int dashboardDaysInMonth(const QDate& day);
