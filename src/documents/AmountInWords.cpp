#include "documents/AmountInWords.h"

#include "base/Conventions.h"
#include "data/OwnRecords.h"

#include <algorithm>
#include <array>

namespace documents {

namespace {

using Words = std::array<const char16_t*, 10>;

// Each word is followed by one space, so that the pieces join with no separator of their own.
constexpr Words units = {u"",      u"один ",  u"два ",  u"три ",    u"четыре ",
                         u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};
constexpr Words unitsFeminine = {u"",      u"одна ",  u"две ",  u"три ",    u"четыре ",
                                 u"пять ", u"шесть ", u"семь ", u"восемь ", u"девять "};
constexpr Words teens = {u"десять ",     u"одиннадцать ", u"двенадцать ", u"тринадцать ",   u"четырнадцать ",
                         u"пятнадцать ", u"шестнадцать ", u"семнадцать ", u"восемнадцать ", u"девятнадцать "};
constexpr Words tens = {u"",
                        u"",
                        u"двадцать ",
                        u"тридцать ",
                        u"сорок ",
                        u"пятьдесят ",
                        u"шестьдесят ",
                        u"семьдесят ",
                        u"восемьдесят ",
                        u"девяносто "};
constexpr Words hundreds = {u"",         u"сто ",      u"двести ",  u"триста ",    u"четыреста ",
                            u"пятьсот ", u"шестьсот ", u"семьсот ", u"восемьсот ", u"девятьсот "};

// The group words of the groups left of the thousands, by form class 1 to 3.
struct Scale {
    const char16_t* one;
    const char16_t* few;
    const char16_t* many;
};
constexpr Scale trillions = {u"триллион ", u"триллиона ", u"триллионов "};
constexpr Scale billions = {u"миллиард ", u"миллиарда ", u"миллиардов "};
constexpr Scale millions = {u"миллион ", u"миллиона ", u"миллионов "};
constexpr Scale thousands = {u"тысяча ", u"тысячи ", u"тысяч "};

// The widest major part spelled in words: up to the trillions group.
constexpr int widestMajor = 15;

int digitAt(const QString& text, qsizetype i) {
    if (i < 0 || i >= text.size()) return 0;
    const int d = text[i].digitValue();
    return d >= 0 && d <= 9 ? d : 0;
}

// 0: the group is zero; 1: ends in 1 but not 11; 2: ends in 2, 3 or 4 but not 12 to 14; 3: any other.
int formClass(int tensDigit, int unitsDigit, bool zero) {
    if (zero) return 0;
    if (tensDigit == 1) return 3;
    if (unitsDigit == 1) return 1;
    if (unitsDigit >= 2 && unitsDigit <= 4) return 2;
    return 3;
}

QString pick(int cls, const QString& one, const QString& few, const QString& many) {
    return cls == 1 ? one : cls == 2 ? few : many;
}

QString groupWord(int group, int cls, const CurrencyWords& currency) {
    if (group == Units) {
        // The zero units group still names the currency: "Два миллиона рублей".
        return pick(cls == 0 ? 3 : cls, currency.majorOne, currency.majorFew, currency.majorMany) + u' ';
    }
    if (cls == 0) return {};
    const Scale* scale = group == Thousands   ? &thousands
                         : group == Millions  ? &millions
                         : group == Billions  ? &billions
                         : group == Trillions ? &trillions
                                              : nullptr;
    if (!scale) return {};
    return pick(cls, QString::fromUtf16(scale->one), QString::fromUtf16(scale->few), QString::fromUtf16(scale->many));
}

// The longest beginning of the text, spaces left out, that reads as a number: sign, digits, point, digits and an
// exponent. "" when the text does not begin with a number.
QString numberPrefix(const QString& amount) {
    QString s;
    for (QChar c : amount)
        if (c != u' ' && c != u'\t') s += c;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto isDigit = [&](qsizetype k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    int mantissa = 0;
    while (isDigit(i))
        ++i, ++mantissa;
    if (i < n && s[i] == u'.') {
        ++i;
        while (isDigit(i))
            ++i, ++mantissa;
    }
    if (mantissa == 0) return {};
    qsizetype end = i;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype k = i + 1;
        if (k < n && (s[k] == u'+' || s[k] == u'-')) ++k;
        if (isDigit(k)) {
            while (isDigit(k))
                ++k;
            end = k;
        }
    }
    return s.left(end);
}

} // namespace

CurrencyWords CurrencyWords::fromFields(const QStringList& fields) {
    using F = ownrecords::CurrencyForms;
    return {fields.value(F::MajorNominative), fields.value(F::MajorGenitive), fields.value(F::MajorGenitivePlural),
            fields.value(F::MinorNominative), fields.value(F::MinorGenitive), fields.value(F::MinorGenitivePlural)};
}

QString Num3(const QString& trojka, int group, const CurrencyWords& currency) {
    const qsizetype pad = 3 - trojka.size();
    const int h = digitAt(trojka, 0 - pad);
    const int t = digitAt(trojka, 1 - pad);
    const int u = digitAt(trojka, 2 - pad);
    QString out = QString::fromUtf16(hundreds[h]);
    if (t == 1) {
        out += QString::fromUtf16(teens[u]);
    } else {
        out += QString::fromUtf16(tens[t]);
        out += QString::fromUtf16(group == Thousands ? unitsFeminine[u] : units[u]);
    }
    return out + groupWord(group, formClass(t, u, h == 0 && t == 0 && u == 0), currency);
}

QString AmountInWords(const QString& amount, const CurrencyWords& currency) {
    // Rounded to the minor unit on the decimal digits, as every money text is: 0.29 stays 29 and 0.285 gives 29.
    const auto value = conv::toNumber(numberPrefix(amount));
    QString money = conv::money(value ? *value : 0.0);
    const bool negative = money.startsWith(u'-');
    if (negative) money.remove(0, 1);
    const qsizetype dot = money.indexOf(u'.');
    QString major = money.left(dot);
    const QString minor = money.mid(dot + 1, 2);
    if (major == u"0") major.clear();

    QString words;
    if (major.size() > widestMajor) {
        // Past the trillions no amount is exact to the kopeck any more: the figure stands for the words.
        const qsizetype n = major.size();
        words =
            major + u' ' + groupWord(Units, formClass(digitAt(major, n - 2), digitAt(major, n - 1), false), currency);
    } else {
        const qsizetype width = std::max<qsizetype>(9, (major.size() + 2) / 3 * 3);
        major = major.rightJustified(width, u'0');
        const int groups = int(width / 3);
        for (int k = 0; k < groups; ++k)
            words += Num3(major.mid(k * 3, 3), Units - (groups - 1 - k), currency);
    }
    if (!words.isEmpty()) words[0] = words[0].toUpper();

    const int m1 = digitAt(minor, 0);
    const int m2 = digitAt(minor, 1);
    const QString minorWord = m1 != 1 && m2 == 1              ? currency.minorOne
                              : m1 != 1 && m2 >= 2 && m2 <= 4 ? currency.minorFew
                                                              : currency.minorMany;
    // The letter decides, not the amount: a zero major part leaves only the capitalised genitive plural, which is
    // left out when it begins with Р (Рублей); other currencies keep it.
    QString out = words.startsWith(QChar(0x0420)) ? minor : words + minor;
    out += u' ' + minorWord;
    if (negative) {
        if (!out.isEmpty()) out[0] = out[0].toLower();
        out.prepend(QStringLiteral("Минус "));
    }
    return out;
}

} // namespace documents
