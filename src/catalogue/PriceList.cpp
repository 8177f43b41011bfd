/*
 * Builds and runs the price list dialog. The constructor lays out three heading lines with their
 * bold and italic boxes, the title, the column boxes, a checkable product list and the two layout
 * options. It then loads the stored settings, with the firm's details as defaults, and lists the
 * catalogue. fields() and setFields() move a PriceListSettings into and out of the controls,
 * fillList() rebuilds the list and markedRows() reads back the checked rows. Both the print path
 * in ok() and the export buttons turn those two results into output, and the menu command shows
 * the report only after a successful print.
 */
#include "catalogue/PriceList.h"

#include "base/Clock.h"
#include "base/Workspace.h"
#include "catalogue/PriceListTable.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "data/OwnRecords.h"
#include "documents/ExportCommand.h"
#include "documents/Html.h"
#include "documents/ReportWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace catalogue {
namespace {

// A product list column: its caption and its default width in twips, used until the user resizes
// it.
struct ListColumn {
    const char* caption;
    double twips;
};
// Indexed by the Price* column numbers, the same order in which the list's columns are added and
// markedRows reads them.
const ListColumn listColumns[PriceColumnCount] = {{"Наименование", 2000}, {"Страна", 1000}, {"№ декл.", 1000},
                                                  {"Ед.изм.", 1000},      {"Цена", 1000},   {"На складе", 1000}};

// The boxes of the printed columns, in the columns' order: their design names and captions.
struct ColumnBox {
    const char* name;
    const char* caption;
};
// The stock box carries the name Check1 though it sits last, so the array index, not the name,
// gives a box's column.
const ColumnBox columnBoxes[PriceColumnCount] = {{"Check2", "Наименование"}, {"Check3", "Страна"},
                                                 {"Check4", "№ декларации"}, {"Check5", "Единица измерения"},
                                                 {"Check6", "Цена"},         {"Check1", "На складе"}};

} // namespace

