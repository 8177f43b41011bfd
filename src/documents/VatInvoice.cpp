/*
 * Builds, fills and exports the VAT invoice form for a sales order. The constructor lays out the
 * fields through buildInvoiceFields, after which one of two paths fills them. loadFromList reads
 * the stored order and its lines from the file, while fromorder takes them from the open order
 * dialog. Both set number_ and date_ first and then call fill, which computes the VAT table and
 * copies in the firm's and the buyer's records. documentData later turns the field texts, some
 * derived lines and the table rows into the data the template prints. A form built on this one
 * adds its fields through addOwnFields and fills them through fillOwn.
 */
#include "documents/VatInvoice.h"

#include "base/Conventions.h"
#include "controls/DateBox.h"
#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"
#include "documents/OrderSource.h"

#include <QLineEdit>

namespace documents {

using ownrecords::FirmDetails;

namespace {
// buildInvoiceFields puts this in the consignor field. loadFromList replaces it with the seller
// and the firm's address, while fromorder leaves it in place.
const QString sameParty = QStringLiteral("он же");
// Stands in for an empty line (5), (5а) or advance-invoice line in the printed data.
const QString dash = QStringLiteral("—");
// The payment date box shows nothing at this date: a payment document is the exception, so the box starts empty.
const QDate noDate(1900, 1, 1);
} // namespace

// The fields are built in this constructor's body, so the virtual addOwnFields called there is
// this class's empty one.
Print_Sh_fact::Print_Sh_fact(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : Print_Sh_fact(ws, order, QStringLiteral("Счет-фактура"), owner) {
    setObjectName(QStringLiteral("Print_Sh_fact"));
    buildInvoiceFields(QStringLiteral("Счет-фактура № "));
}

// Builds no fields. A derived form calls buildInvoiceFields from its own constructor body, so that
// its addOwnFields override is the one called.
Print_Sh_fact::Print_Sh_fact(Workspace& ws, const DocumentOrder& order, const QString& caption, QWidget* owner)
    : DocumentDialog(ws, order, caption, owner) {}

// Fields are added in the order the form shows them. The derived form's fields come after the
// invoice's own and before finishLayout, and titlePrefix_ is kept for setTitle in fill.
void Print_Sh_fact::buildInvoiceFields(const QString& titlePrefix) {
    titlePrefix_ = titlePrefix;
    addTitle();
    addField(QStringLiteral("Продавец:"), keys::seller, true);
    addField(QStringLiteral("Адрес:"), keys::sellerAddress);
    addRow(QStringLiteral("ИНН:"), makeField(keys::sellerInn), QStringLiteral("КПП:"), makeField(keys::sellerKpp));
    addField(QStringLiteral("Грузоотправитель:"), keys::consignor)->setText(sameParty);
    addField(QStringLiteral("Грузополучатель:"), keys::consignee);
    paymentDate_ = new DateBox(this);
    paymentDate_->setObjectName(keys::paymentDate);
    // The minimum and the starting date are both noDate, with a blank special text, so the box
    // opens at the value paymentDate() reads as no date.
    paymentDate_->setMinimumDate(noDate);
    paymentDate_->setSpecialValueText(QStringLiteral(" "));
    paymentDate_->setDate(noDate);
    addRow(QStringLiteral("К платежному документу №:"), makeField(keys::paymentNumber, true, 80), QStringLiteral("от"),
           paymentDate_);
    addField(QStringLiteral("Документ об отгрузке:"), keys::shippingDocument);
    addField(QStringLiteral("К счету-фактуре на аванс:"), keys::advanceInvoice);
    addField(QStringLiteral("Покупатель:"), keys::buyer, true);
    addField(QStringLiteral("Адрес:"), keys::buyerAddress);
    addRow(QStringLiteral("ИНН:"), makeField(keys::buyerInn), QStringLiteral("КПП:"), makeField(keys::buyerKpp));
    addField(QStringLiteral("Основание:"), keys::basis);
    addField(QStringLiteral("Всего к оплате:"), keys::total, false, false);
    addField(QStringLiteral("Включая НДС:"), keys::vat, false, false);
    addRow(QStringLiteral("Руководитель:"), makeField(keys::head), QStringLiteral("Бухгалтер:"),
           makeField(keys::accountant));
    addField(QStringLiteral("ИП:"), keys::entrepreneur);
    addOwnFields();
    finishLayout();
}

// The number is trimmed but the date is not checked. For example " 7 " with an empty date gives "№
// 7", and a blank number gives "—" even when a date is set.
QString Print_Sh_fact::paymentLine(const QString& number, const QString& date) {
    if (number.trimmed().isEmpty()) return dash;
    QString line = QStringLiteral("№ ") + number.trimmed();
    if (!date.isEmpty()) line += QStringLiteral(" от ") + date;
    return line;
}

// A zero or negative row count gives "—" whatever the number and date are.
QString Print_Sh_fact::shippingLine(int rows, const QString& number, const QString& date) {
    if (rows <= 0) return dash;
    const QString range = rows == 1 ? QStringLiteral("1") : QStringLiteral("1–%1").arg(rows);
    return QStringLiteral("№ п/п %1 № %2 от %3").arg(range, number, date);
}

// Maps the untouched box back to an empty string, so paymentLine then leaves out " от ".
QString Print_Sh_fact::paymentDate() const {
    return paymentDate_->date() == noDate ? QString() : conv::date(paymentDate_->date());
}

// Returns false without touching any field when the stored order cannot be read. The order's lines
// are read before that check.
bool Print_Sh_fact::loadFromList() {
    const ListOrder& order = listOrder();
    const std::vector<DocumentLine> lines = readOriginLines(db(), OrderKind::Sales, order.id);
    const std::optional<StoredOrder> stored = readOrder(db(), OrderKind::Sales, order.id);
    if (!stored) return false;
    number_ = stored->number;
    date_ = stored->date;
    setField(keys::buyer, order.counterparty);
    fill(lines, order.discount, stored->total);
    // Must follow fill, which is what sets the seller field read here.
    setField(keys::consignor, withAddress(field(keys::seller), ownrecords::readFirm(db())[FirmDetails::Address]));
    return true;
}

// The consignor keeps "он же" on this path. The lines, discount and total come from the dialog as
// the user sees them, saved or not.
void Print_Sh_fact::fromorder() {
    number_ = source().orderNumber();
    date_ = conv::date(source().orderDate());
    setField(keys::buyer, source().counterpartyText());
    fill(sourceDocumentLines(true), source().discountText(), source().totalCaption());
}

// Expects number_ and date_ to be set already, since both the title and the shipping line use
// them.
void Print_Sh_fact::fill(const std::vector<DocumentLine>& lines, const QString& discount, const QString& total) {
    setTitle(titlePrefix_, number_, date_);
    const VatTable table = vatRows(lines, discount, rateText(), total);
    setRows(table.rows);
    net_ = table.net;
    setField(keys::total, table.total);
    setField(keys::vat, table.vat);
    // The waybill line names the order's own number and date. Its row range follows the VAT
    // table's row count, so three rows give "1–3".
    setField(keys::shippingDocument, shippingLine(int(table.rows.size()), number_, date_));
    const FirmDetails firm = ownrecords::readFirm(db());
    setField(keys::seller, firm[FirmDetails::Name]);
    setField(keys::sellerAddress, registeredAddress(firm[FirmDetails::LegalAddress], firm[FirmDetails::Address]));
    setField(keys::sellerInn, firm[FirmDetails::Inn]);
    setField(keys::sellerKpp, firm[FirmDetails::Kpp]);
    setField(keys::head, firm[FirmDetails::Head]);
    setField(keys::accountant, firm[FirmDetails::Accountant]);
    setField(keys::entrepreneur, firm[FirmDetails::Entrepreneur]);
    // The goods go to the buyer's physical address; the tax lines carry the registered one.
    const std::optional<BuyerDetails> buyer = readBuyer(db(), field(keys::buyer));
    // When no buyer record matches the buyer field, the buyer's address, INN and KPP keep whatever
    // they held. The consignee then gets the buyer's name with an empty address.
    if (buyer) {
        setField(keys::buyerAddress, registeredAddress(buyer->legalAddress, buyer->address));
        setField(keys::buyerInn, buyer->inn);
        setField(keys::buyerKpp, buyer->kpp);
    }
    setField(keys::consignee, withAddress(field(keys::buyer), buyer ? buyer->address : QString()));
    // Called last, so the derived form's fields can use every invoice field set above.
    fillOwn();
}

// Copies the field texts in two groups around the payment date, which goes in as formatted text
// rather than as the box's value. The derived lines follow, and shipping and advance lines cleared
// by the user are printed as "—".
void Print_Sh_fact::addInvoiceValues(DocumentData& data) const {
    const ownrecords::CurrencyForms cur = currency();
    for (const QString& key : {keys::title, keys::seller, keys::sellerAddress, keys::sellerInn, keys::sellerKpp,
                               keys::consignor, keys::consignee, keys::paymentNumber})
        addValue(data, key);
    data.add(keys::paymentDate, paymentDate());
    for (const QString& key : {keys::buyer, keys::buyerAddress, keys::buyerInn, keys::buyerKpp, keys::basis,
                               keys::total, keys::vat, keys::head, keys::accountant, keys::entrepreneur})
        addValue(data, key);
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    data.add(keys::net, net_);
    // Built from the field texts at print time, so edits made in the form after filling count.
    data.add(keys::paymentDocument, paymentLine(field(keys::paymentNumber), paymentDate()));
    const QString shipping = field(keys::shippingDocument).trimmed();
    data.add(keys::shippingDocument, shipping.isEmpty() ? dash : shipping);
    const QString advance = field(keys::advanceInvoice).trimmed();
    data.add(keys::advanceInvoice, advance.isEmpty() ? dash : advance);
    data.add(keys::sellerInnKpp, innKpp(field(keys::sellerInn), field(keys::sellerKpp)));
    data.add(keys::buyerInnKpp, innKpp(field(keys::buyerInn), field(keys::buyerKpp)));
    data.add(keys::vatTotalShown, vatShown(rateText(), field(keys::vat)));
}

// The keyed values come first and then the table rows, in the order rows() gives them.
DocumentData Print_Sh_fact::documentData() const {
    DocumentData data;
    addInvoiceValues(data);
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
