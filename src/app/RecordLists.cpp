#include "app/RecordLists.h"

#include "app/SectionModel.h"
#include "base/Settings.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/StatementRows.h"
#include "data/Database.h"
#include "data/RowReader.h"
#include "data/Tables.h"
#include "orders/OrderRecords.h"
#include "parties/ClientRecords.h"

#include <vector>

namespace lists {
namespace {

// Money and quantities line up on their last digit.
constexpr Qt::Alignment right = Qt::AlignRight;
// Names, addresses, telephones, dates and comments take the room a wide window has to spare.
constexpr Qt::Alignment left = Qt::AlignLeft;
constexpr bool grows = true;

constexpr ListNumbers money = ListNumbers::Money;
constexpr ListNumbers key = ListNumbers::Whole;

const std::vector<Column> productColumns = {{"Наименование", 2500, 0, left, grows},
                                            {"Ед.изм.", 800, 0},
                                            {"Цена закупа", 1000, 0, right, false, money},
                                            {"Цена продажи", 1000, 0, right, false, money},
                                            {"Склад", 1000, 0, right},
                                            {"Комментарий", 2000, 0, left, grows},
                                            {"", 0, 0, left, false, key},
                                            {"", 0, 0}};
const std::vector<Column> counterpartyColumns = {{"Наименование", 2000, 1, left, grows},
                                                 {"Физ. адрес", 2000, 1, left, grows},
                                                 {"Телефон", 1000, 1, left, grows},
                                                 {"Факс", 1000, 1, left, grows},
                                                 {"Комментарий", 3000, 1, left, grows},
                                                 {"", 0, 1, left, false, key},
                                                 {"", 0, 1}};
const std::vector<Column> salesColumns = {{"N", 650, 2},
                                          {"Дата", 1000, 5, left, grows},
                                          {"Покупатель", 1500, 1, left, grows},
                                          {"Скидка %", 1300, 4, right},
                                          {"Сумма", 1200, 4, right, false, money},
                                          {"Оплачен", 1300, 1},
                                          {"Отгружен", 1300, 1},
                                          {"Комментарий", 3000, 1, left, grows},
                                          {"", 0, 1, left, false, key},
                                          {"", 0, 0}};
const std::vector<Column> purchaseColumns = {{"N", 650, 2},
                                             {"Дата", 1000, 5, left, grows},
                                             {"Поставщик", 1500, 1, left, grows},
                                             {"Сумма", 1200, 4, right, false, money},
                                             {"Оплачен", 1300, 1},
                                             {"Получен", 1300, 1},
                                             {"Комментарий", 3000, 1, left, grows},
                                             {"", 0, 0, left, false, key},
                                             {"", 0, 0}};
const std::vector<Column> none;

// Rebuilds the list's columns with the stored widths (hidden ones stay 0). Until the user has set a width of the
// section, the defaults share the room the list has to spare, so that names are read whole on a wide screen.
void setColumns(ListView& list, const QString& section) {
    list.clear();
    const auto widths = widthKey(section);
    const auto& cols = columns(section);
    bool stored = false;
    std::vector<int> growing;
    for (size_t i = 0; i < cols.size(); ++i) {
        const Column& c = cols[i];
        const Settings::Ref key(*widths, int(i) + 1); // a section with columns keeps their widths
        stored = stored || Settings::contains(key);
        const double width = c.width > 0 ? Settings::getTwips(key, c.width) : 0;
        const int col = list.addColumn(c.caption, width, c.sortType, c.alignment, c.numbers);
        if (c.grows) growing.push_back(col);
    }
    if (!stored) list.setWidthsSpread(growing);
}

using statementrows::Fields;
using statementrows::fillRows;

} // namespace

const std::vector<Column>& columns(const QString& section) {
    if (section == sections::products) return productColumns;
    if (section == sections::buyers || section == sections::suppliers) return counterpartyColumns;
    if (section == sections::sales) return salesColumns;
    if (section == sections::purchases) return purchaseColumns;
    return none;
}

std::optional<Settings::Key> widthKey(const QString& section) {
    using K = Settings::Key;
    if (section == sections::purchases) return K::PurchasesColumnWidth;
    if (section == sections::sales) return K::SalesColumnWidth;
    if (section == sections::products) return K::ProductsColumnWidth;
    if (section == sections::buyers) return K::BuyersColumnWidth;
    if (section == sections::suppliers) return K::SuppliersColumnWidth;
    return std::nullopt;
}

std::optional<SortKeys> sortKeys(const QString& section) {
    using K = Settings::Key;
    if (section == sections::purchases) return SortKeys{K::PurchasesSortColumn, K::PurchasesSortOrder};
    if (section == sections::sales) return SortKeys{K::SalesSortColumn, K::SalesSortOrder};
    if (section == sections::buyers) return SortKeys{K::BuyersSortColumn, K::BuyersSortOrder};
    if (section == sections::suppliers) return SortKeys{K::SuppliersSortColumn, K::SuppliersSortOrder};
    return std::nullopt;
}

std::pair<QString, QString> filterConditions(int item) {
    const QString all = QStringLiteral("Like '*'");
    switch (item) {
    case 2:
        return {QStringLiteral("= 'ДА'"), all};
    case 3:
        return {QStringLiteral("= 'НЕТ'"), all};
    case 4:
        return {all, QStringLiteral("= 'ДА'")};
    case 5:
        return {all, QStringLiteral("= 'НЕТ'")};
    default:
        return {all, all};
    }
}

QString filterCaption(int item) {
    static const QStringList captions = {QStringLiteral("Все"), QStringLiteral("Оплаченные"),
                                         QStringLiteral("Не оплаченные"), QStringLiteral("Отгруженные/полученные"),
                                         QStringLiteral("Не отгруженные/не полученные")};
    return captions.value(item - 1);
}

namespace {
// A read the file refuses (locked by another program, damaged since it was opened) leaves an empty list that looks
// like an empty file: the user hears why, once a refresh, after the list is shown again. Made before the list's
// Rebuild, so it speaks after that has ended.
class ReadReport {
public:
    explicit ReadReport(const ListView& list) : list_(list) {}
    ReadReport(const ReadReport&) = delete;
    ReadReport& operator=(const ReadReport&) = delete;
    ~ReadReport() {
        if (!reason_.isEmpty())
            Modal::message(list_.window(), QStringLiteral("Не удалось прочитать данные: %1.").arg(reason_),
                           QStringLiteral("Kamora"), QMessageBox::Warning);
    }
    void check(bool read, const Database& db) {
        if (!read && reason_.isEmpty()) reason_ = db.error().isEmpty() ? QStringLiteral("ошибка чтения") : db.error();
    }

private:
    const ListView& list_;
    QString reason_;
};

// The order list's columns: number, date, counterparty, the discount of a sale, sum, the two flags, comment and key.
Fields orderFields(OrderKind kind) {
    const tables::OrderFields& f = tables::of(kind).fields;
    Fields fields;
    const auto show = [&fields](int field, bool number = false) {
        fields.push_back({int(fields.size()), field, number});
    };
    show(f.number);
    show(f.date);
    show(f.party);
    if (f.discount >= 0) show(f.discount);
    show(f.total, true);
    show(f.paid);
    show(f.shipped);
    show(f.comment);
    show(f.id, true);
    return fields;
}

// The stored sort, then the first row selected, all before the list is shown again.
void applySavedSort(ListView& list, uSc_ListView_Xtended_Sort& sorter, const QString& section) {
    const SortKeys keys = *sortKeys(section); // only the counterparty and order lists come here
    sorter.applySaved(Settings::getInt(keys.column), Settings::getInt(keys.order));
    list.setCurrentRow(list.rowCount() > 0 ? 0 : -1);
}
} // namespace

QString productsRefresh(ListView& list, Database* db) {
    ReadReport report(list);
    ListView::Rebuild rebuild(list);
    setColumns(list, sections::products);
    if (db) {
        // The groups are read whole first, each group's fields kept as stored until its row is written among its
        // products'.
        struct Group {
            double id;
            statementrows::KeptValue name, comment;
        };
        std::vector<Group> groups;
        RowReader g(*db, catalogue::groupsQuery());
        while (g.next())
            groups.push_back({g.number(tables::group::id), statementrows::KeptValue(g.stored(tables::group::name)),
                              statementrows::KeptValue(g.stored(tables::group::comment))});
        report.check(!g.failed(), *db);
        namespace p = tables::product;
        const Fields fields = {{0, p::name},  {1, p::unit},    {2, p::buyPrice, true}, {3, p::sellPrice, true},
                               {4, p::stock}, {5, p::comment}, {6, p::id, true}};
        // One statement for the products of every group, each group's name bound in turn: preparing a text for each
        // of hundreds of groups took longer than reading their products.
        RowReader products(*db, catalogue::groupProductsQuery());
        statementrows::RowFiller filler(list, products, fields);
        for (const Group& group : groups) {
            const int row = list.appendRow(true);
            statementrows::putKept(list, row, 0, group.name);
            statementrows::putKept(list, row, 5, group.comment);
            list.setNumber(row, 6, group.id);
            if (products.restart({RowReader::textOf(-1, group.name.stored())}))
                while (products.next())
                    filler.append();
            report.check(!products.failed(), *db);
        }
    }
    // The first row is current, as in the other lists, so a new product is preset into its group.
    list.setCurrentRow(list.rowCount() > 0 ? 0 : -1);
    return QStringLiteral("Всего записей: ") + QString::number(list.rowCount());
}

QString counterpartyRefresh(ListView& list, uSc_ListView_Xtended_Sort& sorter, Database* db, bool suppliers) {
    const QString section = suppliers ? sections::suppliers : sections::buyers;
    ReadReport report(list);
    // The old rows go before the new ones are read, so both are never held at once.
    ListView::Rebuild rebuild(list);
    setColumns(list, section);
    int rows = 0;
    if (db) {
        RowReader rs(*db, parties::clientTable(suppliers));
        namespace p = tables::party;
        rows =
            fillRows(list, rs,
                     {{0, p::name}, {1, p::address}, {2, p::phone}, {3, p::fax}, {4, p::comment}, {5, p::id, true}}, 0);
        report.check(!rs.failed(), *db);
    }
    applySavedSort(list, sorter, section);
    return QStringLiteral("Всего клиентов: ") + QString::number(rows);
}

QString orderRefresh(ListView& list, uSc_ListView_Xtended_Sort& sorter, Database* db, OrderKind kind, int filterItem) {
    const QString section = kind == OrderKind::Sales ? sections::sales : sections::purchases;
    const auto [paid, shipped] = filterConditions(filterItem);
    ReadReport report(list);
    ListView::Rebuild rebuild(list);
    setColumns(list, section);
    int rows = 0;
    if (db) {
        RowReader rs(*db, orders::listQuery(kind, paid, shipped));
        rows = fillRows(list, rs, orderFields(kind));
        report.check(!rs.failed(), *db);
    }
    applySavedSort(list, sorter, section);
    // A filtered list shows fewer orders than the file holds: the count says which ones it counts.
    QString status = QStringLiteral("Всего заказов: ") + QString::number(rows);
    if (filterItem >= 2 && filterItem <= 5) status += QStringLiteral(" (фильтр: %1)").arg(filterCaption(filterItem));
    return status;
}

} // namespace lists
