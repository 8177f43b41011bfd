/*
 * Runs Qt's print and page set-up dialogs from the stack through Modal::exec; each call returns
 * true only for QDialog::Accepted.
 */
#include "controls/PrintDialogs.h"

#include "controls/Modal.h"

#include <QPageSetupDialog>
#include <QPrintDialog>

bool Modal::print(QWidget* parent, QPrinter* printer, QAbstractPrintDialog::PrintDialogOptions options) {
    QPrintDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    dialog.setOptions(options);
    return exec(&dialog) == QDialog::Accepted;
}

bool Modal::pageSetup(QWidget* parent, QPrinter* printer) {
    QPageSetupDialog dialog(printer, parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    return exec(&dialog) == QDialog::Accepted;
}
