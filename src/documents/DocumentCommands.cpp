/*
 * Routes each print menu command, and the order dialog's print, to the DocumentDialog subclass for
 * its Document kind, then hands it to printDocument. From the list, the selected row's key and
 * visible columns become a ListOrder. From an order dialog, the OrderSource is passed by reference
 * and the document dialog lives only for the call. Both paths call setEdt first, with "0" from the
 * list and "1" from the order dialog.
 */
#include "documents/DocumentCommands.h"

#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/RecordCommand.h"
#include "documents/PurchaseWaybill.h"
#include "documents/SalesDocuments.h"
#include "documents/Torg12.h"
#include "documents/Upd.h"
#include "documents/VatInvoice.h"

#include <functional>
#include <memory>

namespace documents {

namespace {

// Columns of the order lists: number, date, counterparty, then the sales list's discount.
enum ListColumn { cNumber = 0, cDate = 1, cCounterparty = 2, cDiscount = 3 };

// Null is returned only for a value outside the enum, and the callers then print nothing.
std::unique_ptr<DocumentDialog> makeDialog(Workspace& ws, Document document, const DocumentOrder& order,
                                           QWidget* owner) {
    switch (document) {
    case Document::Waybill:
        return std::make_unique<Print_Nakl>(ws, order, owner);
    case Document::Invoice:
        return std::make_unique<Print_Shet>(ws, order, owner);
    case Document::VatInvoice:
        return std::make_unique<Print_Sh_fact>(ws, order, owner);
    case Document::Torg12:
        return std::make_unique<Print_Torg12>(ws, order, owner);
    case Document::Upd:
        return std::make_unique<Print_Upd>(ws, order, owner);
    case Document::PurchaseWaybill:
        return std::make_unique<Printpr_Nakl>(ws, order, owner);
    }
    return nullptr;
}

void printFromList(Workspace& ws, Document document) {
    const std::optional<command::Selection> sel = command::selected(ws);
    // With no selection, such as an empty list, the command ends without a word.
    if (!sel) return;
    const auto [db, list, row, id] = *sel;
    // A purchase waybill never reads the discount column, so its ListOrder leaves the discount
    // empty.
    ListOrder order{id, list->text(row, cNumber), list->text(row, cDate), list->text(row, cCounterparty),
                    document == Document::PurchaseWaybill ? QString() : list->text(row, cDiscount)};
    ws.setEdt(QStringLiteral("0"));
    // The dialog is owned here and destroyed when this scope ends, after printDocument returns.
    if (const std::unique_ptr<DocumentDialog> dialog = makeDialog(ws, document, order, ws.window()))
        printDocument(*dialog, ws.window());
}

} // namespace

void mnuSalesPrintNakl(Workspace& ws) {
    printFromList(ws, Document::Waybill);
}
void mnuSalesPrintShet(Workspace& ws) {
    printFromList(ws, Document::Invoice);
}
void mnuSalesPrintShFact(Workspace& ws) {
    printFromList(ws, Document::VatInvoice);
}
void mnuSalesPrintTorg12(Workspace& ws) {
    printFromList(ws, Document::Torg12);
}
void mnuSalesPrintUpd(Workspace& ws) {
    printFromList(ws, Document::Upd);
}
void mnuPrihPrintNakl(Workspace& ws) {
    printFromList(ws, Document::PurchaseWaybill);
}

void printFromOrder(Workspace& ws, Document document, const OrderSource& order, QWidget* orderDialog) {
    // DocumentDialog's constructor dereferences ws.database(), so without an open database nothing
    // is done.
    if (!ws.database()) return;
    ws.setEdt(QStringLiteral("1"));
    // std::cref makes the variant hold a reference to the order dialog's OrderSource. The document
    // therefore reads the order as it stands, saved or not.
    if (const std::unique_ptr<DocumentDialog> dialog = makeDialog(ws, document, std::cref(order), orderDialog))
        printDocument(*dialog, orderDialog);
}

} // namespace documents
