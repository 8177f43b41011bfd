#include "base/Conventions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>

namespace conv {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The number grammar on the characters of a trimmed text, of either width; no copy of the text is made but the few
// characters from_chars reads. Anything outside the grammar (any letter, any character past ASCII) is no number.
template <typename C> std::optional<double> parseNumber(const C* s, qsizetype n) {
    if (n == 0) return std::nullopt;
    auto at = [&](qsizetype k) { return char16_t(std::make_unsigned_t<C>(s[k])); };
    qsizetype i = 0;
    if (at(i) == u'+' || at(i) == u'-') ++i;
    int digits = 0;
    while (i < n && isDigit(at(i)))
        ++i, ++digits;
    if (i < n && at(i) == u'.') {
        ++i;
        while (i < n && isDigit(at(i)))
            ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        ++i;
        if (i < n && (at(i) == u'+' || at(i) == u'-')) ++i;
        int exp = 0;
        while (i < n && isDigit(at(i)))
            ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    // strtod's rules in the C locale, which Qt leaves in force for numbers; from_chars takes no "+".
    const qsizetype from = at(0) == u'+' ? 1 : 0;
    const size_t len = size_t(n - from);
    char small[64];
    std::string large;
    char* buf = small;
    if (len > sizeof small) {
        large.resize(len);
        buf = large.data();
    }
    for (size_t k = 0; k < len; ++k)
        buf[k] = char(at(from + qsizetype(k)));
    double v = 0;
    auto [p, ec] = std::from_chars(buf, buf + len, v);
    if (ec != std::errc() || p != buf + len || !std::isfinite(v)) return std::nullopt;
    return v;
}

} // namespace

std::optional<double> toNumber(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    return parseNumber(t.utf16(), t.size());
}

std::optional<double> toNumber(const char* utf8, qsizetype size) {
    // Blanks past ASCII are trimmed too; a text with such characters takes the way through QString.
    if (std::any_of(utf8, utf8 + size, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return toNumber(QString::fromUtf8(utf8, size));
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    qsizetype from = 0, to = size;
    while (from < to && blank(utf8[from]))
        ++from;
    while (to > from && blank(utf8[to - 1]))
        --to;
    return parseNumber(utf8 + from, to - from);
}

QString fixNumber(const QString& text, const QString& fallback) {
    const QString def = fallback.isEmpty() ? QStringLiteral("0") : fallback;
    if (isNumber(text)) return text;
    QString changed = text;
    int dot = changed.indexOf(QLatin1Char('.'));
    int comma = changed.indexOf(QLatin1Char(','));
    if (dot >= 0)
        changed[dot] = QLatin1Char(',');
    else if (comma >= 0)
        changed[comma] = QLatin1Char('.');
    else
        return def;
    return isNumber(changed) ? changed : def;
}

std::optional<QString> pastedNumber(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    QString out;
    out.reserve(t.size());
    bool point = false, digit = false;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if (isDigit(u)) {
            out += c;
            digit = true;
        } else if (u == u'.' || u == u',') {
            if (point) return std::nullopt;
            point = true;
            out += QLatin1Char('.');
        } else if (u != u' ' && u != u'\u00a0' && u != u'\u2009' && u != u'\u202f') {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;
    return out;
}

namespace {

// Shortest text that reads back as the same double, in fixed notation; its length, 0 when it does not fit.
int shortestFixed(double v, char (&buf)[512]) {
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    return ec == std::errc() ? int(p - buf) : 0;
}

} // namespace

QString money(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.00");
    char s[512];
    int n = shortestFixed(std::fabs(value), s);
    if (n == 0) s[n++] = '0';
    const char* dot = std::find(s, s + n, '.');
    const int whole = int(dot - s);
    const int fraction = dot == s + n ? 0 : n - whole - 1;
    // The whole digits and two decimals, one spare place in front for a carry.
    char digits[516];
    digits[0] = '0';
    std::memcpy(digits + 1, s, size_t(whole));
    int len = whole + 1;
    for (int i = 0; i < 2; ++i)
        digits[len++] = i < fraction ? dot[1 + i] : '0';
    if (fraction > 2 && dot[3] >= '5') {
        int i = len - 1;
        while (digits[i] == '9')
            digits[i--] = '0';
        ++digits[i];
    }
    const int from = digits[0] == '0' ? 1 : 0;
    const bool zero = std::all_of(digits + from, digits + len, [](char c) { return c == '0'; });
    char out[520];
    int k = 0;
    if (value < 0 && !zero) out[k++] = '-';
    for (int i = from; i < len - 2; ++i)
        out[k++] = digits[i];
    out[k++] = '.';
    out[k++] = digits[len - 2];
    out[k++] = digits[len - 1];
    return QString::fromLatin1(out, k);
}

QString money(const QString& text) {
    auto v = toNumber(text);
    return money(v ? *v : 0.0);
}

QString plain(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    char s[512];
    const int n = shortestFixed(value, s);
    return n == 0 ? QStringLiteral("0") : QString::fromLatin1(s, n);
}

QString twips(double value) {
    const float f = static_cast<float>(value);
    if (!std::isfinite(f) || f == 0) return QStringLiteral("0");
    char buf[128];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf, int(p - buf));
}

namespace {

// Dates are read and written by hand: through QDate's format strings and QString::split they cost most of the time
// of showing a long list. Only the plain forms the program writes itself are read here; any other text goes through
// QDate and QString::split, whose rules (blanks, signs, other punctuation) remain the rules.

template <typename C> int digitAt(const C* s, int i) {
    const auto c = s[i];
    return c >= C('0') && c <= C('9') ? int(c - C('0')) : -1;
}

// Digits s[from, from + n) as a number; -1 when one of them is no ASCII digit.
template <typename C> int asNumber(const C* s, int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        const int d = digitAt(s, i);
        if (d < 0) return -1;
        v = v * 10 + d;
    }
    return v;
}

// "yyyy-MM-dd" of ASCII digits, the form dates are stored in.
template <typename C> bool plainIso(const C* s, qsizetype n, int* y, int* m, int* d) {
    if (n != 10 || s[4] != C('-') || s[7] != C('-')) return false;
    *y = asNumber(s, 0, 4);
    *m = asNumber(s, 5, 2);
    *d = asNumber(s, 8, 2);
    return *y >= 0 && *m >= 0 && *d >= 0;
}

// "d.M.yyyy" with one or two digits for day and month, ASCII digits and nothing around them.
template <typename C> bool plainDotted(const C* s, qsizetype n, int* y, int* m, int* d) {
    if (n < 8 || n > 10) return false;
    const int dot1 = s[1] == C('.') ? 1 : s[2] == C('.') ? 2 : -1;
    if (dot1 < 0) return false;
    const int dot2 = s[dot1 + 2] == C('.') ? dot1 + 2 : dot1 + 3 < n && s[dot1 + 3] == C('.') ? dot1 + 3 : -1;
    if (dot2 < 0 || n - dot2 - 1 != 4) return false;
    *d = asNumber(s, 0, dot1);
    *m = asNumber(s, dot1 + 1, dot2 - dot1 - 1);
    *y = asNumber(s, dot2 + 1, 4);
    return *y >= 0 && *m >= 0 && *d >= 0;
}

void put(QChar* p, int value, int width) {
    for (int i = width - 1; i >= 0; --i, value /= 10)
        p[i] = QChar(u'0' + value % 10);
}

} // namespace

QString date(const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid()) return {};
    if (y < 1 || y > 9999) return d.toString(QStringLiteral("dd.MM.yyyy"));
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    put(p, day, 2);
    p[2] = QLatin1Char('.');
    put(p + 3, m, 2);
    p[5] = QLatin1Char('.');
    put(p + 6, y, 4);
    return out;
}

QString dateTime(const QDateTime& t) {
    if (!t.isValid()) return {};
    return date(t.toLocalTime().date()) + QLatin1Char(' ') + t.toLocalTime().time().toString(QStringLiteral("HH:mm"));
}

namespace {

QDate toDateBySplitting(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    bool okD = false, okM = false, okY = false;
    for (const QString& p : parts)
        if (p.isEmpty() || p.size() > 4) return {};
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || parts[2].size() != 4 || parts[0].size() > 2 || parts[1].size() > 2) return {};
    return QDate(y, m, d);
}

} // namespace

