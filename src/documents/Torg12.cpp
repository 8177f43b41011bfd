/*
 * Lays out the ТОРГ-12 dialog and gathers the data its template is filled from. The constructor
 * builds the header fields; the rows and sums come either from a stored sales order (loadFromList)
 * or from the order open in the workspace (fromorder), and both end in fill, which turns the VAT
 * rows into fifteen-cell form rows and fills the parties from the firm's and the buyer's records.
 * documentData reads the fields back as the user left them, adds the totals in words and the total
 * quantity, and appends the rows. net_ is set only by fill, so documentData gives an empty net
 * cost until fill has run.
 */
#include "documents/Torg12.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "documents/AmountInWords.h"
#include "documents/DocumentKeys.h"
#include "documents/DocumentRecords.h"
#include "documents/OrderSource.h"

#include <QLineEdit>

namespace documents {

using ownrecords::FirmDetails;

namespace {
// The cells of a VAT row that the form takes (DocumentRows' order).
enum VatRowCell { vName = 0, vUnit = 1, vQuantity = 2, vPrice = 3, vCost = 4, vWithTax = 8 };
// The form's column 10, the quantity.
constexpr int cQuantity = 9;
} // namespace

// Each field is added under a keys:: constant that fill sets and documentData reads; a field added
// here but left out of documentData's list never reaches the print.
Print_Torg12::Print_Torg12(Workspace& ws, const DocumentOrder& order, QWidget* owner)
    : DocumentDialog(ws, order, QStringLiteral("Товарная накладная ТОРГ-12"), owner) {
    setObjectName(QStringLiteral("Print_Torg12"));
    addRow(QStringLiteral("Номер документа:"), makeField(keys::documentNumber, true, 80), QStringLiteral("Дата:"),
           makeField(keys::documentDate, true, 80), true);
    addField(QStringLiteral("Грузоотправитель:"), keys::consignor);
    addField(QStringLiteral("Структурное подразделение:"), keys::division);
    addField(QStringLiteral("Грузополучатель:"), keys::consignee);
    addField(QStringLiteral("Поставщик:"), keys::supplier);
    addField(QStringLiteral("Плательщик:"), keys::payer);
    addRow(QStringLiteral("ОКПО отправителя:"), makeField(keys::sellerOkpo), QStringLiteral("ОКПО получателя:"),
           makeField(keys::buyerOkpo));
    addField(QStringLiteral("Вид деятельности по ОКДП:"), keys::activity);
    addField(QStringLiteral("Основание:"), keys::basis);
    addRow(QStringLiteral("Основание: номер"), makeField(keys::basisNumber), QStringLiteral("дата"),
           makeField(keys::basisDate));
    addRow(QStringLiteral("Транспортная накладная: номер"), makeField(keys::transportNumber), QStringLiteral("дата"),
           makeField(keys::transportDate));
    addField(QStringLiteral("Вид операции:"), keys::operation);
    addField(QStringLiteral("Всего к оплате:"), keys::total, false, false);
    addField(QStringLiteral("Включая НДС:"), keys::vat, false, false);
    addRow(QStringLiteral("Отпуск разрешил:"), makeField(keys::allowedPosition), QStringLiteral("ф.и.о."),
           makeField(keys::head));
    addField(QStringLiteral("Главный бухгалтер:"), keys::accountant);
    addRow(QStringLiteral("Отпуск груза произвел:"), makeField(keys::releasedPosition), QStringLiteral("ф.и.о."),
           makeField(keys::released));
    addRow(QStringLiteral("По доверенности №"), makeField(keys::proxy), QStringLiteral("от"),
           makeField(keys::proxyDate));
    addField(QStringLiteral("Выданной:"), keys::through);
    addRow(QStringLiteral("Груз принял:"), makeField(keys::acceptedPosition), QStringLiteral("ф.и.о."),
           makeField(keys::accepted));
    addRow(QStringLiteral("Груз получил:"), makeField(keys::receivedPosition), QStringLiteral("ф.и.о."),
           makeField(keys::received));
    finishLayout();
}

// Example: n = 3 and a VAT row ("Гвозди", "кг", "2.5", "100.00", "250.00", …) give "3", "Гвозди",
// "", "кг", the unit code, four empty cells, "2.5", "100.00", "250.00", the rate, the VAT and the
// sum with tax; the quantity lands at index 9, where documentData reads it back through cQuantity.
QStringList Print_Torg12::formRow(int n, const QStringList& vatRow) {
    const QString unit = vatRow.value(vUnit);
    return {QString::number(n),
            vatRow.value(vName),
            QString(), // the product's code: the catalogue keeps none
            unit,
            vatRow.value(cOkei),
            QString(),
            QString(),
            QString(),
            QString(),
            vatRow.value(vQuantity),
            vatRow.value(vPrice),
            vatRow.value(vCost),
            vatRow.value(cRateShown),
            vatRow.value(cVatShown),
            vatRow.value(vWithTax)};
}

// Splits the count into a thousands group and a units group, each padded to three digits for Num3,
// with empty currency forms so no currency word follows; zero returns early with its own word.
QString Print_Torg12::countInWords(int count) {
    if (count == 0) return QStringLiteral("Ноль");
    const CurrencyWords none;
    QString words;
    if (count >= 1000)
        words += Num3(QStringLiteral("%1").arg(count / 1000 % 1000, 3, 10, QLatin1Char('0')), Thousands, none);
    words += Num3(QStringLiteral("%1").arg(count % 1000, 3, 10, QLatin1Char('0')), Units, none);
    // simplified() removes the spaces the groups leave; then only the first letter is raised,
    // "сорок два" becoming "Сорок два".
    words = words.simplified();
    return words.left(1).toUpper() + words.mid(1);
}

// Reads the stored sales order by the list's id; when the order is missing it returns false with
// no field set.
bool Print_Torg12::loadFromList() {
    const std::vector<DocumentLine> lines = readSalesLines(db(), listOrder().id);
    const std::optional<StoredOrder> order = readOrder(db(), OrderKind::Sales, listOrder().id);
    if (!order) return false;
    setField(keys::documentNumber, order->number);
    setField(keys::documentDate, order->date);
    fill(lines, order->counterparty, order->discount, order->total);
    return true;
}

// Same filling as loadFromList, but from the order still open; the order date goes through
// conv::date here.
void Print_Torg12::fromorder() {
    setField(keys::documentNumber, source().orderNumber());
    setField(keys::documentDate, conv::date(source().orderDate()));
    fill(source().documentLines(), source().counterpartyText(), source().discountText(), source().totalCaption());
}

void Print_Torg12::fill(const std::vector<DocumentLine>& lines, const QString& buyer, const QString& discount,
                        const QString& total) {
    // The rows, the net cost, the total and the VAT all come from one vatRows call at the rate
    // rateText() gives, after the discount.
    const VatTable table = vatRows(lines, discount, rateText(), total);
    QList<QStringList> rows;
    for (const QStringList& row : table.rows)
        rows.append(formRow(int(rows.size()) + 1, row));
    setRows(rows);
    net_ = table.net;
    setField(keys::total, table.total);
    setField(keys::vat, table.vat);
    const FirmDetails firm = ownrecords::readFirm(db());
    // The own firm fills both the consignor and the supplier, and the buyer below fills both the
    // consignee and the payer.
    const QString sellerLine = partyLine(firm[FirmDetails::Name], firmParty(firm));
    setField(keys::consignor, sellerLine);
    setField(keys::supplier, sellerLine);
    setField(keys::sellerOkpo, firm[FirmDetails::Okpo]);
    setField(keys::head, firm[FirmDetails::Head]);
    setField(keys::accountant, firm[FirmDetails::Accountant]);
    setField(keys::allowedPosition, QStringLiteral("Руководитель"));
    const std::optional<BuyerDetails> details = readBuyer(db(), buyer);
    // A buyer without stored details still gets a line built from empty details, and its ОКПО
    // stays empty.
    const QString buyerLine = partyLine(buyer, details.value_or(BuyerDetails{}));
    setField(keys::consignee, buyerLine);
    setField(keys::payer, buyerLine);
    setField(keys::buyerOkpo, details ? details->okpo : QString());
    setField(keys::basis, QStringLiteral("Заказ"));
    // The basis copies the document's own number and date, which both callers set before calling
    // fill.
    setField(keys::basisNumber, field(keys::documentNumber));
    setField(keys::basisDate, field(keys::documentDate));
}

DocumentData Print_Torg12::documentData() const {
    const ownrecords::CurrencyForms cur = currency();
    DocumentData data;
    // A key that begins with another comes after it: the merge gives a line to the last key it holds.
    data.add(
        keys::title,
        QStringLiteral("Товарная накладная № %1 от %2").arg(field(keys::documentNumber), field(keys::documentDate)));
    // keys::vat is not in this list: the template gets it below as vatShown of the rate and the
    // VAT field.
    for (const QString& key : {keys::documentNumber,
                               keys::documentDate,
                               keys::consignor,
                               keys::division,
                               keys::consignee,
                               keys::supplier,
                               keys::payer,
                               keys::sellerOkpo,
                               keys::buyerOkpo,
                               keys::activity,
                               keys::basis,
                               keys::basisNumber,
                               keys::basisDate,
                               keys::transportNumber,
                               keys::transportDate,
                               keys::operation,
                               keys::total,
                               keys::head,
                               keys::accountant,
                               keys::allowedPosition,
                               keys::releasedPosition,
                               keys::released,
                               keys::proxy,
                               keys::proxyDate,
                               keys::through,
                               keys::accepted,
                               keys::acceptedPosition,
                               keys::receivedPosition,
                               keys::received})
        addValue(data, key);
    data.add(keys::net, net_);
    data.add(keys::vatTotalShown, vatShown(rateText(), field(keys::vat)));
    // The total is spelt out in the forms of the currency read at the top.
    data.add(keys::totalInWords, inWords(field(keys::total), cur));
    // The number of rows is written in words, as the form's footer asks.
    data.add(keys::recordsInWords, countInWords(int(rows().size())));
    // The quantities are added as Decimal from the form rows' quantity cell, so 2.5 and 1.25 give
    // "3.75" exactly.
    Decimal quantity;
    for (const QStringList& row : rows())
        quantity += Decimal::read(row.value(cQuantity));
    data.add(keys::totalQuantity, quantity.plain());
    for (const QStringList& row : rows())
        data.addRow(row);
    return data;
}

} // namespace documents
