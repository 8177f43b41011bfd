#pragma once
// Exact decimal numbers for money and quantities. A binary double cannot hold 0.15 or 900.495, so a product or a
// discount worked out in doubles lands just beside a half kopeck and rounds the wrong way; a Decimal holds the digits
// as typed and rounds half away from zero exactly where the program rounds. A value too large to be held exactly (a
// stored file may carry 1e300) gives an invalid Decimal, and the callers fall back to what a double says.

#include <QString>
#include <QStringView>
#include <optional>

class Decimal {
public:
    Decimal() = default;
    // units / 10^scale; scale from 0 to 18.
    static Decimal of(long long units, int scale = 0);
    // A number text as conv::toNumber reads it (blanks around, a sign, one ".", an exponent); nothing for no number.
    static std::optional<Decimal> parse(QStringView text);
    // A number text, 0 when it is none: the order lines and boxes give texts, and a text that is no number counts 0.
    static Decimal read(QStringView text);
    // The shortest decimal text that reads back as the double: a REAL stored as 0.15 is 15/100 again.
    static Decimal fromDouble(double value);

    bool isValid() const { return valid_; }
    bool isZero() const { return valid_ && units_ == 0; }
    double toDouble() const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    // Invalid values compare equal to each other and below every valid one.
    int compare(const Decimal& other) const;
    bool operator==(const Decimal& other) const { return compare(other) == 0; }
    bool operator<(const Decimal& other) const { return compare(other) < 0; }

    // Rounded to places decimals, half away from zero.
    Decimal rounded(int places) const;
    // a × b / c rounded to places decimals, half away from zero, with no rounding before the last step. Invalid when
    // c is 0.
    static Decimal mulDiv(const Decimal& a, const Decimal& b, const Decimal& c, int places);

    // Fixed form with exactly places decimals, rounded: money(2) is "#0.00". "0.00" for an invalid value.
    QString toString(int places) const;
    // The shortest plain form: 5, 5.5, 0.125.
    QString plain() const;

private:
    __int128 units_ = 0;
    int scale_ = 0;
    bool valid_ = true;

    static Decimal invalid();
    static Decimal make(__int128 units, int scale);
    Decimal withScale(int scale) const; // exact, invalid on overflow; scale must not drop digits
};

namespace money {

// Money form "#0.00" of a number text, worked out exactly (0.225 -> 0.23); "0.00" for no number.
QString of(const QString& text);
// quantity × price in money form.
QString lineSum(const QString& quantity, const QString& price);
// value less discount per cent of it, rounded to kopecks: what a total or a price after the discount is.
Decimal lessDiscount(const Decimal& value, const Decimal& discount, int places = 2);
// The VAT contained in an amount that includes it at the rate: amount × r / (100 + r), rounded to kopecks.
Decimal vatIn(const Decimal& amount, const Decimal& rate);

} // namespace money
