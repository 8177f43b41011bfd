/*
 * Hands the benchmark the SQL texts the main window issues, without running any. The list queries
 * come from the catalogue, orders and parties query builders, so they change when the program's
 * do. The dashboard's queries are spelled out here against the Расход table, with today's date
 * spliced in.
 */
#include "BenchSql.h"

#include "catalogue/ProductRecords.h"
#include "orders/OrderRecords.h"
#include "parties/ClientRecords.h"

namespace bench {

QString groupsSql() {
    return catalogue::groupsQuery();
}

QString productsSql(const QString& group) {
    return catalogue::groupProductsQuery(group);
}

QString ordersSql(bool sales) {
    // Both filters of listQuery get this same condition, so the sales and purchase lists differ
    // only by their Kind.
    const QString all = QStringLiteral("Like '*'");
    return orders::listQuery(sales ? orders::Kind::Sales : orders::Kind::Purchase, all, all);
}

QString counterpartySource(bool suppliers) {
    return parties::clientTable(suppliers);
}

QStringList dashboardSql(const QDate& today, bool byYear) {
    // The date parts are spliced in as plain decimal numbers with no leading zero: day 5 of month
    // 3 gives m "3" and d "5".
    const QString y = QString::number(today.year());
    const QString m = QString::number(today.month());
    const QString d = QString::number(today.day());
    QStringList out;
    // Three sums over rows with Оплачен = 'ДА': this year, this month of this year, and today.
    // Each groups by the periods it filters on, so that Having can test them.
    out << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                          "Расход.Оплачен, Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And ((Year([Дата])) = '") +
               y + QStringLiteral("')) ORDER BY Year([Дата]);");
    out << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                          "Расход.Оплачен, Month([Дата]), Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And "
                          "((Month([Дата])) = ") +
               m + QStringLiteral(") And ((Year([Дата])) = ") + y +
               QStringLiteral(")) ORDER BY Month([Дата]), Year([Дата]);");
    out << QStringLiteral("SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                          "Расход.Оплачен, Month([Дата]), Year([Дата]), Day([Дата]) Having (((Расход.Оплачен) = "
                          "'ДА') And ((Month([Дата])) = ") +
               m + QStringLiteral(") And ((Year([Дата])) = ") + y + QStringLiteral(") And ((Day([Дата])) = ") + d +
               QStringLiteral(")) ORDER BY Month([Дата]), Year([Дата]), Day([Дата]);");
    // Then three plain lists whose row counts give the counts: every row, rows with Оплачен =
    // 'НЕТ', and rows with Отгружен = 'НЕТ'.
    out << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход;");
    out << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Оплачен)='НЕТ'));");
    out << QStringLiteral("SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Отгружен)='НЕТ'));");
    // The chart query comes last in either branch, so the list always holds seven texts. By year
    // it sums paid amounts per month of this year; otherwise it lists this month's paid rows by
    // day.
    if (byYear)
        out << QStringLiteral("SELECT Month(Расход.Дата) AS Выражение1, Sum(Расход.Сумма) AS [Sum-Сумма], "
                              "Расход.Оплачен From Расход GROUP BY Month(Расход.Дата), Расход.Оплачен, Year([Дата]) "
                              "Having (((Расход.Оплачен) = 'ДА') And ((Year([Дата])) = ") +
                   y + QStringLiteral(")) ORDER BY Year([Дата]);");
    else
        out << QStringLiteral("SELECT Day([Расход].[Дата]) AS Выражение1, Расход.Сумма, Расход.Оплачен, "
                              "Month([Дата]) AS Выражение2 From Расход Where (((Расход.Оплачен) = 'ДА') And "
                              "((Month([Дата])) = ") +
                   m + QStringLiteral(") And ((Year([Дата])) = ") + y +
                   QStringLiteral(")) ORDER BY Day([Расход].[Дата]);");
    return out;
}

} // namespace bench
