#include "documents/CashReceiptDialog.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/NumberBox.h"
#include "controls/NumberPrompt.h"
#include "controls/PrintDialogs.h"
#include "data/Database.h"
#include "data/OwnRecords.h"
#include "data/Recordset.h"
#include "documents/CashReceiptForm.h"
#include "documents/DocumentRecords.h"
#include "documents/Html.h"
#include "documents/OrderSource.h"
#include "documents/VatRate.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtMath>

namespace documents {

namespace {

const QString title = QStringLiteral("Приходный кассовый ордер");

// White paper around the form on the screen.
constexpr double screenMarginMm = 5;

// The page the form is printed and saved on: A4 with the margins most printers can print within.
QPageLayout pageLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 10, 10, 10),
                       QPageLayout::Millimeter);
}

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

PrihFormView::PrihFormView(const CashReceipt& receipt, QWidget* parent) : QWidget(parent), receipt_(receipt) {
    setObjectName(QStringLiteral("Picture1"));
    setMouseTracking(true);
    const QSizeF mm = prihFormSize() + QSizeF(2 * screenMarginMm, 2 * screenMarginMm);
    setFixedSize(qCeil(mm.width() * pxPerMm()), qCeil(mm.height() * pxPerMm()));
}

double PrihFormView::pxPerMm() const {
    return logicalDpiX() / 25.4;
}

QRect PrihFormView::fieldArea(PrihField field) const {
    const QRectF mm = prihFieldRect(field).translated(screenMarginMm, screenMarginMm);
    return QRectF(mm.topLeft() * pxPerMm(), mm.size() * pxPerMm()).toAlignedRect();
}

PrihField PrihFormView::fieldAt(QPoint pos) const {
    return prihFieldAt(QPointF(pos) / pxPerMm() - QPointF(screenMarginMm, screenMarginMm));
}

void PrihFormView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    drawPrihForm(p, receipt_, QPointF(screenMarginMm, screenMarginMm) * pxPerMm(), pxPerMm());
}

void PrihFormView::mousePressEvent(QMouseEvent* event) {
    const PrihField field = fieldAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && isEditable(field)) emit fieldClicked(field);
}

void PrihFormView::mouseMoveEvent(QMouseEvent* event) {
    setCursor(isEditable(fieldAt(event->position().toPoint())) ? Qt::IBeamCursor : Qt::ArrowCursor);
}

Print_Prih::Print_Prih(Workspace& ws, const OrderSource* order, QWidget* owner)
    : QDialog(owner), ws_(ws), order_(ws.edt() == QLatin1String("1") ? order : nullptr),
      view_(new PrihFormView(receipt_, this)), text1_(new TextLineNumber(this)) {
    setObjectName(QStringLiteral("Print_Prih"));
    setWindowTitle(title);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setLimits(NumberLimits::vatRate());
    text1_->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    text1_->txtText()->installEventFilter(this);
    QPushButton* pdf = button(QStringLiteral("Сохранить как PDF"), "Command3", this);
    QPushButton* command1 = button(QStringLiteral("Печать"), "Command1", this);
    QPushButton* command2 = button(QStringLiteral("Отмена"), "Command2", this);
    command1->setDefault(true);
    pdf->setAutoDefault(false);
    command2->setAutoDefault(false);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 8);
    strip->addWidget(new QLabel(QStringLiteral("НДС:"), this));
    strip->addWidget(text1_);
    strip->addWidget(new QLabel(QStringLiteral("%"), this));
    strip->addStretch();
    strip->addWidget(pdf);
    strip->addWidget(command1);
    strip->addWidget(command2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(view_);
    layout->addLayout(strip);

    connect(view_, &PrihFormView::fieldClicked, this, &Print_Prih::editAt);
    connect(command1, &QPushButton::clicked, this, &Print_Prih::print);
    connect(pdf, &QPushButton::clicked, this, &Print_Prih::saveAsPdf);
    connect(command2, &QPushButton::clicked, this, &QDialog::reject);
}

bool Print_Prih::readListOrder() {
    ListView* list = ws_.recordList();
    if (!list) return false;
    const int row = list->currentRow();
    const std::optional<qlonglong> id = list->keyOf(row);
    if (!id) return false;
    Recordset rs;
    Database* db = ws_.database();
    const QString query =
        QStringLiteral("SELECT Расход.N, Расход.Дата, Расход.Покупатель, Расход.Сумма, Расход.Скидка From Расход WHERE "
                       "(((Расход.ID)=") +
        QString::number(*id) + QStringLiteral("));");
    if (!db || !rs.open(*db, query) || rs.rowCount() == 0) {
        // Printing what the list still shows would give a receipt for money no order asks for.
        Modal::message(this,
                       QStringLiteral("Заказ № %1 не найден: возможно, он удален. Список заказов обновлен.")
                           .arg(list->text(row, 0)),
                       title, QMessageBox::Warning);
        ws_.OrderRefresh();
        return false;
    }
    source_ = {
        rs.text(0), rs.text(1), rs.text(2), money::of(rs.text(3)), readLines(*db, salesLinesQuery(*id), 2, false),
        rs.text(4)};
    return true;
}

