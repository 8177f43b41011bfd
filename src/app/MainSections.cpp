// Moving between sections, the record list's mouse and keys, the search box and the record dispatcher.
#include "app/Dashboard.h"
#include "app/MainParts.h"
#include "app/MainWindow.h"
#include "app/NavigationPane.h"
#include "app/RecordLists.h"
#include "app/SectionModel.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "catalogue/ProductCard.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "documents/Cards.h"
#include "orders/OrderCards.h"
#include "reports/ClientCard.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTreeView>
#include <QWebEngineView>

namespace {
// Picks the icon from the node's image number: 3 is products, 4 is counterparties, and 5 is
// orders, split by the node's text into sales or purchases. Any other number gives the home icon.
QIcon sectionIcon(const QStandardItem* node) {
    const QString text = node ? node->text() : QString();
    QString file = QStringLiteral("home.svg");
    switch (sections::image(node)) {
    case 3:
        file = QStringLiteral("products.svg");
        break;
    case 4:
        file = QStringLiteral("counterparties.svg");
        break;
    case 5:
        file = text == sections::sales ? QStringLiteral("sales.svg") : QStringLiteral("purchases.svg");
        break;
    default:
        break;
    }
    return QIcon(Paths::programFile(QStringLiteral("icons/") + file));
}
} // namespace

void MainWindow::setHeader(const QStandardItem* node) {
    // A null node clears the header to empty text and no icon.
    header_->set(node ? node->text() : QString(), node ? sectionIcon(node) : QIcon());
}

// colsave and clearSearch run before the tree moves to the root, so column widths are saved for
// the section being left. layOut runs last, once the dashboard is visible, so applyAreas keeps the
// preview hidden.
void MainWindow::goHome() {
    colsave();
    clearSearch();
    statusPane_->clear();
    treeView1_->setCurrentIndex(sectionModel_.index(0, 0));
    listView1_->hide();
    hSplitter_->hide();
    webBrowser1_->hide();
    toolStrip_->hide(); // under the dashboard, and its buttons do nothing at home
    dashboard_->show();
    hideRecordMenus();
    pane_->highlight(sections::root);
    setHeader(sectionModel_.item(0));
    dashboard_->mainrep(db_.get());
    layOut();
}

void MainWindow::goToSection(const QString& target) {
    // The root section is handled entirely by goHome.
    if (target == sections::root) return goHome();
    colsave();
    clearSearch();
    dashboard_->hide();
    if (QStandardItem* node = sections::find(sectionModel_, target)) {
        treeView1_->setCurrentIndex(node->index());
        hideRecordMenus();
        // Any other target (suppliers or buyers) gets the client menu; the two sections share it.
        QMenu* menu = target == sections::products    ? mnuProducts
                      : target == sections::purchases ? mnuPrih
                      : target == sections::sales     ? mnuSales
                                                      : mnuClient;
        menu->menuAction()->setVisible(true);
        listView1_->show();
        toolStrip_->show();
        // Laid out before the refresh fills the list. listClicked afterwards previews the current
        // row when auto view is on.
        layOut();
        refreshSection(target);
        listClicked();
        listView1_->setFocus();
    }
    // The header follows section() rather than target, so it names whatever section the tree
    // actually shows.
    setHeader(sections::find(sectionModel_, section()));
    pane_->highlight(target);
}

void MainWindow::refreshSection(const QString& s) {
    if (s == sections::products)
        ProductsRefresh();
    else if (s == sections::purchases)
        prihRefresh();
    else if (s == sections::sales)
        OrderRefresh();
    else if (s == sections::suppliers)
        postRefresh();
    else if (s == sections::buyers)
        ClientRefresh();
}

void MainWindow::ProductsRefresh() {
    setCount(lists::productsRefresh(*listView1_, db_.get()));
}
void MainWindow::ClientRefresh() {
    setCount(lists::counterpartyRefresh(*listView1_, *sorter_, db_.get(), false));
}
void MainWindow::postRefresh() {
    setCount(lists::counterpartyRefresh(*listView1_, *sorter_, db_.get(), true));
}
void MainWindow::OrderRefresh() {
    setCount(lists::orderRefresh(*listView1_, *sorter_, db_.get(), OrderKind::Sales, orderFilter()));
}
void MainWindow::prihRefresh() {
    setCount(lists::orderRefresh(*listView1_, *sorter_, db_.get(), OrderKind::Purchase, orderFilter()));
}

// Splits the count text into a prefix and a suffix around the number. For "Всего заказов: 12
// (фильтр: Оплаченные)", the prefix is "Всего заказов: ", the digits 12 are skipped, and the
// suffix is " (фильтр: Оплаченные)". Without ": ", both are empty, and countRows leaves the status
// bar alone.
void MainWindow::setCount(const QString& text) {
    statusPane_->setText(text);
    // "Всего заказов: 12 (фильтр: Оплаченные)": the count follows the first ": ".
    const qsizetype at = text.indexOf(QStringLiteral(": "));
    qsizetype end = at < 0 ? -1 : at + 2;
    // If no digits follow ": ", end stays right after it, and the suffix is the whole rest of the
    // text.
    while (end >= 0 && end < text.size() && text[end].isDigit())
        ++end;
    countPrefix_ = at < 0 ? QString() : text.left(at + 2);
    countSuffix_ = at < 0 ? QString() : text.mid(end);
    enableRecordEntries();
}

void MainWindow::countRows() {
    // A command that takes one row out of the list leaves the rest as they are; the count follows the list.
    if (!listView1_->rebuilding() && !countPrefix_.isEmpty() && !statusPane_->text().isEmpty())
        statusPane_->setText(countPrefix_ + QString::number(listView1_->rowCount()) + countSuffix_);
    // Skipped while the list is rebuilding.
    if (!listView1_->rebuilding()) enableRecordEntries();
}

