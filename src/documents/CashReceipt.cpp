#include "documents/CashReceipt.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "data/OwnRecords.h"
#include "documents/AmountInWords.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace documents {

namespace {

using F = PrihField;

// The form's instructions want this entry, not an empty line, when the sum carries no VAT.
QString noVat() {
    return QStringLiteral("без налога (НДС)");
}

// A field of the order that the receipt repeats, with the receipt's lines it fills: the first takes the text, the
// others are emptied.
struct Repeat {
    F field;
    std::initializer_list<F> receipt;
};
const Repeat repeats[] = {
    {F::Firm, {F::ReceiptFirm}},
    {F::Number, {F::ReceiptNumber}},
    {F::Date, {F::ReceiptDate}},
    {F::From, {F::ReceiptFrom1, F::ReceiptFrom2, F::ReceiptFrom3, F::ReceiptFrom4}},
    {F::Basis1, {F::ReceiptBasis1, F::ReceiptBasis2, F::ReceiptBasis3}},
    {F::Words1, {F::ReceiptWords1, F::ReceiptWords2, F::ReceiptWords3, F::ReceiptWords4, F::ReceiptWords5}},
    {F::Vat, {F::ReceiptVat1, F::ReceiptVat2, F::ReceiptVat3, F::ReceiptVat4}},
    {F::Accountant, {F::ReceiptAccountant}},
    {F::Cashier, {F::ReceiptCashier}},
};

// The run-ons, in the order they are made: a field, its next line and the limit of the field.
struct RunOn {
    F field;
    F next;
    int limit;
};
const RunOn runOns[] = {
    {F::Words1, F::Words2, 45},
    {F::Basis1, F::Basis2, 45},
    {F::ReceiptWords1, F::ReceiptWords2, 17},
    {F::ReceiptWords2, F::ReceiptWords3, 22},
    {F::ReceiptWords3, F::ReceiptWords4, 22},
    {F::ReceiptWords4, F::ReceiptWords5, 22},
    {F::ReceiptBasis1, F::ReceiptBasis2, 15},
    {F::ReceiptBasis2, F::ReceiptBasis3, 22},
    {F::ReceiptVat1, F::ReceiptVat2, 15},
    {F::ReceiptVat2, F::ReceiptVat3, 22},
    {F::ReceiptVat3, F::ReceiptVat4, 22},
};

F firstLineOf(F field) {
    for (const Repeat& repeat : repeats)
        if (repeat.field == field) return *repeat.receipt.begin();
    return F::Count;
}

// A number stays with the word after it: "56 копеек", "188.32 руб." never part. "N15" is no number of that kind.
bool endsWithNumber(QStringView text) {
    const qsizetype space = text.lastIndexOf(QLatin1Char(' '));
    const QStringView word = text.mid(space + 1);
    return !word.isEmpty() && word.front().isDigit() &&
           std::all_of(word.begin(), word.end(), [](QChar c) { return c.isDigit() || c == u'.' || c == u','; });
}

// Who paid, in one piece again: the order's line with its continuations, which run-ons split at a space they keep.
// The receipt's lines are made from it afresh.
void joinFrom(CashReceipt& r) {
    r[F::From] += r[F::From2] + r[F::From3];
    for (F f : {F::From2, F::From3, F::ReceiptFrom2, F::ReceiptFrom3, F::ReceiptFrom4})
        r[f].clear();
}

// The lines who paid is written over, each with the characters it holds at full size.
struct Line {
    F field;
    int limit;
};
const Line orderFrom[] = {{F::From, 45}, {F::From2, 57}, {F::From3, 57}};
const Line receiptFrom[] = {{F::ReceiptFrom1, 15}, {F::ReceiptFrom2, 22}, {F::ReceiptFrom3, 22}, {F::ReceiptFrom4, 22}};

// A name too long for its line goes on over the lines under it. One too long for all of them at full size is spread
// over all of them alike, each line set smaller by the same measure, rather than left whole to squeeze the last.
template <size_t N> void runOnLines(CashReceipt& r, const Line (&lines)[N]) {
    const QString whole = r[lines[0].field];
    // The smallest measure, in steps of a twentieth, at which the last line holds what is left for it.
    for (int twentieths = 20;; ++twentieths) {
        const auto limit = [&](size_t i) { return lines[i].limit * twentieths / 20; };
        std::array<QString, N> parts;
        parts[0] = whole;
        for (size_t i = 0; i + 1 < N; ++i)
            WrapCaption(parts[i], parts[i + 1], limit(i));
        if (parts[N - 1].size() <= limit(N - 1) || limit(0) >= whole.size()) {
            for (size_t i = 0; i < N; ++i)
                r[lines[i].field] = parts[i];
            return;
        }
    }
}

void runOnFrom(CashReceipt& r) {
    runOnLines(r, orderFrom);
    runOnLines(r, receiptFrom);
}

// The lines that the words and the VAT line run on over, emptied before they are built again.
void clearDerived(CashReceipt& r) {
    for (F f : {F::Words1, F::Words2, F::ReceiptWords1, F::ReceiptWords2, F::ReceiptWords3, F::ReceiptWords4,
                F::ReceiptWords5, F::ReceiptVat1, F::ReceiptVat2, F::ReceiptVat3, F::ReceiptVat4})
        r[f].clear();
}

void setFigures(CashReceipt& r) {
    const MoneyParts parts = splitMoney(r[F::Sum]);
    r[F::ReceiptRoubles] = parts.units;
    r[F::ReceiptKopecks] = parts.cents;
}

} // namespace

