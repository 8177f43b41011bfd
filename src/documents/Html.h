#pragma once
// What every page the program writes shares: values go in as text, never as markup; the page carries its encoding
// and the common print rules; working files are written whole or not at all, and a failure is told, not skipped.

#include <QString>
#include <QStringList>

namespace documents {

// & < > " ' as character references, so that a name like "A&B <Premium>" prints as typed.
QString htmlEscape(const QString& text);

// The print rules shared by every generated page (A4, margins, a table's header row on each page, no row split
// across pages) as a <style> element.
QString printStyleElement();

// The page's encoding and the print rules, put into the head of an HTML page given as lines: after its <head> tag,
// else in a head of their own after its <html> tag, else in front of its first line. The encoding is put in only
// where the page does not declare one; the page's own styles come later and so win over the common rules.
QStringList withDocumentHead(const QStringList& lines);

// Lines of a text, ended by CR LF, a lone CR or a lone LF; a line break at the very end opens no further line.
QStringList splitLines(const QString& text);
// The lines, each followed by CR LF.
QString joinLines(const QStringList& lines);

// Writes the text as UTF-8, replacing the file whole or leaving it as it was. HTML files get a byte-order mark so
// that any viewer reads them as UTF-8. Returns "" on success, else the message to show.
[[nodiscard]] QString writeTextFile(const QString& path, const QString& text, bool byteOrderMark);
// The same for a text already in UTF-8.
[[nodiscard]] QString writeTextFile(const QString& path, const QByteArray& utf8, bool byteOrderMark);
// A page in UTF-8 the program shows and makes again whenever it is asked for: written so, but without waiting for the
// disk (ReplacingFile::commit).
[[nodiscard]] QString writeWorkPage(const QString& path, const QByteArray& utf8);
// The same for a page that lives only while it is shown (the preview pane's): written in place, without waiting for
// the disk to have it, which every row shown in the pane would otherwise wait for.
[[nodiscard]] QString writeShownPage(const QString& path, const QString& text);
// Reads a UTF-8 text file, a byte-order mark dropped; false when it cannot be read.
bool readTextFile(const QString& path, QString* text);
// The message for a file that cannot be written.
QString cannotWriteMessage(const QString& path);

} // namespace documents
