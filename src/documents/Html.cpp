/*
 * Turns values into HTML-safe text, gives each generated page its encoding and the common print
 * style, and moves page text between lines, strings and files. The style is read from a resource
 * once, normalised to CR LF by splitLines and joinLines, and put into a page's head by
 * withDocumentHead. writeTextFile and writeWorkPage share one writer over ReplacingFile and differ
 * only in the commit flag; writeShownPage writes in place. readTextFile drops the mark the writers
 * put in front.
 */
#include "documents/Html.h"

#include "base/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace documents {

QString htmlEscape(const QString& text) {
    QString out;
    // An eighth is kept spare for the longer references: 80 characters reserve 90.
    out.reserve(text.size() + text.size() / 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case u'\'':
            out += QLatin1String("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString printStyleElement() {
    // The style is built into the program: read once, it serves every page after (a card at each row chosen).
    static const QString element = [] {
        QString css;
        QFile f(QStringLiteral(":/print.css"));
        // Splitting and joining again turns any CR, LF or CR LF in the style into CR LF.
        if (f.open(QIODevice::ReadOnly)) css = splitLines(QString::fromUtf8(f.readAll()).trimmed()).join(u"\r\n");
        // A resource that cannot be opened leaves the style empty: the element is then
        // "<style></style>".
        return QStringLiteral("<style>") + css + QStringLiteral("</style>");
    }();
    return element;
}

QStringList withDocumentHead(const QStringList& lines) {
    static const QRegularExpression charset(QStringLiteral("<meta\\b[^>]*charset"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression head(QStringLiteral("<head\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression html(QStringLiteral("<html\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    bool declared = false;
    // Every line is scanned first, so a charset declared late in the page still keeps the extra
    // meta out.
    for (const QString& line : lines)
        if (line.contains(charset)) declared = true;
    const QString inserted = (declared ? QString() : QStringLiteral("<meta charset=\"utf-8\">")) + printStyleElement();

    QStringList out = lines;
    // A <head> tag on any line is taken before an <html> tag on an earlier one; only the first
    // match of the tag found gets the insertion, and the function returns at once.
    for (const QRegularExpression* tag : {&head, &html}) {
        for (QString& line : out) {
            const QRegularExpressionMatch m = tag->match(line);
            if (!m.hasMatch()) continue;
            const QString text =
                tag == &head ? inserted : QStringLiteral("<head>") + inserted + QStringLiteral("</head>");
            // capturedEnd is just past the tag's '>', so "<head lang=ru>" keeps its attributes and
            // the insertion follows it.
            line.insert(m.capturedEnd(), text);
            return out;
        }
    }
    // An empty page becomes one line holding only the inserted text.
    if (out.isEmpty()) out.append(QString());
    out.first().prepend(inserted);
    return out;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n') continue;
        lines.append(text.mid(start, i - start));
        // CR LF is one break: for "a\r\nb", i moves from the CR to the LF and start becomes 3,
        // giving "a" and "b".
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    // "a\n" gives only "a"; "a\n\n" gives "a" and "".
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString joinLines(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) {
        out += line;
        // The last line gets CR LF too, so the text always ends with a line break.
        out += QLatin1String("\r\n");
    }
    return out;
}

QString cannotWriteMessage(const QString& path) {
    return QStringLiteral("Не удалось записать файл «%1».").arg(QDir::toNativeSeparators(path));
}

QString writeTextFile(const QString& path, const QString& text, bool byteOrderMark) {
    return writeTextFile(path, text.toUtf8(), byteOrderMark);
}

namespace {

QString writeUtf8(const QString& path, const QByteArray& utf8, bool byteOrderMark, bool toDisk) {
    ReplacingFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return cannotWriteMessage(path);
    if (byteOrderMark) f.write("\xEF\xBB\xBF");
    f.write(utf8);
    // A failed open or a failed commit both give the same message.
    return f.commit(toDisk) ? QString() : cannotWriteMessage(path);
}

} // namespace

QString writeTextFile(const QString& path, const QByteArray& utf8, bool byteOrderMark) {
    return writeUtf8(path, utf8, byteOrderMark, true);
}

QString writeWorkPage(const QString& path, const QByteArray& utf8) {
    return writeUtf8(path, utf8, true, false);
}

QString writeShownPage(const QString& path, const QString& text) {
    QFile f;
    if (!openInPlace(f, path)) return cannotWriteMessage(path);
    const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
    // Success needs every byte written and the flush to succeed; a short write gives the message.
    return f.write(utf8) == utf8.size() && f.flush() ? QString() : cannotWriteMessage(path);
}

bool readTextFile(const QString& path, QString* text) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    // A read error after opening returns false and leaves text unchanged.
    if (f.error() != QFileDevice::NoError) return false;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    *text = QString::fromUtf8(bytes);
    return true;
}

} // namespace documents
