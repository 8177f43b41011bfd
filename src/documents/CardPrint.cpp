/*
 * Writes a card page into the viewer's working file and opens the viewer, or warns over parent and
 * stops when the write fails.
 */
#include "documents/CardPrint.h"

#include "controls/Modal.h"
#include "documents/Html.h"
#include "documents/ReportWindow.h"

namespace documents {

void printCard(QWidget* parent, const QString& page) {
    const QString failure = writeWorkPage(ReportWindow::pagePath(), page.toUtf8());
    if (!failure.isEmpty()) {
        Modal::message(parent, failure, QStringLiteral("Kamora"), QMessageBox::Warning);
        return;
    }
    showReport(parent);
}

} // namespace documents
