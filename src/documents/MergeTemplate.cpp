#include "documents/MergeTemplate.h"

#include "base/Decimal.h"
#include "base/Paths.h"
#include "documents/Html.h"
#include "documents/Pagination.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>

namespace documents {

namespace {

const QString startMarker = QStringLiteral("<!--starttable-->");
const QString endMarker = QStringLiteral("<!--endtable-->");
// Where the produced rows end; the copy into the finished page drops the template's own block after it.
const QString beginMarker = QStringLiteral("<!-begintable-->");
// Inside the row block: what closes each page (its "Итого" row), and what opens a following page (the table closed,
// the page heading, the table and its header opened again).
const QString pageEndMarker = QStringLiteral("<!--pageend-->");
const QString pageBreakMarker = QStringLiteral("<!--pagebreak-->");
// Lines that are exactly these take the page's number and the number of pages; "#+" and a cell number takes that
// cell added up over the page's rows.
const QString pageNumberLine = QStringLiteral("#номер_страницы");
const QString pageCountLine = QStringLiteral("#всего_страниц");
// A line that is exactly this takes the table's opening again: the template's lines from the row table's "<table"
// up to its start marker, header and all.
const QString tableHeadLine = QStringLiteral("#шапка_таблицы");

// The characters a row cell cannot hold as they are in a row line, and their codes there.
struct CellCode {
    QChar c;
    QLatin1String code;
};
const std::array<CellCode, 4> cellCodes = {{{u'%', QLatin1String("%25")},
                                            {u';', QLatin1String("%3B")},
                                            {u'\r', QLatin1String("%0D")},
                                            {u'\n', QLatin1String("%0A")}}};

QString encodeCell(const QString& cell) {
    QString out;
    out.reserve(cell.size());
    for (QChar c : cell) {
        const auto code = std::find_if(cellCodes.begin(), cellCodes.end(), [&](const CellCode& k) { return k.c == c; });
        if (code != cellCodes.end())
            out += code->code;
        else
            out += c;
    }
    return out;
}

// Only the codes the writer makes are read back; any other "%" stays as it is.
QString decodeCell(const QString& cell) {
    if (!cell.contains(u'%')) return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const auto code = std::find_if(cellCodes.begin(), cellCodes.end(), [&](const CellCode& k) {
            return QStringView(cell).mid(i, 3).compare(k.code, Qt::CaseInsensitive) == 0;
        });
        if (code != cellCodes.end()) {
            out += code->c;
            i += 2;
        } else {
            out += cell[i];
        }
    }
    return out;
}

QString oneLine(QString value) {
    value.replace(QLatin1String("\r\n"), QLatin1String(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    return value;
}

// The cell number of a block line that is exactly "#" and a number from 1 to columns; 0 for any other line.
int cellPlaceholder(const QString& line, int columns) {
    if (!line.startsWith(u'#')) return 0;
    bool ok = false;
    const int n = line.mid(1).toInt(&ok);
    return ok && n >= 1 && n <= columns && line == u'#' + QString::number(n) ? n : 0;
}

// The lines from each start marker (which itself gives an empty line) up to the next end marker; with no end
// marker the block runs to the end of the template.
QStringList rowBlock(const QStringList& templateLines) {
    QStringList block;
    bool inside = false;
    for (const QString& line : templateLines) {
        if (line == startMarker) {
            inside = true;
            block.append(QString());
        } else if (line == endMarker) {
            inside = false;
        } else if (inside) {
            block.append(line);
        }
    }
    return block;
}

// The template's row block cut at its page markers: the row, what closes a page, what opens the next, with the
// table's opening put in where a page asks for it.
struct RowBlocks {
    QStringList row;
    QStringList pageEnd;
    QStringList pageBreak;
};

RowBlocks rowBlocks(const QStringList& templateLines) {
    RowBlocks blocks;
    const qsizetype start = templateLines.indexOf(startMarker);
    QStringList opening;
    for (qsizetype i = start - 1; i >= 0; --i) {
        opening.prepend(templateLines[i]);
        if (templateLines[i].trimmed().startsWith(QLatin1String("<table"))) break;
    }
    QStringList* into = &blocks.row;
    for (const QString& line : rowBlock(templateLines)) {
        if (line == pageEndMarker)
            into = &blocks.pageEnd;
        else if (line == pageBreakMarker)
            into = &blocks.pageBreak;
        else if (line == tableHeadLine && into != &blocks.row)
            into->append(opening);
        else
            into->append(line);
    }
    return blocks;
}

// A line with the value of the last key of the data file it holds.
QString withValues(const QString& line, const DocumentData& data) {
    QString out = line;
    for (const auto& [key, value] : data.values)
        if (line.contains(key)) out = QString(line).replace(key, htmlEscape(value));
    return out;
}

// A cell added up over rows, with as many decimals as its most precise figure; "" when every cell is empty.
QString cellSum(const QList<QStringList>& rows, qsizetype from, qsizetype count, int cell) {
    Decimal sum;
    int places = 0;
    bool any = false;
    for (qsizetype i = from; i < from + count; ++i) {
        const QString text = rows[i].value(cell - 1).trimmed();
        const std::optional<Decimal> d = Decimal::parse(text);
        if (!d) continue;
        any = true;
        const qsizetype point = text.indexOf(u'.');
        if (point >= 0) places = std::max(places, int(text.size() - point - 1));
        sum += *d;
    }
    return any ? sum.toString(places) : QString();
}

// The lines of a page's heading or foot: values, the page's number and count, and its sums.
QString pageLines(const QStringList& block, const DocumentData& data, qsizetype from, qsizetype count, int page,
                  int pages) {
    const int columns = data.rows.isEmpty() ? 0 : int(data.rows.first().size());
    QStringList out;
    for (const QString& line : block) {
        if (line == pageNumberLine)
            out.append(QString::number(page));
        else if (line == pageCountLine)
            out.append(QString::number(pages));
        else if (const int sum =
                     line.startsWith(QLatin1String("#+")) ? cellPlaceholder(u'#' + line.mid(2), columns) : 0)
            out.append(htmlEscape(cellSum(data.rows, from, count, sum)));
        else
            out.append(withValues(line, data));
    }
    return out.join(u'\n');
}

QList<int> pagesOf(const DocumentData& data, const QStringList& templateLines) {
    const Paging paging = pagingOf(templateLines);
    QList<int> costs;
    for (const QStringList& row : data.rows)
        costs.append(rowCost(row, paging));
    return splitPages(costs, paging);
}

QString producedRows(const DocumentData& data, const QStringList& templateLines, const QList<int>& pages) {
    const RowBlocks blocks = rowBlocks(templateLines);
    const int columns = data.rows.isEmpty() ? 0 : int(data.rows.first().size());
    QString joined;
    qsizetype at = 0;
    for (qsizetype page = 0; page < pages.size(); ++page) {
        for (qsizetype i = at; i < at + pages[page]; ++i) {
            for (const QString& line : blocks.row) {
                const int cell = cellPlaceholder(line, columns);
                joined += cell ? htmlEscape(data.rows[i].value(cell - 1)) : line;
            }
        }
        if (!blocks.pageEnd.isEmpty())
            joined += pageLines(blocks.pageEnd, data, at, pages[page], int(page + 1), int(pages.size()));
        at += pages[page];
        if (page + 1 < pages.size())
            joined += pageLines(blocks.pageBreak, data, at, pages[page + 1], int(page + 2), int(pages.size()));
    }
    joined.remove(startMarker);
    return joined + u'\n' + beginMarker;
}

} // namespace

QString dataFileText(const DocumentData& data) {
    QStringList lines;
    for (const auto& [key, value] : data.values)
        lines.append(key + u':' + oneLine(value));
    for (const QStringList& row : data.rows) {
        QString line = QStringLiteral("%");
        for (const QString& cell : row)
            line += encodeCell(cell) + u';';
        lines.append(line);
    }
    return joinLines(lines);
}

DocumentData parseDataFile(const QString& text) {
    DocumentData data;
    qsizetype columns = -1;
    for (const QString& line : splitLines(text)) {
        if (line.startsWith(u'#')) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0) data.add(line.left(colon), line.mid(colon + 1));
        } else if (line.startsWith(u'%')) {
            const QString cells = line.mid(1);
            if (columns < 0) columns = cells.count(u';');
            QStringList parts = cells.split(u';');
            parts.removeLast(); // the text after the last ";" is no cell
            QStringList row;
            for (qsizetype i = 0; i < columns; ++i)
                row.append(i < parts.size() ? decodeCell(parts[i]) : QString());
            data.addRow(row);
        }
    }
    return data;
}

