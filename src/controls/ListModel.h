#pragma once
// The table behind ListView: rows of texts with a per-row style, icon and check mark. Only ListView talks to it; it
// is a header of its own so that the view's file stays about the view.

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class ListModel : public QAbstractTableModel {
    Q_OBJECT

public:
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
    void addColumn(const QString& caption, int sortType, Qt::Alignment alignment = Qt::AlignLeft);
    const Column& column(int col) const { return columns_[col]; }

    int addRow(const QStringList& cells, bool group, int icon);
    void removeRow(int row);
    const QString& text(int row, int col) const;
    void setText(int row, int col, const QString& text);
    // Each row's text of col becomes derive(its text of from), with one change notice for the whole column: the
    // sorter rewrites its key column on every fresh sort. derive is asked once for each distinct text of from, and
    // rows of one text share the result.
    void deriveColumn(int col, int from, const std::function<QString(const QString&)>& derive);
    bool isGroupRow(int row) const { return rows_[row].group; }

    void setIcons(const QList<QIcon>& icons);
    void setCheckable(bool on);
    bool checkable() const { return checkable_; }
    bool isChecked(int row) const { return rows_[row].checked; }
    void setChecked(int row, bool checked);

    // Stable sort of all rows by the text of col, Russian order with letter case ignored; persistent indexes (the
    // view's current and selected row) follow their rows.
    void sortRows(int col, Qt::SortOrder order);
    // The same, with rows whose texts of col are held equal ordered as sorting them by tieKey(their text of tieFrom)
    // just before would have left them: by those keys ascending, then as they were. Two sorts in one pass.
    void sortRows(int col, Qt::SortOrder order, int tieFrom, const std::function<QString(const QString&)>& tieKey);
    // The first row whose first-column text begins with prefix, letter case ignored; -1 when none.
    int findPrefix(const QString& prefix) const;
    // QTreeView::sortByColumn lands here, so it sorts the same way.
    void sort(int column, Qt::SortOrder order) override { sortRows(column, order); }

signals:
    // The user ticked or cleared a row's check box; setChecked does not raise it.
    void checkChanged(int row, bool checked);

private:
    struct Row {
        QStringList cells;
        int icon = -1;
        bool group = false;
        bool checked = false;
        int rank = 0;     // place of the row's text in the column last ranked
        int derived = -1; // the group of source texts that gave the row's cell of the column last derived
    };

    bool validRow(int row) const { return row >= 0 && row < int(rows_.size()); }
    // Gives each row the place of its text of col in the collation order; texts held equal share a place.
    void rankRows(int col);

    std::vector<Row> rows_;
    QList<Column> columns_;
    QList<QIcon> icons_;
    int rankedColumn_ = -1; // -1 once rows or texts of that column changed
    // The column deriveColumn last wrote, while each row's derived still tells its text: -1 once rows or texts of
    // that column changed.
    int derivedColumn_ = -1;
    int derivedCount_ = 0; // groups of rows of one source text made for that column
    bool checkable_ = false;
    bool quiet_ = false;
};
