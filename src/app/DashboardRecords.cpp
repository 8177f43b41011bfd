#include "app/DashboardRecords.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowReader.h"

#include <array>
#include <cmath>

namespace {

// The three order counts in one pass over the orders instead of one each: the first field is the number of rows of
// the fourth query, the second of the fifth's and the third of the sixth's, the flags compared as they compare there.
// A comparison is counted through CASE: the server's comparisons are true or false, which it does not add up.
const QString countsQuery = QStringLiteral("SELECT Count(*), Sum(CASE WHEN Расход.Оплачен='НЕТ' THEN 1 ELSE 0 END), "
                                           "Sum(CASE WHEN Расход.Отгружен='НЕТ' THEN 1 ELSE 0 END) From Расход;");

} // namespace

QString dashboardPaidQuery(const QDate& today) {
    return QStringLiteral("SELECT Month([Дата]), Day([Дата]), Расход.Сумма From Расход WHERE (((Расход.Оплачен) = "
                          "'ДА') And ((Year([Дата])) = ") +
           QString::number(today.year()) + QStringLiteral("));");
}

int dashboardDaysInMonth(const QDate& day) {
    const QDate first(day.year(), day.month(), 1);
    for (int i = 1; i <= 31; ++i)
        if (first.addDays(i).month() != first.month()) return i;
    return 31;
}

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
    if (db && !db->isOpen()) db = nullptr;
    DashboardFigures f;
    f.chart = QVector<double>(byYear ? 12 : dashboardDaysInMonth(today), 0.0);
    if (!db) {
        f.year = f.month = f.day = QStringLiteral("0.00");
        return f;
    }

    // The paid orders of the year, each read once. The year's, month's and day's sums and the chart's months are
    // groups of them, each summed in the order its orders come, as the engine sums the groups of the texts that
    // define them.
    EngineSum year, month, day;
    std::array<EngineSum, 12> months;
    RowReader paid(*db, dashboardPaidQuery(today));
    while (paid.next()) {
        year.add(paid, 2);
        const double m = paid.number(0); // 0 for no month
        if (m >= 1 && m <= 12 && m == std::trunc(m)) months[size_t(m) - 1].add(paid, 2);
        if (m != today.month()) continue;
        month.add(paid, 2);
        if (paid.number(1) == today.day()) day.add(paid, 2);
    }
    // A statement that fails part way gives nothing, as one that fails at once.
    if (paid.failed()) {
        year = month = day = EngineSum{};
        months = {};
    }
    f.year = conv::money(year.value());
    f.month = conv::money(month.value());
    f.day = conv::money(day.value());

    RowReader counts(*db, countsQuery);
    if (counts.next()) {
        f.total = int(counts.number(0));
        f.unpaid = int(counts.number(1));
        f.undelivered = int(counts.number(2));
    }

    if (byYear) {
        for (int i = 0; i < 12; ++i)
            f.chart[i] = months[size_t(i)].value();
        return f;
    }
    Recordset rs(*db, dashboardQueries(today, false)[6]);
    for (int i = 0; i < rs.rowCount(); ++i) {
        rs.goTo(i);
        // The chart keeps its rows whatever the query gives back.
        const int row = int(rs.number(0)) - 1;
        if (row >= 0 && row < f.chart.size()) f.chart[row] += rs.number(1);
    }
    return f;
}
