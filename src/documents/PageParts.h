#pragma once
// A long page is shown in parts: the first rows at once, then parts twice the size of the one before, so the user
// reads the top while the rest arrives and the web view lays the table out about twice in all, not once per part.
// The parts are cut where a table row begins, so a part never shows half a row.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <vector>

namespace documents {

// Where each table row of the page begins: "<tr" in any case followed by a blank, "/" or ">". The page is its UTF-8
// bytes, read as they are: the row tags are ASCII, and a cut before one never falls inside a character. The search
// begins at from and stops after limit rows, when limit is given.
std::vector<qsizetype> rowStarts(QByteArrayView page, qsizetype from = 0, qsizetype limit = -1);

struct PagePart {
    qsizetype end = 0;  // the part runs from the previous part's end up to here
    qsizetype rows = 0; // rows begun up to here
};

// The parts of a page of the given length whose rows begin at rowStarts: the first holds firstRows rows, each later
// one twice the rows of the one before, and the last runs to the end of the page.
std::vector<PagePart> pageParts(const std::vector<qsizetype>& rowStarts, qsizetype length, qsizetype firstRows);

// The text as a JavaScript string literal.
QString scriptString(QStringView text);

} // namespace documents
