#include "controls/ListModel.h"

#include "base/Conventions.h"
#include "controls/ShortBytes.h"
#include "data/Collation.h"

#include <QBrush>
#include <QFont>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

namespace {

const QString& emptyText() {
    static const QString empty;
    return empty;
}

constexpr double noNumber = std::numeric_limits<double>::quiet_NaN();

// The texts of a column that is no key column, collated as they are.
const Keyer& plainKeyer() {
    static const Keyer keyer{-2,
                             [](const QString& cell) {
                                 return SortKey{true, cell};
                             },
                             {},
                             [](const QString& cell) { return cell; },
                             {}};
    return keyer;
}

// FNV-1a with a final mix, inline: most texts here are a few characters, for which qHash's call and setup cost more
// than the hashing.
std::size_t hashText(QStringView text) {
    std::uint64_t h = 0xcbf29ce484222325;
    for (QChar c : text)
        h = (h ^ c.unicode()) * 0x100000001b3;
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccd;
    h ^= h >> 33;
    return std::size_t(h);
}

// The same for stored bytes, told apart by salt (a stored value's type, a keyer's kind), eight bytes at a step: names
// run to dozens of bytes, and a byte at a step made hashing the most of a list's fill.
std::size_t hashKey(int salt, std::string_view key) {
    std::uint64_t h = 0x9e3779b97f4a7c15 ^ (std::uint64_t(salt) << 32) ^ key.size();
    const char* p = key.data();
    std::size_t left = key.size();
    for (; left >= 8; p += 8, left -= 8) {
        h = (h ^ shortbytes::load<std::uint64_t>(p)) * 0xff51afd7ed558ccd;
        h ^= h >> 29;
    }
    if (left > 0) h = (h ^ shortbytes::tail(p, left)) * 0xff51afd7ed558ccd;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53;
    h ^= h >> 33;
    return std::size_t(h);
}

// The rows of sequence, stably ordered by key(row), a number from 0 to top: a counting sort, linear in the rows.
template <typename Key> std::vector<int> countingOrder(const std::vector<int>& sequence, int top, const Key& key) {
    std::vector<int> start(std::size_t(top) + 2, 0);
    for (int r : sequence)
        ++start[key(r) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> ordered(sequence.size());
    for (int r : sequence)
        ordered[start[key(r)]++] = r;
    return ordered;
}

// A number as its column shows it, and that text's value.
QString numberText(double value, ListNumbers numbers) {
    if (std::isnan(value)) return {};
    if (numbers == ListNumbers::Whole) return QString::number(std::llround(value));
    return conv::money(value);
}

double shownValue(double value, ListNumbers numbers) {
    return numbers == ListNumbers::Whole ? double(std::llround(value)) : std::round(value * 100) / 100;
}

// The first size of a column's open tables: a few thousand distinct texts stay in the cache.
constexpr std::size_t firstSlots = 1024;

// Past this many distinct texts, a column that has as many as three in four of its rows gains nothing from sharing
// (numbers, comments) and pays for its table: it keeps its texts row by row from then on.
constexpr std::size_t sharedAtMost = 4096;

// Collation keys kept between sorts stop growing here: a column of a hundred thousand different comments would
// otherwise hold megabytes of keys that the next sort of another column never asks for. A longer list may keep one
// for every fourth row, so that the names of a business twice the size are kept as well as those of one this size.
constexpr std::size_t keptCollationKeys = 60000;
std::size_t keptKeysFor(std::size_t rows) {
    return std::max(keptCollationKeys, rows / 4);
}

// Whether a stored column's values are looked up among those met before, told from its first rows: as many as a
// list's eighth, at least this many. A sample of a fixed size would see a list of twice the buyers as nearly all
// different names, and every row of it would be keyed on its own (a sales list by buyer at 300,000 orders: 200 ms
// instead of 25). Its distinct values against its rows tell the same at every size of the business.
constexpr std::size_t firstProbe = 4096;

// Up to this many rows sharing their first keys with others are put in order among themselves by their second keys;
// more, and the whole second column is keyed once.
constexpr std::size_t fewTies = 2048;

// A number key as one unsigned number of the same order, and the unit it is the key of.
struct Packed {
    std::uint64_t key;
    int unit;
};

// Wholes with the sign bit turned over, fractions by their bits with the sign bit set for positives and all bits turned
// over for negatives: either way the unsigned numbers order as the keys do. Empty when the keys mix the two.
template <typename Numeric> std::vector<Packed> packedKeys(const std::vector<Numeric>& keys) {
    const bool wholes = std::all_of(keys.begin(), keys.end(), [](const Numeric& k) { return k.part == 0; });
    const bool parts = std::all_of(keys.begin(), keys.end(), [](const Numeric& k) { return k.whole == 0; });
    if (!wholes && !parts) return {};
    constexpr std::uint64_t top = std::uint64_t(1) << 63;
    std::vector<Packed> packed(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::uint64_t key;
        if (wholes) {
            key = std::uint64_t(keys[i].whole) ^ top;
        } else {
            const double part = keys[i].part == 0 ? 0.0 : keys[i].part; // -0 and 0 are one number
            const auto bits = std::bit_cast<std::uint64_t>(part);
            key = bits & top ? ~bits : bits | top;
        }
        packed[i] = {key, keys[i].unit};
    }
    return packed;
}

// Least significant byte first, a byte a pass, skipping the bytes all keys share (money's top bytes mostly): a few
// passes over the keys where comparing them would take twenty steps each.
void radixSort(std::vector<Packed>& keys) {
    std::vector<Packed> other(keys.size());
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (const Packed& k : keys)
            ++count[((k.key >> shift) & 0xff) + 1];
        if (std::any_of(std::begin(count), std::end(count), [&](std::size_t c) { return c == keys.size(); })) continue;
        std::partial_sum(std::begin(count), std::end(count), std::begin(count));
        for (const Packed& k : keys)
            other[count[(k.key >> shift) & 0xff]++] = k;
        keys.swap(other);
    }
}

// Adds the place of slot's entry to an open table of places by hash, doubling the table when it is half full; hashOf
// gives the hash of a place.
template <typename HashOf> void tablePut(std::vector<int>& table, std::size_t slot, int place, const HashOf& hashOf) {
    table[slot] = place;
    if (std::size_t(place + 1) * 2 <= table.size()) return;
    table.assign(table.size() * 2, -1);
    const std::size_t mask = table.size() - 1;
    for (int k = 0; k <= place; ++k) {
        std::size_t at = hashOf(k) & mask;
        while (table[at] >= 0)
            at = (at + 1) & mask;
        table[at] = k;
    }
}

} // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

