#include "documents/DocumentRows.h"

#include "base/Conventions.h"

#include <cmath>

namespace documents {

namespace {

double number(const QString& text) {
    return conv::toNumber(text).value_or(0);
}

QString moneyOfKopecks(qint64 kopecks) {
    return conv::money(double(kopecks) / 100);
}

} // namespace

qint64 kopecksOf(const QString& money) {
    return qint64(std::llround(number(money) * 100));
}

PlainTable plainRows(const std::vector<DocumentLine>& lines) {
    PlainTable table;
    qint64 sum = 0;
    int n = 0;
    for (const DocumentLine& line : lines) {
        const QString amount = conv::money(number(line.quantity) * number(line.price));
        sum += kopecksOf(amount);
        table.rows.append({QString::number(++n), line.name, line.unit, line.quantity, conv::money(line.price), amount});
    }
    table.sum = moneyOfKopecks(sum);
    return table;
}

VatTable vatRows(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText) {
    VatTable table;
    const double d = number(discountText);
    const double r = number(rateText);
    qint64 total = 0, vat = 0, net = 0;
    for (const DocumentLine& line : lines) {
        const double q = number(line.quantity);
        const double p = number(line.price);
        const double p1 = p - p * d / 100;
        const double withoutVat = p1 - r * p1 / (r + 100);
        const QString cost = conv::money(withoutVat * q);
        const QString withTax = conv::money(q * p1);
        const QString tax = conv::money(r * number(withTax) / (r + 100));
        total += kopecksOf(withTax);
        vat += kopecksOf(tax);
        net += kopecksOf(cost);
        table.rows.append({line.name, line.unit, line.quantity, conv::money(withoutVat), cost, QString(), rateText, tax,
                           withTax, line.country, line.declaration});
    }
    table.total = moneyOfKopecks(total);
    table.vat = moneyOfKopecks(vat);
    table.net = moneyOfKopecks(net);
    return table;
}

QString vatIncluded(const QString& total, const QString& rateText) {
    const double r = number(rateText);
    return conv::money(number(total) / (r + 100) * r);
}

} // namespace documents
