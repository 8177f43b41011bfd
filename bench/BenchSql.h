#pragma once
// The SQL texts the main window runs for its lists and its dashboard, in the program's dialect, as the window writes
// them. The raw-SQLite floor translates and runs the same texts.

#include <QDate>
#include <QString>
#include <QStringList>

namespace bench {

QString groupsSql();
QString productsSql(const QString& group);
// The order lists with the filter "Все".
QString ordersSql(bool sales);
// The counterparty lists open their table by name.
QString counterpartySource(bool suppliers);
// The dashboard's seven queries for the periods around today: three sums, three counts and the chart.
QStringList dashboardSql(const QDate& today, bool byYear);

} // namespace bench
