#pragma once
// Where a long document's table breaks into pages. The print engine cannot put a heading or "Страница N из M" on a
// page it breaks by itself, so the merge decides the breaks from heights measured on the template's printed pages:
// a row is as tall as its tallest wrapping cell makes it, and never less than a row of one line. The figures are
// measured in the PDF (pdftotext -bbox) and kept on the low side, so that the printer never breaks a page again.
//
// The template states them in millimetres in one line:
//   <!--paging first=205 next=238 footer=75 row=5.2 line=3.5 pad=1.7 wrap=2:60,11:9-->
// first: room for rows on page 1 (under the document's head); next: on a following page (under its heading and
// the table's header); footer: what follows the table on the last page (totals, words, signatures); row: the height
// of a row of one line; line and pad: a wrapped row's height per line of text and its padding; wrap: cells that
// wrap, each with the characters one of its lines holds.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace documents {

struct Paging {
    double first = 0;
    double next = 0;
    double footer = 0;
    double row = 0;
    double line = 0;
    double pad = 0;
    QList<QPair<int, int>> wraps; // 1-based cell, characters a line
    // A template without the line, or with figures that leave no room for a row beside the footer, is one flow.
    bool valid() const { return first > 0 && row > 0 && next > footer + row && footer >= 0; }
};

// The template's paging line; an invalid Paging when it has none.
Paging pagingOf(const QStringList& templateLines);

// A row's height in tenths of a millimetre.
int rowCost(const QStringList& row, const Paging& paging);

// How many rows each page gets, in order, from the rows' heights in tenths of a millimetre. The last page always
// keeps at least one row beside the footer, so the signatures never stand alone on a page; a row too tall for any
// page still gets a page of its own.
QList<int> splitPages(const QList<int>& rowCosts, const Paging& paging);

} // namespace documents
