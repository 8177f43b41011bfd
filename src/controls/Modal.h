#pragma once
// Everything modal goes through here: our own dialogs, message boxes, the input box and the file dialogs. The
// program shows the real thing; a test installs a Script that sees each of them, fills and answers it.

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

namespace Modal {

struct Message {
    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    enum Kind { Open, Save } kind = Open;
    QString title;
    QString directory;
    QString fileName;
    QString filter; // Qt form: "Базы данных Kamora (*.hbd)"
    bool confirmOverwrite = true;
    // Start in the folder of the last file chosen by a request that said so too (the user's documents go where the
    // last one went), directory until there is one.
    bool lastFolder = false;
};

struct Input {
    QString prompt;
    QString title;
    QString defaultText;
    bool password = false; // what is typed shows as dots
};

// A test's stand-in for the user.
class Script {
public:
    virtual ~Script() = default;
    // The dialog is fully set up and about to be shown; the script fills it and presses its buttons.
    // What it returns is what exec() returns.
    virtual int dialog(QDialog* dialog) = 0;
    virtual QMessageBox::StandardButton message(const Message& m) = 0;
    // Empty text means the user cancelled.
    virtual QString file(const FileRequest& request) = 0;
    // nullopt-like: cancelled is reported through ok = false.
    virtual QString input(const Input& request, bool* ok) = 0;
};

void setScript(Script* script); // nullptr: the real thing again
Script* script();

int exec(QDialog* dialog);
QMessageBox::StandardButton message(QWidget* parent, const Message& m);
QMessageBox::StandardButton message(QWidget* parent, const QString& text, const QString& title,
                                    QMessageBox::Icon icon = QMessageBox::NoIcon,
                                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
// Returns the chosen path, or "" when cancelled. The dialog (and a script) gets the request with its folder made
// real: the last folder where the request asks for it, the home folder in place of a folder that does not exist
// (a missing ~/Documents would otherwise be proposed as the file's name).
QString file(QWidget* parent, const FileRequest& request);
// A file to save a document into, asked where the user keeps documents (or where the last one went). fileName is
// the name proposed. "" when cancelled.
QString saveDocument(QWidget* parent, const QString& title, const QString& filter, const QString& fileName = QString());
QString input(QWidget* parent, const Input& request, bool* ok = nullptr);

} // namespace Modal
