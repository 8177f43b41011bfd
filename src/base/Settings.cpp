/*
 * Maps each Settings::Key to its section, stored name and default through a constant table, and
 * two static asserts check at compile time that there is one row per key, in key order. Each read
 * or write opens the store through open(). That is the INI file set by useFile when there is one,
 * otherwise the per-user QSettings store, unless a live Batch already holds a shared store. All
 * values pass through as text. The typed reads parse that text and return nullopt on missing or
 * malformed values, and the get functions replace nullopt with a fallback. The Ref overloads
 * resolve a key's section and stored name, filling in the index, and then call the
 * section-and-name functions.
 */
#include "base/Settings.h"

#include "base/Conventions.h"

#include <QSettings>
#include <array>
#include <memory>

namespace {
using Settings::Key;
constexpr const char* I = "Interface";
constexpr const char* V = "Values";

// The key is kept in the row only so inKeyOrder can check the rows' positions; lookups go by
// index.
struct Row {
    Key key;
    Settings::KeyInfo info;
};

// Names were given over the years and stored settings depend on them as they are: "Rash" is sales, "Prih"
// purchases, "Post" suppliers, "bdname" the database file, "NDS" the VAT rate.
constexpr Row rows[] = {
    {Key::MainWindowState, {I, "mainWindowState", "2"}},
    {Key::MainWidth, {I, "mainWidth", nullptr}},
    {Key::MainHeight, {I, "mainHeight", nullptr}},
    {Key::MainTop, {I, "mainTop", "500"}},
    {Key::MainLeft, {I, "mainLeft", "500"}},
    {Key::Slider1, {I, "Slider1", nullptr}},
    {Key::Slider2, {I, "Slider2", nullptr}},
    {Key::AutoView, {I, "AutoView", "True"}},
    {Key::Grid, {I, "Grid", "True"}},
    {Key::ViewOrders1, {I, "ViewOrders1", "True"}},
    {Key::ViewOrders2, {I, "ViewOrders2", "False"}},
    {Key::ViewOrders3, {I, "ViewOrders3", "False"}},
    {Key::ViewOrders4, {I, "ViewOrders4", "False"}},
    {Key::ViewOrders5, {I, "ViewOrders5", "False"}},
    {Key::DatabaseFile, {I, "bdname", ""}},
    {Key::LastFolder, {I, "LastFolder", nullptr}},
    {Key::MainReport, {I, "MainReport", "Year"}},
    {Key::OnlineAddress, {I, "OnlineAddress", ""}},
    {Key::ProductTab, {I, "ProductTab", "2"}},
    {Key::SalesColumnWidth, {I, "RashColumnWidth%1", nullptr}},
    {Key::PurchasesColumnWidth, {I, "PrihColumnWidth%1", nullptr}},
    {Key::ProductsColumnWidth, {I, "ProductsColumnWidth%1", nullptr}},
    {Key::BuyersColumnWidth, {I, "ClientsColumnWidth%1", nullptr}},
    {Key::SuppliersColumnWidth, {I, "PostColumnWidth%1", nullptr}},
    {Key::AddProductColumnWidth, {I, "AddProductColumnWidth%1", nullptr}},
    {Key::SalesDialogColumnWidth, {I, "OrderDialogColumnWidth%1", nullptr}},
    {Key::PurchaseDialogColumnWidth, {I, "PrihDialogColumnWidth%1", nullptr}},
    {Key::SalesSortColumn, {I, "OrdersSortColumn", "1"}},
    {Key::SalesSortOrder, {I, "OrdersSortOrder", "1"}},
    {Key::PurchasesSortColumn, {I, "PrihSortColumn", "1"}},
    {Key::PurchasesSortOrder, {I, "PrihSortOrder", "1"}},
    {Key::BuyersSortColumn, {I, "ClientsSortColumn", "1"}},
    {Key::BuyersSortOrder, {I, "ClientsSortOrder", "0"}},
    {Key::SuppliersSortColumn, {I, "PostSortColumn", "1"}},
    {Key::SuppliersSortOrder, {I, "PostSortOrder", "0"}},
    {Key::SalesDialogSortColumn, {I, "OrderDialogSortColumn", "1"}},
    {Key::SalesDialogSortOrder, {I, "OrderDialogSortOrder", "0"}},
    {Key::PurchaseDialogSortColumn, {I, "PrihDialogSortColumn", "1"}},
    {Key::PurchaseDialogSortOrder, {I, "PrihDialogSortOrder", "0"}},
    {Key::PriceLine1, {I, "PriceLine1", nullptr}},
    {Key::PriceLine2, {I, "PriceLine2", nullptr}},
    {Key::PriceLine3, {I, "PriceLine3", nullptr}},
    {Key::PriceTitle, {I, "PriceTitle", nullptr}},
    // The style boxes were named before they settled in their rows.
    {Key::PriceLine1Bold, {I, "PriceLine1b", "1"}},
    {Key::PriceLine2Bold, {I, "PriceLine2b", "0"}},
    {Key::PriceLine3Bold, {I, "PriceLine3b", "0"}},
    {Key::PriceLine1Italic, {I, "PriceLine1i", "0"}},
    {Key::PriceLine2Italic, {I, "PriceLine2i", "0"}},
    {Key::PriceLine3Italic, {I, "PriceLine3i", "0"}},
    {Key::PriceColumn1, {I, "PriceCol1", "1"}},
    {Key::PriceColumn2, {I, "PriceCol2", "0"}},
    {Key::PriceColumn3, {I, "PriceCol3", "0"}},
    {Key::PriceColumn4, {I, "PriceCol4", "1"}},
    {Key::PriceColumn5, {I, "PriceCol5", "1"}},
    {Key::PriceColumn6, {I, "PriceCol6", "1"}},
    {Key::PriceByGroups, {I, "PriceGroup", "True"}},
    {Key::PriceByProducts, {I, "PriceProduct", "False"}},
    {Key::VatRate, {V, "NDS", "22"}}, // the rate in force since 1 January 2026
    {Key::RecentFile, {I, "RecentFile%1", ""}},
    {Key::BackupFolder, {I, "BackupFolder", ""}},
    {Key::BackupDays, {I, "BackupDays", "7"}},
    {Key::BackupWeeks, {I, "BackupWeeks", "8"}},
    {Key::BackupMonths, {I, "BackupMonths", "12"}},
};
// Adding a Key without a row, or a row without a Key, fails to compile here.
static_assert(std::size(rows) == size_t(Key::Count), "every key has its row");

// The rows stand in the order of the keys, so a key finds its row by position.
constexpr bool inKeyOrder() {
    for (size_t i = 0; i < std::size(rows); ++i)
        if (rows[i].key != Key(i)) return false;
    return true;
}
static_assert(inKeyOrder(), "the rows follow the order of Settings::Key");

// Empty unless useFile was called; while it is empty, open() falls back to the per-user store.
QString storeFile;
std::shared_ptr<QSettings> batch; // the store while a Settings::Batch lives

// Each use opens the store and writes it back when done, unless a batch holds it open.
std::shared_ptr<QSettings> open() {
    if (batch) return batch;
    // With a store file set, each open gets a fresh INI-format QSettings on that file.
    if (!storeFile.isEmpty()) return std::make_shared<QSettings>(storeFile, QSettings::IniFormat);
    // The default store is the per-user location QSettings picks for the given organization and
    // application names.
    return std::make_shared<QSettings>(QStringLiteral("Kamora"), QStringLiteral("Kamora"));
}

QString path(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

// An invalid QVariant is the only "missing" case; any stored value is returned as its text.
std::optional<QString> readText(const QString& section, const QString& key) {
    auto s = open();
    const QVariant v = s->value(path(section, key));
    if (!v.isValid()) return std::nullopt;
    return v.toString();
}
} // namespace

QString Settings::get(const QString& section, const QString& key, const QString& fallback) {
    return readText(section, key).value_or(fallback);
}

void Settings::set(const QString& section, const QString& key, const QString& text) {
    open()->setValue(path(section, key), text);
}

bool Settings::contains(const QString& section, const QString& key) {
    return readText(section, key).has_value();
}

// The comparison ignores case, so "TRUE" and "false" are read, while "1" or "yes" give nullopt and
// the caller's fallback.
std::optional<bool> Settings::readBool(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    if (t->compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) return true;
    if (t->compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

// The text is trimmed first, so " 12 " reads as 12, while "12px" fails and gives nullopt.
std::optional<int> Settings::readInt(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    bool ok = false;
    const int v = t->trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

// The text is converted with conv::toNumber, and a text it does not accept reads as missing.
std::optional<double> Settings::readTwips(const QString& section, const QString& key) {
    auto t = readText(section, key);
    if (!t) return std::nullopt;
    return conv::toNumber(*t);
}

bool Settings::getBool(const QString& section, const QString& key, bool fallback) {
    return readBool(section, key).value_or(fallback);
}
int Settings::getInt(const QString& section, const QString& key, int fallback) {
    return readInt(section, key).value_or(fallback);
}
double Settings::getTwips(const QString& section, const QString& key, double fallback) {
    return readTwips(section, key).value_or(fallback);
}

void Settings::setBool(const QString& section, const QString& key, bool value) {
    set(section, key, value ? QStringLiteral("True") : QStringLiteral("False"));
}
void Settings::setInt(const QString& section, const QString& key, int value) {
    set(section, key, QString::number(value));
}
void Settings::setTwips(const QString& section, const QString& key, double value) {
    set(section, key, conv::twips(value));
}

// Indexes the table by the key's value, which the static asserts make valid for every key before
// Count.
const Settings::KeyInfo& Settings::info(Key key) {
    return rows[size_t(key)].info;
}

// The index is filled in only where the name holds "%1": {RecentFile, 3} gives "RecentFile3",
// while a plain key's index is ignored.
QString Settings::name(Ref ref) {
    const QString n = QString::fromLatin1(info(ref.key).name);
    return n.contains(QLatin1String("%1")) ? n.arg(ref.index) : n;
}

// A nullptr default means the caller must pass its own fallback. Q_ASSERT_X stops debug builds
// here, and release builds get an empty text.
QString Settings::defaultText(Ref ref) {
    const char* d = info(ref.key).fallback;
    Q_ASSERT_X(d, "Settings", "this key's default is given by the caller");
    return d ? QString::fromUtf8(d) : QString();
}

static QString sectionOf(Settings::Ref ref) {
    return QString::fromLatin1(Settings::info(ref.key).section);
}

// Only for keys whose table row has a default; the others need the overload that takes a fallback.
QString Settings::get(Ref ref) {
    return get(ref, defaultText(ref));
}
QString Settings::get(Ref ref, const QString& fallback) {
    return get(sectionOf(ref), name(ref), fallback);
}
void Settings::set(Ref ref, const QString& text) {
    set(sectionOf(ref), name(ref), text);
}
bool Settings::contains(Ref ref) {
    return contains(sectionOf(ref), name(ref));
}
std::optional<bool> Settings::readBool(Ref ref) {
    return readBool(sectionOf(ref), name(ref));
}
std::optional<int> Settings::readInt(Ref ref) {
    return readInt(sectionOf(ref), name(ref));
}
bool Settings::getBool(Ref ref) {
    // The stored text is matched without regard to case, but the default must be exactly "True":
    // AutoView with nothing stored gives true.
    return readBool(ref).value_or(defaultText(ref) == u"True");
}
int Settings::getInt(Ref ref) {
    // A default that is not a number gives 0 through toInt.
    return readInt(ref).value_or(defaultText(ref).toInt());
}
double Settings::getTwips(Ref ref) {
    if (const auto v = readTwips(sectionOf(ref), name(ref))) return *v;
    // The default goes through the same number conversion as stored text, and gives 0 when it is
    // not a number.
    return conv::toNumber(defaultText(ref)).value_or(0);
}
double Settings::getTwips(Ref ref, double fallback) {
    return getTwips(sectionOf(ref), name(ref), fallback);
}
void Settings::setBool(Ref ref, bool value) {
    setBool(sectionOf(ref), name(ref), value);
}
void Settings::setInt(Ref ref, int value) {
    setInt(sectionOf(ref), name(ref), value);
}
void Settings::setTwips(Ref ref, double value) {
    setTwips(sectionOf(ref), name(ref), value);
}

void Settings::useFile(const QString& path) {
    storeFile = path;
}

// A Batch is the outermost only when no other Batch is alive; a nested one reuses the shared store
// and releases nothing.
Settings::Batch::Batch() : outermost_(!batch) {
    if (outermost_) batch = open();
}

// Dropping the outermost batch's reference lets QSettings write the pending values back when the
// last holder of the store goes.
Settings::Batch::~Batch() {
    if (outermost_) batch.reset();
}
