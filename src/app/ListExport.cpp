#include "app/ListExport.h"

#include "app/RecordLists.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Workspace.h"
#include "controls/ListView.h"

namespace lists {

namespace {

// What a column's cells are, from how the list shows them: money and keys are kept as numbers, dates sort as dates,
// and the other right-aligned columns are the quantities (stock, discount per cent).
table_export::Kind kindOf(const Column& c) {
    using table_export::Kind;
    if (c.numbers == ListNumbers::Money) return Kind::Money;
    if (c.numbers == ListNumbers::Whole || c.sortType == 2) return Kind::Integer;
    if (c.sortType == 5) return Kind::Date;
    if (c.alignment & Qt::AlignRight) return Kind::Quantity;
    return Kind::Text;
}

} // namespace

std::optional<table_export::Table> shownTable(Workspace& workspace) {
    ListView* list = workspace.recordList();
    const QString section = workspace.section();
    const std::vector<Column>& cols = columns(section);
    if (!list || cols.empty()) return std::nullopt;
    std::vector<std::pair<int, table_export::Kind>> shown;
    for (size_t i = 0; i < cols.size(); ++i)
        if (cols[i].width > 0) shown.emplace_back(int(i), kindOf(cols[i]));
    table_export::Table table = table_export::tableOfList(*list, shown);
    table.title = section;
    table.period = QStringLiteral("на %1").arg(conv::date(Clock::today()));
    table.sheetName = section;
    return table;
}

void exportList(Workspace& workspace, table_export::Format format) {
    if (const auto table = shownTable(workspace)) table_export::exportTable(workspace.window(), *table, format);
}

} // namespace lists
