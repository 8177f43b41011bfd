/*
 * Runs the КО-1 dialog. It takes the order either from an open order dialog or from the sales
 * order selected in the main window, fills a CashReceipt through loadPrih, and shows it in
 * PrihFormView, which paints the same receipt the dialog owns. A click on the view arrives as
 * fieldClicked and goes through editAt to changeSum or editField, and the view is then repainted.
 * A rate change in the VAT box reruns the whole fill. Print and PDF both confirm the rate first
 * and then pass the receipt to printPrihForm on an A4 layout; load must succeed before the dialog
 * is shown.
 */
#include "documents/CashReceiptDialog.h"

#include "base/Conventions.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/MarkerDialog.h"
#include "controls/Modal.h"
#include "controls/NumberPrompt.h"
#include "controls/PrintDialogs.h"
#include "controls/RecordCommand.h"
#include "data/OwnRecords.h"
#include "documents/CashReceiptForm.h"
#include "documents/CashReceiptRecords.h"
#include "documents/Html.h"
#include "documents/OrderSource.h"
#include "documents/VatRateBox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <QtMath>

namespace documents {

namespace {

const QString title = QStringLiteral("Приходный кассовый ордер");

// White paper around the form on the screen.
constexpr double screenMarginMm = 5;

// The page the form is printed and saved on: A4 with the margins most printers can print within.
QPageLayout pageLayout() {
    // Margins are 12 mm on the left and 10 mm elsewhere, so the printable width is 188 mm and the
    // 186 mm form fits at true size.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 10, 10, 10),
                       QPageLayout::Millimeter);
}

} // namespace

// receipt_ is a reference, so the view must not outlive the CashReceipt it paints, and it shows an
// edit only after update(). Mouse tracking lets the cursor change over fields without a button
// held.
PrihFormView::PrihFormView(const CashReceipt& receipt, QWidget* parent) : QWidget(parent), receipt_(receipt) {
    setObjectName(QStringLiteral("Picture1"));
    setMouseTracking(true);
    // The form plus a margin on each side grows from 186 x 151 mm to 196 x 161 mm. At 96 dpi
    // (about 3.78 px per mm) that is a fixed 741 x 609 pixels, rounded up so no edge is cut.
    const QSizeF mm = prihFormSize() + QSizeF(2 * screenMarginMm, 2 * screenMarginMm);
    setFixedSize(qCeil(mm.width() * pxPerMm()), qCeil(mm.height() * pxPerMm()));
}

double PrihFormView::pxPerMm() const {
    // Logical dpi keeps a millimetre of the form the same size on a scaled screen: 96 / 25.4 ≈
    // 3.78.
    return logicalDpiX() / 25.4;
}

QRect PrihFormView::fieldArea(PrihField field) const {
    // Form millimetres shift by the screen margin and then scale to pixels; toAlignedRect rounds
    // outward so the whole field is covered.
    const QRectF mm = prihFieldRect(field).translated(screenMarginMm, screenMarginMm);
    return QRectF(mm.topLeft() * pxPerMm(), mm.size() * pxPerMm()).toAlignedRect();
}

PrihField PrihFormView::fieldAt(QPoint pos) const {
    // The inverse of fieldArea: pixels become millimetres, then the margin is taken off. A click
    // at (19, 19) px at 96 dpi lands near (0, 0) on the form.
    return prihFieldAt(QPointF(pos) / pxPerMm() - QPointF(screenMarginMm, screenMarginMm));
}

void PrihFormView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The margin around the form is whitened here; drawPrihForm fills only the form's own area.
    p.fillRect(rect(), Qt::white);
    drawPrihForm(p, receipt_, QPointF(screenMarginMm, screenMarginMm) * pxPerMm(), pxPerMm());
}

void PrihFormView::mousePressEvent(QMouseEvent* event) {
    const PrihField field = fieldAt(event->position().toPoint());
    // Only a left click on a field that isEditable accepts reaches the dialog; editAt checks again
    // because it is public too.
    if (event->button() == Qt::LeftButton && isEditable(field)) emit fieldClicked(field);
}

