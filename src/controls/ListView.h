#pragma once
// The one list of the program: record lists of the main window, the product picker, the order dialogs' lines and the
// price list. Rows of texts with column headers, single whole-row selection, no editing.
//
// Rows and columns are 0-based here. The settings keys (ProductsColumnWidth1, ...) and the column sorter count
// columns from 1, as the program's texts do; the row's own text is column 0 here, column 1 there.

#include "controls/ListCells.h"

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class ListModel;

class ListView : public QTreeView {
    Q_OBJECT

public:
    // The sort type kept with a column; the column sorter writes keys of this kind.
    enum SortType {
        SortNone = 0,
        SortText = 1,
        SortInteger = 2,
        SortLong = 3,
        SortDecimal = 4,
        SortDate = 5,
        SortTime = 6
    };

    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // Everything done while one lives (clear, columns, rows, sorting, the current row) reaches the screen in one go:
    // the list is not drawn meanwhile and is shown once when the last one ends. They may nest.
    class Rebuild {
    public:
        explicit Rebuild(ListView& list);
        ~Rebuild();
        Rebuild(const Rebuild&) = delete;
        Rebuild& operator=(const Rebuild&) = delete;

    private:
        ListView& list_;
    };

    // Removes all rows and all columns, with their widths and the sort mark.
    void clear();
    // A width of 0 hides the column for good: the user cannot drag it open. Returns the column. Money and
    // quantities are given Qt::AlignRight. A number column keeps numbers (setNumber) and writes them when shown.
    int addColumn(const QString& caption, double widthTwips, int sortType = SortNone,
                  Qt::Alignment alignment = Qt::AlignLeft, ListNumbers numbers = ListNumbers::None);
    int columnCount() const;
    QString columnCaption(int col) const;
    int sortType(int col) const;
    // Widths as the settings keep them: what the column was given or the user dragged it to; a hidden column is 0
    // wide. The last visible column is drawn out to the list's right edge, which does not change its width here.
    double columnWidthTwips(int col) const;
    // Ends the spread of setWidthsSpread.
    void setColumnWidthTwips(int col, double twips);
    // While set, the widths given are the program's first guesses, not the user's: the room the list has to spare
    // goes to the columns named, each taking in proportion to its width, and no column is drawn narrower than
    // given. The user's first drag of a column keeps the widths as drawn and ends it; so do clear() and none named.
    void setWidthsSpread(const std::vector<int>& columns);
    bool widthsSpread() const { return !spread_.empty(); }

    bool rebuilding() const { return rebuilding_ > 0; }

    // icon: position in the icon list of setIcons, -1 for none. A group row is drawn bold and blue.
    int addRow(const QStringList& cells, bool group = false, int icon = -1);
    // A row of empty cells at the end, filled cell by cell: rows read from a statement go straight in, without a
    // list of texts made for each.
    int appendRow(bool group = false, int icon = -1);
    void removeRow(int row);
    int rowCount() const;
    // "" for a row or column out of range.
    QString text(int row, int col) const;
    // The record key of a row: the hidden column before the sort keys. None for a row without a numeric key.
    std::optional<qlonglong> keyOf(int row) const;
    void setText(int row, int col, const QString& text);
    // A column of cells kept as they are stored (type and bytes), written as text by decode only when shown, read or
    // sorted. setDecoder makes col such a column while it holds nothing else.
    // Cells stored as plain (Empty for none) are texts of their own characters, whatever decode makes of them.
    void setDecoder(int col, const std::function<QString(const StoredValue& value)>& decode,
                    StoredType plain = StoredType::Empty);
    void setStored(int row, int col, const StoredValue& value);
    // A row with its stored cells and numbers at once; its place.
    int appendCells(const std::vector<StoredCell>& cells, bool group = false, int icon = -1);
    // Into a number column; NaN leaves the cell empty.
    void setNumber(int row, int col, double value);
    // col shows keyer's key of each row's cell of from, made when asked for, and sorting by col orders by those
    // keys. Nothing is written row by row and the views are not told: a key column is a hidden one.
    void setKeyColumn(int col, int from, const Keyer& keyer);
    bool isGroupRow(int row) const;

    void setIcons(const QList<QIcon>& icons);
    // A check box before each row's text; the user toggles it with the mouse or the space bar.
    void setCheckBoxes(bool on);
    bool checkBoxes() const;
    bool isChecked(int row) const;
    void setChecked(int row, bool checked);

    // The selected row, -1 when none.
    int currentRow() const;
    // Selects the row and scrolls it into view; -1 (or any row out of range) leaves no row selected.
    void setCurrentRow(int row);
    // The first row whose first-column text begins with text, letter case ignored; -1 when none or text is empty.
    int findPrefix(const QString& text) const;

    void setGridLines(bool on);
    bool gridLines() const { return grid_; }

    // Stable sort of the rows by col: by its keys when it is a key column, otherwise by its texts in Russian order,
    // letter case ignored (Ё beside Е). Rows move; the selected row stays selected.
    void sortRows(int col, Qt::SortOrder order);
    // The same, with rows whose keys of col are equal in the order sorting them by tieKeyer's keys of tieFrom (a
    // column with cells of its own) just before would have left them: by those keys ascending, then as they were.
    // Two sorts in one.
    void sortRows(int col, Qt::SortOrder order, int tieFrom, const Keyer& tieKeyer);
    // The arrow in the header of col, pointing the way of order; col -1 removes it.
    void setSortMark(int col, Qt::SortOrder order);
    int sortMarkColumn() const { return markColumn_; }

signals:
    void headerClicked(int col);
    void rowClicked(int row);
    void rowDoubleClicked(int row);
    // A left click anywhere in the list, on a row or on the empty space below them; after rowClicked.
    void listClicked();
    void keyInsert();
    void keyEnter();
    void keyDelete();
    // Any other character typed in the list; the main window hands it to its search box.
    void typedText(const QString& text);
    // The focus went to another control; switching to another program or opening a menu does not count.
    void focusLost();
    // The user ticked or cleared a row's check box.
    void checkChanged(int row, bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    void beginRebuild();
    void endRebuild();
    void applyHeader();
    void applyWidth(int col);
    void sectionResized(int col, int newSize);
    int lastVisibleColumn() const;
    // The width col is drawn at before the last visible column is drawn out to the edge.
    int shownWidth(int col) const;
    // Draws the last visible column out to the right edge, or back to its own width when the others need the room.
    void fillWidth();

    ListModel* model_;
    std::vector<int> widthPx_; // the header forgets its sizes on every model reset
    int markColumn_ = -1;
    Qt::SortOrder markOrder_ = Qt::AscendingOrder;
    int rebuilding_ = 0;
    int pendingCurrent_ = -1;
    bool grid_ = false;
    bool sizing_ = false;     // the header is being sized by the list, not dragged by the user
    std::vector<int> spread_; // the columns that share the spare room
};
