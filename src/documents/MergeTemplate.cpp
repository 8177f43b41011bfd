#include "documents/MergeTemplate.h"

#include "base/Paths.h"
#include "documents/Html.h"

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

QString producedRows(const DocumentData& data, const QStringList& templateLines) {
    const QStringList block = rowBlock(templateLines);
    const int columns = data.rows.isEmpty() ? 0 : int(data.rows.first().size());
    QString joined;
    for (const QStringList& row : data.rows) {
        for (const QString& line : block) {
            const int cell = cellPlaceholder(line, columns);
            joined += cell ? htmlEscape(row.value(cell - 1)) : line;
        }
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
    QStringList merged;
    for (const QString& line : templateLines) {
        QString out = line;
        for (const auto& [key, value] : data.values)
            if (line.contains(key)) out = QString(line).replace(key, htmlEscape(value));
        if (line == startMarker) out = producedRows(data, templateLines);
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
