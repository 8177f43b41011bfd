#pragma once
// The printer and page set-up dialogs go through the modal seam like every other dialog: a test's script receives
// the dialog (object names "PrintDialog" and "PageSetupDialog"), may change its printer and answers it.

#include <QAbstractPrintDialog>

class QPrinter;
class QWidget;

namespace Modal {

// True when the user chose to print; the printer then holds the choices made.
bool print(QWidget* parent, QPrinter* printer, QAbstractPrintDialog::PrintDialogOptions options);
// True when the user accepted; the printer then holds the page layout chosen.
bool pageSetup(QWidget* parent, QPrinter* printer);

} // namespace Modal