void WrapCaption(QString& field, QString& next, int limit) {
    if (limit < 1 || field.size() <= limit) return;
    qsizetype keep = limit;
    for (qsizetype k = limit; k >= 1; --k) {
        if (field.at(k - 1) == QLatin1Char(' ') && !endsWithNumber(QStringView(field).left(k - 1))) {
            keep = k;
            break;
        }
    }
    next = field.mid(keep);
    field.truncate(keep);
}

MoneyParts splitMoney(const QString& money) {
    const QString text = money::of(money);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return {text.left(dot), text.mid(dot + 1)};
}

QString vatLine(const QString& sum, const QString& rate, const QString& currencyShort) {
    const std::optional<Decimal> r = Decimal::parse(rate);
    if (r && r->isZero()) return noVat();
    const std::optional<Decimal> s = Decimal::parse(sum);
    if (!r || !s) return {};
    const Decimal vat = money::vatIn(*s, *r);
    if (!vat.isValid()) return {};
    return QStringLiteral("НДС: ") + vat.toString(2) + QLatin1Char(' ') + currencyShort;
}

QString vatLine(const CashReceipt& receipt, const QString& rate, const QString& currencyShort) {
    const PrihSource& order = receipt.source;
    const QString sum = receipt[F::Sum];
    // No VAT, a rate that is no number, or a sum that is no longer the order's: the sum alone says it.
    if (withoutVat(rate) || order.lines.empty() || money::of(sum) != money::of(order.sum))
        return vatLine(sum, rate, currencyShort);
    return QStringLiteral("НДС: ") + orderVat(order.lines, order.discount, rate, order.sum) + QLatin1Char(' ') +
           currencyShort;
}

void loadPrih(CashReceipt& r, const PrihSource& source, const ownrecords::FirmDetails& firm, const QString& rate,
              const ownrecords::CurrencyForms& currency) {
    using Firm = ownrecords::FirmDetails;
    r.source = source;
    clearDerived(r);
    r[F::Firm] = r[F::ReceiptFirm] = firm[Firm::Name];
    r[F::Okpo] = firm[Firm::Okpo];
    r[F::Number] = source.number;
    r[F::Date] = r[F::ReceiptDate] = source.date;
    r[F::Sum] = source.sum;
    setFigures(r);
    r[F::From] = source.buyer;
    r[F::From2].clear();
    r[F::From3].clear();
    r[F::Basis1] = QStringLiteral("Накладная N") + source.number + QStringLiteral(" от ") + source.date;
    r.spelledSum = money::of(source.sum);
    r[F::Accountant] = r[F::ReceiptAccountant] = firm[Firm::Accountant];
    r[F::Cashier] = r[F::ReceiptCashier] = firm[Firm::Cashier];
    refr(r, rate, currency);
}

void refr(CashReceipt& r, const QString& rate, const ownrecords::CurrencyForms& currency) {
    const qsizetype comma = r.spelledSum.indexOf(QLatin1Char(','));
    if (comma >= 0) r.spelledSum[comma] = QLatin1Char('.');
    QStringList forms;
    for (const QString& form : currency.fields)
        forms << form;
    r[F::Words1] = AmountInWords(r.spelledSum, CurrencyWords::fromFields(forms));
    r[F::Vat] = vatLine(r, rate, currency[ownrecords::CurrencyForms::MajorShort]);
    joinFrom(r);
    for (F copied : {F::From, F::Basis1, F::Words1, F::Vat, F::Number})
        r[firstLineOf(copied)] = r[copied];
    runOnFrom(r);
    for (const RunOn& runOn : runOns)
        WrapCaption(r[runOn.field], r[runOn.next], runOn.limit);
}

void changeSum(CashReceipt& r, const QString& text, const QString& rate, const ownrecords::CurrencyForms& currency) {
    if (text.isEmpty()) return;
    r[F::Sum] = money::of(text);
    setFigures(r);
    r.spelledSum = r[F::Sum];
    clearDerived(r);
    refr(r, rate, currency);
}

bool isEditable(PrihField field) {
    return field != F::Basis2 && field != F::From2 && field != F::From3 && field != F::Count;
}

void editField(CashReceipt& r, PrihField field, const QString& text) {
    if (text.isEmpty() || !isEditable(field)) return;
    r[field] = field == F::Sum ? money::of(text) : text;
    if (field == F::Sum) setFigures(r);
    // The order's own continuation would repeat a part of the new text.
    if (field == F::Basis1) r[F::Basis2].clear();
    if (field == F::Words1) r[F::Words2].clear();
    for (const Repeat& repeat : repeats) {
        if (repeat.field != field) continue;
        for (F line : repeat.receipt)
            r[line].clear();
        r[*repeat.receipt.begin()] = text;
    }
    if (field == F::From) {
        r[F::From2].clear();
        r[F::From3].clear();
        runOnFrom(r);
    }
}

} // namespace documents
