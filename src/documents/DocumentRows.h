#pragma once
// The table rows and totals of the printed documents, computed from the order's lines in exact decimals: every
// amount is rounded to kopecks ("#0.00", half away from zero) where it is shown, and a total adds up the rounded
// amounts, so the printed column always adds up to the printed total. Every document of an order states the VAT
// that its VAT rows add up to, so the waybill, the invoice, the VAT invoice and the cash receipt agree.

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace documents {

// One order line; quantity and price as number texts ("1.5", "118.00").
struct DocumentLine {
    QString name;
    QString unit;
    QString quantity;
    QString price;
    QString country;     // the VAT rows' origin columns only
    QString declaration; // customs declaration number
};

// Waybill and invoice: line number, name, unit, quantity, price, line amount; the sum of the line amounts.
struct PlainTable {
    QList<QStringList> rows;
    QString sum;
};
PlainTable plainRows(const std::vector<DocumentLine>& lines);

// VAT invoice and purchase waybill, prices including VAT and less the discount in percent: name, unit, quantity,
// price without VAT, cost without VAT, excise (empty), rate, VAT amount, amount with VAT, country, declaration; then,
// for the forms that print them, the unit's ОКЕИ code, the country's digital code (column 10), the rate and the
// VAT as the form prints them ("22%" and the amount, or "без НДС" at rate 0).
// Per row the VAT is worked out from the amount with VAT, the cost is that amount less the VAT, and the price is the
// cost over the quantity, so cost + VAT = amount exactly. Given the order's total to pay, the amounts add up to it:
// the few kopecks that rounding each row leaves over go to the row of the largest amount. A total further off than
// rounding can be (a line whose product is gone from the catalogue has no row) is not forced on the rows.
struct VatTable {
    QList<QStringList> rows;
    QString total; // the amounts with VAT added up
    QString vat;   // the VAT amounts added up
    QString net;   // the costs without VAT added up
};
VatTable vatRows(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText,
                 const QString& orderTotal = QString());

// The VAT of a total to pay, as every document of the order states it: what the VAT rows add up to when they add
// up to that total, else (a total the lines do not make) the VAT contained in the total itself.
QString orderVat(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText,
                 const QString& total);

// The cells after the eleven of the data file's VAT rows.
enum VatCell { cOkei = 11, cCountryCode = 12, cRateShown = 13, cVatShown = 14, VatCellCount = 15 };

// Whether a rate text means no VAT at all: then the documents say "Без налога (НДС)" (НК РФ ст. 168 п. 5).
bool withoutVat(const QString& rateText);
// The totals line of the VAT a document includes: "В том числе НДС 22%: 2413.23 руб." or "Без налога (НДС)".
QString vatIncludedLine(const QString& rateText, const QString& vat, const QString& unit);
// What a VAT column prints: the amount, or "без НДС" at rate 0.
QString vatShown(const QString& rateText, const QString& vat);

// Whole kopecks of a money text.
qint64 kopecksOf(const QString& money);

} // namespace documents