QStringList mergeLines(const DocumentData& data, const QStringList& templateLines) {
    // The template with values put in and the produced rows in place of the start marker...
    const QList<int> pages = pagesOf(data, templateLines);
    QStringList merged;
    for (const QString& line : templateLines) {
        QString out = withValues(line, data);
        if (line == startMarker) out = producedRows(data, templateLines, pages);
        if (line == pageNumberLine) out = QStringLiteral("1");
        if (line == pageCountLine) out = QString::number(pages.size());
        merged.append(out);
    }
    // ...then the template's own row block left out, from the produced rows up to its end marker.
    QStringList page;
    bool copying = true;
    for (const QString& line : merged) {
        if (line.contains(beginMarker)) {
            page.append(line);
            copying = line.contains(endMarker);
            continue;
        }
        if (line.contains(endMarker)) copying = true;
        if (copying) page.append(line);
    }
    return page;
}

QString templatePath(const QString& name) {
    return Paths::programFile(QStringLiteral("reports/") + name);
}

QString writeDataFile(const QString& path, const DocumentData& data) {
    return writeTextFile(path, dataFileText(data), false);
}

QString MergeTemplate(const QString& dataPath, const QString& templatePath) {
    const QString outPath = Paths::workFile(QStringLiteral("out.htm"));
    if (QFile::exists(outPath) && !QFile::remove(outPath)) return cannotWriteMessage(outPath);
    QString templateText;
    if (!readTextFile(templatePath, &templateText))
        return QStringLiteral("Не найден шаблон документа «%1»").arg(QDir::toNativeSeparators(templatePath));
    QString dataText;
    if (!readTextFile(dataPath, &dataText))
        return QStringLiteral("Не удалось прочитать файл «%1».").arg(QDir::toNativeSeparators(dataPath));
    const QStringList page = mergeLines(parseDataFile(dataText), splitLines(templateText));
    return writeTextFile(outPath, joinLines(withDocumentHead(page)), true);
}

QString makeDocument(const DocumentData& data, const QString& templateName) {
    const QString dataPath = Paths::workFile(QStringLiteral("out.dat"));
    const QString written = writeDataFile(dataPath, data);
    if (!written.isEmpty()) return written;
    return MergeTemplate(dataPath, templatePath(templateName));
}

} // namespace documents
