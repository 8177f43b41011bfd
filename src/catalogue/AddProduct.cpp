/*
 * A modal picker lists the products for the given database and section, with a search box that
 * filters the list. Choosing a row, by Enter, double click or OK, rejects names already in the
 * order, then asks for the quantity and price through AddProduct2. The chosen quantity and price
 * are kept in two hidden labels until picked() reads them. Column widths are restored from the
 * settings when the list is built, and saved when the list loses focus or the picker unloads.
 * fitNames may widen the name column and the whole list to fit the longest name.
 */
#include "catalogue/AddProduct.h"

#include "base/Sections.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "base/Workspace.h"
#include "catalogue/AddProduct2.h"
#include "catalogue/OrderLines.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/SearchBox.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <memory>
#include <tuple>

namespace {

// Fixed caption and starting width of one of the list's five columns.
struct Column {
    const char* caption;
    double width; // twips, until the user changes it
};
const std::array<Column, 5> columns{
    {{"Наименование", 2000}, {"Ед.изм", 1000}, {"Цена", 1200}, {"На складе", 1200}, {"Комментарий", 2000}}};

// Stored indexes count from 1, so column 0 is saved as AddProductColumnWidth1.
Settings::Ref widthKey(int col) {
    return {Settings::Key::AddProductColumnWidth, col + 1};
}

} // namespace

AddProduct::AddProduct(Database* db, const QString& section, const OrderLines& lines, QWidget* owner)
    : MarkerDialog(owner, QStringLiteral("Выбрать товар")), lines_(lines) {
    setObjectName(QStringLiteral("AddProduct"));

    Text1 = new SearchBox(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    setMarker(Text1);
    auto* searchLabel = new QLabel(QStringLiteral("Поиск:"), this);
    searchLabel->setBuddy(Text1);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::StyledPanel);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(searchLabel);
    frameLayout->addWidget(Text1, 1);

    ListView1 = new ListView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Room for the five columns at their first widths.
    ListView1->setMinimumSize(Twips::toPixelsX(7900), Twips::toPixelsY(4800));
    Text1->setList(ListView1);

    // Hidden labels that carry the quantity and price chosen in ok until picked() reads them.
    c = new QLabel(this);
    c->setObjectName(QStringLiteral("c"));
    c->hide();
    p = new QLabel(this);
    p->setObjectName(QStringLiteral("p"));
    p->hide();

    std::tie(Command1, Command2) = makeButtons();

    auto* layout = new QVBoxLayout(this);
    // The fixed-size constraint makes the dialog follow the list's minimum width, which fitNames
    // may raise after loading.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    layout->addWidget(ListView1);
    layout->addLayout(buttonRow(Command1, Command2));

    setTabOrder(Text1, ListView1);
    setTabOrder(ListView1, Command1);
    setTabOrder(Command1, Command2);
    Text1->setFocus();

    connect(ListView1, &ListView::rowDoubleClicked, this, &AddProduct::ok);
    connect(ListView1, &ListView::keyEnter, this, &AddProduct::ok);
    connect(ListView1, &ListView::focusLost, this, &AddProduct::saveWidths);

    load(db, section);
}

void AddProduct::load(Database* db, const QString& section) {
    ListView::Rebuild rebuild(*ListView1);
    ListView1->clear();
    // Each column takes its saved width, or its starting width when none is stored.
    for (int col = 0; col < int(columns.size()); ++col)
        ListView1->addColumn(QString::fromUtf8(columns[col].caption),
                             Settings::getTwips(widthKey(col), columns[col].width));

    // The purchases section sets both flags, sales sets only withProducts, and any other section
    // sets neither.
    const bool purchase = section == sections::purchases;
    const bool withProducts = purchase || section == sections::sales;
    // Without a database the list keeps its columns but has no rows.
    if (db)
        for (const catalogue::PickerRow& row : catalogue::pickerRows(*db, withProducts, purchase))
            ListView1->addRow(row.cells, row.group);
    fitNames();
}