QDate toDate(const QString& text) {
    int y = 0, m = 0, d = 0;
    if (plainDotted(text.utf16(), text.size(), &y, &m, &d)) return QDate(y, m, d);
    return toDateBySplitting(text);
}

QString isoDate(const QDate& d) {
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid()) return {};
    if (y < 1 || y > 9999) return d.toString(Qt::ISODate);
    QString out(10, Qt::Uninitialized);
    QChar* p = out.data();
    put(p, y, 4);
    p[4] = QLatin1Char('-');
    put(p + 5, m, 2);
    p[7] = QLatin1Char('-');
    put(p + 8, day, 2);
    return out;
}

QDate fromIsoDate(const QString& text) {
    if (text.size() != 10) return {};
    int y = 0, m = 0, d = 0;
    if (plainIso(text.utf16(), text.size(), &y, &m, &d)) return y > 0 ? QDate(y, m, d) : QDate();
    return QDate::fromString(text, Qt::ISODate);
}

QDate typedDate(const QString& text) {
    const QString trimmed = text.trimmed();
    const QDate stored = fromIsoDate(trimmed);
    if (stored.isValid()) return stored;
    QString dotted = trimmed;
    dotted.replace(QLatin1Char(','), QLatin1Char('.')).replace(QLatin1Char('/'), QLatin1Char('.'));
    return toDate(dotted);
}

bool storedDateParts(const char* utf8, qsizetype size, int* year, int* month, int* day) {
    // A plain ISO text is no dotted one, and a dotted one no ISO text, so each answers alone when it is valid.
    if (plainIso(utf8, size, year, month, day) && *year > 0 && QDate::isValid(*year, *month, *day)) return true;
    if (plainDotted(utf8, size, year, month, day)) return QDate::isValid(*year, *month, *day);
    const QString s = QString::fromUtf8(utf8, size);
    QDate d = fromIsoDate(s);
    if (!d.isValid()) d = toDate(s);
    d.getDate(year, month, day);
    return d.isValid();
}

QDate storedDate(const char* utf8, qsizetype size) {
    int y = 0, m = 0, d = 0;
    return storedDateParts(utf8, size, &y, &m, &d) ? QDate(y, m, d) : QDate();
}

} // namespace conv
