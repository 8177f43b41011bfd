/*
 * Builds and runs the group/product dialog: two tabs over a stack of two panels, one for group
 * fields and one for product fields. The selected tab's caption decides which panel shows, which
 * name box is trimmed and checked on OK, and whether the number boxes are checked. Tabs are
 * addressed by position counted from 1 over the tabs still present, and that position goes to the
 * settings store both on close and on unloading. The unit and country boxes are editable lists
 * filled once from the open file, while the caller fills the group list.
 */
#include "catalogue/ProductDialog.h"

#include "base/Settings.h"
#include "controls/NumberBox.h"
#include "controls/TextLimit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <tuple>

namespace catalogue {
namespace {

// One line of a panel: caption, the red mark of a required field, the control.
void addLine(QGridLayout* grid, const QString& caption, QWidget* control, bool required) {
    // The grid's next free row, so lines appear in the order addLine is called.
    const int row = grid->rowCount();
    auto* label = new QLabel(caption, grid->parentWidget());
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    // Only required lines put the mark in column 1; the others leave it empty, so every control
    // still lines up in column 2.
    if (required) grid->addWidget(requiredMark(grid->parentWidget()), row, 1);
    grid->addWidget(control, row, 2);
}

template <class T> T* named(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

QComboBox* freeCombo(QWidget* parent, const char* name) {
    auto* box = named<QComboBox>(parent, name);
    // Editable, so a country or unit not yet used in the file can be typed in.
    box->setEditable(true);
    // What the user types is the field's value, not a new entry of the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

} // namespace

// build() must run before fillLists, which writes into the boxes build() creates; without a file
// the unit and country lists stay empty.
ProductDialog::ProductDialog(Database* db, QWidget* owner) : MarkerDialog(owner, QStringLiteral("Группа/Товар")) {
    setObjectName(QStringLiteral("ProductDialog"));
    build();
    if (db) fillLists(*db);
}

void ProductDialog::build() {
    tabs_ = named<QTabBar>(this, "TabStrip1");
    // Group is tab index 0 and product index 1 until removeTab takes one out; the panels are
    // stacked in the same order.
    tabs_->addTab(groupTab);
    tabs_->addTab(productTab);
    tabs_->setDrawBase(false);

    groupPanel_ = new QWidget(this);
    auto* groupGrid = new QGridLayout(groupPanel_);
    Text9 = named<QLineEdit>(groupPanel_, "Text9");
    Text8 = named<QLineEdit>(groupPanel_, "Text8");
    addLine(groupGrid, QStringLiteral("  Наименование:"), Text9, true);
    addLine(groupGrid, QStringLiteral("  Комментарий:"), Text8, false);
    // An empty stretching row under the group's two lines keeps them at the top when the panel is
    // taller than they need.
    groupGrid->setRowStretch(groupGrid->rowCount(), 1);
    groupGrid->setColumnMinimumWidth(2, 260);

    productPanel_ = new QWidget(this);
    auto* productGrid = new QGridLayout(productPanel_);
    Text1 = named<QLineEdit>(productPanel_, "Text1");
    Combo1 = named<QComboBox>(productPanel_, "Combo1");
    Text2 = freeCombo(productPanel_, "Text2");
    Text3 = named<QLineEdit>(productPanel_, "Text3");
    Text4 = freeCombo(productPanel_, "Text4");
    Text5 = named<TextLineDecimal>(productPanel_, "Text5");
    TextLineDecimal1 = named<TextLineDecimal>(productPanel_, "TextLineDecimal1");
    Text7 = named<TextLineNumber>(productPanel_, "Text7");
    Text6 = named<QLineEdit>(productPanel_, "Text6");
    // The price and stock boxes start at 0 rather than empty.
    Text5->setText(QStringLiteral("0"));
    TextLineDecimal1->setText(QStringLiteral("0"));
    Text7->setText(QStringLiteral("0"));
    // The stock box is bounded by the stock limits, which ok() checks through confirmLimits.
    Text7->setLimits(NumberLimits::stock());
    setMarker(Text1);
    TextLimit::apply(Text9, TextLimit::name);
    TextLimit::apply(Text8, TextLimit::comment);
    TextLimit::apply(Text1, TextLimit::name);
    TextLimit::apply(Text2, TextLimit::line);
    TextLimit::apply(Text3, TextLimit::code);
    TextLimit::apply(Text4, TextLimit::code);
    TextLimit::apply(Text6, TextLimit::comment);
    addLine(productGrid, QStringLiteral("  Наименование:"), Text1, true);
    addLine(productGrid, QStringLiteral("  Группа:"), Combo1, false);
    addLine(productGrid, QStringLiteral("  Страна:"), Text2, false);
    addLine(productGrid, QStringLiteral("  N декларации:"), Text3, false);
    addLine(productGrid, QStringLiteral("  Единица измерения:"), Text4, false);
    addLine(productGrid, QStringLiteral("  Цена закупа"), Text5, true);
    addLine(productGrid, QStringLiteral("  Цена продажи"), TextLineDecimal1, true);
    addLine(productGrid, QStringLiteral("  На складе:"), Text7, true);
    addLine(productGrid, QStringLiteral("  Комментарий:"), Text6, false);
    productGrid->setColumnMinimumWidth(2, 260);

    panels_ = new QStackedWidget(this);
    panels_->addWidget(groupPanel_);
    panels_->addWidget(productPanel_);
    panels_->setFrameShape(QFrame::StyledPanel);

    QPushButton* cancelButton = nullptr;
    std::tie(okButton_, cancelButton) = makeButtons();
    // Cancel does not become the default button when it takes the focus.
    cancelButton->setAutoDefault(false);
    QHBoxLayout* bottom = buttonRow(okButton_, cancelButton, true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(panels_);
    layout->addLayout(bottom);
    // The window takes the size its layout needs and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every tab change shows that tab's panel; the direct call matches the panel to the tab
    // selected when the dialog is built.
    connect(tabs_, &QTabBar::currentChanged, this, &ProductDialog::showPanelOfTab);
    showPanelOfTab();
}

void ProductDialog::fillLists(Database& db) {
    const auto fill = [](QComboBox* box, const QStringList& texts) {
        box->addItems(texts);
        // No entry is chosen and the edit text is cleared, so a new product starts with an empty
        // country and unit rather than the first name in the list.
        box->setCurrentIndex(-1);
        box->clearEditText();
    };
    fill(Text4, unitNames(db));
    fill(Text2, countryNames(db));
}

int ProductDialog::tabCount() const {
    return tabs_->count();
}

QString ProductDialog::tabCaption(int position) const {
    // position counts from 1, so position 1 is tab index 0.
    return tabs_->tabText(position - 1);
}

int ProductDialog::selectedTab() const {
    return tabs_->currentIndex() + 1;
}

QString ProductDialog::selectedTabCaption() const {
    return tabs_->tabText(tabs_->currentIndex());
}

bool ProductDialog::selectTab(int position) {
    // An out-of-range position leaves the selection unchanged, e.g. 2 after one of the two tabs
    // was removed.
    if (position < 1 || position > tabs_->count()) return false;
    tabs_->setCurrentIndex(position - 1);
    return true;
}

bool ProductDialog::selectTab(const QString& caption) {
    // Captions are compared exactly, and the first matching tab is selected.
    for (int i = 0; i < tabs_->count(); ++i)
        if (tabs_->tabText(i) == caption) return selectTab(i + 1);
    return false;
}

void ProductDialog::removeTab(const QString& caption) {
    // The walk goes backwards so that removing a tab does not shift the indexes still to be
    // visited; every tab with that caption goes.
    for (int i = tabs_->count() - 1; i >= 0; --i)
        if (tabs_->tabText(i) == caption) tabs_->removeTab(i);
    // Removing the selected tab moves the selection, so the panel is matched again to the tab now
    // selected.
    showPanelOfTab();
}

void ProductDialog::showPanelOfTab() {
    const QString caption = selectedTabCaption();
    // A caption that is neither of the two leaves the panel as it was.
    if (caption == productTab)
        panels_->setCurrentWidget(productPanel_);
    else if (caption == groupTab)
        panels_->setCurrentWidget(groupPanel_);
}

void ProductDialog::unloading() {
    // A hidden window is closed without a close event: the tab is stored here as well.
    storeTab();
}

void ProductDialog::setGroups(const QStringList& names) {
    Combo1->clear();
    Combo1->addItems(names);
}

void ProductDialog::setGroup(const QString& name) {
    // The match is exact and case-sensitive: "молоко" does not choose "Молоко".
    const int i = Combo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) Combo1->setCurrentIndex(i);
}

QString ProductDialog::group() const {
    return Combo1->currentText();
}

GroupFields ProductDialog::groupFields() const {
    return {Text9->text(), Text8->text()};
}

void ProductDialog::setGroupFields(const GroupFields& fields) {
    Text9->setText(fields.name);
    Text8->setText(fields.comment);
}

ProductFields ProductDialog::productFields() const {
    // The values follow ProductFields' order: Text5 gives the purchase price, TextLineDecimal1 the
    // sale price and Text7 the stock.
    return {group(),
            Text1->text(),
            Text2->currentText(),
            Text3->text(),
            Text4->currentText(),
            Text5->text(),
            TextLineDecimal1->text(),
            Text7->text(),
            Text6->text()};
}

void ProductDialog::setProductFields(const ProductFields& fields) {
    // A stored group that is missing from the list leaves the previous choice in place.
    setGroup(fields.group);
    Text1->setText(fields.name);
    // setEditText shows the stored text even when the list has no such entry.
    Text2->setEditText(fields.country);
    Text3->setText(fields.declaration);
    Text4->setEditText(fields.unit);
    Text5->setText(fields.purchasePrice);
    TextLineDecimal1->setText(fields.salePrice);
    Text7->setText(fields.stock);
    Text6->setText(fields.comment);
}

QLineEdit* ProductDialog::nameBox() const {
    const QString tab = selectedTabCaption();
    // Null when the selected tab is neither caption, e.g. when no tab is left; name() then gives
    // an empty text.
    return tab == groupTab ? Text9 : tab == productTab ? Text1 : nullptr;
}

QString ProductDialog::name() const {
    const QLineEdit* box = nameBox();
    return box ? box->text() : QString();
}

void ProductDialog::ok() {
    // A number box puts its number into its final form when it loses the focus; Enter leaves the focus where it
    // was, so the focus moves on first and the command reads 5.5 and 12.00, never 5.50 or 12.
    if (QWidget* f = focusWidget(); f && f != okButton_) okButton_->setFocus(Qt::OtherFocusReason);
    QLineEdit* name = nameBox();
    if (name) {
        // "Молоко " and "Молоко" are one name.
        name->setText(name->text().trimmed());
        // A name that fails requireName keeps the dialog open, and the box keeps the trimmed text.
        if (!requireName(name)) return;
    }
    // Only the product tab has number boxes. The first box outside its limits keeps the dialog
    // open, and the boxes after it are not checked.
    if (selectedTabCaption() == productTab)
        for (NumberBox* box : {static_cast<NumberBox*>(Text5), static_cast<NumberBox*>(TextLineDecimal1),
                               static_cast<NumberBox*>(Text7)})
            if (!box->confirmLimits()) return;
    accept();
}

void ProductDialog::showEvent(QShowEvent* event) {
    // The focus is set before the base class shows the window, so every showing starts in the
    // selected tab's name box.
    if (QLineEdit* name = nameBox()) name->setFocus();
    MarkerDialog::showEvent(event);
}

void ProductDialog::storeTab() const {
    // The 1-based position is stored as text, and mnuProductsAdd reads it back with toInt.
    Settings::set(Settings::Key::ProductTab, QString::number(selectedTab()));
}

void ProductDialog::closeEvent(QCloseEvent* event) {
    // A close from the title bar stores the tab as well.
    storeTab();
    MarkerDialog::closeEvent(event);
}

} // namespace catalogue
