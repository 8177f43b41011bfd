#pragma once
// The table behind ListView. Only ListView talks to it; it is a header of its own so that the view's file stays
// about the view.
//
// Cells are kept column by column, in the least room that keeps them. A column filled from a statement keeps each
// value as it is stored (a StoredValue) and writes it as text only when it is shown, read or sorted; a number column
// keeps its numbers the same way. A column of texts given as texts holds each distinct one once, rows holding the place
// of theirs, until it proves to be nearly all different texts and keeps them row by row. A key column keeps nothing of
// its own: its text is the key of another column's cell. Rows stay where they were stored; sorting reorders the list
// of them that the views see.

#include "controls/ListCells.h"
#include "controls/ShortBytes.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using Numbers = ListNumbers;

    struct Column {
        QString caption;
        int sortType = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // How much of a cell's text the views get to draw and measure: laying out a text costs its whole length, and a
    // value of megabytes would freeze the list. text() still gives the whole.
    static constexpr qsizetype shownLength = 4000;

    explicit ListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Between the two, changes are made without telling the views one by one: they see one model reset at the end.
    void beginQuiet();
    void endQuiet();
    bool quiet() const { return quiet_; }

    void clear();
    void addColumn(const QString& caption, int sortType, Qt::Alignment alignment = Qt::AlignLeft,
                   Numbers numbers = Numbers::None);
    const Column& column(int col) const { return columns_[col]; }

    int addRow(const QStringList& cells, bool group, int icon);
    // A row of empty cells at the end, for setText and setNumber to fill.
    int appendRow(bool group, int icon);
    void removeRow(int row);
    QString text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // A column of cells kept as they are stored (their type and bytes), written as text by decode only when they
    // are shown, read or sorted: filling the list costs a copy of the bytes.
    using Decoder = std::function<QString(const StoredValue& value)>;
    // Cells stored as plain (Empty for none) are texts of their own characters, whatever decode makes of them.
    void setDecoder(int col, const Decoder& decode, StoredType plain = StoredType::Empty);
    void setStored(int row, int col, const StoredValue& value);
    // Into a number column; NaN leaves the cell empty. Into a text column the number goes in as it would be shown
    // in a money column.
    void setNumber(int row, int col, double value);
    int appendCells(const std::vector<StoredCell>& cells, bool group, int icon);
    // From now on col shows keyer's key of each row's cell of from, and sorting by col orders by those keys. col
    // keeps no cells of its own; it tells the views nothing.
    void setKeyColumn(int col, int from, const Keyer& keyer);
    bool isGroupRow(int row) const { return rows_[order_[row]].group; }

    void setIcons(const QList<QIcon>& icons);
    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    bool isChecked(int row) const { return rows_[order_[row]].checked; }
    void setChecked(int row, bool checked);

    // Stable sort of all rows by col: by its keys when it is a key column, otherwise by its texts in Russian order
    // with letter case ignored. Persistent indexes (the view's current and selected row) follow their rows.
    void sortRows(int col, Qt::SortOrder order);
    // The same, with rows whose keys of col are equal ordered as sorting them by tieKeyer's keys of tieFrom just
    // before would have left them: by those keys ascending, then as they were. Two sorts in one pass.
    void sortRows(int col, Qt::SortOrder order, int tieFrom, const Keyer& tieKeyer);
    // The first row whose first-column text begins with prefix, letter case ignored; -1 when none.
    int findPrefix(const QString& prefix) const;
    // QTreeView::sortByColumn lands here, so it sorts the same way.
    void sort(int column, Qt::SortOrder order) override { sortRows(column, order); }

signals:
    // The user ticked or cleared a row's check box; setChecked does not raise it.
    void checkChanged(int row, bool checked);

private:
    struct RowInfo {
        int icon = -1;
        bool group = false;
        bool checked = false;
    };

    // One column's cells, by stored row.
    struct Store {
        Numbers numbers = Numbers::None;
        std::vector<double> values; // a number column's cells; NaN is an empty cell
        // A text column's cells while shared: each distinct text once in pool ("" first), a row holding its place.
        std::vector<std::uint32_t> ids;
        std::vector<QString> pool;
        std::vector<std::size_t> hashes; // of the pool's texts
        std::vector<int> table;          // an open table of pool places by hash, -1 free
        // A column of stored values: their bytes one after another, each row's place among them.
        // Eight bytes a cell, a list's largest share of memory after the bytes themselves: a value of 16 MB or more
        // (longSize) keeps its size in the eight bytes before its own.
        struct Raw {
            std::uint32_t at = 0;
            std::uint32_t size : 24 = 0;
            StoredType type : 8 = StoredType::Empty;
        };
        static constexpr std::uint32_t longSize = 0xffffff;
        Decoder decode;
        StoredType plain = StoredType::Empty;
        shortbytes::Arena bytes;
        std::vector<Raw> raws;
        // Values met lately by the hash of their bytes, so that a name repeated over the rows (a buyer's orders) is
        // kept once: a direct-mapped table of an eighth as many places as rows, each the cell last met there.
        std::vector<Raw> recent;
        std::string_view view(const Raw& raw) const;
        Raw append(StoredType type, std::string_view value);
        // Once the column has proved to be nearly all different texts: its texts row by row.
        bool direct = false;
        std::vector<QString> texts;
        // A key column: the column keyed and how.
        int from = -1;
        Keyer keyer;

        // No cells and no kind, with the room of the last ones kept.
        void clear();
    };

    // The order of the stored rows by one column and keyer, kept until that column's cells change.
    struct Ranks {
        int col = -1;
        int kind = -1;
        std::vector<int> rankOf; // by stored row
        int top = 0;
    };

    bool validRow(int row) const { return row >= 0 && row < int(order_.size()); }
    QString storedText(int stored, int col) const;
    void put(Store& store, int stored, const QString& text);
    static void putStored(Store& store, int stored, const StoredValue& value);
    void putId(Store& store, int stored, std::uint32_t id);
    // A column of numbers or stored values becomes one of texts, written as they were shown.
    void toTexts(Store& store);
    QString rawText(const Store& store, int stored) const;
    std::uint32_t intern(Store& store, const QString& text);
    void goDirect(Store& store);
    void changed(int col);
    // The place of each stored row's cell of col among the keys keyer gives the column's cells, from 0 up; equal
    // keys share a place, and places may be skipped. top is the highest place.
    std::vector<int> rank(int col, const Keyer& keyer, int& top);
    const std::vector<int>& cachedRanks(int col, const Keyer& keyer, int& top);
    void reorder(const std::vector<int>& order);
    // Rows of one place, put in the order of their cells of col as keyer keys them.
    void orderTies(std::vector<int>::iterator from, std::vector<int>::iterator to, int col, const Keyer& keyer);

    std::vector<RowInfo> rows_;
    std::vector<int> order_; // the stored row shown at each place
    std::vector<Store> stores_;
    QList<Column> columns_;
    QList<QIcon> icons_;
    // The places of the columns sorted lately, the latest first: going back to a column sorted a moment ago (the
    // user clicking between two headers) needs no new places.
    std::vector<Ranks> ranks_;
    // Collation keys of the texts sorted lately: the next refresh of the same data finds most of them here.
    QHash<QString, int> collatedIndex_;
    std::vector<QByteArray> collated_; // collation::sortKey of each
    std::vector<int> collatedRank_;    // the place of each among them all; made again when keys are added
    // The same keys found by the stored bytes of a text and the keyer's kind: a refresh of the same data neither
    // writes its texts nor keys them again to sort them.
    struct BytesKey {
        std::size_t hash;
        std::uint32_t at, size;
        int kind;
        int key; // in collated_
    };
    std::string collatedBytes_;
    std::vector<BytesKey> bytesKeys_;
    std::vector<int> bytesTable_; // an open table of bytesKeys_ places by hash, -1 free
    // The slot of bytes of kind in the table, or the free slot where they would go.
    std::size_t bytesSlot(int kind, std::string_view bytes, std::size_t hash) const;
    int keyOfBytes(int kind, std::string_view bytes, std::size_t hash) const;
    void keepBytesKey(int kind, std::string_view bytes, std::size_t hash, int key);
    void forgetCollated();
    bool checkable_ = false;
    bool quiet_ = false;
};