void ListModel::Store::clear() {
    numbers = Numbers::None;
    values.clear();
    ids.clear();
    pool.clear();
    hashes.clear();
    table.clear();
    direct = false;
    texts.clear();
    from = -1;
    keyer = {};
    decode = {};
    plain = StoredType::Empty;
    bytes.clear();
    raws.clear();
    recent.clear();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(order_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validRow(index.row())) return {};
    const int stored = order_[index.row()];
    const RowInfo& row = rows_[stored];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = storedText(stored, col);
        return text.size() > shownLength ? text.left(shownLength) : text;
    }
    case Qt::TextAlignmentRole:
        return col < columns_.size() ? QVariant(int(columns_[col].alignment | Qt::AlignVCenter)) : QVariant();
    case Qt::FontRole:
        if (row.group) {
            // Only the weight is set, so the rest of the font still comes from the view.
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (row.group) return QBrush(QColor(0, 0, 255));
        return {};
    case Qt::DecorationRole:
        if (col == 0 && row.icon >= 0 && row.icon < icons_.size()) return icons_[row.icon];
        return {};
    case Qt::CheckStateRole:
        if (col == 0 && checkable_) return row.checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool ListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkable_ || !index.isValid() || index.column() != 0) return false;
    const bool checked = value.toInt() == Qt::Checked;
    if (!validRow(index.row()) || isChecked(index.row()) == checked) return false;
    setChecked(index.row(), checked);
    emit checkChanged(index.row(), checked);
    return true;
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Captions stay on the left whatever their column's alignment: a caption wider than its column then keeps its
    // beginning.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns_.size())
        return {};
    return columns_[section].caption;
}