bool Print_Prih::load() {
    if (order_) {
        source_ = {order_->orderNumber(),  conv::date(order_->orderDate()), order_->counterpartyText(),
                   order_->totalCaption(), order_->documentLines(),         order_->discountText()};
    } else if (!readListOrder()) {
        return false;
    }
    text1_->setText(vatRateText());
    reload();
    return true;
}

void Print_Prih::reload() {
    appliedRate_ = text1_->text();
    ownrecords::FirmDetails firm;
    ownrecords::CurrencyForms currency;
    if (Database* db = ws_.database()) {
        firm = ownrecords::readFirm(*db);
        currency = ownrecords::readCurrency(*db);
    }
    loadPrih(receipt_, source_, firm, appliedRate_, currency);
    view_->update();
}

void Print_Prih::rateLeft() {
    // A rate out of its range is not kept for the other documents; "Печать" says why.
    if (text1_->text() == appliedRate_ || !text1_->admitted()) return;
    storeVatRate(text1_->text());
    reload();
}

bool Print_Prih::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text1_->txtText() && event->type() == QEvent::FocusOut) {
        // The box takes its final form first, so that the rate kept is the one it shows.
        watched->event(event);
        rateLeft();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Print_Prih::editAt(PrihField field) {
    if (!isEditable(field)) return;
    if (field == PrihField::Sum) {
        const std::optional<QString> sum = askMoney(this, QStringLiteral("Редактор"), QStringLiteral("Введите сумму:"),
                                                    receipt_[field], NumberLimits::sum());
        if (!sum) return;
        Database* db = ws_.database();
        changeSum(receipt_, *sum, appliedRate_, db ? ownrecords::readCurrency(*db) : ownrecords::CurrencyForms{});
        view_->update();
        return;
    }
    bool ok = false;
    const QString text =
        Modal::input(this, {QStringLiteral("Введите текст:"), QStringLiteral("Редактор"), receipt_[field]}, &ok);
    if (!ok) return;
    editField(receipt_, field, text);
    view_->update();
}

void Print_Prih::print() {
    // Enter in the rate box prints without leaving it: the rate typed still counts.
    if (!text1_->confirmLimits()) return;
    rateLeft();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayout());
    printer.setDocName(title);
    if (!Modal::print(this, &printer, QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize))
        return;
    if (!printPrihForm(printer, receipt_)) {
        const QString text = printer.outputFileName().isEmpty()
                                 ? QStringLiteral("Не удалось напечатать на принтере «%1».").arg(printer.printerName())
                                 : cannotWriteMessage(printer.outputFileName());
        Modal::message(this, text, title, QMessageBox::Warning);
        return;
    }
    accept();
}

void Print_Prih::saveAsPdf() {
    if (!text1_->confirmLimits()) return;
    rateLeft();
    Modal::FileRequest request;
    request.kind = Modal::FileRequest::Save;
    request.title = QStringLiteral("Сохранить как PDF");
    request.filter = QStringLiteral("Документ PDF (*.pdf)");
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.lastFolder = true;
    QString path = Modal::file(this, request);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
    QSaveFile file(path);
    bool written = file.open(QIODevice::WriteOnly);
    if (written) {
        QPdfWriter pdf(&file);
        pdf.setPageLayout(pageLayout());
        pdf.setTitle(title + QStringLiteral(" № ") + receipt_[PrihField::Number]);
        pdf.setCreator(QStringLiteral("Kamora"));
        written = printPrihForm(pdf, receipt_);
    }
    if (!written || !file.commit()) Modal::message(this, cannotWriteMessage(path), title, QMessageBox::Warning);
}

namespace {

void showPrintPrih(Workspace& ws, const OrderSource* order, QWidget* owner) {
    Print_Prih dialog(ws, order, owner);
    if (dialog.load()) Modal::exec(&dialog);
}

} // namespace

void mnuSalesPrintPko(Workspace& ws) {
    const ListView* list = ws.recordList();
    if (!ws.database() || !list || list->rowCount() == 0) return;
    ws.setEdt(QStringLiteral("0"));
    showPrintPrih(ws, nullptr, ws.window());
}

void printPrihFromOrder(Workspace& ws, const OrderSource& order, QWidget* owner) {
    ws.setEdt(QStringLiteral("1"));
    showPrintPrih(ws, &order, owner);
}

} // namespace documents
