#include "controls/ListModel.h"

#include <QBrush>
#include <QCollator>
#include <QFont>
#include <QLocale>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <numeric>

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

// A text of digits and "-" as 4 bits a character, 0 standing for "no more characters": the numbers order as the
// texts do, a shorter text before a longer one that begins with it.
std::uint64_t packDigits(const QString& text) {
    std::uint64_t packed = 0;
    for (int i = 0; i < 16; ++i) {
        unsigned code = 0;
        if (i < text.size()) code = text[i] == QLatin1Char('-') ? 1 : text[i].unicode() - '0' + 2;
        packed = (packed << 4) | code;
    }
    return packed;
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
    case Qt::DisplayRole:
        return col < row.cells.size() ? row.cells[col] : QString();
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
    rows_.clear();
    columns_.clear();
    rankedColumn_ = -1;
    if (!quiet_) endResetModel();
}

void ListModel::addColumn(const QString& caption, int sortType) {
    const int col = int(columns_.size());
    if (!quiet_) beginInsertColumns(QModelIndex(), col, col);
    columns_.append(Column{caption, sortType});
    if (!quiet_) endInsertColumns();
}

int ListModel::addRow(const QStringList& cells, bool group, int icon) {
    const int row = int(rows_.size());
    if (!quiet_) beginInsertRows(QModelIndex(), row, row);
    rows_.push_back(Row{cells, icon, group, false, 0});
    rankedColumn_ = -1;
    if (!quiet_) endInsertRows();
    return row;
}

void ListModel::removeRow(int row) {
    if (!validRow(row)) return;
    if (!quiet_) beginRemoveRows(QModelIndex(), row, row);
    rows_.erase(rows_.begin() + row);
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
    if (!quiet_ && col < columns_.size()) emit dataChanged(index(row, col), index(row, col), {Qt::DisplayRole});
}

void ListModel::deriveColumn(int col, int from, const std::function<QString(const QString&)>& derive) {
    if (col < 0 || from < 0) return;
    if (col == rankedColumn_) rankedColumn_ = -1;
    // One pass, reading and writing while each row's cells are at hand.
    for (Row& row : rows_) {
        QStringList& cells = row.cells;
        if (col >= cells.size()) cells.resize(col + 1);
        cells[col] = derive(from < cells.size() ? cells[from] : emptyText());
    }
    const int n = int(rows_.size());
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
    // Each distinct text is ranked once: a column of a few thousand names, dates or "ДА"/"НЕТ" over 100,000 rows
    // then asks the collation rules a few thousand times, not millions. QHash is several times slower here than
    // this open table of distinct texts, which needs no removal and never grows.
    const std::size_t tableSize = std::bit_ceil(std::size_t(n) * 2);
    std::vector<int> table(tableSize, -1);
    std::vector<const QString*> distinct;
    std::vector<std::size_t> distinctHash;
    std::vector<int> distinctOf(n);
    std::vector<std::uint64_t> packed; // the first 16 characters of each distinct text while it is digits only
    bool digitsOnly = true;
    for (int r = 0; r < n; ++r) {
        const QString& t = text(r, col);
        const std::size_t hash = qHash(t, 0);
        std::size_t slot = hash & (tableSize - 1);
        for (; table[slot] >= 0; slot = (slot + 1) & (tableSize - 1)) {
            const int d = table[slot];
            if (distinctHash[d] == hash && *distinct[d] == t) break;
        }
        if (table[slot] < 0) {
            table[slot] = int(distinct.size());
            distinct.push_back(&t);
            distinctHash.push_back(hash);
            digitsOnly = digitsOnly && std::all_of(t.begin(), t.end(), [](QChar c) {
                             return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-');
                         });
            if (digitsOnly) packed.push_back(packDigits(t));
        }
        distinctOf[r] = table[slot];
    }

    const int u = int(distinct.size());
    std::vector<int> byOrder(u);
    std::iota(byOrder.begin(), byOrder.end(), 0);
    std::vector<int> rankOf(u);
    if (digitsOnly) {
        // The sorter's number, date and time keys: the collation orders digits and "-" as their codes do, so the
        // packed texts, and past 16 characters the texts themselves, compare the same way much faster.
        std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) {
            if (packed[a] != packed[b]) return packed[a] < packed[b];
            return *distinct[a] < *distinct[b];
        });
        for (int i = 0; i < u; ++i)
            rankOf[byOrder[i]] = i;
    } else {
        // One key per text up front: comparing two keys is a byte compare, where comparing the texts would run the
        // collation rules at every step of the sort.
        const QCollator& collator = russianCollator();
        std::vector<QCollatorSortKey> keys;
        keys.reserve(u);
        for (const QString* t : distinct)
            keys.push_back(collator.sortKey(*t));
        std::sort(byOrder.begin(), byOrder.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
        // Texts the collation holds equal ("Иванов", "иванов") share a rank, so their rows keep their order.
        int rank = 0;
        for (int i = 0; i < u; ++i) {
            if (i > 0 && keys[byOrder[i - 1]].compare(keys[byOrder[i]]) != 0) ++rank;
            rankOf[byOrder[i]] = rank;
        }
    }
    for (int r = 0; r < n; ++r)
        rows_[r].rank = rankOf[distinctOf[r]];
    rankedColumn_ = col;
}

void ListModel::sortRows(int col, Qt::SortOrder order) {
    const int n = int(rows_.size());
    if (n < 2 || col < 0) return;

    // The ranks travel with their rows, so sorting the same texts the other way round needs no new ones.
    if (col != rankedColumn_) rankRows(col);
    // A counting sort by rank: stable by construction and linear in the rows.
    int top = 0;
    for (const Row& row : rows_)
        top = std::max(top, row.rank);
    std::vector<int> start(top + 2, 0);
    const auto place = [&](int r) { return order == Qt::AscendingOrder ? rows_[r].rank : top - rows_[r].rank; };
    for (int r = 0; r < n; ++r)
        ++start[place(r) + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<int> byPosition(n);
    for (int r = 0; r < n; ++r)
        byPosition[start[place(r)]++] = r;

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