Qt::ItemFlags ListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    if (checkable_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

void ListModel::beginQuiet() {
    if (quiet_) return;
    beginResetModel();
    quiet_ = true;
}

void ListModel::endQuiet() {
    if (!quiet_) return;
    quiet_ = false;
    endResetModel();
}

void ListModel::clear() {
    if (!quiet_) beginResetModel();
    // A refresh fills the list again with about as many rows: the room of the cells' stores stays, so that filling
    // them is not a fresh page of memory at every few rows.
    rows_.clear();
    order_.clear();
    for (Store& s : stores_)
        s.clear();
    columns_.clear();
    ranks_.clear();
    if (!quiet_) endResetModel();
}

void ListModel::addColumn(const QString& caption, int sortType, Qt::Alignment alignment, Numbers numbers) {
    const int col = int(columns_.size());
    if (!quiet_) beginInsertColumns(QModelIndex(), col, col);
    columns_.append(Column{caption, sortType, alignment});
    // Cells past the columns may have been written already; they stay.
    if (col >= int(stores_.size())) stores_.resize(col + 1);
    if (numbers != Numbers::None && stores_[col].ids.empty() && stores_[col].texts.empty())
        stores_[col].numbers = numbers;
    if (!quiet_) endInsertColumns();
}

int ListModel::appendRow(bool group, int icon) {
    const int row = int(order_.size());
    if (!quiet_) beginInsertRows(QModelIndex(), row, row);
    order_.push_back(int(rows_.size()));
    rows_.push_back(RowInfo{icon, group, false});
    ranks_.clear();
    if (!quiet_) endInsertRows();
    return row;
}

int ListModel::addRow(const QStringList& cells, bool group, int icon) {
    const bool wasQuiet = quiet_;
    if (!wasQuiet) beginInsertRows(QModelIndex(), int(order_.size()), int(order_.size()));
    quiet_ = true;
    const int row = appendRow(group, icon);
    for (int col = 0; col < cells.size(); ++col)
        setText(row, col, cells[col]);
    quiet_ = wasQuiet;
    if (!wasQuiet) endInsertRows();
    return row;
}

void ListModel::removeRow(int row) {
    if (!validRow(row)) return;
    if (!quiet_) beginRemoveRows(QModelIndex(), row, row);
    // The stored row stays where it is, unseen: the places of the others do not move.
    order_.erase(order_.begin() + row);
    if (!quiet_) endRemoveRows();
}

QString ListModel::storedText(int stored, int col) const {
    if (col < 0 || col >= int(stores_.size())) return {};
    const Store& s = stores_[col];
    if (s.from >= 0) return s.keyer.keyText ? s.keyer.keyText(storedText(stored, s.from)) : QString();
    if (s.decode) return rawText(s, stored);
    if (s.numbers != Numbers::None)
        return std::size_t(stored) < s.values.size() ? numberText(s.values[stored], s.numbers) : QString();
    if (s.direct) return std::size_t(stored) < s.texts.size() ? s.texts[stored] : QString();
    return std::size_t(stored) < s.ids.size() ? s.pool[s.ids[stored]] : QString();
}

QString ListModel::text(int row, int col) const {
    return validRow(row) ? storedText(order_[row], col) : QString();
}

std::uint32_t ListModel::intern(Store& s, const QString& text) {
    if (text.isEmpty()) return 0;
    const std::size_t hash = hashText(text);
    const std::size_t mask = s.table.size() - 1;
    std::size_t slot = hash & mask;
    for (; s.table[slot] >= 0; slot = (slot + 1) & mask) {
        const int id = s.table[slot];
        if (s.hashes[id] == hash && s.pool[id] == text) return std::uint32_t(id);
    }
    const int added = int(s.pool.size());
    s.pool.push_back(text);
    s.hashes.push_back(hash);
    tablePut(s.table, slot, added, [&](int k) { return s.hashes[k]; });
    return std::uint32_t(added);
}

void ListModel::goDirect(Store& s) {
    s.texts.resize(s.ids.size());
    for (std::size_t r = 0; r < s.ids.size(); ++r)
        s.texts[r] = s.pool[s.ids[r]];
    s.direct = true;
    s.ids = {};
    s.pool = {};
    s.hashes = {};
    s.table = {};
}

void ListModel::put(Store& s, int stored, const QString& text) {
    if (s.direct) {
        if (s.texts.size() <= std::size_t(stored)) s.texts.resize(std::size_t(stored) + 1);
        s.texts[stored] = text;
        return;
    }
    if (s.pool.empty()) {
        // The empty text is place 0, so that a row not yet written reads as empty.
        s.pool.emplace_back();
        s.hashes.push_back(0);
        s.table.assign(firstSlots, -1);
    }
    putId(s, stored, intern(s, text));
}

void ListModel::putId(Store& s, int stored, std::uint32_t id) {
    if (s.ids.size() <= std::size_t(stored)) s.ids.resize(std::size_t(stored) + 1, 0);
    s.ids[stored] = id;
    if (s.pool.size() > sharedAtMost && s.pool.size() * 4 > s.ids.size() * 3) goDirect(s);
}

void ListModel::changed(int col) {
    std::erase_if(ranks_, [col](const Ranks& r) { return r.col == col; });
}

void ListModel::setText(int row, int col, const QString& text) {
    if (!validRow(row) || col < 0) return;
    if (col >= int(stores_.size())) stores_.resize(col + 1);
    Store& s = stores_[col];
    const int stored = order_[row];
    if (s.from >= 0) s = Store{}; // written over: a column of its own again
    if (s.numbers != Numbers::None && text.isEmpty()) {
        if (std::size_t(stored) < s.values.size()) s.values[stored] = noNumber;
    } else {
        if (s.numbers != Numbers::None || s.decode) toTexts(s);
        put(s, stored, text);
    }
    changed(col);
    if (!quiet_ && col < columns_.size()) emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

void ListModel::setDecoder(int col, const Decoder& decode, StoredType plain) {
    if (col < 0 || !decode) return;
    if (col >= int(stores_.size())) stores_.resize(col + 1);
    Store& s = stores_[col];
    if (!s.decode) {
        if (!s.ids.empty() || !s.texts.empty() || !s.values.empty()) return; // cells of another kind are kept
        s.clear();
    }
    s.decode = decode;
    s.plain = plain;
    changed(col);
}

void ListModel::setStored(int row, int col, const StoredValue& value) {
    if (!validRow(row) || col < 0 || col >= int(stores_.size())) return;
    Store& s = stores_[col];
    if (!s.decode) return;
    putStored(s, order_[row], value);
    changed(col);
    if (!quiet_ && col < columns_.size()) emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

std::string_view ListModel::Store::view(const Raw& raw) const {
    if (raw.size != longSize) return bytes.view(raw.at, raw.size);
    std::uint64_t size = 0;
    std::memcpy(&size, bytes.data() + raw.at, sizeof size);
    return bytes.view(raw.at + sizeof size, std::size_t(size));
}

ListModel::Store::Raw ListModel::Store::append(StoredType type, std::string_view value) {
    Raw raw;
    raw.type = type;
    if (value.size() < longSize) {
        raw.at = std::uint32_t(bytes.append(value));
        raw.size = std::uint32_t(value.size());
        return raw;
    }
    const std::uint64_t size = value.size();
    raw.at = std::uint32_t(bytes.append(std::string_view(reinterpret_cast<const char*>(&size), sizeof size)));
    bytes.append(value);
    raw.size = longSize;
    return raw;
}

void ListModel::putStored(Store& s, int stored, const StoredValue& value) {
    const std::string_view bytes = value.bytes;
    const std::size_t at = std::size_t(stored);
    if (s.raws.size() < at) s.raws.resize(at); // the empty cells before it
    const auto same = [&](const Store::Raw& r) {
        if (r.type != value.type) return false;
        const std::string_view kept = s.view(r);
        return kept.size() == bytes.size() && shortbytes::same(kept.data(), bytes.data(), bytes.size());
    };
    // A value repeating the row before's (a day's orders, a run of flags) shares its bytes; so does a longer one met
    // lately (a buyer's name), found by its hash: the hash costs less than the bytes kept again.
    constexpr std::size_t worthLooking = 16;
    Store::Raw raw;
    const Store::Raw* before = at > 0 ? &s.raws[at - 1] : nullptr;
    if (before && same(*before)) {
        raw = *before;
    } else if (bytes.size() >= worthLooking) {
        if (s.recent.empty() || (s.recent.size() * 8 < at && s.recent.size() < (std::size_t(1) << 20)))
            s.recent.assign(std::max<std::size_t>(1024, s.recent.size() * 2), Store::Raw{});
        Store::Raw& met = s.recent[hashKey(int(value.type), bytes) & (s.recent.size() - 1)];
        if (met.type == StoredType::Empty || !same(met)) met = s.append(value.type, bytes);
        raw = met;
    } else {
        raw = s.append(value.type, bytes);
    }
    // Rows are filled in turn: the cell is mostly the column's next.
    if (s.raws.size() == at)
        s.raws.push_back(raw);
    else
        s.raws[at] = raw;
}

int ListModel::appendCells(const std::vector<StoredCell>& cells, bool group, int icon) {
    const int row = appendRow(group, icon);
    const int stored = order_[row];
    for (const StoredCell& c : cells) {
        if (c.col < 0 || (!c.isNumber && c.value.empty())) continue;
        // Cells the row's columns do not keep as stored go the way single cells do, which sorts them out.
        Store* s = c.col < int(stores_.size()) ? &stores_[c.col] : nullptr;
        if (c.isNumber) {
            if (!s || s->numbers == Numbers::None || s->from >= 0 || s->decode) {
                setNumber(row, c.col, c.number);
                continue;
            }
            if (s->values.size() <= std::size_t(stored)) s->values.resize(std::size_t(stored) + 1, noNumber);
            s->values[stored] = c.number;
        } else if (s && s->decode) {
            putStored(*s, stored, c.value);
        } else {
            continue;
        }
        if (!quiet_ && c.col < columns_.size())
            emit dataChanged(index(row, c.col), index(row, c.col), {Qt::DisplayRole});
    }
    // The order kept of any column is forgotten already: appendRow added a row to it.
    return row;
}

QString ListModel::rawText(const Store& s, int stored) const {
    if (std::size_t(stored) >= s.raws.size() || s.raws[stored].type == StoredType::Empty) return {};
    const Store::Raw& raw = s.raws[stored];
    return s.decode(StoredValue{raw.type, s.view(raw)});
}

void ListModel::toTexts(Store& s) {
    Store was = std::move(s);
    s = Store{};
    const std::size_t n = std::max(was.values.size(), was.raws.size());
    for (std::size_t r = 0; r < n; ++r) {
        const QString text = was.decode ? rawText(was, int(r))
                                        : (r < was.values.size() ? numberText(was.values[r], was.numbers) : QString());
        if (!text.isEmpty()) put(s, int(r), text);
    }
}

void ListModel::setNumber(int row, int col, double value) {
    if (!validRow(row) || col < 0) return;
    if (col >= int(stores_.size())) stores_.resize(col + 1);
    Store& s = stores_[col];
    if (s.numbers == Numbers::None || s.from >= 0 || s.decode) {
        setText(row, col, numberText(value, Numbers::Money));
        return;
    }
    const int stored = order_[row];
    if (s.values.size() <= std::size_t(stored)) s.values.resize(std::size_t(stored) + 1, noNumber);
    s.values[stored] = value;
    changed(col);
    if (!quiet_ && col < columns_.size()) emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

void ListModel::setKeyColumn(int col, int from, const Keyer& keyer) {
    if (col < 0 || from < 0 || from == col || !keyer.ofText) return;
    if (col >= int(stores_.size()) || from >= int(stores_.size())) stores_.resize(std::max(col, from) + 1);
    Store& s = stores_[col];
    s = Store{};
    s.from = from;
    s.keyer = keyer;
    changed(col);
}

void ListModel::setIcons(const QList<QIcon>& icons) {
    icons_ = icons;
    if (!quiet_ && !order_.empty())
        emit dataChanged(index(0, 0), index(int(order_.size()) - 1, 0), {Qt::DecorationRole});
}

void ListModel::setCheckable(bool on) {
    if (on == checkable_) return;
    if (!quiet_) beginResetModel();
    checkable_ = on;
    if (!quiet_) endResetModel();
}

void ListModel::setChecked(int row, bool checked) {
    if (!validRow(row) || isChecked(row) == checked) return;
    rows_[order_[row]].checked = checked;
    if (!quiet_) emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

std::vector<int> ListModel::rank(int col, const Keyer& keyer, int& top) {
    const int n = int(rows_.size());
    std::vector<int> rankOf(n, 0);
    top = 0;
    if (col < 0 || col >= int(stores_.size()) || n == 0) return rankOf;
    const Store& s = stores_[col];

    // The distinct cells ("units") and their keys; rankOf holds each stored row's unit until it is given its place.
    // A column kept row by row has few repeats, so each of its rows is a unit; keys repeated there are found again
    // among the collation keys.
    // Texts are kept with their keys for the collation; numbers and dates only as the two numbers that order them,
    // which saves making and keeping a key of a text for each of a hundred thousand rows.
    const bool collates = keyer.ofText(QString()).collated;
    std::vector<SortKey> keys;
    struct Numeric {
        qint64 whole;
        double part;
        int unit;
    };
    std::vector<Numeric> numeric;
    const auto reserveKeys = [&](std::size_t count) { collates ? keys.reserve(count) : numeric.reserve(count); };
    const auto units = [&] { return collates ? keys.size() : numeric.size(); };
    const auto add = [&](SortKey&& key) {
        if (collates)
            keys.push_back(std::move(key));
        else
            numeric.push_back({key.whole, key.part, int(numeric.size())});
    };
    // Units whose kept collation key was found by their bytes (-1: none), and the bytes of those that may be kept.
    std::vector<int> known;
    std::vector<std::string_view> unitBytes;
    if (s.numbers != Numbers::None) {
        reserveKeys(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            rankOf[r] = r;
            const double v = std::size_t(r) < s.values.size() ? s.values[r] : noNumber;
            std::optional<SortKey> key;
            if (std::isnan(v))
                key = keyer.ofText(QString());
            else if (keyer.ofNumber)
                key = keyer.ofNumber(shownValue(v, s.numbers));
            add(key ? std::move(*key) : keyer.ofText(numberText(v, s.numbers)));
        }
    } else if (s.decode) {
        // Stored values of one type and bytes are one unit: each is written and keyed once.
        std::vector<int> table(firstSlots, -1);
        std::vector<std::size_t> hashes = {0};
        std::vector<int> sample = {-1}; // a stored row of each unit; the empty cells are unit 0
        const auto bytesOf = [&](int r) { return s.view(s.raws[r]); };
        // Past the probe's rows, a column of nearly all different values (order numbers) is not looked up any more:
        // each of its rows is a unit of its own, and finding its value again would cost more than keying it.
        const int probe = int(std::max(firstProbe, std::size_t(n) / 8));
        bool lookUp = true;
        for (int r = 0; r < n; ++r) {
            if (std::size_t(r) >= s.raws.size() || s.raws[r].type == StoredType::Empty) {
                rankOf[r] = 0;
                continue;
            }
            if (r == probe) lookUp = (sample.size() - 1) * 4 <= std::size_t(probe) * 3;
            if (!lookUp) {
                rankOf[r] = int(sample.size());
                sample.push_back(r);
                continue;
            }
            const StoredType type = s.raws[r].type;
            const std::string_view b = bytesOf(r);
            const std::size_t hash = hashKey(int(type), b);
            const std::size_t mask = table.size() - 1;
            std::size_t slot = hash & mask;
            // The table holds units less one: unit 0 is in no table.
            for (; table[slot] >= 0; slot = (slot + 1) & mask) {
                const int u = table[slot] + 1;
                if (hashes[u] == hash && s.raws[sample[u]].type == type && bytesOf(sample[u]) == b) break;
            }
            if (table[slot] >= 0) {
                rankOf[r] = table[slot] + 1;
                continue;
            }
            const int added = int(sample.size());
            sample.push_back(r);
            hashes.push_back(hash);
            tablePut(table, slot, added - 1, [&](int k) { return hashes[k + 1]; });
            rankOf[r] = added;
        }
        reserveKeys(sample.size());
        // Texts that read as their own bytes are found among the kept keys by those bytes while all of them fit.
        const bool byBytes =
            s.plain != StoredType::Empty && collates && collated_.size() + sample.size() <= keptKeysFor(rows_.size());
        if (byBytes) {
            known.assign(sample.size(), -1);
            unitBytes.assign(sample.size(), {});
        }
        for (const int r : sample) {
            if (r < 0) {
                add(keyer.ofText(QString()));
                continue;
            }
            if (byBytes && s.raws[r].type == s.plain) {
                const std::size_t unit = units();
                unitBytes[unit] = bytesOf(r);
                known[unit] = keyOfBytes(keyer.kind, unitBytes[unit], hashKey(keyer.kind, unitBytes[unit]));
                if (known[unit] >= 0) {
                    add(SortKey{true, QString()});
                    continue;
                }
            }
            // A text of ASCII characters is keyed from its bytes where the keyer can: no text made for a key.
            if (keyer.ofAscii && s.plain != StoredType::Empty && s.raws[r].type == s.plain) {
                const std::string_view b = bytesOf(r);
                if (std::all_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) < 128; }))
                    if (std::optional<SortKey> key = keyer.ofAscii(b)) {
                        add(std::move(*key));
                        continue;
                    }
            }
            add(keyer.ofText(rawText(s, r)));
        }
    } else if (s.direct) {
        reserveKeys(std::size_t(n));
        for (int r = 0; r < n; ++r) {
            rankOf[r] = r;
            add(keyer.ofText(std::size_t(r) < s.texts.size() ? s.texts[r] : emptyText()));
        }
    } else {
        if (s.pool.empty()) return rankOf; // nothing written: every row empty, all in one place
        reserveKeys(s.pool.size());
        for (const QString& t : s.pool)
            add(keyer.ofText(t));
        for (int r = 0; r < n && std::size_t(r) < s.ids.size(); ++r)
            rankOf[r] = int(s.ids[r]);
    }

    const int u = int(units());
    std::vector<int> unitRank(u);
    const auto digitsOnly = [&] {
        if (std::any_of(known.begin(), known.end(), [](int k) { return k >= 0; })) return false;
        for (const SortKey& k : keys)
            for (const QChar c : k.text)
                if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('-')) return false;
        return true;
    };
    if (u > 0 && collates && digitsOnly()) {
        // Texts of digits and "-" (order numbers, the keys of numbers and dates) collate as their codes compare, which
        // costs no collation keys: a hundred thousand order numbers would take most of a sort to key.
        std::vector<int> byOrder(u);
        std::iota(byOrder.begin(), byOrder.end(), 0);
        std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return keys[a].text < keys[b].text; });
        for (int i = 0; i < u; ++i) {
            if (i > 0 && keys[byOrder[i - 1]].text != keys[byOrder[i]].text) ++top;
            unitRank[byOrder[i]] = top;
        }
    } else if (u > 0 && collates) {
        // One collation key per distinct key text: comparing two is a byte compare, where comparing the texts would
        // run the collation rules at every step of the sort. The keys are kept, with their order among themselves, for
        // the next sort while there is room: a refresh of the same data then orders its texts by numbers alone.
        const std::size_t keptAtMost = keptKeysFor(rows_.size());
        if (collated_.size() + std::size_t(u) > keptAtMost) forgetCollated();
        const bool keep = std::size_t(u) <= keptAtMost;
        std::vector<QByteArray> local;
        QHash<QString, int> localIndex;
        QHash<QString, int>& index = keep ? collatedIndex_ : localIndex;
        std::vector<QByteArray>& made = keep ? collated_ : local;
        std::vector<int> keyOf(u);
        for (int i = 0; i < u; ++i) {
            if (!known.empty() && known[std::size_t(i)] >= 0) {
                keyOf[i] = known[std::size_t(i)];
                continue;
            }
            auto found = index.constFind(keys[i].text);
            if (found == index.cend()) {
                found = index.insert(keys[i].text, int(made.size()));
                made.push_back(collation::sortKey(keys[i].text));
            }
            keyOf[i] = *found;
            if (keep && !unitBytes.empty() && unitBytes[std::size_t(i)].data()) {
                const std::string_view b = unitBytes[std::size_t(i)];
                keepBytesKey(keyer.kind, b, hashKey(keyer.kind, b), keyOf[i]);
            }
        }
        // Texts the collation holds equal ("Иванов", "иванов") share a place, so their rows keep their order.
        const auto placesOf = [](const std::vector<QByteArray>& sorted) {
            std::vector<int> byOrder(sorted.size());
            std::iota(byOrder.begin(), byOrder.end(), 0);
            std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return sorted[a] < sorted[b]; });
            std::vector<int> place(sorted.size());
            int at = 0;
            for (std::size_t i = 0; i < byOrder.size(); ++i) {
                if (i > 0 && sorted[byOrder[i - 1]] != sorted[byOrder[i]]) ++at;
                place[byOrder[i]] = at;
            }
            return place;
        };
        if (keep && collatedRank_.size() != collated_.size()) collatedRank_ = placesOf(collated_);
        const std::vector<int> localRank = keep ? std::vector<int>() : placesOf(local);
        const std::vector<int>& place = keep ? collatedRank_ : localRank;
        for (int i = 0; i < u; ++i) {
            unitRank[i] = place[keyOf[i]];
            top = std::max(top, unitRank[i]);
        }
    } else if (u > 0) {
        std::vector<Numeric>& byOrder = numeric;
        const auto before = [](const Numeric& a, const Numeric& b) {
            return a.whole != b.whole ? a.whole < b.whole : a.part < b.part;
        };
        // Numbers and dates mostly come in the order of their keys already (orders are numbered as they are made).
        if (std::is_sorted(byOrder.begin(), byOrder.end(), before)) {
            for (int i = 0; i < u; ++i) {
                if (i > 0 && (byOrder[i - 1].whole != byOrder[i].whole || byOrder[i - 1].part != byOrder[i].part))
                    ++top;
                unitRank[byOrder[i].unit] = top;
            }
        } else if (std::vector<Packed> packed = packedKeys(byOrder); !packed.empty()) {
            // One keyer's keys are all wholes or all fractions: one number a key, put in order by its bytes.
            radixSort(packed);
            for (int i = 0; i < u; ++i) {
                if (i > 0 && packed[std::size_t(i) - 1].key != packed[std::size_t(i)].key) ++top;
                unitRank[packed[std::size_t(i)].unit] = top;
            }
        } else {
            std::sort(byOrder.begin(), byOrder.end(), before);
            for (int i = 0; i < u; ++i) {
                if (i > 0 && (byOrder[i - 1].whole != byOrder[i].whole || byOrder[i - 1].part != byOrder[i].part))
                    ++top;
                unitRank[byOrder[i].unit] = top;
            }
        }
    }
    for (int& r : rankOf)
        r = unitRank[r];
    return rankOf;
}

