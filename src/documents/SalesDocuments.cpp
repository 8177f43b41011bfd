/*
 * Gives the sales waybill and the invoice one loading path. PlainSalesDialog reads a stored sales
 * order or the order being edited and remembers its number and date. Its fill then sets the rows,
 * the title, the money fields and the own firm's people, and calls the subclass hooks fillFirm and
 * lookUpBuyer. Each dialog lays out its own fields and reads them back in documentData for its
 * template; the invoice also makes the payment QR code from its seller and money fields.
 */
#include "documents/SalesDocuments.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"
#include "documents/OrderSource.h"
#include "documents/PaymentQr.h"

#include <QLineEdit>

namespace documents {

using ownrecords::FirmDetails;

bool PlainSalesDialog::loadFromList() {
    const std::vector<DocumentLine> lines = readSalesLines(db(), listOrder().id);
    const std::optional<StoredOrder> order = readOrder(db(), OrderKind::Sales, listOrder().id);
    if (!order) return false;
    // number_ and date_ are set before fill, which builds the title from them; the invoice's
    // payment purpose reads them later.
    number_ = order->number;
    date_ = order->date;
    // The buyer, the discount and the total come from the stored order, with the total passed
    // through money::of.
    fill(lines, order->counterparty, order->discount, money::of(order->total));
    return true;
}

void PlainSalesDialog::fromorder() {
    number_ = source().orderNumber();
    date_ = conv::date(source().orderDate());
    // The same values, taken from the order being edited.
    fill(sourceDocumentLines(false), source().counterpartyText(), source().discountText(),
         money::of(source().totalCaption()));
}

void PlainSalesDialog::fill(const std::vector<DocumentLine>& lines, const QString& buyer, const QString& discount,
                            const QString& total) {
    const PlainTable table = plainRows(lines);
    setRows(table.rows);
    setTitle(titlePrefix(), number_, date_);
    setField(keys::buyer, buyer);
    setField(keys::sum, table.sum);
    setField(keys::discount, discount);
    setField(keys::total, total);
    // The VAT is worked out from the lines, the discount, the rate and the total rather than read
    // from the order.
    setField(keys::vat, orderVat(lines, discount, rateText(), total));
    const FirmDetails firm = ownrecords::readFirm(db());
    setField(keys::seller, firm[FirmDetails::Name]);
    setField(keys::head, firm[FirmDetails::Head]);
    setField(keys::accountant, firm[FirmDetails::Accountant]);
    // lookUpBuyer runs last, after the buyer field is set, because it finds the buyer by that
    // field's text.
    fillFirm(firm);
    lookUpBuyer();
}

void PlainSalesDialog::addMoneyFields(const QString& sumLabel, const QString& discountLabel) {
    // The title is added here, after whatever fields the subclass added before calling.
    addTitle();
    addField(sumLabel, keys::sum, false, false);
    addField(discountLabel, keys::discount, false, false);
    addField(QStringLiteral("Итого к оплате"), keys::total, false, false);
    addField(QStringLiteral("Включая НДС:"), keys::vat, false, false);
    addField(QStringLiteral("Руководитель:"), keys::head);
    addField(QStringLiteral("Бухгалтер:"), keys::accountant);
}

void PlainSalesDialog::addMoneyValues(DocumentData& data, const QString& unit) const {
    data.add(keys::sum, field(keys::sum));
    data.add(keys::sumWithCurrency, field(keys::sum) + unit);
    // The sum goes in twice, bare and with the unit; the discount always gets "%" after it,
    // whatever its label says.
    addValue(data, keys::discount, QStringLiteral("%"));
    addValue(data, keys::total, unit);
    addValue(data, keys::vat, unit);
    // The count of table rows, as text.
    data.add(keys::lineCount, QString::number(rows().size()));
}

Print_Nakl::Print_Nakl(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : PlainSalesDialog(ws, order, QStringLiteral("Накладная"), owner) {
    setObjectName(QStringLiteral("Print_Nakl"));
    addField(QStringLiteral("Продавец:"), keys::seller);
    addField(QStringLiteral("Покупатель:"), keys::buyer);
    addField(QStringLiteral("Через кого:"), keys::through);
    addField(QStringLiteral("По доверености №"), keys::proxy);
    addField(QStringLiteral("Основание:"), keys::basis);
    addMoneyFields(QStringLiteral("Сумма:"), QStringLiteral("Скидка %:"));
    addField(QStringLiteral("Отпустил:"), keys::released);
    addField(QStringLiteral("Получил:"), keys::received);
    finishLayout();
}

// The waybill shows no further firm details, so there is nothing to set.
void Print_Nakl::fillFirm(const FirmDetails&) {}

DocumentData Print_Nakl::documentData() const {
    const ownrecords::CurrencyForms cur = currency();
    // A space, then the currency's short major form.
    const QString unit = u' ' + cur[ownrecords::CurrencyForms::MajorShort];
    DocumentData data;
    for (const QString& key : {keys::title, keys::seller, keys::buyer, keys::through, keys::proxy, keys::basis})
        addValue(data, key);
    addMoneyValues(data, unit);
    for (const QString& key : {keys::head, keys::accountant, keys::released, keys::received})
        addValue(data, key);
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    data.add(keys::vatLine, vatIncludedLine(rateText(), field(keys::vat), unit));
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

Print_Shet::Print_Shet(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : PlainSalesDialog(ws, order, QStringLiteral("Счет"), owner) {
    setObjectName(QStringLiteral("Print_Shet"));
    addField(QStringLiteral("Продавец:"), keys::seller, true);
    addField(QStringLiteral("Адрес:"), keys::sellerAddress);
    // ИНН and КПП share one row of the form.
    addRow(QStringLiteral("ИНН:"), makeField(keys::sellerInn), QStringLiteral("КПП:"), makeField(keys::sellerKpp));
    addField(QStringLiteral("Расч. счет:"), keys::sellerAccount);
    addField(QStringLiteral("Кор. счет:"), keys::sellerCorrAccount);
    addField(QStringLiteral("Банк"), keys::sellerBank);
    addField(QStringLiteral("БИК"), keys::sellerBik);
    addField(QStringLiteral("ОКПО:"), keys::sellerOkpo);
    addField(QStringLiteral("ОКВЭД:"), keys::sellerOkved);
    addField(QStringLiteral("Покупатель:"), keys::buyer, true);
    addField(QStringLiteral("Адрес:"), keys::buyerAddress);
    addRow(QStringLiteral("ИНН:"), makeField(keys::buyerInn), QStringLiteral("КПП:"), makeField(keys::buyerKpp));
    addMoneyFields(QStringLiteral("Всего сумма:"), QStringLiteral("Скидка:"));
    finishLayout();
}

void Print_Shet::fillFirm(const FirmDetails& firm) {
    setField(keys::sellerAddress, firm[FirmDetails::Address]);
    setField(keys::sellerInn, firm[FirmDetails::Inn]);
    setField(keys::sellerKpp, firm[FirmDetails::Kpp]);
    setField(keys::sellerAccount, firm[FirmDetails::Account]);
    setField(keys::sellerCorrAccount, firm[FirmDetails::CorrAccount]);
    setField(keys::sellerBank, firm[FirmDetails::Bank]);
    setField(keys::sellerBik, firm[FirmDetails::Bik]);
    setField(keys::sellerOkpo, firm[FirmDetails::Okpo]);
    setField(keys::sellerOkved, firm[FirmDetails::Okved]);
}

void Print_Shet::lookUpBuyer() {
    // Found by the buyer field's text; when nothing is found, the address, ИНН and КПП keep what
    // they held.
    if (const std::optional<BuyerDetails> buyer = readBuyer(db(), field(keys::buyer))) {
        setField(keys::buyerAddress, buyer->address);
        setField(keys::buyerInn, buyer->inn);
        setField(keys::buyerKpp, buyer->kpp);
    }
}

DocumentData Print_Shet::documentData() const {
    const ownrecords::CurrencyForms cur = currency();
    const QString unit = u' ' + cur[ownrecords::CurrencyForms::MajorShort];
    DocumentData data;
    // sellerKpp is not in this list; it is added further down with the buyer's ИНН and КПП.
    for (const QString& key :
         {keys::title, keys::seller, keys::sellerAddress, keys::sellerInn, keys::sellerAccount, keys::sellerCorrAccount,
          keys::sellerBank, keys::sellerBik, keys::sellerOkpo, keys::sellerOkved, keys::buyer, keys::buyerAddress})
        addValue(data, key);
    addMoneyValues(data, unit);
    addValue(data, keys::head);
    addValue(data, keys::accountant);
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    // The code pays what the invoice shows, and tells the bank the VAT as a payment order would.
    const PaymentDetails payment{field(keys::seller),
                                 field(keys::sellerAccount),
                                 field(keys::sellerBank),
                                 field(keys::sellerBik),
                                 field(keys::sellerCorrAccount),
                                 field(keys::sellerInn),
                                 field(keys::sellerKpp),
                                 field(keys::total),
                                 paymentPurpose(number(), date(), rateText(), field(keys::vat))};
    // The sum is the total field's text, and the purpose uses the title's number and date; the
    // data URI is empty when the seller's account or БИК is blank.
    data.add(keys::paymentQr, qrDataUri(paymentPayload(payment)));
    // Added after the keys every invoice template knew, as the code was.
    for (const QString& key : {keys::sellerKpp, keys::buyerInn, keys::buyerKpp})
        addValue(data, key);
    data.add(keys::vatLine, vatIncludedLine(rateText(), field(keys::vat), unit));
    // The buyer's ИНН and КПП joined as "ИНН …, КПП …", with either part left out when its field
    // is blank, and empty when both are.
    QStringList details;
    if (!field(keys::buyerInn).trimmed().isEmpty()) details << QStringLiteral("ИНН ") + field(keys::buyerInn);
    if (!field(keys::buyerKpp).trimmed().isEmpty()) details << QStringLiteral("КПП ") + field(keys::buyerKpp);
    data.add(keys::buyerDetails, details.join(QStringLiteral(", ")));
    // Each table row goes in as the dialog holds it.
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
