#include "controls/ListModel.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

namespace {

const QString& emptyText() {
    static const QString empty;
    return empty;
}

// The Russian rules treat Ё as Е with a mark, so "ёж" comes between "еда" and "ель"; without case, "Иванов" and
// "иванов" are one text.
QCollator& russianCollator() {
    static QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// The first 32 characters of a text of digits and "-", 4 bits a character, 0 standing for "no more characters": the
// packs order as the texts do, a shorter text before a longer one that begins with it. The sorter's keys of numbers
// are 20 digits, most of them alike, so 16 characters would seldom tell two apart. Sorting 100,000 sales by sum took
// 100 ms comparing the key texts, 56 ms comparing their packs.
struct PackedDigits {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    auto operator<=>(const PackedDigits&) const = default;
};

// False, and packed left as it was, for a text with any other character.
bool packDigits(QStringView text, PackedDigits& packed) {
    const auto code = [](char16_t c) -> int {
        if (c == u'-') return 1;
        return c >= u'0' && c <= u'9' ? c - u'0' + 2 : -1;
    };
    const qsizetype n = text.size();
    std::uint64_t part[2];
    for (int p = 0; p < 2; ++p) {
        std::uint64_t bits = 0;
        for (qsizetype i = p * 16; i < p * 16 + 16; ++i) {
            const int c = i < n ? code(text[i].unicode()) : 0;
            if (c < 0) return false;
            bits = (bits << 4) | unsigned(c);
        }
        part[p] = bits;
    }
    for (qsizetype i = 32; i < n; ++i)
        if (code(text[i].unicode()) < 0) return false;
    packed = {part[0], part[1]};
    return true;
}

// Rows in groups of one text: group[r] is the group of row r, texts[g] the text of group g. Rows of one text may fall
// in several groups, rows of different texts never share one.
struct TextGroups {
    std::vector<int> group;
    std::vector<const QString*> texts;
};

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

// A column of a few thousand names, dates or "ДА"/"НЕТ" over 100,000 rows is then keyed and ranked a few thousand
// times, not 100,000. When the first rows are nearly all different (order numbers, sums) and mayGiveUp, looking up
// the others would cost more than it saves, and each of them becomes a group of its own. An open table that needs no
// removal, not QHash: sorting 100,000 sales by buyer took 130 ms through QHash, 71 ms through this table (the limit
// is 150 ms). It starts small, so that a few thousand texts stay in the cache. The texts must stay where they are
// while the groups are in use.
template <typename TextOf> TextGroups groupTexts(int n, const TextOf& textOf, bool mayGiveUp = true) {
    constexpr int probe = 4096;
    TextGroups groups;
    groups.group.resize(n);
    std::vector<QStringView> views; // the characters of texts, one indirection nearer
    std::vector<std::size_t> hashes;
    std::size_t mask = 8191;
    std::vector<int> table(mask + 1, -1);
    const auto slotOf = [&](std::size_t hash, QStringView v) {
        std::size_t slot = hash & mask;
        for (; table[slot] >= 0; slot = (slot + 1) & mask) {
            const int g = table[slot];
            if (hashes[g] == hash && views[g] == v) break;
        }
        return slot;
    };
    int r = 0;
    for (; r < n; ++r) {
        if (mayGiveUp && r == probe && groups.texts.size() * 4 > std::size_t(probe) * 3) break;
        const QString& t = textOf(r);
        const QStringView v(t);
        const std::size_t hash = hashText(v);
        const std::size_t slot = slotOf(hash, v);
        int g = table[slot];
        if (g < 0) {
            g = int(groups.texts.size());
            table[slot] = g;
            groups.texts.push_back(&t);
            views.push_back(v);
            hashes.push_back(hash);
            if (views.size() * 2 > mask + 1) {
                mask = mask * 2 + 1;
                table.assign(mask + 1, -1);
                for (int k = 0; k <= g; ++k)
                    table[slotOf(hashes[k], views[k])] = k;
            }
        }
        groups.group[r] = g;
    }
    for (; r < n; ++r) {
        groups.group[r] = int(groups.texts.size());
        groups.texts.push_back(&textOf(r));
    }
    return groups;
}

// The place of each text in the collation order, from 0 up without gaps; texts held equal share a place.
std::vector<int> rankTexts(const std::vector<const QString*>& texts) {
    const int u = int(texts.size());
    std::vector<int> rankOf(u);
    struct Packed {
        PackedDigits digits;
        int text;
    };
    std::vector<Packed> packed;
    packed.reserve(u);
    bool digitsOnly = true;
    for (int i = 0; i < u && digitsOnly; ++i) {
        packed.push_back({{}, i});
        digitsOnly = packDigits(*texts[i], packed.back().digits);
    }
    if (digitsOnly) {
        // The sorter's number, date and time keys: the collation orders digits and "-" as their codes do, so the
        // packed texts, and past 32 characters the texts themselves, compare the same way much faster.
        std::sort(packed.begin(), packed.end(), [&](const Packed& a, const Packed& b) {
            if (a.digits != b.digits) return a.digits < b.digits;
            return *texts[a.text] < *texts[b.text];
        });
        int rank = 0;
        for (int i = 0; i < u; ++i) {
            if (i > 0) {
                const Packed &a = packed[i - 1], &b = packed[i];
                if (a.digits != b.digits || *texts[a.text] != *texts[b.text]) ++rank;
            }
            rankOf[packed[i].text] = rank;
        }
    } else {
        // One key per distinct text up front: comparing two keys is a byte compare, where comparing the texts would
        // run the collation rules at every step of the sort. The texts may repeat when their rows were not grouped;
        // a collation key costs far more than finding its text again.
        const auto textAt = [&](int i) -> const QString& { return *texts[i]; };
        const TextGroups distinct = groupTexts(u, textAt, false);
        const int d = int(distinct.texts.size());
        const QCollator& collator = russianCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(d);
        for (const QString* t : distinct.texts)
            keys.push_back(collator.sortKey(*t));
        std::vector<int> byOrder(d);
        std::iota(byOrder.begin(), byOrder.end(), 0);
        std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        // Texts the collation holds equal ("Иванов", "иванов") share a rank, so their rows keep their order.
        std::vector<int> distinctRank(d);
        int rank = 0;
        for (int i = 0; i < d; ++i) {
            if (i > 0 && keys[byOrder[i - 1]].compare(keys[byOrder[i]]) != 0) ++rank;
            distinctRank[byOrder[i]] = rank;
        }
        for (int i = 0; i < u; ++i)
            rankOf[i] = distinctRank[distinct.group[i]];
    }
    return rankOf;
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

} // namespace

ListModel::ListModel(QObject* parent) : QAbstractTableModel(parent) {}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !validRow(index.row())) return {};
    const Row& row = rows_[index.row()];
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        if (col >= row.cells.size()) return QString();
        const QString& text = row.cells[col];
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
    if (!validRow(index.row()) || rows_[index.row()].checked == checked) return false;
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
    // A row's texts are freed one by one, each a wait for memory: asking for them a few rows ahead overlaps those.
    const int n = int(rows_.size());
    for (int r = 0; r < n; ++r) {
        rows_[r].cells = QStringList();
    }
    rows_.clear();
    columns_.clear();
    rankedColumn_ = -1;
    derivedColumn_ = -1;
    if (!quiet_) endResetModel();
}

