#include "documents/PageParts.h"

namespace documents {

std::vector<qsizetype> rowStarts(QStringView page) {
    std::vector<qsizetype> starts;
    const qsizetype n = page.size();
    for (qsizetype i = page.indexOf(QLatin1Char('<')); i >= 0 && i + 3 < n; i = page.indexOf(QLatin1Char('<'), i + 1)) {
        const QChar t = page[i + 1], r = page[i + 2], after = page[i + 3];
        if ((t == QLatin1Char('t') || t == QLatin1Char('T')) && (r == QLatin1Char('r') || r == QLatin1Char('R')) &&
            (after == QLatin1Char('>') || after == QLatin1Char('/') || after.isSpace()))
            starts.push_back(i);
    }
    return starts;
}

std::vector<PagePart> pageParts(const std::vector<qsizetype>& rowStarts, qsizetype length, qsizetype firstRows) {
    std::vector<PagePart> parts;
    const qsizetype rows = qsizetype(rowStarts.size());
    qsizetype done = 0;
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
