/*
 * Turns the price list's settings and rows into a spreadsheet table. The table gets the title, the
 * heading lines joined as one line, and only the columns the settings tick, with the name column
 * always kept. Each row's cells are picked in that same column order, so a row's texts line up
 * with the table's columns.
 */
#include "catalogue/PriceListTable.h"

namespace catalogue {

table_export::Table priceListTable(const PriceListSettings& settings, const std::vector<PriceRow>& rows) {
    using table_export::Kind;
    // Indexed by PriceColumn, so entry c describes the column whose text sits at cells[c] of a
    // row.
    static const std::array<table_export::Column, PriceColumnCount> all = {{
        {QStringLiteral("Наименование"), Kind::Text},
        {QStringLiteral("Страна"), Kind::Text},
        {QStringLiteral("№ декл."), Kind::Text},
        {QStringLiteral("Ед.изм."), Kind::Text},
        {QStringLiteral("Цена"), Kind::Money},
        {QStringLiteral("На складе"), Kind::Quantity},
    }};
    table_export::Table table;
    table.title = settings.title;
    QStringList firm;
    // Lines that are blank after trimming drop out: lines "A", " " and " B " give "A, B".
    for (const QString& line : settings.lines)
        if (!line.trimmed().isEmpty()) firm << line.trimmed();
    table.period = firm.join(QStringLiteral(", "));
    table.sheetName = QStringLiteral("Прайс-лист");
    std::vector<int> shown;
    for (int c = 0; c < PriceColumnCount; ++c) {
        // The name column is printed even when its box is unticked. With country and price ticked,
        // shown becomes {0, 1, 4}.
        if (c != PriceName && !settings.columns[size_t(c)]) continue;
        table.columns.push_back(all[size_t(c)]);
        shown.push_back(c);
    }
    std::vector<QStringList> cells;
    cells.reserve(rows.size());
    for (const PriceRow& row : rows) {
        QStringList out;
        for (int c : shown)
            out << row.cells.value(c);
        cells.push_back(std::move(out));
    }
    table.setRows(std::move(cells));
    return table;
}

} // namespace catalogue
