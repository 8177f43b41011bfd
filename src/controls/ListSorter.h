#pragma once
// The column sorter: sorts a list by a clicked column according to the kind of data the column holds, and keeps the
// arrow in the header. One per window, set up anew each time its list is rebuilt. Columns are counted from 1 here,
// as the settings keys count them.

#include "controls/ListCells.h"

#include <QPointer>
#include <QString>

class ListView;

// The key of one cell for a column of sort type type; the list sorts the keys as texts, letter case ignored.
//   1 text: lower case, trimmed, then a leading "the " removed, then a leading "a ".
//   2, 3 integer: the cell's leading whole number (blanks and a sign allowed before it; a text without one counts
//     as 0), as a key whose text order is the numeric order, negative numbers included.
//   4 decimal: the cell read as a number with "." as the separator, keyed the same way; a text that is no number
//     counts as 0, as the integer types count it.
//   5 date: dd.MM.yyyy written yyyy-mm-dd; 6 time: h:mm:ss (or h:mm) written hh-mm-ss. A cell that is no date or
//     time gives "", which comes before every date or time.
//   Any other type: the cell itself.
QString sortKey(const QString& cell, int type);
// The same order without the texts: keys made once per distinct cell, numbers compared as numbers. A number cell
// (a number column's) is keyed by its value as shown.
Keyer sortKeyer(int type);

class uSc_ListView_Xtended_Sort {
public:
    // Attaches the sorter to list, forgets the column, type and order, then sorts by column 1 as text.
    void setUp(ListView* list);
    // Sorts by column (type: the column's sort type). The same column twice in a row turns the order over without
    // writing the keys again; another column writes the keys of type into the list's last column and sorts
    // ascending by them. Without a key type, and when column is the last one itself, the column's own text counts.
    void sort(int column, int type);
    // 0 ascending, 1 descending; sorts the list again.
    void setOrder(int order);
    // The arrow of the current order on column, and none on the others.
    void showHeaderMarks(int column);
    // The saved sort of a list refresh: set up, a fresh sort by column with the type the list keeps for it, then
    // order. A column the list does not have counts as column 1.
    void applySaved(int column, int order);

    ListView* list() const { return list_; }
    int currentColumn() const { return column_; } // 0 while none
    int currentType() const { return type_; }
    int currentOrder() const { return order_; }

private:
    void sortList();
    bool keyed() const;

    QPointer<ListView> list_;
    int column_ = 0;
    int type_ = 0;
    int order_ = 0;
};
