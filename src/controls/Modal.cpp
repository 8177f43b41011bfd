#include "controls/Modal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QPointer>
#include <QStandardPaths>

namespace {
Modal::Script* current = nullptr;
QString lastFolder; // of the last file chosen by a request with lastFolder
// The keyboard given back when a modal window has gone. A window manager hands the focus to whatever it likes when
// a dialog is hidden, and when two go at once (the quantity prompt, then the picker under it) to none at all: the
// window that opened them is made active again, with the focus where it was.
class FocusReturn {
public:
    explicit FocusReturn(QWidget* parent) : window_(QApplication::activeWindow()), focus_(QApplication::focusWidget()) {
        if (!window_ && parent) window_ = parent->window();
        if (focus_ && focus_->window() != window_) focus_ = nullptr;
    }
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    ~FocusReturn() {
        if (!window_ || !window_->isVisible()) return;
        if (QApplication::activeWindow() != window_) window_->activateWindow();
        // A command may have moved the focus meanwhile (to a new line of the list): only a focus lost is given back.
        QWidget* now = window_->focusWidget();
        if (focus_ && focus_->isVisible() && focus_->isEnabled() && (!now || !now->isVisible()))
            focus_->setFocus(Qt::OtherFocusReason);
    }

private:
    QPointer<QWidget> window_;
    QPointer<QWidget> focus_;
};

} // namespace

void Modal::setScript(Script* s) {
    current = s;
}
Modal::Script* Modal::script() {
    return current;
}

int Modal::exec(QDialog* dialog) {
    const FocusReturn back(dialog->parentWidget());
    if (current) return current->dialog(dialog);
    return dialog->exec();
}

QMessageBox::StandardButton Modal::message(QWidget* parent, const Message& m) {
    const FocusReturn back(parent);
    if (current) return current->message(m);
    QMessageBox box(m.icon, m.title, m.text, m.buttons, parent);
    if (m.defaultButton != QMessageBox::NoButton) box.setDefaultButton(m.defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QMessageBox::StandardButton Modal::message(QWidget* parent, const QString& text, const QString& title,
                                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton) {
    return message(parent, Message{text, title, icon, buttons, defaultButton});
}

QString Modal::file(QWidget* parent, const FileRequest& request) {
    const FocusReturn back(parent);
    FileRequest r = request;
    if (r.lastFolder && !lastFolder.isEmpty() && QFileInfo(lastFolder).isDir()) r.directory = lastFolder;
    if (!r.directory.isEmpty() && !QFileInfo(r.directory).isDir()) r.directory = QDir::homePath();
    QString chosen;
    if (current) {
        chosen = current->file(r);
    } else {
        QFileDialog dlg(parent, r.title, r.directory, r.filter);
        dlg.setAcceptMode(r.kind == FileRequest::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(r.kind == FileRequest::Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dlg.setOption(QFileDialog::DontConfirmOverwrite, !r.confirmOverwrite);
        if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    if (r.lastFolder && !chosen.isEmpty()) lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString Modal::saveDocument(QWidget* parent, const QString& title, const QString& filter, const QString& fileName) {
    FileRequest request;
    request.kind = FileRequest::Save;
    request.title = title;
    request.filter = filter;
    request.fileName = fileName;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.lastFolder = true;
    return file(parent, request);
}

QString Modal::input(QWidget* parent, const Input& r, bool* ok) {
    const FocusReturn back(parent);
    bool accepted = false;
    QString text;
    if (current) {
        text = current->input(r, &accepted);
    } else {
        text = QInputDialog::getText(parent, r.title, r.prompt, r.password ? QLineEdit::Password : QLineEdit::Normal,
                                     r.defaultText, &accepted);
    }
    if (ok) *ok = accepted;
    return accepted ? text : QString();
}
