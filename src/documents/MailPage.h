#pragma once
// "Отправить по почте...": a viewer's page as a PDF under a readable name in the working folder, handed to the user's
// mail program the desktop's standard way (xdg-email) with the page's title as the subject and, when the page names
// one, the e-mail address to send it to.

#include <QByteArray>
#include <QString>
#include <QStringList>

class QWidget;

namespace mail {

// The heading the page opens with: its first <h1>, else its first bold text, else its <title>; as plain text.
QString pageTitle(const QString& html);
// A readable file name for the title: "Счет № 296 от 12.12.2026.pdf"; characters no file name may hold become spaces.
QString pdfName(const QString& title);
// The first e-mail address in a text (a buyer's comment, a page), "" when none.
QString emailIn(const QString& text);
// Whom the page at pageFile (its text html) goes to: the first e-mail address the page shows; else, for a document
// made from the data file, the one in the comment of the buyer it names, read from the file last opened.
QString recipientOf(const QString& pageFile, const QString& html);
// The arguments xdg-email is run with.
QStringList mailArguments(const QString& pdf, const QString& subject, const QString& recipient);

// Writes the PDF into the working folder and runs xdg-email on it. Tells the user when it cannot: no mail program
// (then offers to open the folder with the PDF) or a file that cannot be written.
void sendPdf(QWidget* parent, const QByteArray& pdf, const QString& title, const QString& recipient);

} // namespace mail
