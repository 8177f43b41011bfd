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
enum OrderField { oNumber = 1, oDate = 2, oTotal = 4 };
enum BuyerField { bInn = 2, bKpp = 3, bAddress = 7 };
const QString sameParty = QStringLiteral("он же");
} // namespace

Print_Sh_fact::Print_Sh_fact(Workspace& ws, const OrderSource* source, const ListOrder& order, QWidget* owner)
    : DocumentDialog(ws, source, order, QStringLiteral("Счет-фактура"), owner) {
    setObjectName(QStringLiteral("Print_Sh_fact"));
    addTitle();
    addField(QStringLiteral("Продавец:"), keys::seller, true);
    addField(QStringLiteral("Адрес:"), keys::sellerAddress);
    addRow(QStringLiteral("ИНН:"), makeField(keys::sellerInn), QStringLiteral("КПП:"), makeField(keys::sellerKpp));
    addField(QStringLiteral("Грузоотправитель:"), keys::consignor)->setText(sameParty);
    addField(QStringLiteral("Грузополучатель:"), keys::consignee)->setText(sameParty);
    paymentDate_ = new DateBox(this);
    paymentDate_->setObjectName(keys::paymentDate);
    addRow(QStringLiteral("К документу №:"), makeField(keys::paymentNumber, true, 80), QStringLiteral("от"),
           paymentDate_);
    addField(QStringLiteral("Покупатель:"), keys::buyer, true);
    addField(QStringLiteral("Адрес:"), keys::buyerAddress);
    addRow(QStringLiteral("ИНН:"), makeField(keys::buyerInn), QStringLiteral("КПП:"), makeField(keys::buyerKpp));
    addField(QStringLiteral("Основание:"), keys::basis);
    addField(QStringLiteral("Всего к оплате:"), keys::total, false, false);
    addField(QStringLiteral("Включая НДС:"), keys::vat, false, false);
    addRow(QStringLiteral("Руководитель:"), makeField(keys::head), QStringLiteral("Бухгалтер:"),
           makeField(keys::accountant));
    addField(QStringLiteral("ИП:"), keys::entrepreneur);
    finishLayout();
}

bool Print_Sh_fact::loadFromList() {
    const ListOrder& order = listOrder();
    const std::vector<DocumentLine> lines = readLines(db(), salesOriginLinesQuery(order.id), 1, true);
    const std::optional<QStringList> stored = firstRecord(db(), salesOrderQuery(order.id));
    if (!stored) return false;
    setTitle(QStringLiteral("Счет-фактура № "), stored->value(oNumber), stored->value(oDate));
    setField(keys::paymentNumber, order.number);
    paymentDate_->setDate(conv::toDate(order.date));
    setField(keys::buyer, order.counterparty);
    fill(lines, order.discount, stored->value(oTotal));
    setField(keys::consignor, field(keys::seller));
    setField(keys::consignee, field(keys::buyer));
    return true;
}

void Print_Sh_fact::fromorder() {
    const QString date = conv::date(source().orderDate());
    setTitle(QStringLiteral("Счет-фактура № "), source().orderNumber(), date);
    setField(keys::paymentNumber, source().orderNumber());
    paymentDate_->setDate(source().orderDate());
    setField(keys::buyer, source().counterpartyText());
    fill(sourceDocumentLines(true), source().discountText(), source().totalCaption());
}

void Print_Sh_fact::fill(const std::vector<DocumentLine>& lines, const QString& discount, const QString& total) {
    const VatTable table = vatRows(lines, discount, rateText(), total);
    setRows(table.rows);
    net_ = table.net;
    setField(keys::total, table.total);
    setField(keys::vat, table.vat);
    const FirmDetails firm = ownrecords::readFirm(db());
    setField(keys::seller, firm[FirmDetails::Name]);
    setField(keys::sellerAddress, firm[FirmDetails::Address]);
    setField(keys::sellerInn, firm[FirmDetails::Inn]);
    setField(keys::sellerKpp, firm[FirmDetails::Kpp]);
    setField(keys::head, firm[FirmDetails::Head]);
    setField(keys::accountant, firm[FirmDetails::Accountant]);
    setField(keys::entrepreneur, firm[FirmDetails::Entrepreneur]);
    if (const std::optional<QStringList> buyer = firstRecord(db(), buyerQuery(field(keys::buyer)))) {
        setField(keys::buyerAddress, buyer->value(bAddress));
        setField(keys::buyerInn, buyer->value(bInn));
        setField(keys::buyerKpp, buyer->value(bKpp));
    }
}

DocumentData Print_Sh_fact::documentData() const {
    const ownrecords::CurrencyForms cur = currency();
    DocumentData data;
    for (const QString& key : {keys::title, keys::seller, keys::sellerAddress, keys::sellerInn, keys::sellerKpp,
                               keys::consignor, keys::consignee, keys::paymentNumber})
        addValue(data, key);
    data.add(keys::paymentDate, conv::date(paymentDate_->date()));
    for (const QString& key : {keys::buyer, keys::buyerAddress, keys::buyerInn, keys::buyerKpp, keys::basis,
                               keys::total, keys::vat, keys::head, keys::accountant, keys::entrepreneur})
        addValue(data, key);
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    data.add(keys::net, net_);
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