Print_Price::Print_Price(QWidget* owner, Database* db) : MarkerDialog(owner, QStringLiteral("Прайс-лист")), db_(db) {
    setObjectName(QStringLiteral("Print_Price"));

    auto* heading = new QGroupBox(QStringLiteral("Шапка"), this);
    auto* headingGrid = new QGridLayout(heading);
    const QString labels[3] = {QStringLiteral("Строка 1:"), QStringLiteral("Строка 2:"), QStringLiteral("Строка 3:")};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(heading);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 2));
        box->setMinimumWidth(320);
        auto* label = new QLabel(labels[i], heading);
        label->setBuddy(box);
        bold_[size_t(i)] = new QCheckBox(QStringLiteral("Жирным"), heading);
        bold_[size_t(i)]->setObjectName(QStringLiteral("Check%1").arg(7 + 2 * i));
        italic_[size_t(i)] = new QCheckBox(QStringLiteral("Курсивом"), heading);
        italic_[size_t(i)]->setObjectName(QStringLiteral("Check%1").arg(8 + 2 * i));
        line_[size_t(i)] = box;
        headingGrid->addWidget(label, i, 0);
        headingGrid->addWidget(box, i, 1);
        headingGrid->addWidget(bold_[size_t(i)], i, 2);
        headingGrid->addWidget(italic_[size_t(i)], i, 3);
    }
    title_ = new QLineEdit(heading);
    title_->setObjectName(QStringLiteral("Text1"));
    auto* titleLabel = new QLabel(QStringLiteral("Заголовок:"), heading);
    titleLabel->setBuddy(title_);
    headingGrid->addWidget(titleLabel, 3, 0);
    // The title spans the three grid columns right of its label, and grid column 1 takes the spare
    // width.
    headingGrid->addWidget(title_, 3, 1, 1, 3);
    headingGrid->setColumnStretch(1, 1);

    auto* columns = new QGroupBox(QStringLiteral("Колонки"), this);
    auto* columnGrid = new QGridLayout(columns);
    for (int c = 0; c < PriceColumnCount; ++c) {
        auto* box = new QCheckBox(QString::fromUtf8(columnBoxes[c].caption), columns);
        box->setObjectName(QLatin1String(columnBoxes[c].name));
        column_[size_t(c)] = box;
        // Three boxes to a row: column 4 goes to row 4/3 = 1, place 4%3 = 1.
        columnGrid->addWidget(box, c / 3, c % 3);
    }
    // The name is what a price list is a list of.
    column_[PriceName]->setChecked(true);
    // Disabled as well as checked, so fields() reports the name column as printed.
    column_[PriceName]->setEnabled(false);

    auto* products = new QGroupBox(QStringLiteral("Товары"), this);
    list_ = new ListView(products);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setCheckBoxes(true);
    list_->setMinimumHeight(260);
    auto* markAllButton = button(products, QStringLiteral("Отметить все"), "Command3");
    auto* unmarkAllButton = button(products, QStringLiteral("Снять отметку"), "Command4");
    connect(markAllButton, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(unmarkAllButton, &QPushButton::clicked, this, [this] { markAll(false); });
    auto* marks = new QHBoxLayout;
    marks->addWidget(markAllButton);
    marks->addWidget(unmarkAllButton);
    marks->addStretch();
    auto* productsLayout = new QVBoxLayout(products);
    productsLayout->addWidget(list_);
    productsLayout->addLayout(marks);

    byGroups_ = new QRadioButton(QStringLiteral("По группам"), this);
    byGroups_->setObjectName(QStringLiteral("Option1"));
    byProducts_ = new QRadioButton(QStringLiteral("По товарам"), this);
    byProducts_->setObjectName(QStringLiteral("Option2"));
    byGroups_->setChecked(true);

    // The list shows what would be printed, so these clicks list it afresh; the stock column changes nothing there.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(byGroups_), static_cast<QAbstractButton*>(byProducts_),
          static_cast<QAbstractButton*>(column_[PriceCountry]),
          static_cast<QAbstractButton*>(column_[PriceDeclaration]), static_cast<QAbstractButton*>(column_[PriceUnit]),
          static_cast<QAbstractButton*>(column_[PricePrice])})
        connect(b, &QAbstractButton::clicked, this, [this] { fillList(); });

    const auto [printButton, cancelButton] = makeButtons();
    printButton->setText(QStringLiteral("Печать"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(byGroups_);
    bottom->addWidget(byProducts_);
    bottom->addStretch();
    bottom->addWidget(printButton);
    bottom->addWidget(cancelButton);
    // Export builds its table from the same settings and marked rows as printing, read at the
    // moment the button is used.
    table_export::addExportButtons(this, bottom, [this] { return priceListTable(fields(), markedRows()); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(columns);
    layout->addWidget(products, 1);
    layout->addLayout(bottom);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // With no database, the heading defaults come from an empty FirmDetails and the list stays
    // empty.
    const ownrecords::FirmDetails firm = db_ ? ownrecords::readFirm(*db_) : ownrecords::FirmDetails{};
    setFields(loadPriceListSettings(firm, Clock::today()));
    fillList();
}

PriceListSettings Print_Price::fields() const {
    PriceListSettings s;
    for (size_t i = 0; i < 3; ++i) {
        s.lines[i] = line_[i]->text();
        s.bold[i] = bold_[i]->isChecked();
        s.italic[i] = italic_[i]->isChecked();
    }
    s.title = title_->text();
    for (size_t c = 0; c < PriceColumnCount; ++c)
        s.columns[c] = column_[c]->isChecked();
    s.byGroups = !byProducts_->isChecked();
    return s;
}

void Print_Price::setFields(const PriceListSettings& s) {
    for (size_t i = 0; i < 3; ++i) {
        line_[i]->setText(s.lines[i]);
        line_[i]->setCursorPosition(0); // a long line shows its beginning
        bold_[i]->setChecked(s.bold[i]);
        italic_[i]->setChecked(s.italic[i]);
    }
    title_->setText(s.title);
    title_->setCursorPosition(0);
    // Starts after the name column, so a stored setting cannot uncheck the name box the
    // constructor fixed on.
    for (size_t c = PriceName + 1; c < PriceColumnCount; ++c)
        column_[c]->setChecked(s.columns[c]);
    (s.byGroups ? byGroups_ : byProducts_)->setChecked(true);
}

void Print_Price::fillList() {
    // A refill keeps the widths the user gave the columns.
    std::vector<double> widths;
    // On the first fill the list has no columns yet, so each column takes its default width from
    // listColumns.
    for (int c = 0; c < list_->columnCount(); ++c)
        widths.push_back(list_->columnWidthTwips(c));
    ListView::Rebuild rebuild(*list_);
    list_->clear();
    for (int c = 0; c < PriceColumnCount; ++c)
        list_->addColumn(QString::fromUtf8(listColumns[c].caption),
                         size_t(c) < widths.size() ? widths[size_t(c)] : listColumns[c].twips, ListView::SortNone,
                         Qt::AlignLeft, c == PricePrice ? ListNumbers::Money : ListNumbers::None);
    // Column headings are set even without a database; only the rows need one.
    if (db_) fillPriceList(*list_, *db_, !byProducts_->isChecked());
}

void Print_Price::markAll(bool marked) {
    ListView::Rebuild rebuild(*list_);
    // Every row, group rows included, takes the same mark.
    for (int r = 0; r < list_->rowCount(); ++r)
        list_->setChecked(r, marked);
}

std::vector<PriceRow> Print_Price::markedRows() const {
    std::vector<PriceRow> marked;
    for (int r = 0; r < list_->rowCount(); ++r) {
        // Unchecked rows are left out of the page and the export. Checked group rows go in as
        // group rows.
        if (!list_->isChecked(r)) continue;
        QStringList cells;
        cells.reserve(PriceColumnCount);
        // Every column is copied whatever the column boxes say; priceListPage drops the unchecked
        // ones.
        for (int c = 0; c < PriceColumnCount; ++c)
            cells << list_->text(r, c);
        marked.push_back({list_->isGroupRow(r), std::move(cells)});
    }
    return marked;
}

void Print_Price::ok() {
    const PriceListSettings settings = fields();
    // Saved before the page is written, so the choices are kept even when writing fails.
    savePriceListSettings(settings);
    const QString failure =
        documents::writeWorkPage(documents::ReportWindow::pagePath(), priceListPage(settings, markedRows()).toUtf8());
    // A non-empty text is the write's failure message. The dialog stays open so the user can try
    // again or cancel.
    if (!failure.isEmpty()) {
        Modal::message(this, failure, windowTitle(), QMessageBox::Warning);
        return;
    }
    accept();
}

void mnuProductsPrintPriceList(Workspace& ws) {
    Print_Price dialog(ws.window(), ws.database());
    // The viewer opens only after "Печать" wrote the page. The dialog is unloaded on every path.
    if (dialog.run()) documents::showReport(ws.window());
    dialog.unload();
}

} // namespace catalogue
