// The record and settings commands behind the main window's menu items. The toolbar, the list's keys and the
// dispatcher all end here, through the items.
#include "app/HelpWindows.h"
#include "app/MainWindow.h"
#include "catalogue/PriceList.h"
#include "catalogue/ProductCard.h"
#include "catalogue/ProductCommands.h"
#include "documents/CashReceiptDialog.h"
#include "documents/DocumentCommands.h"
#include "orders/OrderCards.h"
#include "orders/OrderCommands.h"
#include "parties/ClientCommands.h"
#include "parties/CurrencyDialog.h"
#include "parties/FirmDialog.h"
#include "reports/ClientCard.h"
#include "reports/ReportCommands.h"

#include <QAction>
#include <functional>

// Read straight from the View menu item's checked state, so no separate flag has to be kept in
// step with it.
bool MainWindow::gridMarked() const {
    return mnuViewGrid->isChecked();
}

// Connects each item once. A second call would connect every item again, and each click would then
// run its command twice.
void MainWindow::connectCommands() {
    // Each pair is an item and the free function it runs. Every function takes the main window as
    // its Workspace. Judging by the functions they are paired with, indexes 0 to 3 of
    // productsItems_, clientItems_, salesItems_ and prihItems_ stand for add, edit, delete and the
    // first print command.
    const std::vector<std::pair<QAction*, std::function<void(Workspace&)>>> commands = {
        {productsItems_[0], catalogue::mnuProductsAdd},
        {productsItems_[1], catalogue::mnuProductsEdit},
        {productsItems_[2], catalogue::mnuProductsDel},
        {clientItems_[0], parties::mnuClientAdd},
        {clientItems_[1], parties::mnuClientEdit},
        {clientItems_[2], parties::mnuClientDel},
        {mnuSettingsFirm, parties::mnuSettingsFirm},
        {mnuSettingsCurrency, parties::mnuSettingsCurrency},
        {salesItems_[0], orders::mnuSalesAdd},
        {salesItems_[1], orders::mnuSalesEdit},
        {salesItems_[2], orders::mnuSalesDel},
        {prihItems_[0], orders::mnuPrihAdd},
        {prihItems_[1], orders::mnuPrihEdit},
        {prihItems_[2], orders::mnuPrihDel},
        {salesItems_[3], reports::mnuSalesPrint1},
        {prihItems_[3], reports::mnuPrihPrint1},
        {clientItems_[3], reports::mnuClientPrint1},
        {mnuReportsSales, reports::mnuReportsSales},
        {mnuReportsPrih, reports::mnuReportsPrih},
        {mnuReportsClients, reports::mnuReportsClients},
        {mnuReportsPost, reports::mnuReportsPost},
        {mnuSalesPrintNakl, documents::mnuSalesPrintNakl},
        {mnuSalesPrintShet, documents::mnuSalesPrintShet},
        {mnuSalesPrintShFact, documents::mnuSalesPrintShFact},
        {mnuSalesPrintTorg12, documents::mnuSalesPrintTorg12},
        {mnuSalesPrintUpd, documents::mnuSalesPrintUpd},
        {mnuPrihPrintNakl, documents::mnuPrihPrintNakl},
        {mnuSalesPrintPko, documents::mnuSalesPrintPko},
        {productsItems_[3], catalogue::mnuProductsPrintPriceList},
        {mnuProductsPrintCard, catalogue::mnuProductsPrintCard},
        {mnuClientPrintCard, reports::mnuClientPrintCard},
        {mnuSalesPrintCard, orders::mnuSalesPrintCard},
        {mnuPrihPrintCard, orders::mnuPrihPrintCard},
    };
    for (const auto& [item, command] : commands) {
        // The assertion stops on an item that was not created before this call, in debug builds
        // only.
        Q_ASSERT(item);
        // The command is copied into the lambda because the vector is local and ends with this
        // function. The window is the context object, so each connection goes when the window
        // does.
        connect(item, &QAction::triggered, this, [this, command = command] { command(*this); });
    }
    // The help items take the window as a plain QWidget owner rather than a Workspace, so they are
    // connected one by one outside the table.
    connect(mnuHelpContents, &QAction::triggered, this, [this] { showHelp(this); });
    connect(mnuHelpOnline, &QAction::triggered, this, [this] { openOnline(this); });
    connect(mnuHelpAbout, &QAction::triggered, this, [this] { showAbout(this); });
}