std::size_t ListModel::bytesSlot(int kind, std::string_view bytes, std::size_t hash) const {
    const std::size_t mask = bytesTable_.size() - 1;
    std::size_t slot = hash & mask;
    for (; bytesTable_[slot] >= 0; slot = (slot + 1) & mask) {
        const BytesKey& k = bytesKeys_[std::size_t(bytesTable_[slot])];
        if (k.hash == hash && k.kind == kind && k.size == bytes.size() &&
            shortbytes::same(collatedBytes_.data() + k.at, bytes.data(), bytes.size()))
            break;
    }
    return slot;
}

int ListModel::keyOfBytes(int kind, std::string_view bytes, std::size_t hash) const {
    if (bytesTable_.empty()) return -1;
    const int place = bytesTable_[bytesSlot(kind, bytes, hash)];
    return place >= 0 ? bytesKeys_[std::size_t(place)].key : -1;
}

void ListModel::keepBytesKey(int kind, std::string_view bytes, std::size_t hash, int key) {
    if (bytesTable_.empty()) bytesTable_.assign(firstSlots, -1);
    const std::size_t slot = bytesSlot(kind, bytes, hash);
    if (bytesTable_[slot] >= 0) return;
    bytesKeys_.push_back({hash, std::uint32_t(collatedBytes_.size()), std::uint32_t(bytes.size()), kind, key});
    collatedBytes_.append(bytes);
    tablePut(bytesTable_, slot, int(bytesKeys_.size()) - 1, [&](int k) { return bytesKeys_[std::size_t(k)].hash; });
}