void ListModel::addColumn(const QString& caption, int sortType, Qt::Alignment alignment) {
    const int col = int(columns_.size());
    if (!quiet_) beginInsertColumns(QModelIndex(), col, col);
    columns_.append(Column{caption, sortType, alignment});
    if (!quiet_) endInsertColumns();
}

int ListModel::addRow(const QStringList& cells, bool group, int icon) {
    const int row = int(rows_.size());
    if (!quiet_) beginInsertRows(QModelIndex(), row, row);
    rows_.push_back(Row{cells, icon, group, false, 0, -1});
    rankedColumn_ = -1;
    derivedColumn_ = -1;
    if (!quiet_) endInsertRows();
    return row;
}

void ListModel::removeRow(int row) {
    if (!validRow(row)) return;
    if (!quiet_) beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
    derivedColumn_ = -1;
    if (!quiet_) endRemoveRows();
}

const QString& ListModel::text(int row, int col) const {
    if (!validRow(row) || col < 0 || col >= rows_[row].cells.size()) return emptyText();
    return rows_[row].cells[col];
}

void ListModel::setText(int row, int col, const QString& text) {
    if (!validRow(row) || col < 0) return;
    QStringList& cells = rows_[row].cells;
    if (col >= cells.size()) cells.resize(col + 1);
    cells[col] = text;
    if (col == rankedColumn_) rankedColumn_ = -1;
    if (col == derivedColumn_) derivedColumn_ = -1;
    if (!quiet_ && col < columns_.size()) emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

void ListModel::deriveColumn(int col, int from, const std::function<QString(const QString&)>& derive) {
    if (col < 0 || from < 0) return;
    if (col == rankedColumn_) rankedColumn_ = -1;
    const int n = int(rows_.size());
    // All texts are read before any is written, so col may be from itself.
    const TextGroups groups = groupTexts(n, [&](int r) -> const QString& { return text(r, from); });
    const int u = int(groups.texts.size());
    std::vector<QString> keys;
    keys.reserve(u);
    for (const QString* t : groups.texts)
        keys.push_back(derive(*t));
    for (int r = 0; r < n; ++r) {
        Row& row = rows_[r];
        if (col >= row.cells.size()) row.cells.resize(col + 1);
        const int g = groups.group[r];
        row.cells[col] = keys[g]; // rows of one text share the key
        row.derived = g;
    }
    // The groups tell rankRows which rows share a key without reading the keys again.
    derivedColumn_ = col;
    derivedCount_ = u;
    if (!quiet_ && n > 0 && col < columns_.size())
        emit dataChanged(index(0, col), index(n - 1, col), {Qt::DisplayRole});
}

void ListModel::setIcons(const QList<QIcon>& icons) {
    icons_ = icons;
    if (!quiet_ && !rows_.empty()) emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, 0), {Qt::DecorationRole});
}

