#pragma once
// The files opened lately: the program's own list, kept in the settings for the "Недавние файлы" menu, and the
// desktop's list of recently used files (recently-used.xbel in the user's data folder), which file choosers and
// file managers of every desktop read.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace recent {

constexpr int kept = 8;

// path put first, once (an earlier place of the same file is dropped), the list cut to at most max files.
QStringList pushed(QStringList list, const QString& path, int max = kept);

// The program's list, newest first.
QStringList files();
// Puts an opened file first in the program's list and tells the desktop of it.
void opened(const QString& path);
// Puts the address of a server database connected to first in the program's list, as it is given (the caller's
// address text, which carries no password); the desktop's list is of files and is not told.
void connected(const QString& address);

// The desktop's list: $XDG_DATA_HOME/recently-used.xbel (~/.local/share by default).
QString desktopListPath();
// Adds path to the desktop's list, or renews its entry, leaving every other entry as it was. False when the list
// cannot be read as one or cannot be written; the list is then left untouched.
bool announce(const QString& path, const QString& mimeType, const QDateTime& when = QDateTime::currentDateTimeUtc());

// Our file types, by the file's name.
QString mimeTypeOf(const QString& path);

} // namespace recent
