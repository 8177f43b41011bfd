// The record and settings commands behind the main window's menu items. The toolbar, the list's keys and the
// dispatcher all end here, through the items.
#include "app/HelpWindows.h"
#include "app/MainWindow.h"
#include "catalogue/PriceList.h"
#include "catalogue/ProductCommands.h"
#include "orders/OrderCommands.h"
#include "parties/ClientCommands.h"
#include "parties/CurrencyDialog.h"
#include "parties/FirmDialog.h"

#include <QAction>
#include <functional>

bool MainWindow::gridMarked() const {
    return mnuViewGrid->isChecked();
}

void MainWindow::connectCommands() {
    const std::vector<std::pair<const char*, std::function<void(Workspace&)>>> commands = {
        {"mnuProductsAdd", catalogue::mnuProductsAdd}, {"mnuProductsEdit", catalogue::mnuProductsEdit},
        {"mnuProductsDel", catalogue::mnuProductsDel}, {"mnuClientAdd", parties::mnuClientAdd},
        {"mnuClientEdit", parties::mnuClientEdit},     {"mnuClientDel", parties::mnuClientDel},
        {"mnuSettingsFirm", parties::mnuSettingsFirm}, {"mnuSettingsCurrency", parties::mnuSettingsCurrency},
        {"mnuSalesAdd", orders::mnuSalesAdd},          {"mnuSalesEdit", orders::mnuSalesEdit},
        {"mnuSalesDel", orders::mnuSalesDel},          {"mnuPrihAdd", orders::mnuPrihAdd},
        {"mnuPrihEdit", orders::mnuPrihEdit},          {"mnuPrihDel", orders::mnuPrihDel},
    };
    for (const auto& [name, command] : commands)
        if (QAction* a = action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, [this, command] { command(*this); });
    connect(action(QStringLiteral("mnuProductsPrintPriceList")), &QAction::triggered, this,
            [this] { catalogue::mnuProductsPrintPriceList(*this); });
    connect(action(QStringLiteral("mnuHelpContents")), &QAction::triggered, this, [this] { showHelp(this); });
    connect(action(QStringLiteral("mnuHelpOnline")), &QAction::triggered, this, [this] { openOnline(this); });
    connect(action(QStringLiteral("mnuHelpAbout")), &QAction::triggered, this, [this] { showAbout(this); });
}
