/*
 * Keeps two lists of recently opened items: the program's own list, stored in the settings slots
 * RecentFile1 to RecentFile8, and the desktop's recently-used XBEL list. The program's list is
 * newest first with no duplicates. opened puts a file's absolute path first and then records it in
 * the desktop's list through announce, while connected only puts the address first. putFirst reads
 * the stored list with files, reorders it with pushed, and writes every slot back under one
 * Settings::Batch. announce parses the existing XBEL file, or builds an empty one, finds or adds
 * the bookmark for the path, renews its times, MIME type and application entry, and replaces the
 * file whole.
 */
#include "base/RecentFiles.h"

#include "base/Settings.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace recent {

// Every earlier copy is removed before the prepend, so path ends up once, at the front. For
// example, [a, b, c] pushed with b and max 2 gives [b, a].
QStringList pushed(QStringList list, const QString& path, int max) {
    list.removeAll(path);
    list.prepend(path);
    while (list.size() > max)
        list.removeLast();
    return list;
}

// Reads slots 1 to kept in order and skips empty and repeated texts, so a gap in the stored slots
// never shows as a blank entry.
QStringList files() {
    QStringList list;
    for (int i = 1; i <= kept; ++i) {
        const QString path = Settings::get({Settings::Key::RecentFile, i});
        if (!path.isEmpty() && !list.contains(path)) list << path;
    }
    return list;
}

namespace {
void putFirst(const QString& entry) {
    const QStringList list = pushed(files(), entry);
    // The batch keeps one store open, so the kept slot writes reach it together rather than once
    // each.
    Settings::Batch batch;
    // Every slot is written, and the slots past the list's end get an empty text, so no entry left
    // over from a longer list survives.
    for (int i = 1; i <= kept; ++i)
        Settings::set({Settings::Key::RecentFile, i}, i <= list.size() ? list[i - 1] : QString());
}
} // namespace

void opened(const QString& path) {
    // The absolute path makes the same file, reached through different relative paths, match a
    // single entry.
    const QString full = QFileInfo(path).absoluteFilePath();
    putFirst(full);
    announce(full, mimeTypeOf(full));
}

void connected(const QString& address) {
    putFirst(address);
}

QString desktopListPath() {
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require, and the home
    // folder's .local/share is used instead.
    if (home.isEmpty() || QDir::isRelativePath(home)) home = QDir::homePath() + QStringLiteral("/.local/share");
    return home + QStringLiteral("/recently-used.xbel");
}

// Only the suffix counts, and its case is ignored: "a.HBT" gets the template type, and every other
// name gets the database type.
QString mimeTypeOf(const QString& path) {
    return path.endsWith(QStringLiteral(".hbt"), Qt::CaseInsensitive) ? QStringLiteral("application/x-kamora-template")
                                                                      : QStringLiteral("application/x-kamora-database");
}

namespace {
const QString bookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString stamp(const QDateTime& when) {
    // Qt formats milliseconds only, so three literal zeros pad the fraction to six digits, as in
    // 12:00:05.123000Z.
    return when.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz000Z"));
}

// Returns the first child element of that name, or appends an empty one, so repeated announces
// reuse info and metadata instead of stacking new copies.
QDomElement child(QDomElement parent, const QString& name) {
    QDomElement e = parent.firstChildElement(name);
    if (e.isNull()) e = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    return e;
}
} // namespace

bool announce(const QString& path, const QString& mimeType, const QDateTime& when) {
    const QString listPath = desktopListPath();
    QDomDocument doc;
    QFile in(listPath);
    if (in.exists()) {
        // A list we cannot read is somebody else's to mend; writing ours over it would lose theirs.
        if (!in.open(QIODevice::ReadOnly) || !doc.setContent(&in) || doc.documentElement().tagName() != "xbel")
            return false;
        in.close();
    } else {
        doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"),
                                                        QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        QDomElement root = doc.createElement(QStringLiteral("xbel"));
        root.setAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
        root.setAttribute(QStringLiteral("xmlns:bookmark"), bookmarkNs);
        root.setAttribute(QStringLiteral("xmlns:mime"), mimeNs);
        doc.appendChild(root);
    }
    QDomElement root = doc.documentElement();
    // The href is the percent-encoded file URL, compared as plain text with the href of each
    // existing bookmark.
    const QString href = QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
    const QString now = stamp(when);

    QDomElement bookmark;
    // There is no break: when several bookmarks share the href, the last one is renewed.
    for (QDomElement b = root.firstChildElement(QStringLiteral("bookmark")); !b.isNull();
         b = b.nextSiblingElement(QStringLiteral("bookmark")))
        if (b.attribute(QStringLiteral("href")) == href) bookmark = b;
    // Only a new bookmark gets "added"; an existing one keeps its first time.
    if (bookmark.isNull()) {
        bookmark = root.appendChild(doc.createElement(QStringLiteral("bookmark"))).toElement();
        bookmark.setAttribute(QStringLiteral("href"), href);
        bookmark.setAttribute(QStringLiteral("added"), now);
    }
    bookmark.setAttribute(QStringLiteral("modified"), now);
    bookmark.setAttribute(QStringLiteral("visited"), now);

    QDomElement metadata = child(child(bookmark, QStringLiteral("info")), QStringLiteral("metadata"));
    metadata.setAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
    child(metadata, QStringLiteral("mime:mime-type")).setAttribute(QStringLiteral("type"), mimeType);
    QDomElement apps = child(metadata, QStringLiteral("bookmark:applications"));
    QDomElement app;
    // As with bookmarks, the last application entry of that name is the one updated.
    for (QDomElement a = apps.firstChildElement(QStringLiteral("bookmark:application")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("bookmark:application")))
        if (a.attribute(QStringLiteral("name")) == QLatin1String("Kamora")) app = a;
    if (app.isNull()) {
        app = apps.appendChild(doc.createElement(QStringLiteral("bookmark:application"))).toElement();
        app.setAttribute(QStringLiteral("name"), QStringLiteral("Kamora"));
        app.setAttribute(QStringLiteral("exec"), QStringLiteral("'kamora %f'"));
    }
    app.setAttribute(QStringLiteral("modified"), now);
    // A missing or non-numeric count reads as 0, so the first visit writes 1.
    app.setAttribute(QStringLiteral("count"), app.attribute(QStringLiteral("count")).toInt() + 1);

    QDir().mkpath(QFileInfo(listPath).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a failed open
    // or write leaves the old list as it was.
    QSaveFile out(listPath);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(doc.toByteArray(2));
    return out.commit();
}

} // namespace recent
