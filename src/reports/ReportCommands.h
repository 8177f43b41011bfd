#pragma once
// The commands of the journals and reports behind the main window's menu items.

class Workspace;

namespace reports {

// "Журнал заказов" of the sales and of the purchase section: only while the list shows an order.
void mnuSalesPrint1(Workspace& ws);
void mnuPrihPrint1(Workspace& ws);
// "Журнал" of the buyers or suppliers section, after the current section: only while the list shows a row.
void mnuClientPrint1(Workspace& ws);
// "Отчеты и графики": "Расход...", "Приход...", "Покупатели...", "Поставщики...".
void mnuReportsSales(Workspace& ws);
void mnuReportsPrih(Workspace& ws);
void mnuReportsClients(Workspace& ws);
void mnuReportsPost(Workspace& ws);

} // namespace reports
