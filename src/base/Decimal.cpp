/*
 * Holds a Decimal as a signed 128-bit count of units of 10^-scale plus a validity flag. Every
 * value passes through make, which strips trailing zeros and rounds past 18 decimals half away
 * from zero. Arithmetic aligns scales with withScale, and any 128-bit overflow yields an invalid
 * value that then spreads through later operations. The money helpers build on these and fall back
 * to conv's double formatting when a value is invalid.
 */
#include "base/Decimal.h"

#include "base/Conventions.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

using i128 = __int128;

constexpr int maxScale = 18;

// A zero or negative n gives 1.
i128 pow10(int n) {
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

i128 magnitude(i128 v) {
    return v < 0 ? -v : v;
}

// __builtin_mul_overflow stores the wrapped product even on overflow, so callers must check the
// result.
bool mul(i128 a, i128 b, i128* out) {
    return !__builtin_mul_overflow(a, b, out);
}

// n / d rounded half away from zero; d is not 0.
i128 divideRounded(i128 n, i128 d) {
    if (d < 0) n = -n, d = -d;
    const i128 q = n / d;
    const i128 r = magnitude(n % d);
    // The remainder is at least half of d: 25/10 gives q 2, r 5, so 3; -25/10 truncates to -2 and
    // gives -3.
    if (r >= d - r) return n < 0 ? q - 1 : q + 1;
    return q;
}

} // namespace

Decimal Decimal::invalid() {
    Decimal d;
    d.valid_ = false;
    return d;
}

Decimal Decimal::make(i128 units, int scale) {
    // Trailing zeros are dropped, so a sum or product of many values keeps a small scale.
    while (scale > 0 && units % 10 == 0)
        units /= 10, --scale;
    // Rounds once instead of truncating: 19 decimals are divided by 10 with divideRounded.
    if (scale > maxScale) {
        units = divideRounded(units, pow10(scale - maxScale));
        scale = maxScale;
    }
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

Decimal Decimal::of(long long units, int scale) {
    return make(units, std::clamp(scale, 0, maxScale));
}

Decimal Decimal::withScale(int scale) const {
    if (!valid_) return *this;
    i128 units = 0;
    // Relies on scale >= scale_, as operator+ (the larger scale) and toString (after rounded)
    // ensure.
    if (!mul(units_, pow10(scale - scale_), &units)) return invalid();
    Decimal d;
    d.units_ = units;
    d.scale_ = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text) {
    // Validating first lets the loop assume the grammar; the trimmed text is non-empty, so t[0]
    // exists.
    if (!conv::isNumber(text.toString())) return std::nullopt;
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (t[i] == u'+' || t[i] == u'-') negative = t[i++] == u'-';
    i128 units = 0;
    int scale = 0;
    bool overflow = false, fraction = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.') {
            fraction = true;
            continue;
        }
        if (c == u'e' || c == u'E') break;
        // Keeps one digit past maxScale so make has a digit to round on.
        if (overflow || (fraction && scale >= maxScale + 1)) continue; // further digits cannot change the value
        if (!mul(units, 10, &units) || __builtin_add_overflow(units, c.digitValue(), &units)) overflow = true;
        if (fraction) ++scale;
    }
    long exponent = 0;
    if (i < t.size()) {
        const QByteArray e = t.mid(i + 1).toLatin1();
        const char* from = e.constData() + (e.startsWith('+') ? 1 : 0);
        if (std::from_chars(from, e.constData() + e.size(), exponent).ec != std::errc()) overflow = true;
    }
    // A failed exponent parse also lands here as overflow.
    if (overflow || exponent > 38 || exponent < -60) {
        // Beyond what is held exactly; a zero mantissa is still an exact 0.
        if (!overflow && units == 0) return of(0);
        return invalid();
    }
    if (negative) units = -units;
    // "1.5e3": units 15, scale 1, exponent 3 gives s -2, so units 1500 at scale 0; "2.5e-3" gives
    // 25 at scale 4.
    long s = long(scale) - exponent;
    if (s < 0) {
        if (!mul(units, pow10(int(-s)), &units)) return invalid();
        s = 0;
    }
    while (s > maxScale + 1) { // rounds once, below
        units /= 10;
        --s;
    }
    return make(units, int(s));
}

Decimal Decimal::read(QStringView text) {
    // A number too large to hold still gives an invalid Decimal; only a text that is no number
    // gives 0.
    return parse(text).value_or(of(0));
}

Decimal Decimal::fromDouble(double value) {
    if (!std::isfinite(value)) return invalid();
    char buf[32];
    // Shortest round-trip form, possibly with an exponent such as "1e+300", which parse turns
    // invalid.
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return invalid();
    return parse(QString::fromLatin1(buf, int(p - buf))).value_or(invalid());
}