void ListModel::forgetCollated() {
    collatedIndex_.clear();
    collated_.clear();
    collatedRank_.clear();
    collatedBytes_.clear();
    bytesKeys_.clear();
    bytesTable_.clear();
}

const std::vector<int>& ListModel::cachedRanks(int col, const Keyer& keyer, int& top) {
    // A few columns' places are kept: each is an int a row.
    constexpr std::size_t kept = 4;
    auto found = std::find_if(ranks_.begin(), ranks_.end(),
                              [&](const Ranks& r) { return r.col == col && r.kind == keyer.kind; });
    if (found == ranks_.end()) {
        Ranks r;
        r.rankOf = rank(col, keyer, r.top);
        r.col = col;
        r.kind = keyer.kind;
        if (ranks_.size() >= kept) ranks_.pop_back();
        ranks_.insert(ranks_.begin(), std::move(r));
    } else if (found != ranks_.begin()) {
        std::rotate(ranks_.begin(), found, found + 1);
    }
    top = ranks_.front().top;
    return ranks_.front().rankOf;
}

void ListModel::sortRows(int col, Qt::SortOrder order) {
    sortRows(col, order, -1, Keyer{});
}

void ListModel::sortRows(int col, Qt::SortOrder order, int tieFrom, const Keyer& tieKeyer) {
    const int n = int(order_.size());
    if (n < 2 || col < 0 || col >= int(stores_.size())) return;
    const Store& s = stores_[col];
    const bool keyColumn = s.from >= 0;
    int top = 0;
    // The places stay with the stored rows, so sorting the same cells the other way round needs no new ones.
    const std::vector<int>& rankOf = cachedRanks(keyColumn ? s.from : col, keyColumn ? s.keyer : plainKeyer(), top);

    std::vector<int> sequence = order_;
    std::size_t tied = 0;
    if (tieFrom >= 0 && tieKeyer.ofText) {
        std::vector<int> count(std::size_t(top) + 1, 0);
        for (int r : order_)
            ++count[rankOf[r]];
        for (int c : count)
            tied += c > 1 ? std::size_t(c) : 0;
        // Ordering the rows by the second key first and then, stably, by the first one is the two sorts in one. A few
        // rows sharing first keys (an order number given twice) are rather put in order among themselves afterwards:
        // keying the whole second column for them would cost more than the sort.
        if (tied > fewTies) {
            int tieTop = 0;
            const std::vector<int> tieRank = rank(tieFrom, tieKeyer, tieTop);
            sequence = countingOrder(sequence, tieTop, [&](int r) { return tieRank[r]; });
        }
    }
    const bool ascending = order == Qt::AscendingOrder;
    std::vector<int> ordered =
        countingOrder(sequence, top, [&](int r) { return ascending ? rankOf[r] : top - rankOf[r]; });
    if (tied > 0 && tied <= fewTies) {
        for (std::size_t i = 0; i < ordered.size();) {
            std::size_t j = i + 1;
            while (j < ordered.size() && rankOf[ordered[j]] == rankOf[ordered[i]])
                ++j;
            if (j - i > 1)
                orderTies(ordered.begin() + std::ptrdiff_t(i), ordered.begin() + std::ptrdiff_t(j), tieFrom, tieKeyer);
            i = j;
        }
    }
    reorder(ordered);
}

