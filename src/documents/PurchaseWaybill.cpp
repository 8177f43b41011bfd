/*
 * Printpr_Nakl lays out its fields in the constructor, then fills them either from a stored
 * purchase order or from the order being edited. Both paths end in fill, which sets the rows, the
 * totals, the VAT and the own firm as buyer. documentData later reads the fields back, so what the
 * user changed in the dialog is what goes into the template.
 */
#include "documents/PurchaseWaybill.h"

#include "base/Conventions.h"
#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"
#include "documents/OrderSource.h"

namespace documents {

namespace {
const QString titlePrefix = QStringLiteral("Приходная накладная № ");
} // namespace

Printpr_Nakl::Printpr_Nakl(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : DocumentDialog(ws, order, QStringLiteral("Приходная накладная"), owner) {
    setObjectName(QStringLiteral("Printpr_Nakl"));
    addTitle();
    addField(QStringLiteral("Продавец:"), keys::seller, true);
    addField(QStringLiteral("Покупатель:"), keys::buyer, true);
    addField(QStringLiteral("Основание:"), keys::basis);
    addField(QStringLiteral("Всего к оплате:"), keys::total, false, false);
    addField(QStringLiteral("Включая НДС:"), keys::vat, false, false);
    finishLayout();
}

bool Printpr_Nakl::loadFromList() {
    // The lines are read first; when the order itself is not found the method returns false and
    // leaves the dialog unfilled.
    const std::vector<DocumentLine> lines = readOriginLines(db(), OrderKind::Purchase, listOrder().id);
    const std::optional<StoredOrder> stored = readOrder(db(), OrderKind::Purchase, listOrder().id);
    if (!stored) return false;
    setTitle(titlePrefix, stored->number, stored->date);
    // The seller comes from the list's row, not from the stored order.
    setField(keys::seller, listOrder().counterparty);
    fill(lines, stored->total);
    return true;
}

void Printpr_Nakl::fromorder() {
    // The date goes through conv::date to get the title's form.
    setTitle(titlePrefix, source().orderNumber(), conv::date(source().orderDate()));
    setField(keys::seller, source().counterpartyText());
    fill(sourceDocumentLines(true), source().totalCaption());
}

void Printpr_Nakl::fill(const std::vector<DocumentLine>& lines, const QString& total) {
    // Purchases carry no discount.
    const VatTable table = vatRows(lines, QStringLiteral("0"), rateText(), total);
    setRows(table.rows);
    net_ = table.net;
    setField(keys::total, table.total);
    setField(keys::vat, table.vat);
    // The buyer is the own firm's name, read afresh on each fill.
    setField(keys::buyer, ownrecords::readFirm(db())[ownrecords::FirmDetails::Name]);
}

DocumentData Printpr_Nakl::documentData() const {
    const ownrecords::CurrencyForms cur = currency();
    DocumentData data;
    for (const QString& key : {keys::title, keys::seller, keys::buyer, keys::basis, keys::total, keys::vat})
        addValue(data, key);
    // Both amounts in words come from the field texts, so an edited total or VAT is spelled as
    // edited.
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    data.add(keys::vatInWords, inWords(field(keys::vat), cur));
    data.add(keys::net, net_);
    // An empty unit: here the VAT line carries no currency, unlike the sales waybill's.
    data.add(keys::vatLine, vatIncludedLine(rateText(), field(keys::vat), QString()));
    data.add(keys::vatTotalShown, vatShown(rateText(), field(keys::vat)));
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
