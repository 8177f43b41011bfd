#pragma once
// The print commands of the waybill, the invoice for payment, the VAT invoice, the ТОРГ-12, the УПД and the
// purchase waybill: from the
// main window's "Печать" menus for the order selected in the list, and from an open order dialog for the order as
// it stands there, saved or not.

class QWidget;
class Workspace;

namespace documents {

class OrderSource;

enum class Document { Waybill, Invoice, VatInvoice, Torg12, Upd, PurchaseWaybill };

// Nothing happens while the list has no rows.
void mnuSalesPrintNakl(Workspace& ws);
void mnuSalesPrintShet(Workspace& ws);
void mnuSalesPrintShFact(Workspace& ws);
void mnuSalesPrintTorg12(Workspace& ws);
void mnuSalesPrintUpd(Workspace& ws);
void mnuPrihPrintNakl(Workspace& ws);

// The document of the order the order dialog shows, over that dialog.
void printFromOrder(Workspace& ws, Document document, const OrderSource& order, QWidget* orderDialog);

} // namespace documents