void ListModel::orderTies(std::vector<int>::iterator from, std::vector<int>::iterator to, int col, const Keyer& keyer) {
    // The order the second column's places would give them: collated texts by the collation, the rest by their numbers;
    // equal keys keep the rows as they came.
    std::vector<std::pair<int, SortKey>> keyed;
    for (auto it = from; it != to; ++it)
        keyed.emplace_back(*it, keyer.ofText(storedText(*it, col)));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const SortKey &x = a.second, &y = b.second;
        if (x.collated) return collation::compareRules(x.text, y.text) < 0;
        return x.whole != y.whole ? x.whole < y.whole : x.part < y.part;
    });
    for (const auto& k : keyed)
        *from++ = k.first;
}

void ListModel::reorder(const std::vector<int>& order) {
    if (!quiet_) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> was = std::exchange(order_, order);
    if (quiet_) return;
    const QModelIndexList from = persistentIndexList();
    if (!from.isEmpty()) {
        std::vector<int> placeOf(rows_.size(), -1);
        for (int i = 0; i < int(order_.size()); ++i)
            placeOf[order_[i]] = i;
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& old : from)
            to.append(old.isValid() && old.row() < int(was.size()) ? index(placeOf[was[old.row()]], old.column())
                                                                   : QModelIndex());
        changePersistentIndexList(from, to);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListModel::findPrefix(const QString& prefix) const {
    if (prefix.isEmpty() || stores_.empty()) return -1;
    const Store& s = stores_[0];
    if (s.from < 0 && s.numbers == Numbers::None && !s.direct && !s.decode) {
        // Each distinct text is tried once.
        std::vector<char> match(s.pool.size());
        for (std::size_t i = 0; i < s.pool.size(); ++i)
            match[i] = s.pool[i].startsWith(prefix, Qt::CaseInsensitive);
        for (int row = 0; row < int(order_.size()); ++row) {
            const int stored = order_[row];
            if (std::size_t(stored) < s.ids.size() && match[s.ids[stored]]) return row;
        }
        return -1;
    }
    for (int row = 0; row < int(order_.size()); ++row)
        if (storedText(order_[row], 0).startsWith(prefix, Qt::CaseInsensitive)) return row;
    return -1;
}