double Decimal::toDouble() const {
    if (!valid_) return 0;
    return conv::toNumber(plain()).value_or(0);
}

Decimal Decimal::operator+(const Decimal& other) const {
    if (!valid_ || !other.valid_) return invalid();
    // 1.5 + 0.25: both at scale 2, 150 + 25 = 175, so 1.75.
    const int scale = std::max(scale_, other.scale_);
    const Decimal a = withScale(scale), b = other.withScale(scale);
    i128 sum = 0;
    if (!a.valid_ || !b.valid_ || __builtin_add_overflow(a.units_, b.units_, &sum)) return invalid();
    return make(sum, scale);
}

Decimal Decimal::operator-() const {
    if (!valid_) return *this;
    return make(-units_, scale_);
}

Decimal Decimal::operator-(const Decimal& other) const {
    return *this + -other;
}

Decimal Decimal::operator*(const Decimal& other) const {
    if (!valid_ || !other.valid_) return invalid();
    i128 product = 0;
    if (!mul(units_, other.units_, &product)) return invalid();
    return make(product, scale_ + other.scale_);
}

int Decimal::compare(const Decimal& other) const {
    if (!valid_ || !other.valid_) return int(valid_) - int(other.valid_);
    const Decimal diff = *this - other;
    // When the exact difference overflows, the doubles decide.
    if (!diff.valid_) return toDouble() < other.toDouble() ? -1 : toDouble() > other.toDouble() ? 1 : 0;
    return diff.units_ < 0 ? -1 : diff.units_ > 0 ? 1 : 0;
}

Decimal Decimal::rounded(int places) const {
    if (!valid_ || scale_ <= places) return *this;
    // 2.675: units 2675 at scale 3; divideRounded(2675, 10) = 268, so 2.68.
    return make(divideRounded(units_, pow10(scale_ - places)), places);
}

Decimal Decimal::mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, int places) {
    if (!a.valid_ || !b.valid_ || !c.valid_ || c.units_ == 0) return invalid();
    // a·b/c = (A·B·10^(sc + places)) / (C·10^(sa + sb)) in units of 10^-places.
    i128 n = 0, d = 0;
    if (!mul(a.units_, b.units_, &n)) return invalid();
    const int up = c.scale_ + places, down = a.scale_ + b.scale_;
    // lessDiscount(10.5, 15): n = 105 × 85 = 8925, up 2, down 1, so n 89250 and d 100; 892.5
    // rounds to 893, giving 8.93.
    const int common = std::min(up, down); // only the difference of the two powers matters
    if (!mul(n, pow10(up - common), &n) || !mul(c.units_, pow10(down - common), &d)) return invalid();
    return make(divideRounded(n, d), places);
}

QString Decimal::toString(int places) const {
    if (!valid_) return places > 0 ? QStringLiteral("0.") + QString(places, u'0') : QStringLiteral("0");
    const Decimal r = rounded(places).withScale(places);
    // Overflow while widening falls back to conv::money of the double.
    if (!r.valid_) return conv::money(toDouble());
    i128 m = magnitude(r.units_);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(m % 10)));
        m /= 10;
    } while (m != 0);
    // Units 5 with places 2: "5" becomes "005", then "0.05".
    if (digits.size() <= places) digits.prepend(QString(places - digits.size() + 1, u'0'));
    if (places > 0) digits.insert(digits.size() - places, u'.');
    if (r.units_ < 0) digits.prepend(u'-');
    return digits;
}

QString Decimal::plain() const {
    // The scale is already minimal because make strips trailing zeros.
    return toString(valid_ ? scale_ : 0);
}

namespace money {

QString of(const QString& text) {
    const std::optional<Decimal> d = Decimal::parse(text);
    if (!d) return QStringLiteral("0.00");
    // An invalid Decimal here comes from a number too large to hold, which conv::money then
    // formats through a double.
    return d->isValid() ? d->toString(2) : conv::money(text);
}

QString lineSum(const QString& quantity, const QString& price) {
    const Decimal sum = Decimal::read(quantity) * Decimal::read(price);
    if (sum.isValid()) return sum.toString(2);
    return conv::money(conv::toNumber(quantity).value_or(0) * conv::toNumber(price).value_or(0));
}

Decimal lessDiscount(const Decimal& value, const Decimal& discount, int places) {
    return Decimal::mulDiv(value, Decimal::of(100) - discount, Decimal::of(100), places);
}

Decimal vatIn(const Decimal& amount, const Decimal& rate) {
    // Amount 120 at rate 20: 120 × 20 / 120 = 20.00.
    return Decimal::mulDiv(amount, rate, Decimal::of(100) + rate, 2);
}

} // namespace money
