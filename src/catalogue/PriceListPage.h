#pragma once
// The price list without its window: what the dialog keeps in the settings store, the rows it lists, and the page
// it writes. The dialog only gathers these values and calls here.

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class Database;
class ListView;

namespace ownrecords {
struct FirmDetails;
}

namespace catalogue {

// The printed columns, in the order of their boxes and of the list's columns.
enum PriceColumn { PriceName, PriceCountry, PriceDeclaration, PriceUnit, PricePrice, PriceStock, PriceColumnCount };

struct PriceListSettings {
    std::array<QString, 3> lines; // the three heading lines about the firm
    std::array<bool, 3> bold{};
    std::array<bool, 3> italic{};
    QString title;
    std::array<bool, PriceColumnCount> columns{};
    bool byGroups = true; // "По группам", else "По товарам"
};

// The settings as stored, each missing one by its default; the heading lines default to the firm's details.
PriceListSettings loadPriceListSettings(const ownrecords::FirmDetails& firm, const QDate& today);
void savePriceListSettings(const PriceListSettings& settings);
// A title of the shape "Прайс-лист от <date>" always carries today's date; any other title stays as it is.
QString currentTitle(const QString& title, const QDate& today);

// A row of the list: a group (its name, its comment in the unit column) or a product (its six printed values).
struct PriceRow {
    bool group = false;
    QStringList cells; // PriceColumnCount texts
};

// The rows of the catalogue, groups each followed by their products, or the products alone, all in name order.
std::vector<PriceRow> priceListRows(Database& db, bool byGroups);

// The same rows straight into the dialog's list, each marked, its columns made first: texts kept as stored until shown.
void fillPriceList(ListView& list, Database& db, bool byGroups);

// The page of the rows to print, whole: CR LF line ends, the encoding and the print rules in its head. Every value
// goes in as text.
QString priceListPage(const PriceListSettings& settings, const std::vector<PriceRow>& rows);

} // namespace catalogue
