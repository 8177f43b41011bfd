/*
 * Builds the spreadsheet tables of the order journal, the month and year sums, the counterparty
 * sums and the buyer (supplier) directory, using the same statements and readers as the pages.
 * Each function sets the title, the period line and the sheet name, picks its columns, then turns
 * every read row into a list of texts for Table::setRows. The journal and the directory keep only
 * the chosen columns by noting their indices in `shown` and taking the same indices from each row,
 * so headers and cells stay aligned. The three sums tables share sumsTable, and their callers
 * choose the key column's kind.
 */
#include "reports/ReportTables.h"

#include "base/Conventions.h"
#include "data/Tables.h"

#include <QRegularExpression>

namespace reports {

namespace {

using table_export::Table;
using Cell = table_export::Kind;

// A heading line of a page without its markup.
QString plain(const QString& html) {
    // Compiled once and reused; every tag goes, so "<b>Отчет</b> за год" becomes "Отчет за год"
    // before trimming.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    return QString(html).remove(tag).trimmed();
}

// Sales and purchases caption this column differently (shipped or received), so the text comes
// from the kind's table description.
QString shippedCaption(OrderKind kind) {
    return tables::of(kind).shipped;
}

// The sums report's table: a group's key, its flags and its sum, the total under them.
Table sumsTable(OrderKind kind, const QString& title, const QString& period, const QString& keyHeader, Cell keyKind,
                const std::vector<SumRow>& groups) {
    Table table;
    table.title = title;
    table.period = period;
    table.sheetName = title;
    // The row built below must follow this order: key text, paid flag, shipped flag, sum.
    table.columns = {{keyHeader, keyKind},
                     {QStringLiteral("Оплачен"), Cell::Text},
                     {shippedCaption(kind), Cell::Text},
                     {QStringLiteral("Сумма заказов"), Cell::Money, true}};
    table.totals = true;
    std::vector<QStringList> rows;
    rows.reserve(groups.size());
    // The sum is written as money text; the column's Money kind lets the spreadsheet add it up.
    for (const SumRow& g : groups)
        rows.push_back(
            {QString::fromUtf8(g.text), QString::fromUtf8(g.paid), QString::fromUtf8(g.shipped), conv::money(g.sum)});
    table.setRows(std::move(rows));
    return table;
}

} // namespace

Table journalTable(Database& db, const JournalRequest& r) {
    const bool sales = r.kind == OrderKind::Sales;
    Table table;
    table.title = sales ? QStringLiteral("Журнал расхода") : QStringLiteral("Журнал прихода");
    table.sheetName = table.title;
    // The status part reads, for example, "Статус: Оплачен, Не отгружен", and the counterparty
    // part reads "Все" when none was chosen.
    table.period = QStringLiteral("За период: с %1 по %2; %3: %4; Статус: %5")
                       .arg(conv::date(r.from), conv::date(r.to),
                            sales ? QStringLiteral("Покупатель") : QStringLiteral("Поставщик"),
                            r.counterparty.value_or(QStringLiteral("Все")), statusText(r.status));
    // The page's columns in its order; purchases have no discount.
    const std::array<table_export::Column, journalColumnCount> all = {{
        {QStringLiteral("Номер"), Cell::Integer},
        {QStringLiteral("Дата"), Cell::Date},
        {sales ? QStringLiteral("Покупатель") : QStringLiteral("Поставщик"), Cell::Text},
        {QStringLiteral("Сумма"), Cell::Money, true},
        {QStringLiteral("Скидка %"), Cell::Quantity},
        {shippedCaption(r.kind), Cell::Text},
        {QStringLiteral("Оплачен"), Cell::Text},
    }};
    // Indices of the kept columns. For purchases with all seven columns chosen, this gives 0, 1,
    // 2, 3, 5, 6.
    std::vector<int> shown;
    for (int c = 0; c < journalColumnCount; ++c) {
        // The discount is dropped for purchases even when its box is checked.
        if (!r.columns[size_t(c)] || (c == colDiscount && !sales)) continue;
        table.columns.push_back(all[size_t(c)]);
        shown.push_back(c);
    }
    table.totals = true;
    table.totalsCaption = QStringLiteral("Итого на сумму");
    // Unlike writeJournal, this reads every order into memory first, because the table takes all
    // of its rows at once.
    const std::vector<JournalRow> orders =
        readJournal(db, r.kind, journalQuery(r.kind, r.from, r.to, r.counterparty, r.status));
    std::vector<QStringList> rows;
    rows.reserve(orders.size());
    for (const JournalRow& o : orders) {
        // The cells follow the order of `all`, so the sum sits fourth even though JournalRow keeps
        // it last. `shown` indexes this array.
        const std::array<QString, journalColumnCount> cells = {
            o.number, o.date, o.counterparty, conv::money(o.sum), o.discount, o.shipped, o.paid};
        QStringList row;
        for (int c : shown)
            row << cells[size_t(c)];
        rows.push_back(std::move(row));
    }
    table.setRows(std::move(rows));
    return table;
}

Table periodTable(Database& db, const PeriodRequest& r) {
    // The heading is made for the page as HTML, so its markup is removed for the sheet.
    const QString title = plain(periodHeading(r.kind));
    // A year's keys are month names and stay Text; a month's keys are dates and get the Date kind
    // so they sort as dates.
    if (r.wholeYear)
        return sumsTable(r.kind, title, plain(yearPeriod(r.year)), QStringLiteral("Месяц"), Cell::Text,
                         readYear(db, yearQuery(r.kind, r.year, r.status)));
    return sumsTable(r.kind, title, plain(monthPeriod(r.month, r.year)), QStringLiteral("Дата"), Cell::Date,
                     readMonth(db, monthQuery(r.kind, r.month, r.year, r.status)));
}

Table partiesTable(Database& db, const PartiesRequest& r) {
    // Groups are built in the program from partiesRowsQuery, as writePartiesReport builds them, so
    // the sheet and the page show the same groups.
    return sumsTable(r.kind, plain(partiesHeading(r.kind)), plain(rangePeriod(r.from, r.to)),
                     QStringLiteral("Наименование"), Cell::Text,
                     groupParties(db, partiesRowsQuery(r.kind, r.from, r.to, r.status)));
}

Table directoryTable(Database& db, bool suppliers, const DirectoryColumns& columns) {
    Table table;
    table.title = suppliers ? QStringLiteral("Журнал поставщиков") : QStringLiteral("Журнал покупателей");
    table.sheetName = table.title;
    // The headers, the column choices and DirectoryRow are indexed alike; the loop runs over the
    // headers.
    const auto& headers = directoryHeaders();
    // Tax numbers, accounts and bank codes are texts: their leading zeros belong to them.
    std::vector<size_t> shown;
    for (size_t c = 0; c < headers.size(); ++c) {
        if (!columns[c]) continue;
        table.columns.push_back({headers[c], Cell::Text});
        shown.push_back(c);
    }
    std::vector<QStringList> rows;
    for (const DirectoryRow& d : readDirectory(db, directoryQuery(suppliers))) {
        QStringList row;
        for (size_t c : shown)
            row << d[c];
        rows.push_back(std::move(row));
    }
    table.setRows(std::move(rows));
    return table;
}

} // namespace reports
