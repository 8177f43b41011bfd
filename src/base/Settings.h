#pragma once
// The per-user settings store: text values addressed by section ("Interface" or "Values") and key, application
// "Kamora". Values are kept as text: integers as digits, twips as a single-precision number, yes/no as
// "True"/"False", words and paths as they are.

#include <QString>
#include <optional>

namespace Settings {

// Every setting the program keeps. Its section, stored name and default are written once, in the table in
// Settings.cpp; the stored names are those of files users already have and never change.
enum class Key {
    MainWindowState,
    MainWidth,
    MainHeight,
    MainTop,
    MainLeft,
    Slider1,
    Slider2,
    AutoView,
    Grid,
    ViewOrders1, // the five order filters, in menu order: nth(ViewOrders1, i)
    ViewOrders2,
    ViewOrders3,
    ViewOrders4,
    ViewOrders5,
    DatabaseFile,
    LastFolder,
    MainReport,
    OnlineAddress,
    ProductTab,
    // Column widths, one key a column: the index is the column's number from 1.
    SalesColumnWidth,
    PurchasesColumnWidth,
    ProductsColumnWidth,
    BuyersColumnWidth,
    SuppliersColumnWidth,
    AddProductColumnWidth,
    SalesDialogColumnWidth,
    PurchaseDialogColumnWidth,
    SalesSortColumn,
    SalesSortOrder,
    PurchasesSortColumn,
    PurchasesSortOrder,
    BuyersSortColumn,
    BuyersSortOrder,
    SuppliersSortColumn,
    SuppliersSortOrder,
    SalesDialogSortColumn,
    SalesDialogSortOrder,
    PurchaseDialogSortColumn,
    PurchaseDialogSortOrder,
    PriceLine1, // the price list's three heading lines: nth(PriceLine1, i)
    PriceLine2,
    PriceLine3,
    PriceTitle,
    PriceLine1Bold, // the style boxes, bold lines then italic ones: nth(PriceLine1Bold, i)
    PriceLine2Bold,
    PriceLine3Bold,
    PriceLine1Italic,
    PriceLine2Italic,
    PriceLine3Italic,
    PriceColumn1, // the price list's columns: nth(PriceColumn1, i)
    PriceColumn2,
    PriceColumn3,
    PriceColumn4,
    PriceColumn5,
    PriceColumn6,
    PriceByGroups,
    PriceByProducts,
    VatRate,
    RecentFile, // the "Недавние файлы" menu, newest first: {RecentFile, 1} to {RecentFile, 8}
    // The backup copies' folder ("" for the per-user data folder's backups/<file name>), and the copies kept: all of
    // the last days, one a week of the last weeks, one a month of the last months.
    BackupFolder,
    BackupDays,
    BackupWeeks,
    BackupMonths,
    Count
};

// The key i places after first, for the runs of keys kept in order above.
constexpr Key nth(Key first, int i) {
    return Key(int(first) + i);
}

// A row of the table. The name holds "%1" where the key takes an index; a default of nullptr is one the caller
// works out at run time (from the screen, the firm, a column's own width) and passes in.
struct KeyInfo {
    const char* section;
    const char* name;
    const char* fallback;
};
const KeyInfo& info(Key key);

// A key as the calls name it: the key and, for a key with an index, that index.
struct Ref {
    Ref(Key k) : key(k) {} // NOLINT: a plain key is the usual reference
    Ref(Key k, int i) : key(k), index(i) {}
    Key key;
    int index = 0;
};
QString name(Ref ref); // the stored name, index filled in
QString defaultText(Ref ref);

QString get(Ref ref);
QString get(Ref ref, const QString& fallback);
void set(Ref ref, const QString& text);
bool contains(Ref ref);
bool getBool(Ref ref);
int getInt(Ref ref);
double getTwips(Ref ref);
double getTwips(Ref ref, double fallback);
std::optional<bool> readBool(Ref ref);
std::optional<int> readInt(Ref ref);
void setBool(Ref ref, bool value);
void setInt(Ref ref, int value);
void setTwips(Ref ref, double value);

// The store by section and stored name, for tests that look at what was kept.
QString get(const QString& section, const QString& key, const QString& fallback = QString());
void set(const QString& section, const QString& key, const QString& text);
bool contains(const QString& section, const QString& key);

// Typed reads: a missing key or a text of the wrong kind gives the default.
bool getBool(const QString& section, const QString& key, bool fallback);
int getInt(const QString& section, const QString& key, int fallback);
double getTwips(const QString& section, const QString& key, double fallback);
// Reads that tell "missing or unreadable" apart, for callers that then leave a property as it was.
std::optional<bool> readBool(const QString& section, const QString& key);
std::optional<int> readInt(const QString& section, const QString& key);
std::optional<double> readTwips(const QString& section, const QString& key);

void setBool(const QString& section, const QString& key, bool value);
void setInt(const QString& section, const QString& key, int value);
void setTwips(const QString& section, const QString& key, double value);

// Tests keep their settings in a file of their own.
void useFile(const QString& path);

// The values set while one lives reach the store together when the outermost ends: one write of the store instead of
// one per value, for a command that keeps many settings at once.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    bool outermost_ = false;
};

inline const QString Interface = QStringLiteral("Interface");
inline const QString Values = QStringLiteral("Values");

} // namespace Settings
