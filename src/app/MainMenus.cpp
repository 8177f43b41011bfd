// The main window's menu bar. Record commands are the items of the record menus; the dispatcher and the toolbar
// reach them through the pointers kept here, and each command connects to its item.
#include "app/BackupSettingsDialog.h"
#include "app/ListExport.h"
#include "app/MainWindow.h"
#include "app/RecordLists.h"
#include "app/SectionModel.h"
#include "base/Settings.h"
#include "controls/ListView.h"

#include <QActionGroup>
#include <QMenuBar>
#include <array>
#include <tuple>

namespace {
// Adds an item with an object name so it can be looked up by name. The shortcut is set only when
// one is given; the default empty sequence leaves none.
QAction* addItem(QMenu* menu, const QString& name, const QString& text, const QKeySequence& key = {}) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    return a;
}

QMenu* addMenu(QMenuBar* bar, const QString& name, const QString& text) {
    QMenu* m = bar->addMenu(text);
    m->setObjectName(name);
    return m;
}

// A record menu, captioned "Запись" as all four are: create, change and delete named after the menu, then "Печать"
// opening with the section's first print entry. The four items go into items, in the dispatcher's order.
std::pair<QMenu*, QMenu*> addRecordMenu(QMenuBar* bar, const QString& name, const QString& addText,
                                        const QString& printName, const QString& printText,
                                        std::array<QAction*, 4>& items) {
    // The four slots are add, edit, delete and the first print entry. recDblClick maps operations
    // 1 to 3 to slots 0 to 2 and operation 5 to slot 3.
    QMenu* menu = addMenu(bar, name, QStringLiteral("Запись"));
    // A greyed item says why in its tip (the open file is only read).
    menu->setToolTipsVisible(true);
    items[0] = addItem(menu, name + QStringLiteral("Add"), addText);
    items[1] = addItem(menu, name + QStringLiteral("Edit"), QStringLiteral("Изменить..."));
    items[2] = addItem(menu, name + QStringLiteral("Del"), QStringLiteral("Удалить"));
    menu->addSeparator();
    QMenu* print = menu->addMenu(QStringLiteral("Печать"));
    items[3] = addItem(print, printName, printText);
    // The print submenu is returned too, so each caller can append the print entries that belong
    // only to its section.
    return {menu, print};
}
} // namespace

