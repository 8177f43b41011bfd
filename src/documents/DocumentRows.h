#pragma once
// The table rows and totals of the printed documents, computed from the order's lines as the documents state them:
// every amount is rounded to kopecks ("#0.00", half away from zero) where it is shown, and a total adds up the
// rounded amounts, so the printed column always adds up to the printed total.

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
// price without VAT, cost without VAT, excise (empty), rate, VAT amount, amount with VAT, country, declaration.
struct VatTable {
    QList<QStringList> rows;
    QString total; // the amounts with VAT added up
    QString vat;   // the VAT amounts added up
    QString net;   // the costs without VAT added up
};
VatTable vatRows(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText);

// The VAT contained in a total at the rate: T / (r + 100) × r, in money form.
QString vatIncluded(const QString& total, const QString& rateText);

// Whole kopecks of a money text, so that amounts add up exactly.
qint64 kopecksOf(const QString& money);

} // namespace documents
