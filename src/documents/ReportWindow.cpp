/*
 * A dialog over one HtmlPane that reloads out.htm whenever it may have changed: leaving the window
 * marks it stale, and showing or reactivating a stale window reads the file again.
 */
#include "documents/ReportWindow.h"

#include "base/Paths.h"
#include "controls/Modal.h"
#include "documents/HtmlPane.h"

#include <QEvent>

namespace documents {

ReportWindow::ReportWindow(QWidget* parent) : QDialog(parent) {
    pane_ = new HtmlPane(this); // Esc closes the window: the dialog's own cancel
    setUpViewer(this, QStringLiteral("report"), QStringLiteral("Просмотр"), pane_);
}

QString ReportWindow::pagePath() {
    return Paths::workFile(QStringLiteral("out.htm"));
}

void ReportWindow::reread() {
    stale_ = false;
    pane_->navigate(pagePath());
}

void ReportWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // stale_ starts true, so the first show always loads the page.
    if (stale_) reread();
}

void ReportWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // Another window may rewrite the file while this one is inactive; a hidden window leaves the
    // reading to showEvent.
    if (!isActiveWindow())
        stale_ = true;
    else if (stale_ && isVisible())
        reread();
}

void showReport(QWidget* parent) {
    ReportWindow window(parent);
    Modal::exec(&window);
}

} // namespace documents