void MainWindow::enableRecordEntries() {
    // These print entries act on a row, so they are enabled only while the list has at least one
    // row.
    const bool rows = listView1_->rowCount() > 0;
    for (QAction* entry :
         {mnuPrihPrintNakl, mnuPrihPrintCard, mnuSalesPrintNakl, mnuSalesPrintShet, mnuSalesPrintShFact,
          mnuSalesPrintPko, mnuSalesPrintCard, mnuProductsPrintCard, mnuClientPrintCard})
        if (entry) entry->setEnabled(rows);
}

void MainWindow::clearSearch() {
    // Blocks the search box's signals while clearing, so the change does not start a search. The
    // blocker lifts when it goes out of scope.
    const QSignalBlocker quiet(text1_);
    text1_->clear();
}

void MainWindow::recDblClick(int operation) {
    // Operation 1 maps to slot 0 (add), 2 to 1 (edit), 3 to 2 (delete) and 5 to 3 (first print
    // entry); 4 and anything else give -1 and nothing happens. For example, operation 5 in sales
    // triggers "Журнал заказов".
    const int slot = operation == 5 ? 3 : (operation >= 1 && operation <= 3 ? operation - 1 : -1);
    const QString s = section();
    const std::array<QAction*, 4>* items = s == sections::products                             ? &productsItems_
                                           : s == sections::sales                              ? &salesItems_
                                           : s == sections::purchases                          ? &prihItems_
                                           : s == sections::buyers || s == sections::suppliers ? &clientItems_
                                                                                               : nullptr;
    if (slot < 0 || !items) return;
    QAction* item = (*items)[slot];
    Q_ASSERT(item);
    // A key or a double click reaching a greyed command: the status bar says why nothing happens.
    if (!item->isEnabled()) return statusBar()->showMessage(item->statusTip(), 10000);
    item->trigger();
}

void MainWindow::colsave() {
    // Widths are saved under the section's key with column numbers starting at 1. A section
    // without a width key saves nothing.
    const auto widths = lists::widthKey(section());
    // Widths the user never set are not kept: the list keeps sharing its room as the window changes.
    if (!widths || listView1_->isHidden() || listView1_->widthsSpread()) return;
    for (int i = 0; i < listView1_->columnCount(); ++i)
        Settings::setTwips({*widths, i + 1}, listView1_->columnWidthTwips(i));
}

void MainWindow::headerClicked(int column) {
    const QString s = section();
    const auto keys = lists::sortKeys(s);
    // Products are never sorted from the header. The column is stored 1-based, together with the
    // sorter's resulting order.
    if (s == sections::products || !keys) return;
    sorter_->sort(column + 1, listView1_->sortType(column));
    Settings::setInt(keys->column, column + 1);
    Settings::setInt(keys->order, sorter_->currentOrder());
}

void MainWindow::chooseOrderFilter(int item) {
    QAction* chosen = mnuViewOrders[item - 1];
    // Because the group has no exclusion policy, clicking the checked item unchecks it. It is
    // checked again here, and nothing is saved or refreshed.
    if (!chosen->isChecked()) { // it was marked already: the click changes nothing
        chosen->setChecked(true);
        return;
    }
    for (int i = 0; i < 5; ++i)
        mnuViewOrders[i]->setChecked(i == item - 1);
    // All five settings are written, with exactly one of them true.
    for (int i = 0; i < 5; ++i)
        Settings::setBool(Settings::nth(Settings::Key::ViewOrders1, i), i == item - 1);
    // Both order lists follow the filter at once when shown.
    if (section() == sections::sales)
        OrderRefresh();
    else if (section() == sections::purchases)
        prihRefresh();
}

void MainWindow::listClicked() {
    if (!mnuViewAutoView->isChecked()) return;
    // With an empty list, the empty-list page is shown instead of a card.
    if (listView1_->rowCount() == 0)
        showPage(documents::emptyListPage());
    else
        preview();
}

void MainWindow::rowSelected() {
    // Moving through the list with the keys shows each row as a click would; a click shows its row once the button
    // is up, a rebuild is followed by a click of its own, and the search box shows the row it finds itself.
    if (pressing_ || listView1_->rebuilding() || !listView1_->hasFocus()) return;
    listClicked();
}

void MainWindow::preview() {
    if (!db_) return;
    const QString s = section();
    std::optional<QStringList> card;
    if (s == sections::products)
        card = catalogue::selectedProductCard(*db_, *listView1_);
    else if (s == sections::buyers || s == sections::suppliers)
        card = reports::selectedClientCard(*db_, *listView1_, s == sections::suppliers);
    else if (s == sections::sales || s == sections::purchases)
        card =
            orders::selectedOrderCard(*db_, *listView1_, s == sections::sales ? OrderKind::Sales : OrderKind::Purchase);
    // When no card comes back, the page already shown stays.
    if (card) showPage(documents::cardPage(*card));
}

bool MainWindow::sectionEvent(QObject* watched, QEvent* event) {
    // Moving the mouse over the list or the dashboard clears the navigation pane's hover.
    // Returning false always lets the event go on.
    if (event->type() == QEvent::MouseMove && (watched == listView1_->viewport() || watched == dashboard_))
        pane_->clearHover();
    if (watched == listView1_->viewport() && event->type() == QEvent::MouseButtonPress) pressing_ = true;
    if (watched == listView1_->viewport() && event->type() == QEvent::MouseButtonRelease) pressing_ = false;
    return false;
}
