/*
 * Prepares a long page for showing in parts. rowStarts finds the byte offsets of table-row
 * openings, pageParts groups those offsets into parts that double in size, and scriptString quotes
 * text as a JavaScript string literal.
 */
#include "documents/PageParts.h"

#include <algorithm>
#include <cstring>

namespace documents {

std::vector<qsizetype> rowStarts(QByteArrayView page, qsizetype from, qsizetype limit) {
    std::vector<qsizetype> starts;
    const char* const begin = page.data();
    const char* const end = begin + page.size();
    for (const char* p = begin + std::clamp<qsizetype>(from, 0, page.size());
         (limit < 0 || qsizetype(starts.size()) < limit) && end - p > 3; ++p) {
        // The search stops three bytes before the end, so p[1] to p[3] always lie inside the page.
        p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p - 3)));
        if (!p) break;
        const char after = p[3];
        // OR-ing a byte with 0x20 folds ASCII upper case to lower, so "<TR" matches, while
        // "<track" fails on its fourth byte.
        if ((p[1] | 0x20) == 't' && (p[2] | 0x20) == 'r' &&
            (after == '>' || after == '/' || after == ' ' || after == '\t' || after == '\n' || after == '\r' ||
             after == '\f' || after == '\v'))
            starts.push_back(p - begin);
    }
    return starts;
}

std::vector<PagePart> pageParts(const std::vector<qsizetype>& rowStarts, qsizetype length, qsizetype firstRows) {
    std::vector<PagePart> parts;
    const qsizetype rows = qsizetype(rowStarts.size());
    qsizetype done = 0;
    // With 10 rows and firstRows 2, cuts fall after row 2 and row 6. A part of 8 would reach row
    // 14, so the last part runs from row 6 to the end. A firstRows below 1 counts as 1.
    for (qsizetype size = std::max<qsizetype>(firstRows, 1); done + size < rows; size *= 2) {
        done += size;
        parts.push_back({rowStarts[size_t(done)], done});
    }
    parts.push_back({length, rows});
    return parts;
}

QString scriptString(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 16 + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        // U+2028 and U+2029 end a line inside older JavaScript string literals, so they are
        // escaped in the same way as \n and \r.
        case 0x2028:
            out += QLatin1String("\\u2028");
            break;
        case 0x2029:
            out += QLatin1String("\\u2029");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

} // namespace documents
