/*
 * Turns the VAT invoice dialog into the УПД by adding the status and the transfer section.
 * Print_Sh_fact supplies the invoice fields and values; through the overrides addOwnFields and
 * fillOwn this class adds the extra fields and fills them in from the order. documentData writes
 * the invoice values first, then the status, the transfer fields and the rows, in that order,
 * since the merge gives a line to the last key it holds.
 */
#include "documents/Upd.h"

#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace documents {

Print_Upd::Print_Upd(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : Print_Sh_fact(ws, order, QStringLiteral("Универсальный передаточный документ"), owner) {
    setObjectName(QStringLiteral("Print_Upd"));
    buildInvoiceFields(QStringLiteral("Счет-фактура № "));
}

// Example: a rate text that withoutVat accepts gives "2", any other gives "1".
QString Print_Upd::defaultStatus(const QString& rateText) {
    return withoutVat(rateText) ? QStringLiteral("2") : QStringLiteral("1");
}

void Print_Upd::addOwnFields() {
    // The validator keeps the field to a single 1 or 2 but still lets it be left empty;
    // documentData puts the default in place of an empty status.
    QLineEdit* status = makeField(keys::status, true, 40);
    // No status but these two exists.
    status->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[12]")), status));
    addRow(QStringLiteral("Статус (1 или 2):"), status, true);
    addField(QStringLiteral("Основание передачи:"), keys::transferBasis);
    addField(QStringLiteral("Данные о транспортировке:"), keys::transport);
    addRow(QStringLiteral("Товар передал:"), makeField(keys::released), QStringLiteral("Дата отгрузки:"),
           makeField(keys::shipDate));
    addField(QStringLiteral("Иные сведения об отгрузке:"), keys::shipNotes);
    addField(QStringLiteral("Ответственный (продавец):"), keys::sellerResponsible);
    addField(QStringLiteral("Составитель (продавец):"), keys::sellerSide);
    addRow(QStringLiteral("Товар получил:"), makeField(keys::received), QStringLiteral("Дата получения:"),
           makeField(keys::receiveDate));
    addField(QStringLiteral("Иные сведения о получении:"), keys::receiveNotes);
    addField(QStringLiteral("Ответственный (покупатель):"), keys::buyerResponsible);
    addField(QStringLiteral("Составитель (покупатель):"), keys::buyerSide);
}

// The sellerSide and buyerSide lines read the seller and buyer fields as they stand, so they come
// out right only once the invoice part has filled those fields.
void Print_Upd::fillOwn() {
    setField(keys::status, defaultStatus(rateText()));
    setField(keys::transferBasis, QStringLiteral("Заказ № %1 от %2").arg(orderNumber(), orderDate()));
    setField(keys::shipDate, orderDate());
    setField(keys::sellerSide, withInn(field(keys::seller), field(keys::sellerInn)));
    setField(keys::buyerSide, withInn(field(keys::buyer), field(keys::buyerInn)));
}

DocumentData Print_Upd::documentData() const {
    DocumentData data;
    addInvoiceValues(data);
    // A key that begins with another comes after it: the merge gives a line to the last key it holds.
    const QString status = field(keys::status).trimmed();
    // The status is trimmed first, so one left blank or as spaces is printed as the default for
    // the rate.
    data.add(keys::status, status.isEmpty() ? defaultStatus(rateText()) : status);
    for (const QString& key : {keys::transferBasis, keys::transport, keys::released, keys::shipDate, keys::shipNotes,
                               keys::sellerResponsible, keys::sellerSide, keys::received, keys::receiveDate,
                               keys::receiveNotes, keys::buyerResponsible, keys::buyerSide})
        addValue(data, key);
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