void PrihFormView::mouseMoveEvent(QMouseEvent* event) {
    // Uses the same test as the click, so the I-beam marks exactly the places a click would edit.
    setCursor(isEditable(fieldAt(event->position().toPoint())) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

Print_Prih::Print_Prih(Workspace& ws, const OrderSource* order, QWidget* owner)
    : QDialog(owner), ws_(ws), order_(order), view_(new PrihFormView(receipt_, this)),
      text1_(new VatRateBox(QStringLiteral("Text1"), this)) {
    setObjectName(QStringLiteral("Print_Prih"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    QPushButton* pdf = button(this, QStringLiteral("Сохранить как PDF"), "Command3");
    QPushButton* command1 = button(this, QStringLiteral("Печать"), "Command1");
    QPushButton* command2 = button(this, QStringLiteral("Отмена"), "Command2");
    // Печать is the default button, so Enter outside the rate box prints too.
    command1->setDefault(true);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 8);
    text1_->addTo(strip);
    strip->addStretch();
    strip->addWidget(pdf);
    strip->addWidget(command1);
    strip->addWidget(command2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The dialog takes exactly the size of the fixed-size view plus the strip, and the user cannot
    // resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
    layout->addLayout(strip);

    // By loadPrih's contract, a new rate refills every field it fills, so earlier edits to those
    // fields are lost.
    connect(text1_, &VatRateBox::rateChanged, this, &Print_Prih::reload);
    connect(view_, &PrihFormView::fieldClicked, this, &Print_Prih::editAt);
    connect(command1, &QPushButton::clicked, this, &Print_Prih::print);
    connect(pdf, &QPushButton::clicked, this, &Print_Prih::saveAsPdf);
    connect(command2, &QPushButton::clicked, this, &QDialog::reject);
}

bool Print_Prih::readListOrder() {
    const std::optional<command::Selection> sel = command::selected(ws_);
    // With no selection this returns false without a message, and nothing is shown.
    if (!sel) return false;
    std::optional<PrihSource> order = salesOrderSource(*sel->db, sel->id);
    if (!order) {
        // Printing what the list still shows would give a receipt for money no order asks for.
        Modal::message(this,
                       QStringLiteral("Заказ № %1 не найден: возможно, он удален. Список заказов обновлен.")
                           .arg(sel->list->text(sel->row, 0)),
                       title, QMessageBox::Warning);
        // Refreshes the list so it no longer offers the vanished order.
        ws_.OrderRefresh();
        return false;
    }
    source_ = std::move(*order);
    return true;
}

bool Print_Prih::load() {
    if (order_) {
        // Takes the open order's values as they stand in its dialog, saved or not.
        source_ = {order_->orderNumber(),  conv::date(order_->orderDate()), order_->counterpartyText(),
                   order_->totalCaption(), order_->documentLines(),         order_->discountText()};
    } else if (!readListOrder()) {
        return false;
    }
    // Loads the rate box before reload, so the first fill already uses its applied rate.
    text1_->load();
    reload();
    return true;
}

void Print_Prih::reload() {
    ownrecords::FirmDetails firm;
    ownrecords::CurrencyForms currency;
    // Without a database the firm and currency stay default-constructed, and the form is still
    // filled from the order.
    if (Database* db = ws_.database()) {
        firm = ownrecords::readFirm(*db);
        currency = ownrecords::readCurrency(*db);
    }
    loadPrih(receipt_, source_, firm, text1_->appliedRate(), currency);
    view_->update();
}

void Print_Prih::editAt(PrihField field) {
    if (!isEditable(field)) return;
    if (field == PrihField::Sum) {
        // The sum cell uses a money prompt with the sum's limits; cancelling gives no value and
        // leaves the receipt unchanged.
        const std::optional<QString> sum = askMoney(this, QStringLiteral("Редактор"), QStringLiteral("Введите сумму:"),
                                                    receipt_[field], NumberLimits::sum());
        if (!sum) return;
        Database* db = ws_.database();
        // Unlike editField, changeSum rebuilds the words, the receipt's figures and the VAT lines.
        // The currency forms are read afresh for the words.
        changeSum(receipt_, *sum, text1_->appliedRate(),
                  db ? ownrecords::readCurrency(*db) : ownrecords::CurrencyForms{});
        view_->update();
        return;
    }
    bool ok = false;
    const QString text =
        Modal::input(this, {QStringLiteral("Введите текст:"), QStringLiteral("Редактор"), receipt_[field]}, &ok);
    // A cancelled input changes nothing; editField also ignores an accepted empty text.
    if (!ok) return;
    editField(receipt_, field, text);
    view_->update();
}

void Print_Prih::print() {
    // Enter in the rate box prints without leaving it: the rate typed still counts.
    if (!text1_->confirm()) return;
    // In high resolution the printer reports its real dpi, which printPrihForm uses for true size.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(title);
    // The user may print to a file instead; cancelling the print dialog keeps this dialog open.
    if (!Modal::print(this, &printer, QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize))
        return;
    if (!printPrihForm(printer, receipt_)) {
        // A set output file name means printing went to a file, so the message names the file
        // instead of the printer.
        const QString text = printer.outputFileName().isEmpty()
                                 ? QStringLiteral("Не удалось напечатать на принтере «%1».").arg(printer.printerName())
                                 : cannotWriteMessage(printer.outputFileName());
        Modal::message(this, text, title, QMessageBox::Warning);
        return;
    }
    // The dialog closes only after a successful print; after a failure it stays open for another
    // try.
    accept();
}

void Print_Prih::saveAsPdf() {
    if (!text1_->confirm()) return;
    QString path =
        Modal::saveDocument(this, QStringLiteral("Сохранить как PDF"), QStringLiteral("Документ PDF (*.pdf)"));
    if (path.isEmpty()) return;
    // A name with no suffix gets .pdf: "order" becomes "order.pdf", while "order.txt" is kept as
    // typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file as it was.
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(pageLayout());
        pdf.setTitle(title + QStringLiteral(" № ") + receipt_[PrihField::Number]);
        pdf.setCreator(QStringLiteral("Kamora"));
        written = printPrihForm(pdf, receipt_);
    }
    // A failure to open, draw or commit gives one message naming the path; the dialog stays open
    // after saving either way.
    if (!written || !file.commit()) Modal::message(this, cannotWriteMessage(path), title, QMessageBox::Warning);
}

namespace {

void showPrintPrih(Workspace& ws, const OrderSource* order, QWidget* owner) {
    // The dialog lives on the stack for a single modal run; if load fails, nothing is shown.
    Print_Prih dialog(ws, order, owner);
    if (dialog.load()) Modal::exec(&dialog);
}

} // namespace

void mnuSalesPrintPko(Workspace& ws) {
    // With an empty list there is no order to print, so the menu entry does nothing.
    if (!command::listShowsRows(ws)) return;
    ws.setEdt(QStringLiteral("0"));
    showPrintPrih(ws, nullptr, ws.window());
}

void printPrihFromOrder(Workspace& ws, const OrderSource& order, QWidget* owner) {
    ws.setEdt(QStringLiteral("1"));
    showPrintPrih(ws, &order, owner);
}

} // namespace documents
