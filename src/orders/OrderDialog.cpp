/*
 * Builds the order dialog that sales and purchases share. The kind chosen at construction picks
 * the captions, the settings keys for column widths and sorting, the printable documents, and
 * whether the discount is shown. The lines live only in listView1_. fields() reads the whole order
 * back from the widgets, and sumRefresh derives the total label from the Сумма column and the
 * discount. Each line command edits the list, re-sorts it through refrlist and recomputes the
 * total. The caller supplies data through setNumber, setCounterparties and setFields. aboutToRun
 * takes a snapshot of fields() so that reject can tell whether anything changed, and the getters
 * at the end feed the document printers.
 */
#include "orders/OrderDialog.h"

#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Decimal.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "base/Workspace.h"
#include "catalogue/AddProduct.h"
#include "catalogue/AddProduct2.h"
#include "controls/DateBox.h"
#include "controls/ListView.h"
#include "controls/LongText.h"
#include "controls/Modal.h"
#include "controls/NumberBox.h"
#include "documents/CardPrint.h"
#include "documents/CashReceiptDialog.h"
#include "documents/DocumentCommands.h"
#include "documents/ExportCommand.h"
#include "orders/OrderCards.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>
#include <tuple>

namespace {

// One list column: its caption, its default width and its sort type.
struct Column {
    const char* caption;
    double width; // twips, until the user changes it; the last column holds the sort keys and is never shown
    int sortType;
};
// Six columns, five shown. The key column has width 0, so createColumns neither reads a saved
// width for it nor shows it.
const std::array<Column, 6> columns{{{"Наименование", 3390, ListView::SortText},
                                     {"Ед.изм", 1000, ListView::SortText},
                                     {"Кол-во", 1000, ListView::SortDecimal},
                                     {"Цена", 1000, ListView::SortDecimal},
                                     {"Сумма", 1200, ListView::SortDecimal},
                                     {"", 0, ListView::SortText}}};
// Indices into columns, in the same order.
enum LineColumn { cName, cUnit, cQuantity, cPrice, cSum, cKey };

// Picks the sales or purchase text by kind.
QString caption(OrderKind kind, const char* sales, const char* purchase) {
    return QString::fromUtf8(kind == OrderKind::Sales ? sales : purchase);
}

// Adds a menu entry with an object name.
QAction* item(QMenu* menu, const QString& text, const char* name) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

OrderDialog::OrderDialog(Workspace& ws, QWidget* owner) : OrderDialog(ws, owner, OrderKind::Sales) {}

OrderDialog::OrderDialog(Workspace& ws, QWidget* owner, OrderKind kind)
    : MarkerDialog(owner, caption(kind, "Расход", "Приход")), ws_(ws), kind_(kind) {
    setObjectName(kind == OrderKind::Sales ? QStringLiteral("OrderDialog") : QStringLiteral("PrihDialog"));

    // The number field starts at "0" until setNumber or setFields fills it.
    text1_ = new QLineEdit(QStringLiteral("0"), this);
    text1_->setObjectName(QStringLiteral("Text1"));
    setMarker(text1_);
    dtPicker1_ = new DateBox(this);
    dtPicker1_->setObjectName(QStringLiteral("DTPicker1"));
    combo1_ = new QComboBox(this);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setMinimumWidth(Twips::toPixelsX(4000));
    LongText::keepWidth(combo1_);

    auto* frame = new QGroupBox(QStringLiteral("Товары"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    listView1_ = new ListView(frame);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setMinimumSize(Twips::toPixelsX(7700), Twips::toPixelsY(2800));
    discount_ = new TextLineNumber(frame);
    discount_->setObjectName(QStringLiteral("TextLineNumber1"));
    discount_->setText(QStringLiteral("0"));
    // The limits are checked in ok() through confirmLimits, not while the user types.
    discount_->setLimits(NumberLimits::discount());
    auto* discountLabel = new QLabel(QStringLiteral("Скидка %:"), frame);
    discountLabel->setBuddy(discount_->txtText());
    auto* sumLabel = new QLabel(QStringLiteral("Сумма:"), frame);
    label7_ = new QLabel(frame);
    label7_->setObjectName(QStringLiteral("Label7"));
    QFont bold = label7_->font();
    bold.setBold(true);
    label7_->setFont(bold);
    auto* command4 = button(frame, QStringLiteral("Добавить"), "Command4");
    auto* command5 = button(frame, QStringLiteral("Изменить"), "Command5");
    auto* command6 = button(frame, QStringLiteral("Удалить"), "Command6");

    // A purchase has no discount: the box stays, hidden and "0", and the total takes its place at the left.
    auto* totals = new QHBoxLayout;
    totals->addWidget(discountLabel);
    totals->addWidget(discount_);
    totals->addSpacing(12);
    totals->addWidget(sumLabel);
    totals->addWidget(label7_);
    totals->addStretch();
    totals->addWidget(command4);
    totals->addWidget(command5);
    totals->addWidget(command6);
    if (kind == OrderKind::Purchase) {
        discountLabel->hide();
        discount_->hide();
    }
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(listView1_, 1);
    frameLayout->addLayout(totals);

    check1_ = new QCheckBox(QStringLiteral("Оплачен"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    // A new order starts paid and shipped.
    check1_->setChecked(true);
    check2_ = new QCheckBox(caption(kind, "Отгружен", "Получен"), this);
    check2_->setObjectName(QStringLiteral("Check2"));
    check2_->setChecked(true);
    // Never shown; it holds the stored order's shipped state for storedShipped().
    check3_ = new QCheckBox(this);
    check3_->setObjectName(QStringLiteral("Check3"));
    check3_->hide();
    text2_ = new QLineEdit(this);
    text2_->setObjectName(QStringLiteral("Text2"));

    command1_ = new QPushButton(QStringLiteral("OK"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setDefault(true);
    auto* command2 = button(this, QStringLiteral("Отмена"), "Command2");

    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    auto* head = new QGridLayout;
    head->addWidget(label(QStringLiteral("Номер:"), text1_), 0, 0);
    head->addWidget(text1_, 0, 1);
    head->addWidget(label(QStringLiteral("Дата:"), dtPicker1_), 0, 2);
    head->addWidget(dtPicker1_, 0, 3);
    head->addWidget(label(caption(kind, "Покупатель:", "Поставщик:"), combo1_), 1, 0);
    head->addWidget(combo1_, 1, 1, 1, 3);
    head->setColumnStretch(1, 1);

    auto* flags = new QHBoxLayout;
    flags->addWidget(check1_);
    flags->addWidget(check2_);
    flags->addStretch();
    auto* comment = new QHBoxLayout;
    comment->addWidget(label(QStringLiteral("Комментарий:"), text2_));
    comment->addWidget(text2_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(command1_);
    buttons->addWidget(command2);

    auto* bar = new QMenuBar(this);
    QMenu* print = bar->addMenu(QStringLiteral("Печать"));
    QMenu* product = bar->addMenu(QStringLiteral("Товар"));
    QMenu* settings = bar->addMenu(QStringLiteral("Установки"));
    buildMenus(print, product, settings);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(head);
    layout->addWidget(frame, 1);
    layout->addLayout(flags);
    layout->addLayout(comment);
    layout->addLayout(buttons);

    connect(command4, &QPushButton::clicked, this, &OrderDialog::addLine);
    connect(command5, &QPushButton::clicked, this, &OrderDialog::changeLine);
    connect(command6, &QPushButton::clicked, this, &OrderDialog::removeLine);
    connect(command1_, &QPushButton::clicked, this, &OrderDialog::ok);
    connect(command2, &QPushButton::clicked, this, &OrderDialog::reject);
    connect(listView1_, &ListView::keyInsert, this, &OrderDialog::addLine);
    // Delete changes the line rather than removing it, as double click does.
    connect(listView1_, &ListView::keyDelete, this, &OrderDialog::changeLine);
    connect(listView1_, &ListView::rowDoubleClicked, this, &OrderDialog::changeLine);
    // Enter in the list acts as OK.
    connect(listView1_, &ListView::keyEnter, this, &OrderDialog::ok);
    connect(listView1_, &ListView::headerClicked, this, &OrderDialog::headerClicked);
    // Column widths are saved each time the list loses focus.
    connect(listView1_, &ListView::focusLost, this, &OrderDialog::saveWidths);
    // Lets eventFilter recompute the total when the discount box is left.
    discount_->txtText()->installEventFilter(this);

    // Loading.
    dtPicker1_->setDate(Clock::today());
    label7_->setText(QStringLiteral("0.00"));
    listView1_->setGridLines(ws_.gridMarked());
    createColumns();
    // Runs after the columns exist, so the saved sort column can be applied.
    refrlist();
}

void OrderDialog::buildMenus(QMenu* print, QMenu* product, QMenu* settings) {
    // The documents print the order as it stands here, saved or not.
    const auto printing = [this](QAction* entry, documents::Document document) {
        connect(entry, &QAction::triggered, this,
                [this, document] { documents::printFromOrder(ws_, document, *this, this); });
    };
    // The waybill matches the order kind, while the other documents are offered for sales only.
    printing(item(print, QStringLiteral("Накладная (обычная)..."), "mnuPrintNakl"),
             kind_ == OrderKind::Sales ? documents::Document::Waybill : documents::Document::PurchaseWaybill);
    if (kind_ == OrderKind::Sales) {
        printing(item(print, QStringLiteral("Счет..."), "mnuPrintShet"), documents::Document::Invoice);
        printing(item(print, QStringLiteral("Счет-фактура..."), "mnuPrintShFact"), documents::Document::VatInvoice);
        printing(item(print, QStringLiteral("Товарная накладная ТОРГ-12..."), "mnuPrintTorg12"),
                 documents::Document::Torg12);
        printing(item(print, QStringLiteral("УПД..."), "mnuPrintUpd"), documents::Document::Upd);
        connect(item(print, QStringLiteral("Приходный кассовый ордер..."), "mnuPrintPrih"), &QAction::triggered, this,
                [this] { documents::printPrihFromOrder(ws_, *this, this); });
    }
    connect(item(print, QStringLiteral("Карточка заказа..."), "mnuPrintCard"), &QAction::triggered, this, [this] {
        // The card is built from fields(), so it shows the unsaved state.
        documents::printCard(this, documents::cardPage(documents::orderCard(orders::dialogCard(kind_, fields()))));
    });

    // The lines as they stand here, to a spreadsheet: a buyer's order checked against a price list, say.
    print->addSeparator();
    for (const auto& [text, name, format] :
         {std::tuple{QStringLiteral("Экспорт в Excel..."), "mnuExportExcel", table_export::Format::Excel},
          std::tuple{QStringLiteral("Экспорт в CSV..."), "mnuExportCsv", table_export::Format::Csv}}) {
        connect(item(print, text, name), &QAction::triggered, this, [this, format = format] {
            using table_export::Kind;
            // Only the five shown columns are exported; the key column is left out.
            table_export::Table table = table_export::tableOfList(*listView1_, {{cName, Kind::Text},
                                                                                {cUnit, Kind::Text},
                                                                                {cQuantity, Kind::Quantity},
                                                                                {cPrice, Kind::Money},
                                                                                {cSum, Kind::Money}});
            const orders::Order order = fields();
            // For example "Расход № 15 от" followed by the order's date, with the counterparty in
            // the period line.
            table.title = QStringLiteral("%1 № %2 от %3")
                              .arg(caption(kind_, "Расход", "Приход"), order.number, conv::date(order.date));
            table.period = order.counterparty;
            table.sheetName = caption(kind_, "Расход", "Приход") + QStringLiteral(" ") + order.number;
            // Index 4 of the exported columns is the Сумма column, whose total is added.
            table.columns[4].total = true;
            table.totals = true;
            table_export::exportTable(this, table, format);
        });
    }

    connect(item(product, QStringLiteral("Добавить..."), "mnuProductAdd"), &QAction::triggered, this,
            &OrderDialog::addLine);
    connect(item(product, QStringLiteral("Изменить..."), "mnuProductEdit"), &QAction::triggered, this,
            &OrderDialog::changeLine);
    connect(item(product, QStringLiteral("Удалить"), "mnuProductDel"), &QAction::triggered, this,
            &OrderDialog::removeLine);

    // Both entries mirror their check boxes; the second reads "Отгружен" in the purchase dialog too.
    paidItem_ = item(settings, QStringLiteral("Оплачен"), "mnuSettingsPaid");
    shippedItem_ = item(settings, QStringLiteral("Отгружен"), "mnuSettingsShipped");
    // Each check box and its menu entry follow each other. setChecked with an unchanged value
    // emits no toggled signal, so the pair does not loop.
    for (auto [menuItem, box] : {std::pair{paidItem_, check1_}, std::pair{shippedItem_, check2_}}) {
        menuItem->setCheckable(true);
        menuItem->setChecked(box->isChecked());
        connect(box, &QCheckBox::toggled, menuItem, &QAction::setChecked);
        connect(menuItem, &QAction::toggled, box, &QCheckBox::setChecked);
    }
}

// Chooses the settings key for this dialog's kind.
Settings::Key OrderDialog::key(Settings::Key sales, Settings::Key purchase) const {
    return kind_ == OrderKind::Sales ? sales : purchase;
}

void OrderDialog::createColumns() {
    ListView::Rebuild rebuild(*listView1_);
    listView1_->clear();
    for (int col = 0; col < int(columns.size()); ++col) {
        const Column& c = columns[col];
        // Saved widths are keyed by the column number counted from 1, falling back to the default
        // width.
        const double width =
            c.width > 0
                ? Settings::getTwips(
                      {key(Settings::Key::SalesDialogColumnWidth, Settings::Key::PurchaseDialogColumnWidth), col + 1},
                      c.width)
                : 0;
        listView1_->addColumn(QString::fromUtf8(c.caption), width, c.sortType);
    }
}

// The typed text survives the clear, so a name that is not in the list is kept.
void OrderDialog::setCounterparties(const QStringList& names) {
    const QString typed = combo1_->currentText();
    combo1_->clear();
    combo1_->addItems(names);
    combo1_->setEditText(typed);
}

void OrderDialog::setNumber(const QString& number) {
    text1_->setText(number);
}

// A purchase's discount is forced to "0" whatever the order holds. The lines are replaced, and
// each row's sum is recomputed.
void OrderDialog::setFields(const orders::Order& order, bool storedShipped) {
    text1_->setText(order.number);
    dtPicker1_->setDate(order.date);
    combo1_->setEditText(order.counterparty);
    discount_->setText(kind_ == OrderKind::Sales ? order.discount : QStringLiteral("0"));
    check1_->setChecked(order.paid);
    check2_->setChecked(order.shipped);
    check3_->setChecked(storedShipped);
    text2_->setText(order.comment);
    ListView::Rebuild rebuild(*listView1_);
    while (listView1_->rowCount() > 0)
        listView1_->removeRow(0);
    for (const orders::Line& line : order.lines)
        addRow(line);
}

// The total is the label's text, so it is current only after sumRefresh. The lines carry no sums.
orders::Order OrderDialog::fields() const {
    orders::Order order;
    order.number = text1_->text();
    order.date = dtPicker1_->date();
    order.counterparty = combo1_->currentText();
    order.total = label7_->text();
    order.discount = discount_->text();
    order.paid = check1_->isChecked();
    order.shipped = check2_->isChecked();
    order.comment = text2_->text();
    for (int row = 0; row < listView1_->rowCount(); ++row)
        order.lines.push_back({listView1_->text(row, cName), listView1_->text(row, cUnit),
                               listView1_->text(row, cQuantity), listView1_->text(row, cPrice)});
    return order;
}

bool OrderDialog::storedShipped() const {
    return check3_->isChecked();
}

// The sum is computed from the quantity and price, and the key cell is left empty.
void OrderDialog::addRow(const orders::Line& line) {
    listView1_->addRow(
        {line.name, line.unit, line.quantity, line.price, money::lineSum(line.quantity, line.price), QString()});
}

// Re-applies the saved sort column and order for this kind. It runs after each line change so that
// rows take their sorted place.
void OrderDialog::refrlist() {
    sorter_.setUp(listView1_);
    sorter_.applySaved(
        Settings::getInt(key(Settings::Key::SalesDialogSortColumn, Settings::Key::PurchaseDialogSortColumn)),
        Settings::getInt(key(Settings::Key::SalesDialogSortOrder, Settings::Key::PurchaseDialogSortOrder)));
}

// Sums the Сумма column with the discount box's current text through orderTotal.
void OrderDialog::sumRefresh() {
    QStringList sums;
    for (int row = 0; row < listView1_->rowCount(); ++row)
        sums << listView1_->text(row, cSum);
    label7_->setText(orders::orderTotal(sums, discount_->text()));
}

// The row index is taken before the row is added, so it points at the new row. The dialog itself
// is passed to pickProduct as the order, so it can check hasProduct.
void OrderDialog::addLine() {
    const std::optional<PickedProduct> picked = pickProduct(ws_, this, *this);
    if (!picked) return;
    const int row = listView1_->rowCount();
    addRow({picked->name, picked->unit, picked->quantity, picked->price});
    sumRefresh();
    listView1_->setCurrentRow(row);
    refrlist();
    listView1_->setFocus();
}

void OrderDialog::changeLine() {
    const int row = listView1_->currentRow();
    // Nothing happens when the list is empty or no row is current.
    if (listView1_->rowCount() == 0 || row < 0) return;
    const std::optional<QuantityPrice> entered =
        askQuantityPrice(this, listView1_->text(row, cQuantity), listView1_->text(row, cPrice));
    if (!entered) return;
    listView1_->setText(row, cQuantity, entered->quantity);
    listView1_->setText(row, cPrice, entered->price);
    listView1_->setText(row, cSum, money::lineSum(entered->quantity, entered->price));
    refrlist();
    sumRefresh();
}

void OrderDialog::removeLine() {
    const int row = listView1_->currentRow();
    if (listView1_->rowCount() == 0 || row < 0) return;
    listView1_->removeRow(row);
    refrlist();
    sumRefresh();
    // The selection stays at the same index, or moves to the last row. Removing index 4 of five
    // rows selects index 3.
    if (listView1_->rowCount() > 0) listView1_->setCurrentRow(std::min(row, listView1_->rowCount() - 1));
}

// The sorter and the saved setting count columns from 1, which matches what refrlist reads back.
void OrderDialog::headerClicked(int col) {
    sorter_.sort(col + 1, listView1_->sortType(col));
    Settings::setInt(key(Settings::Key::SalesDialogSortColumn, Settings::Key::PurchaseDialogSortColumn), col + 1);
    Settings::setInt(key(Settings::Key::SalesDialogSortOrder, Settings::Key::PurchaseDialogSortOrder),
                     sorter_.currentOrder());
}

void OrderDialog::saveWidths() {
    // The hidden sort-key column is kept as well, though only the five shown ones are read back.
    for (int col = 0; col < listView1_->columnCount(); ++col)
        Settings::setTwips(
            {key(Settings::Key::SalesDialogColumnWidth, Settings::Key::PurchaseDialogColumnWidth), col + 1},
            listView1_->columnWidthTwips(col));
}

// Moving the focus to OK fires the discount box's focus-out, so its text counts. The list must
// have at least one line before accept.
void OrderDialog::ok() {
    // The discount box counts once it is left; Enter leaves the focus where it was.
    if (QWidget* f = focusWidget(); f && f != command1_) command1_->setFocus(Qt::OtherFocusReason);
    sumRefresh();
    if (!discount_->confirmLimits()) return;
    if (listView1_->rowCount() == 0) {
        Modal::message(this, QStringLiteral("Вы не добавили товары в заказ"), QStringLiteral("Нет товаров в списке"),
                       QMessageBox::Information, QMessageBox::Ok);
        return;
    }
    accept();
}

// Taken after the caller has filled the dialog, so only the user's later edits count as changes.
void OrderDialog::aboutToRun() {
    shown_ = fields();
}

// "Да" runs ok(), which may keep the dialog open on a bad discount or an empty list. Cancel keeps
// it open in any case.
void OrderDialog::reject() {
    // The discount typed last counts once its box is left, as on "OK".
    sumRefresh();
    if (fields() != shown_) {
        switch (Modal::message(this, QStringLiteral("Сохранить изменения?"), windowTitle(), QMessageBox::Question,
                               QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
        case QMessageBox::Yes:
            return ok();
        case QMessageBox::No:
            break;
        default:
            return;
        }
    }
    MarkerDialog::reject();
}

bool OrderDialog::eventFilter(QObject* watched, QEvent* event) {
    // Recomputes the total and then lets the event go on as usual.
    if (watched == discount_->txtText() && event->type() == QEvent::FocusOut) sumRefresh();
    return MarkerDialog::eventFilter(watched, event);
}

// Compares names exactly, case included.
bool OrderDialog::hasProduct(const QString& name) const {
    for (int row = 0; row < listView1_->rowCount(); ++row)
        if (listView1_->text(row, cName) == name) return true;
    return false;
}

QString OrderDialog::orderNumber() const {
    return text1_->text();
}

QDate OrderDialog::orderDate() const {
    return dtPicker1_->date();
}

QString OrderDialog::counterpartyText() const {
    return combo1_->currentText();
}

QString OrderDialog::discountText() const {
    return discount_->text();
}

// The total as shown, discount applied.
QString OrderDialog::totalCaption() const {
    return label7_->text();
}

// Each line carries its shown sum as well as its quantity and price.
std::vector<documents::SourceLine> OrderDialog::sourceLines() const {
    std::vector<documents::SourceLine> lines;
    for (int row = 0; row < listView1_->rowCount(); ++row)
        lines.push_back({listView1_->text(row, cName), listView1_->text(row, cUnit), listView1_->text(row, cQuantity),
                         listView1_->text(row, cPrice), listView1_->text(row, cSum)});
    return lines;
}

// Differs from the sales dialog only in the kind it passes on.
PrihDialog::PrihDialog(Workspace& ws, QWidget* owner) : OrderDialog(ws, owner, OrderKind::Purchase) {}
