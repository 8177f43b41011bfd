/*
 * Reads the paging figures from a template's comment line, costs each table row by its longest
 * wrapping cell, and cuts the rows into pages greedily. pagingOf yields the Paging that both later
 * steps take; the caller costs every row with rowCost, then hands the list of costs to splitPages.
 * All heights are compared as whole tenths of a millimetre.
 */
#include "documents/Pagination.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace documents {

namespace {
// Millimetres to whole tenths, rounded to the nearest: 5.2 gives 52.
int tenths(double mm) {
    return int(std::lround(mm * 10));
}
} // namespace

Paging pagingOf(const QStringList& templateLines) {
    // The whole trimmed line must be the comment; only the first such line is read, and the break
    // below ignores any later one.
    static const QRegularExpression line(QStringLiteral("^<!--paging ([^>]*)-->$"));
    static const QRegularExpression figure(QStringLiteral("(\\w+)=([\\d.:,]+)"));
    Paging paging;
    for (const QString& text : templateLines) {
        const QRegularExpressionMatch m = line.match(text.trimmed());
        if (!m.hasMatch()) continue;
        for (auto it = figure.globalMatch(m.captured(1)); it.hasNext();) {
            const QRegularExpressionMatch f = it.next();
            const QString name = f.captured(1);
            // Names not listed below are skipped, and a name given twice keeps its last value.
            const double value = f.captured(2).toDouble();
            if (name == QLatin1String("first"))
                paging.first = value;
            else if (name == QLatin1String("next"))
                paging.next = value;
            else if (name == QLatin1String("footer"))
                paging.footer = value;
            else if (name == QLatin1String("row"))
                paging.row = value;
            else if (name == QLatin1String("line"))
                paging.line = value;
            else if (name == QLatin1String("pad"))
                paging.pad = value;
            else if (name == QLatin1String("wrap"))
                for (const QString& pair : f.captured(2).split(u',')) {
                    const int cell = pair.section(u':', 0, 0).toInt(), chars = pair.section(u':', 1, 1).toInt();
                    // A pair with a zero, negative or unreadable number is dropped.
                    if (cell > 0 && chars > 0) paging.wraps.append({cell, chars});
                }
        }
        break;
    }
    return paging;
}

int rowCost(const QStringList& row, const Paging& paging) {
    qsizetype lines = 1;
    for (const auto& [cell, chars] : paging.wraps)
        lines = std::max(lines, (row.value(cell - 1).size() + chars - 1) / chars);
    return std::max(tenths(paging.row), tenths(paging.pad + double(lines) * paging.line));
}

QList<int> splitPages(const QList<int>& rowCosts, const Paging& paging) {
    const qsizetype n = rowCosts.size();
    // Without usable figures, or with no rows, all rows make one page: {n}, which is {0} for none.
    if (!paging.valid() || n == 0) return {int(n)};
    const int footer = tenths(paging.footer);
    QList<int> pages;
    qsizetype at = 0;
    while (at < n) {
        const int room = tenths(pages.isEmpty() ? paging.first : paging.next);
        // The rows that fit on this page, and the height they take.
        qsizetype fit = 0;
        int used = 0;
        while (at + fit < n && used + rowCosts[at + fit] <= room)
            used += rowCosts[at + fit++];
        // Every remaining row fits and so does the footer, so this is the last page. E.g. room
        // 2050, footer 750, rows of 52: 39 rows take 2028, too much with the footer, so this page
        // keeps 38 and the next one takes the last row.
        if (at + fit == n && used + footer <= room) {
            pages.append(int(fit));
            break;
        }
        // Not the last page: at least one row goes on (even one too tall), and one is left for the last page.
        if (at + fit == n) --fit;
        fit = std::max<qsizetype>(fit, 1);
        pages.append(int(fit));
        at += fit;
    }
    return pages;
}

} // namespace documents
