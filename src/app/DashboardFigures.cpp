/*
 * Turns the sales orders into the dashboard's figures. dashboardQueries builds seven query texts
 * from today's date, and computeDashboard reads them by index. It runs the three sums, one
 * combined count query instead of texts 3 to 5, and the chart text, then packs the results into a
 * DashboardFigures. A null database and a closed one are handled alike: the sums fall back to
 * "0.00", the counts stay 0 and the chart keeps its 12 or N zero rows.
 */
#include "app/DashboardFigures.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowReader.h"

namespace {

// The first field of the query's first row in money form; "0.00" when there is no row.
QString sumOf(Database* db, const QString& sql) {
    if (!db) return QStringLiteral("0.00");
    Recordset rs(*db, sql);
    if (rs.rowCount() == 0) return QStringLiteral("0.00");
    rs.goTo(0);
    return conv::money(rs.number(0));
}

// The three order counts in one pass over the orders instead of one each: the first field is the number of rows of
// the fourth query, the second of the fifth's and the third of the sixth's, the flags compared as they compare there.
const QString countsQuery = QStringLiteral("SELECT Count(*), Sum(Расход.Оплачен='НЕТ'), Sum(Расход.Отгружен='НЕТ') "
                                           "From Расход;");

} // namespace

// Counts days from the first of the month. For February 2024, 1 February plus 29 days is 1 March,
// so the result is 29. With an invalid date every month() is 0 and always compares equal, so the
// loop runs out and 31 comes back.
int dashboardDaysInMonth(const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    for (int i = 1; i <= 31; ++i)
        if (first.addDays(i).month() != first.month()) return i;
    return 31;
}

// Entries 0 to 2 are the paid sums for the year, month and day. Entries 3 to 5 list all, unpaid
// and undelivered orders. Entry 6 holds the chart rows. Dates go in as plain numbers: 15 March
// 2024 gives y "2024", m "3" and d "15".
QStringList dashboardQueries(const QDate& today, bool byYear) {
    const QString y = QString::number(today.year());
    const QString m = QString::number(today.month());
    const QString d = QString::number(today.day());
    QStringList q;
    q << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                        "Расход.Оплачен, Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And "
                        "((Year([Дата])) = '") +
             y + QStringLiteral("')) ORDER BY Year([Дата]);");
    q << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                        "Расход.Оплачен, Month([Дата]), Year([Дата]) Having (((Расход.Оплачен) = "
                        "'ДА') And ((Month([Дата])) = ") +
             m + QStringLiteral(") And ((Year([Дата])) = ") + y +
             QStringLiteral(")) ORDER BY Month([Дата]), Year([Дата]);");
    q << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                        "Расход.Оплачен, Month([Дата]), Year([Дата]), Day([Дата]) Having "
                        "(((Расход.Оплачен) = 'ДА') And ((Month([Дата])) = ") +
             m + QStringLiteral(") And ((Year([Дата])) = ") + y + QStringLiteral(") And ((Day([Дата])) = ") + d +
             QStringLiteral(")) ORDER BY Month([Дата]), Year([Дата]), Day([Дата]);");
    q << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход;");
    q << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE "
                        "(((Расход.Оплачен)='НЕТ'));");
    q << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE "
                        "(((Расход.Отгружен)='НЕТ'));");
    // By year the query gives one summed row per month. By month it gives one row per paid order
    // with its day, and computeDashboard adds them up per day.
    if (byYear)
        q << QStringLiteral("SELECT Month(Расход.Дата) AS Выражение1, Sum(Расход.Сумма) AS [Sum-Сумма], "
                            "Расход.Оплачен From Расход GROUP BY Month(Расход.Дата), Расход.Оплачен, "
                            "Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And ((Year([Дата])) = ") +
                 y + QStringLiteral(")) ORDER BY Year([Дата]);");
    else
        q << QStringLiteral("SELECT Day([Расход].[Дата]) AS Выражение1, Расход.Сумма, Расход.Оплачен, "
                            "Month([Дата]) AS Выражение2 From Расход Where (((Расход.Оплачен) = 'ДА') "
                            "And ((Month([Дата])) = ") +
                 m + QStringLiteral(") And ((Year([Дата])) = ") + y +
                 QStringLiteral(")) ORDER BY Day([Расход].[Дата]);");
    return q;
}

DashboardFigures computeDashboard(Database* db, const QDate& today, bool byYear) {
    // A closed database is handled as a missing one, so every later step only tests db for null.
    if (db && !db->isOpen()) db = nullptr;
    const QStringList q = dashboardQueries(today, byYear);
    DashboardFigures f;
    f.year = sumOf(db, q[0]);
    f.month = sumOf(db, q[1]);
    f.day = sumOf(db, q[2]);
    // The combined count gives the three numbers in one pass. Without a row, the counts stay 0.
    if (db) {
        RowReader counts(*db, countsQuery);
        if (counts.next()) {
            f.total = int(counts.number(0));
            f.unpaid = int(counts.number(1));
            f.undelivered = int(counts.number(2));
        }
    }

    Recordset rs;
    // The recordset is opened only when there is a database.
    if (db) rs.open(*db, q[6]);
    // The row count comes from the period, not from the query: 12 months, or 30 for a day in
    // April.
    f.chart = QVector<double>(byYear ? 12 : dashboardDaysInMonth(today), 0.0);
    for (int i = 0; i < rs.rowCount(); ++i) {
        rs.goTo(i);
        // The chart keeps its rows whatever the query gives back.
        const int row = int(rs.number(0)) - 1;
        if (row < 0 || row >= f.chart.size()) continue;
        // By year each month comes once, already summed, so it is assigned. By month several
        // orders can share a day, so they are added.
        if (byYear)
            f.chart[row] = rs.number(1);
        else
            f.chart[row] += rs.number(1);
    }
    return f;
}
