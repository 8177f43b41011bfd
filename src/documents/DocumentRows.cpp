/*
 * Builds the rows and totals of the printed documents from an order's lines in exact decimals.
 * plainRows numbers the lines and adds up their line amounts. vatRows prices each line after the
 * discount, rounds its amount with VAT to kopecks, and hands a small gap to the order's total to
 * the largest row. It then splits each amount into VAT and cost. orderVat runs vatRows, so every
 * document of an order states the same VAT, and the small helpers decide how a zero or unreadable
 * rate prints.
 */
#include "documents/DocumentRows.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "documents/TradeCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace documents {

// Reads the text as an exact decimal rounded to kopecks, so "12.5" gives 1250.
qint64 kopecksOf(const QString& money) {
    const Decimal d = Decimal::read(money).rounded(2);
    // An unreadable decimal falls back to conv::toNumber's double, and to 0 when that fails too.
    if (!d.isValid()) return qint64(std::llround(conv::toNumber(money).value_or(0) * 100));
    // Multiplying by 100 in decimal first leaves only a whole number for the double to carry, so
    // llround sees no binary error.
    return qint64(std::llround((d * Decimal::of(100)).toDouble()));
}

// Rows are numbered from 1 in the order given. The sum adds the same rounded amount texts the rows
// print, so the column always adds up to the sum.
PlainTable plainRows(const std::vector<DocumentLine>& lines) {
    PlainTable table;
    Decimal sum;
    int n = 0;
    for (const DocumentLine& line : lines) {
        const QString amount = money::lineSum(line.quantity, line.price);
        sum += Decimal::read(amount);
        table.rows.append({QString::number(++n), line.name, line.unit, line.quantity, money::of(line.price), amount});
    }
    table.sum = sum.toString(2);
    return table;
}

namespace {

// One VAT row's money, in kopecks exactly.
struct VatAmounts {
    // Read from the line as stored; vatRows tests it for zero to choose how the printed price is
    // derived.
    Decimal quantity;
    Decimal price;   // after the discount, with VAT
    Decimal withTax; // what the row costs with VAT
};

} // namespace

// Works in two passes. The first pass finds each row's amount with VAT and the raw total, and may
// move the leftover kopecks to the largest row. The second pass splits each amount into VAT and
// cost and adds up the three totals.
VatTable vatRows(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText,
                 const QString& orderTotal) {
    const Decimal d = Decimal::read(discountText);
    const Decimal r = Decimal::read(rateText);
    const Decimal hundred = Decimal::of(100);
    std::vector<VatAmounts> amounts;
    amounts.reserve(lines.size());
    Decimal total;
    for (const DocumentLine& line : lines) {
        const Decimal q = Decimal::read(line.quantity);
        // Decimal::of(1, 2) scales by a hundredth, so price 118.00 at discount 5 gives 118 × 95 ×
        // 0.01 = 112.10. It is kept unrounded.
        const Decimal p1 = Decimal::read(line.price) * (hundred - d) * Decimal::of(1, 2);
        // Only the row's amount is rounded: quantity 3 at 112.10 gives 336.30.
        const Decimal withTax = (q * p1).rounded(2);
        amounts.push_back({q, p1, withTax});
        total += withTax;
    }
    // With no total given, or no lines, the rows keep their own rounding.
    if (!orderTotal.isEmpty() && !amounts.empty()) {
        // Each row's rounding is at most half a kopeck off, and so is the total's: the rows may miss it by up to one
        // kopeck a row. More than that is no rounding, and the rows stand as they are.
        const Decimal left = Decimal::read(orderTotal).rounded(2) - total;
        // One kopeck per row, so 3 rows may be moved by at most 0.03.
        const Decimal reach = Decimal::of(qint64(amounts.size()), 2);
        // An unreadable total makes left invalid and skips the move. Example: rows total 336.30,
        // order total 336.31, left 0.01 lies within 0.03, so one row takes the kopeck.
        if (left.isValid() && !left.isZero() && !(reach < left) && !(left < -reach)) {
            // Among equal largest amounts, max_element picks the first.
            auto largest =
                std::max_element(amounts.begin(), amounts.end(),
                                 [](const VatAmounts& a, const VatAmounts& b) { return a.withTax < b.withTax; });
            largest->withTax += left;
            total += left;
        }
    }
    VatTable table;
    Decimal vat, net;
    // amounts holds exactly one entry per line, in the same order, so the two are read side by
    // side.
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocumentLine& line = lines[i];
        const VatAmounts& a = amounts[i];
        // The cost is whatever the VAT leaves of the amount, so cost + VAT equals the amount
        // exactly.
        const Decimal tax = money::vatIn(a.withTax, r);
        const Decimal cost = a.withTax - tax;
        // The price that makes quantity × price the cost; with no quantity, the price itself without its VAT.
        const Decimal price = a.quantity.isZero() ? Decimal::mulDiv(a.price, hundred, hundred + r, 2)
                                                  : Decimal::mulDiv(cost, Decimal::of(1), a.quantity, 2);
        vat += tax;
        net += cost;
        // Cells 0–10 are the eleven columns described in the header, with excise left empty. Cells
        // 11–14 follow the VatCell order.
        table.rows.append({line.name, line.unit, line.quantity, price.toString(2), cost.toString(2), QString(),
                           rateText, tax.toString(2), a.withTax.toString(2), line.country, line.declaration,
                           okeiCode(line.unit), countryColumnCode(line.country),
                           withoutVat(rateText) ? QStringLiteral("без НДС") : rateText + u'%',
                           vatShown(rateText, tax.toString(2))});
    }
    // Every total adds up the rounded values the rows print.
    table.total = total.toString(2);
    table.vat = vat.toString(2);
    table.net = net.toString(2);
    return table;
}

// An empty or unreadable rate counts as no VAT, just as "0" does.
bool withoutVat(const QString& rateText) {
    const Decimal r = Decimal::read(rateText);
    return !r.isValid() || r.isZero();
}

// The unit is appended straight after the amount with no space of its own, so it must bring any
// separator itself.
QString vatIncludedLine(const QString& rateText, const QString& vat, const QString& unit) {
    if (withoutVat(rateText)) return QStringLiteral("Без налога (НДС)");
    return QStringLiteral("В том числе НДС %1%: %2%3").arg(rateText, vat, unit);
}

QString vatShown(const QString& rateText, const QString& vat) {
    return withoutVat(rateText) ? QStringLiteral("без НДС") : vat;
}

// The totals match when the rows added up to the total already, or after the kopeck move. A total
// further off than the per-row reach takes the VAT contained in the total instead.
QString orderVat(const std::vector<DocumentLine>& lines, const QString& discountText, const QString& rateText,
                 const QString& total) {
    const VatTable table = vatRows(lines, discountText, rateText, total);
    if (Decimal::read(table.total) == Decimal::read(total)) return table.vat;
    return money::vatIn(Decimal::read(total), Decimal::read(rateText)).toString(2);
}

} // namespace documents
