#pragma once
// Documents laid out by a template: the document dialog writes its values and table rows into the document data
// file "out.dat"; the merge puts them into an HTML template from the program folder's "reports" and writes the
// finished page "out.htm" into the working folder, where the viewer reads it.
//
// The data file, one item a line, CR LF: "#key:value" (the key is everything before the first ":"), and
// "%cell;cell;...;" for a table row. Row cells are stored with "%", ";", CR and LF as %25, %3B, %0D and %0A, so a
// ";" in a name never moves the rest of its row. Other lines are ignored.
//
// A template names a value by its key (#покупатель_название); the last key of the data file that occurs in a line
// decides that line, so a longer key that begins with a shorter one wins when it comes later in the file. The row
// table is the block between the lines "<!--starttable-->" and "<!--endtable-->"; inside it a line that is exactly
// "#" and a cell number takes that cell. Every value and cell goes in HTML-escaped.
//
// A long table is cut into pages where the template's paging line says (documents/Pagination.h). Inside the row
// block, the lines after "<!--pageend-->" close every page (a line "#+" and a cell number adds that cell up over the
// page), and those after "<!--pagebreak-->" open each following page; there and anywhere in the template, a line
// that is exactly "#номер_страницы" or "#всего_страниц" takes the page's number or the number of pages.

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace documents {

struct DocumentData {
    QList<std::pair<QString, QString>> values; // key with its "#", value
    QList<QStringList> rows;

    void add(const QString& key, const QString& value) { values.append({key, value}); }
    void addRow(const QStringList& cells) { rows.append(cells); }
};

// The text of the data file. A line break inside a value becomes a space: a value is one line.
QString dataFileText(const DocumentData& data);
// The data file as the merge reads it: every row cut to the cells of the first row, shorter rows filled with "".
DocumentData parseDataFile(const QString& text);

// The finished page's lines from a template's lines.
QStringList mergeLines(const DocumentData& data, const QStringList& templateLines);

// "reports/<name>" in the program folder.
QString templatePath(const QString& name);

// Each returns "" on success, else the message to show. The merge leaves no earlier "out.htm" behind when it fails,
// so the viewer never shows another document in place of this one.
[[nodiscard]] QString writeDataFile(const QString& path, const DocumentData& data);
[[nodiscard]] QString MergeTemplate(const QString& dataPath, const QString& templatePath);
// "out.dat" written in the working folder, then merged with the template of that name into "out.htm".
[[nodiscard]] QString makeDocument(const DocumentData& data, const QString& templateName);

} // namespace documents