// Builds the whole menu bar and keeps each item in a member pointer. layOut, enableRecordEntries
// and recDblClick all read those pointers, so this must run before any of them.
void MainWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    mnuFile = addMenu(bar, "mnuFile", QStringLiteral("Файл"));
    mnuFileNew = addItem(mnuFile, "mnuFileNew", QStringLiteral("Создать..."), QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = addItem(mnuFile, "mnuFileOpen", QStringLiteral("Открыть..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileRecent = mnuFile->addMenu(QStringLiteral("Недавние файлы"));
    mnuFileRecent->setObjectName(QStringLiteral("mnuFileRecent"));
    mnuFileRecent->setToolTipsVisible(true);
    // A file may have gone since the menu was filled: it is looked at again each time the menu opens.
    connect(mnuFileRecent, &QMenu::aboutToShow, this, &MainWindow::fillRecentMenu);
    mnuFile->addSeparator();
    mnuFileConnect = addItem(mnuFile, "mnuFileConnect", QStringLiteral("Подключиться к серверу…"));
    mnuFileToServer = addItem(mnuFile, "mnuFileToServer", QStringLiteral("Перенести на сервер…"));
    mnuFileToFile = addItem(mnuFile, "mnuFileToFile", QStringLiteral("Сохранить копию в файл…"));
    connect(mnuFileConnect, &QAction::triggered, this, &MainWindow::connectToServer);
    connect(mnuFileToServer, &QAction::triggered, this, &MainWindow::moveToServer);
    connect(mnuFileToFile, &QAction::triggered, this, &MainWindow::saveCopyToFile);
    mnuFile->addSeparator();
    mnuFileBackup = addItem(mnuFile, "mnuFileBackup", QStringLiteral("Резервная копия…"));
    mnuFileRestore = addItem(mnuFile, "mnuFileRestore", QStringLiteral("Восстановить из копии…"));
    mnuFile->setToolTipsVisible(true);
    connect(mnuFileBackup, &QAction::triggered, this, &MainWindow::backupCopy);
    connect(mnuFileRestore, &QAction::triggered, this, &MainWindow::restoreFromCopy);
    // enableBackupItems runs each time the File menu opens, so the backup items' state is worked
    // out fresh rather than kept from when the menu was built.
    connect(mnuFile, &QMenu::aboutToShow, this, &MainWindow::enableBackupItems);
    mnuFile->addSeparator();
    mnuFileClose = addItem(mnuFile, "mnuFileClose", QStringLiteral("Закрыть"));
    mnuFile->addSeparator();
    mnuFileExit = addItem(mnuFile, "mnuFileExit", QStringLiteral("Выход"));
    connect(mnuFileNew, &QAction::triggered, this, &MainWindow::createFile);
    connect(mnuFileOpen, &QAction::triggered, this, &MainWindow::openFileDialog);
    connect(mnuFileClose, &QAction::triggered, this, &MainWindow::closeFile);
    // Exit goes through QWidget::close, so the window's normal close handling runs.
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

    // The four record menus, all captioned "Запись"; at most one is shown, the current section's.
    std::tie(mnuPrih, mnuPrihPrint) = addRecordMenu(bar, "mnuPrih", QStringLiteral("Создать заказ..."), "mnuPrihPrint1",
                                                    QStringLiteral("Журнал заказов"), prihItems_);
    // The purchase print menu: the order journal, a separator, then the invoice and the order
    // card.
    mnuPrihPrint->addSeparator();
    mnuPrihPrintNakl = addItem(mnuPrihPrint, "mnuPrihPrintNakl", QStringLiteral("Накладная..."));
    mnuPrihPrintCard = addItem(mnuPrihPrint, "mnuPrihPrintCard", QStringLiteral("Карточка заказа"));

    // The sales print menu: the journal first, then a separator and the documents printed for a
    // single order.
    std::tie(mnuSales, mnuSalesPrint) = addRecordMenu(bar, "mnuSales", QStringLiteral("Создать заказ..."),
                                                      "mnuSalesPrint1", QStringLiteral("Журнал заказов"), salesItems_);
    mnuSalesPrint->addSeparator();
    mnuSalesPrintNakl = addItem(mnuSalesPrint, "mnuSalesPrintNakl", QStringLiteral("Накладная (обычная)..."));
    mnuSalesPrintShet = addItem(mnuSalesPrint, "mnuSalesPrintShet", QStringLiteral("Счет на оплату..."));
    mnuSalesPrintShFact = addItem(mnuSalesPrint, "mnuSalesPrintShFact", QStringLiteral("Счет-фактура..."));
    mnuSalesPrintTorg12 =
        addItem(mnuSalesPrint, "mnuSalesPrintTorg12", QStringLiteral("Товарная накладная ТОРГ-12..."));
    mnuSalesPrintUpd = addItem(mnuSalesPrint, "mnuSalesPrintUpd", QStringLiteral("УПД..."));
    mnuSalesPrintPko = addItem(mnuSalesPrint, "mnuSalesPrintPko", QStringLiteral("Приходный кассовый ордер..."));
    mnuSalesPrintCard = addItem(mnuSalesPrint, "mnuSalesPrintCard", QStringLiteral("Карточка заказа..."));

    std::tie(mnuProducts, mnuProductsPrint) =
        addRecordMenu(bar, "mnuProducts", QStringLiteral("Добавить группу/товар..."), "mnuProductsPrintPriceList",
                      QStringLiteral("Прайс-лист..."), productsItems_);
    // The products print menu has no separator: the product card follows the price list directly.
    mnuProductsPrintCard = addItem(mnuProductsPrint, "mnuProductsPrintCard", QStringLiteral("Карточка товара..."));

    std::tie(mnuClient, mnuClientPrint) = addRecordMenu(bar, "mnuClient", QStringLiteral("Добавить..."),
                                                        "mnuClientPrint1", QStringLiteral("Журнал"), clientItems_);
    mnuClientPrint->addSeparator();
    mnuClientPrintCard = addItem(mnuClientPrint, "mnuClientPrintCard", QStringLiteral("Карточка"));

    // The shown list to a spreadsheet: one pair of items in every record menu, whichever section is current.
    QAction* exportExcel = new QAction(QStringLiteral("Экспорт в Excel..."), this);
    exportExcel->setObjectName(QStringLiteral("mnuExportExcel"));
    exportExcel->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    QAction* exportCsv = new QAction(QStringLiteral("Экспорт в CSV..."), this);
    exportCsv->setObjectName(QStringLiteral("mnuExportCsv"));
    exportCsv->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
    // The same two QAction objects are added to all four menus. Enabling or disabling one
    // therefore shows in every record menu.
    for (QMenu* menu : {mnuPrih, mnuSales, mnuProducts, mnuClient}) {
        menu->addSeparator();
        menu->addActions({exportExcel, exportCsv});
    }
    addActions({exportExcel, exportCsv}); // the keys work whichever record menu is shown
    // Both exports go through lists::exportList with the window, so they act on whichever list is
    // shown.
    connect(exportExcel, &QAction::triggered, this, [this] { lists::exportList(*this, table_export::Format::Excel); });
    connect(exportCsv, &QAction::triggered, this, [this] { lists::exportList(*this, table_export::Format::Csv); });

    mnuView = addMenu(bar, "mnuView", QStringLiteral("Вид"));
    mnuViewAutoView = addItem(mnuView, "mnuViewAutoView", QStringLiteral("Автопросмотр"));
    mnuViewAutoView->setCheckable(true);
    mnuViewGrid = addItem(mnuView, "mnuViewGrid", QStringLiteral("Сетка в таблице"));
    mnuViewGrid->setCheckable(true);
    mnuViewGrid->setChecked(true);
    // Toggling auto view saves the choice, lays out again because the layout reads the flag, and
    // then calls listClicked. That shows the current row at once when turned on and does nothing
    // when turned off.
    connect(mnuViewAutoView, &QAction::triggered, this, [this](bool on) {
        Settings::setBool(Settings::Key::AutoView, on);
        layOut();
        listClicked();
    });
    connect(mnuViewGrid, &QAction::triggered, this, [this](bool on) {
        Settings::setBool(Settings::Key::Grid, on);
        listView1_->setGridLines(on);
    });
    mnuView->addSeparator();
    QMenu* go = mnuView->addMenu(QStringLiteral("Перейти"));
    // The three lists are parallel: index i ties an item's object name, its caption and the
    // section it goes to.
    const QStringList goNames = {"mnuGoHome", "mnuGoProducts", "mnuGoPrih", "mnuGoSales", "mnuGoPost", "mnuGoClients"};
    const QStringList goTexts = {"Главная", "Товары", "Приход", "Расход", "Поставщики", "Покупатели"};
    const QList<QString> goSections = {sections::root,  sections::products,  sections::purchases,
                                       sections::sales, sections::suppliers, sections::buyers};
    for (int i = 0; i < 6; ++i) {
        // Qt's key codes for F3 to F8 are consecutive, so items 0 to 5 get F3 (home) through F8
        // (buyers).
        mnuGo[i] = addItem(go, goNames[i], goTexts[i], QKeySequence(Qt::Key_F3 + i));
        const QString target = goSections[i];
        connect(mnuGo[i], &QAction::triggered, this, [this, target] { goToSection(target); });
        // Separators go after items 0, 1 and 3, grouping home | products | purchases and sales |
        // suppliers and buyers.
        if (i == 0 || i == 1 || i == 3) go->addSeparator();
    }
    mnuView->addSeparator();
    QMenu* filter = mnuView->addMenu(QStringLiteral("Фильтр по заказам"));
    orderFilter_ = new QActionGroup(this);
    // The group enforces no exclusivity, so clicking a checked item unchecks it. chooseOrderFilter
    // keeps exactly one item checked itself.
    orderFilter_->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
    for (int i = 0; i < 5; ++i) {
        // Separators before items 1 and 3 group the five filters as {1}, {2, 3}, {4, 5}.
        if (i == 1 || i == 3) filter->addSeparator();
        // Object names run mnuViewOrders1 to mnuViewOrders5, and captions come from filterCaption
        // with the same 1-based number that chooseOrderFilter receives.
        mnuViewOrders[i] = addItem(filter, QStringLiteral("mnuViewOrders%1").arg(i + 1), lists::filterCaption(i + 1));
        mnuViewOrders[i]->setCheckable(true);
        orderFilter_->addAction(mnuViewOrders[i]);
        connect(mnuViewOrders[i], &QAction::triggered, this, [this, i] { chooseOrderFilter(i + 1); });
    }

    mnuReports = addMenu(bar, "mnuReports", QStringLiteral("Отчеты и графики"));
    mnuReportsSales = addItem(mnuReports, "mnuReportsSales", QStringLiteral("Расход..."));
    mnuReportsPrih = addItem(mnuReports, "mnuReportsPrih", QStringLiteral("Приход..."));
    mnuReports->addSeparator();
    mnuReportsClients = addItem(mnuReports, "mnuReportsClients", QStringLiteral("Покупатели..."));
    mnuReportsPost = addItem(mnuReports, "mnuReportsPost", QStringLiteral("Поставщики..."));

    mnuSettings = addMenu(bar, "mnuSettings", QStringLiteral("Настройки"));
    mnuSettings->setToolTipsVisible(true);
    mnuSettingsFirm = addItem(mnuSettings, "mnuSettingsFirm", QStringLiteral("Информация о фирме..."));
    mnuSettingsCurrency = addItem(mnuSettings, "mnuSettingsCurrency", QStringLiteral("Валюта..."));
    mnuSettings->addSeparator();
    QAction* backups = addItem(mnuSettings, "mnuSettingsBackup", QStringLiteral("Резервные копии…"));
    // The backup settings command is handed this window.
    connect(backups, &QAction::triggered, this, [this] { mnuSettingsBackup(this); });

    mnuHelp = addMenu(bar, "mnuHelp", QStringLiteral("?"));
    mnuHelpContents = addItem(mnuHelp, "mnuHelpContents", QStringLiteral("Справка..."), QKeySequence(Qt::Key_F1));
    mnuHelp->addSeparator();
    mnuHelpOnline = addItem(mnuHelp, "mnuHelpOnline", QStringLiteral("Kamora Online..."));
    mnuHelp->addSeparator();
    mnuHelpAbout = addItem(mnuHelp, "mnuHelpAbout", QStringLiteral("О программе..."));
}