void ListModel::setCheckable(bool on) {
    if (on == checkable_) return;
    if (!quiet_) beginResetModel();
    checkable_ = on;
    if (!quiet_) endResetModel();
}

void ListModel::setChecked(int row, bool checked) {
    if (!validRow(row) || rows_[row].checked == checked) return;
    rows_[row].checked = checked;
    if (!quiet_) emit dataChanged(index(row, 0), index(row, 0), {Qt::CheckStateRole});
}

void ListModel::rankRows(int col) {
    const int n = int(rows_.size());
    if (col == derivedColumn_) {
        // Rows of one group hold one key; a row of each group gives it. A key may come from several groups. Grouping
        // the keys afresh instead made sorting 100,000 sales by buyer 90 ms where this takes 74, by date 40 for 33.
        std::vector<const QString*> texts(derivedCount_, nullptr);
        for (int r = 0; r < n; ++r) {
            const QString*& t = texts[rows_[r].derived];
            if (!t) t = &text(r, col);
        }
        for (const QString*& t : texts)
            if (!t) t = &emptyText();
        const std::vector<int> rankOf = rankTexts(texts);
        for (Row& row : rows_)
            row.rank = rankOf[row.derived];
    } else {
        const TextGroups groups = groupTexts(n, [&](int r) -> const QString& { return text(r, col); });
        const std::vector<int> rankOf = rankTexts(groups.texts);
        for (int r = 0; r < n; ++r)
            rows_[r].rank = rankOf[groups.group[r]];
    }
    rankedColumn_ = col;
}

void ListModel::sortRows(int col, Qt::SortOrder order) {
    sortRows(col, order, -1, {});
}

void ListModel::sortRows(int col, Qt::SortOrder order, int tieFrom,
                         const std::function<QString(const QString&)>& tieKey) {
    const int n = int(rows_.size());
    if (n < 2 || col < 0) return;

    // The ranks travel with their rows, so sorting the same texts the other way round needs no new ones.
    if (col != rankedColumn_) rankRows(col);
    int top = 0;
    for (const Row& row : rows_)
        top = std::max(top, row.rank);
    std::vector<int> sequence(n);
    std::iota(sequence.begin(), sequence.end(), 0);
    if (tieFrom >= 0 && tieKey) {
        std::vector<int> count(std::size_t(top) + 1, 0);
        bool ties = false;
        for (const Row& row : rows_)
            ties = ++count[row.rank] > 1 || ties;
        // Ordering the rows by the second key first and then, stably, by the first one is the two sorts in one.
        if (ties) {
            const TextGroups groups = groupTexts(n, [&](int r) -> const QString& { return text(r, tieFrom); });
            std::vector<QString> keys;
            keys.reserve(groups.texts.size());
            for (const QString* t : groups.texts)
                keys.push_back(tieKey(*t));
            std::vector<const QString*> keyTexts;
            keyTexts.reserve(keys.size());
            for (const QString& k : keys)
                keyTexts.push_back(&k);
            const std::vector<int> tieRankOf = rankTexts(keyTexts);
            const int tieTop = *std::max_element(tieRankOf.begin(), tieRankOf.end());
            sequence = countingOrder(sequence, tieTop, [&](int r) { return tieRankOf[groups.group[r]]; });
        }
    }
    const bool ascending = order == Qt::AscendingOrder;
    const std::vector<int> byPosition =
        countingOrder(sequence, top, [&](int r) { return ascending ? rows_[r].rank : top - rows_[r].rank; });

    if (!quiet_) emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<Row> sorted;
    sorted.reserve(n);
    std::vector<int> newRowOf(n);
    for (int i = 0; i < n; ++i) {
        sorted.push_back(std::move(rows_[byPosition[i]]));
        newRowOf[byPosition[i]] = i;
    }
    rows_.swap(sorted);
    if (quiet_) return;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(old.isValid() && old.row() < n ? index(newRowOf[old.row()], old.column()) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListModel::findPrefix(const QString& prefix) const {
    if (prefix.isEmpty()) return -1;
    for (int r = 0; r < int(rows_.size()); ++r)
        if (text(r, 0).startsWith(prefix, Qt::CaseInsensitive)) return r;
    return -1;
}