void AddProduct::fitNames() {
    // Names cut short read alike ("Аптечка автомобиль…" for two products): the name column takes the longest name,
    // up to half the screen, and the list widens with it; a longer name shows whole in its tooltip.
    const QFontMetrics metrics(ListView1->font());
    int widest = 0;
    for (int row = 0; row < ListView1->rowCount(); ++row)
        widest = std::max(widest, metrics.horizontalAdvance(ListView1->text(row, 0)));
    // Room beyond the text itself: the focus frame's margins on both sides, the tree indentation
    // and one average character.
    const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1) +
                        ListView1->indentation() + metrics.averageCharWidth();
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const int name = std::min(widest + margins, screen.width() / 2);
    // The name column only ever widens: if the fitted width is no more than the current one,
    // nothing changes.
    if (name <= Twips::toPixelsX(ListView1->columnWidthTwips(0))) return;
    ListView1->setColumnWidthTwips(0, Twips::fromPixelsX(name));
    int all = 0;
    for (int col = 0; col < int(columns.size()); ++col)
        all += Twips::toPixelsX(ListView1->columnWidthTwips(col));
    // The list's frame on both sides plus the vertical scroll bar's width, added to the sum of the
    // column widths.
    const int frame = 2 * ListView1->frameWidth() + ListView1->verticalScrollBar()->sizeHint().width();
    // The width is at least the 7900-twip minimum and at most 9/10 of the screen. For example, on
    // a 1920-pixel screen at 96 DPI it lies between 527 and 1728 pixels. On a screen so narrow
    // that 9/10 of it is below the minimum, the minimum wins.
    ListView1->setMinimumWidth(
        std::clamp(all + frame, Twips::toPixelsX(7900), std::max(Twips::toPixelsX(7900), screen.width() * 9 / 10)));
}

void AddProduct::saveWidths() {
    for (int col = 0; col < int(columns.size()); ++col)
        Settings::setTwips(widthKey(col), ListView1->columnWidthTwips(col));
}

void AddProduct::ok() {
    const int row = ListView1->currentRow();
    // Nothing happens without a current row or on a group row.
    if (row < 0 || ListView1->isGroupRow(row)) return;
    // A product is a duplicate when its name, column 0, is already in the order's lines.
    if (lines_.hasProduct(ListView1->text(row, 0))) {
        Modal::message(this, QStringLiteral("Такой товар уже присутствует в заказе"),
                       QStringLiteral("Товар уже присутствует"), QMessageBox::NoIcon, QMessageBox::Ok);
        return;
    }
    auto prompt = std::make_unique<AddProduct2>(this);
    // The prompt keeps its own starting quantity and takes the price from the row's third column.
    prompt->setValues({prompt->values().quantity, ListView1->text(row, 2)});
    // When the prompt is cancelled, the picker stays open for another choice.
    if (!prompt->run()) {
        prompt->unload();
        return;
    }
    const QuantityPrice chosen = prompt->values();
    c->setText(chosen.quantity);
    p->setText(chosen.price);
    prompt->unload();
    accept();
}

void AddProduct::unloading() {
    // Choosing with Enter or a double click hides the picker while the list still has the focus, so the list never
    // loses it: the widths the user set are kept when the picker goes for good as well.
    saveWidths();
}

std::optional<PickedProduct> AddProduct::picked() const {
    const int row = ListView1->currentRow();
    // A cancelled picker or a missing current row gives no product, whatever c and p hold.
    if (cancelled() || row < 0) return std::nullopt;
    return PickedProduct{ListView1->text(row, 0), ListView1->text(row, 1), c->text(), p->text()};
}

std::optional<PickedProduct> pickProduct(Database* db, const QString& section, QWidget* owner,
                                         const OrderLines& lines) {
    auto picker = std::make_unique<AddProduct>(db, section, lines, owner);
    picker->run();
    // The result is read before unload is called on the picker.
    std::optional<PickedProduct> result = picker->picked();
    picker->unload();
    return result;
}

std::optional<PickedProduct> pickProduct(Workspace& ws, QWidget* owner, const OrderLines& lines) {
    return pickProduct(ws.database(), ws.section(), owner, lines);
}
