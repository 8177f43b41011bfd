#include "catalogue/AddProductWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {
const QString cancelMark = QStringLiteral("-cancel-");
const QString unloadMark = QStringLiteral("-unload-");
} // namespace

AddProductWindow::AddProductWindow(QWidget* owner, const QString& caption) : QDialog(owner) {
    // No minimise, maximise or help boxes; a dialog with an owner stays out of the task bar and is centred on it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(caption);
}

bool AddProductWindow::cancelled() const {
    // Only "OK" accepts; a window hidden any other way has not been answered either.
    return (marker_ && marker_->text() == cancelMark) || result() != QDialog::Accepted;
}

void AddProductWindow::unload() {
    if (marker_) marker_->setText(unloadMark);
    unloading();
    close();
}

void AddProductWindow::reject() {
    if (marker_) marker_->setText(cancelMark);
    QDialog::reject();
}

void AddProductWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Handled here at once rather than through the default button's delayed animated click.
        event->accept();
        ok();
        return;
    }
    QDialog::keyPressEvent(event);
}

void AddProductWindow::closeEvent(QCloseEvent* event) {
    if (marker_ && marker_->text() == unloadMark) {
        event->accept();
        return;
    }
    event->ignore();
    reject();
}
