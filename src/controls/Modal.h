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
};

struct Input {
    QString prompt;
    QString title;
    QString defaultText;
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
// Returns the chosen path, or "" when cancelled.
QString file(QWidget* parent, const FileRequest& request);
QString input(QWidget* parent, const Input& request, bool* ok = nullptr);

} // namespace Modal
