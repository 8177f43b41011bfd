#include "base/Conventions.h"

#include <charconv>
#include <cmath>
#include <string>

namespace conv {

std::optional<double> toNumber(const QString& text) {
    const QByteArray s = text.trimmed().toLatin1();
    if (s.isEmpty() || text.trimmed().size() != s.size()) return std::nullopt;
    int i = 0;
    const int n = s.size();
    if (s[i] == '+' || s[i] == '-') ++i;
    int digits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        int exp = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
        if (exp == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    // strtod follows the C locale, which Qt leaves in force for numbers.
    std::string str(s.constData(), s.size());
    if (str[0] == '+') str.erase(0, 1);
    double v = 0;
    auto [p, ec] = std::from_chars(str.data(), str.data() + str.size(), v);
    if (ec != std::errc() || p != str.data() + str.size() || !std::isfinite(v)) return std::nullopt;
    return v;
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

namespace {

// Shortest text that reads back as the same double, in fixed notation.
std::string shortestFixed(double v) {
    char buf[512];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, p);
}

} // namespace

QString money(double value) {
    if (!std::isfinite(value)) return QStringLiteral("0.00");
    std::string s = shortestFixed(std::fabs(value));
    const bool negative = value < 0;
    auto dot = s.find('.');
    std::string intPart = dot == std::string::npos ? s : s.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    bool roundUp = frac.size() > 2 && frac[2] >= '5';
    frac.resize(2, '0');
    std::string digits = intPart + frac;
    if (roundUp) {
        int i = int(digits.size()) - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                ++digits[i];
                break;
            }
        }
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string out = digits.substr(0, digits.size() - 2) + "." + digits.substr(digits.size() - 2);
    if (out.front() == '.') out.insert(out.begin(), '0');
    const bool zero = out.find_first_not_of("0.") == std::string::npos;
    if (negative && !zero) out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QString money(const QString& text) {
    auto v = toNumber(text);
    return money(v ? *v : 0.0);
}

QString plain(double value) {
    if (!std::isfinite(value) || value == 0) return QStringLiteral("0");
    return QString::fromLatin1(shortestFixed(value).c_str());
}

QString twips(double value) {
    const float f = static_cast<float>(value);
    if (!std::isfinite(f) || f == 0) return QStringLiteral("0");
    char buf[128];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    if (ec != std::errc()) return QStringLiteral("0");
    return QString::fromLatin1(buf, int(p - buf));
}

QString date(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

QDate toDate(const QString& text) {
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3) return {};
    bool okD = false, okM = false, okY = false;
    for (const QString& p : parts)
        if (p.isEmpty() || p.size() > 4) return {};
    const int d = parts[0].toInt(&okD), m = parts[1].toInt(&okM), y = parts[2].toInt(&okY);
    if (!okD || !okM || !okY || parts[2].size() != 4 || parts[0].size() > 2 || parts[1].size() > 2) return {};
    return QDate(y, m, d);
}

QString isoDate(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }

QDate fromIsoDate(const QString& text) {
    if (text.size() != 10) return {};
    return QDate::fromString(text, Qt::ISODate);
}

} // namespace conv
