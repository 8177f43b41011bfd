/*
 * Turns a shown page into a mailed PDF. The subject comes from the page's first heading, and the
 * recipient comes from an address the page shows or else from the comment of the buyer the data
 * file names. sendPdf writes the PDF to the working folder and hands it to xdg-email. Any failure
 * ends in a message box, and a missing mail tool leads to an offer to open the folder that holds
 * the PDF.
 */
#include "documents/MailPage.h"

#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/Modal.h"
#include "data/Database.h"
#include "data/ServerAddress.h"
#include "documents/Html.h"
#include "documents/MailRecords.h"
#include "documents/MergeTemplate.h"
#include "documents/ReportWindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextDocumentFragment>
#include <QUrl>

namespace mail {

namespace {

const QString windowTitle = QStringLiteral("Отправить по почте");

// xdg-email's answer when no mail program is set up on the desktop.
constexpr int noMailTool = 3;
// xdg-email returns once the mail program has the message; a program that keeps it longer is not waited for.
constexpr int mailHandover = 30000;

QString plainText(const QString& html) {
    // Tags are dropped and whitespace runs are folded to single spaces, so a heading split over
    // several lines reads as one line.
    return QTextDocumentFragment::fromHtml(html).toPlainText().simplified();
}

void noMailProgram(QWidget* parent, const QString& pdf) {
    const QString folder = QFileInfo(pdf).absolutePath();
    const auto answer =
        Modal::message(parent,
                       QStringLiteral("Почтовая программа не найдена.\nДокумент сохранен в файле \"%1\" "
                                      "в папке \"%2\".\nОткрыть папку?")
                           .arg(QFileInfo(pdf).fileName(), QDir::toNativeSeparators(folder)),
                       windowTitle, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    // The folder, not the PDF itself, is opened, so the user can find the file and attach it by
    // hand.
    if (answer == QMessageBox::Yes) QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace

QString pageTitle(const QString& html) {
    static const QRegularExpression h1(QStringLiteral("<h1\\b[^>]*>(.*?)</h1>"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression title(QStringLiteral("<title>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Each pattern is lazy and spans lines, so it stops at the first closing tag. A missing tag
    // captures "". For "<h1></h1><b>Счет</b>", the empty heading is skipped and the bold text is
    // taken.
    for (const QRegularExpression* tag : {&h1, &bold, &title}) {
        const QString text = plainText(tag->match(html).captured(1));
        if (!text.isEmpty()) return text;
    }
    return QStringLiteral("Документ");
}

QString pdfName(const QString& title) {
    QString name = title;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.category() == QChar::Other_Control) c = u' ';
    // The text is cut after spaces are folded, and it is trimmed again because the cut may end on
    // a space.
    name = name.simplified().left(120).trimmed();
    while (name.startsWith(u'.') || name.startsWith(u' ')) // not a hidden file
        name.remove(0, 1);
    // A title made only of forbidden characters, dots or spaces ends up with the fallback name.
    return (name.isEmpty() ? QStringLiteral("Документ") : name) + QStringLiteral(".pdf");
}

QString emailIn(const QString& text) {
    static const QRegularExpression address(
        QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9-]+(\\.[A-Za-z0-9-]+)*\\.[A-Za-z]{2,}"));
    return address.match(text).captured(0);
}

QString recipientOf(const QString& pageFile, const QString& html) {
    const QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
    if (const QString shown = emailIn(text); !shown.isEmpty()) return shown;
    // Only the report window's own page can come from out.dat. Absolute paths are compared so that
    // relative and absolute forms of one file count as equal.
    if (QFileInfo(pageFile).absoluteFilePath() != QFileInfo(documents::ReportWindow::pagePath()).absoluteFilePath())
        return {};
    QFile dataFile(Paths::workFile(QStringLiteral("out.dat")));
    if (!dataFile.open(QIODevice::ReadOnly)) return {};
    QString buyer;
    // If the key occurs more than once, the last value wins, just as it does in the merge.
    for (const auto& [key, value] : documents::parseDataFile(QString::fromUtf8(dataFile.readAll())).values)
        if (key == u"#покупатель_название") buyer = value.trimmed();
    // The data file stays behind when a card or a journal is shown later: only a page that names its buyer is his.
    if (buyer.isEmpty() || !text.contains(buyer)) return {};
    // The database the window has open, a file or a server's (a password typed for it is not kept: a server that asks
    // for one gives no address here).
    const QString where = Settings::get(Settings::Key::DatabaseFile);
    // A setting that parses as a server address is connected to; any other setting is opened as a
    // read-only file. If either fails, there is simply no recipient.
    const std::optional<ServerAddress> server = ServerAddress::fromUri(where);
    Database db;
    if (!(server ? db.connect(*server) : db.open(where, Database::Access::ReadOnly))) return {};
    return emailIn(buyerComment(db, buyer));
}

QStringList mailArguments(const QString& pdf, const QString& subject, const QString& recipient) {
    QStringList args = {QStringLiteral("--attach"), pdf, QStringLiteral("--subject"), subject};
    if (!recipient.isEmpty()) args << recipient;
    return args;
}

void sendPdf(QWidget* parent, const QByteArray& pdf, const QString& title, const QString& recipient) {
    // The same title always gives the same path, so sending again replaces the earlier PDF.
    const QString path = Paths::workFile(pdfName(title));
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a write that stops early leaves no partial
    // PDF under the name.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit()) {
        Modal::message(parent, documents::cannotWriteMessage(path), windowTitle, QMessageBox::Warning);
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (program.isEmpty()) return noMailProgram(parent, path);
    // Owned by the program rather than this call: a mail program that keeps xdg-email past the wait is not killed.
    auto* process = new QProcess(qApp);
    // The process deletes itself once it finishes, whether that happens within the wait or later.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    process->start(program, mailArguments(path, title, recipient));
    // The interface waits at most 30 seconds. A result of false means either a timeout or a
    // failure to start.
    const bool finished = process->waitForFinished(mailHandover);
    QApplication::restoreOverrideCursor();
    // A process that never started emits no finished signal, so the connection above would never
    // free it.
    if (process->error() == QProcess::FailedToStart) process->deleteLater();
    if (process->error() == QProcess::FailedToStart ||
        (finished && process->exitStatus() == QProcess::NormalExit && process->exitCode() == noMailTool))
        return noMailProgram(parent, path);
    // After a timeout nothing is shown. After any other non-zero exit, xdg-email's error output is
    // shown.
    if (finished && process->exitCode() != 0)
        Modal::message(parent,
                       QStringLiteral("Не удалось передать документ почтовой программе.\n%1")
                           .arg(QString::fromLocal8Bit(process->readAllStandardError()).trimmed()),
                       windowTitle, QMessageBox::Warning);
}

} // namespace mail
