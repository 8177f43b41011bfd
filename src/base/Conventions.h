#pragma once
// The program's own number and date conventions: "." as the decimal separator, dates as dd.MM.yyyy, no thousands
// separator. They hold for this program alone; the user's system settings are never touched. Nothing else in the
// code parses or formats numbers and dates.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace conv {

// A number text: blanks around it, an optional sign, digits with at most one ".", an optional exponent.
std::optional<double> toNumber(const QString& text);
inline bool isNumber(const QString& text) {
    return toNumber(text).has_value();
}
// The same for UTF-8 text, as the database gives it.
std::optional<double> toNumber(const char* utf8, qsizetype size);

// Repairs a number text: the text itself when it is a number, else the text with its first "." turned into ","
// (or its first "," into ".") when that is a number, else the default ("" counts as "0").
QString fixNumber(const QString& text, const QString& fallback);

// A number as a user pastes it into a number box, in the program's form: digits with at most one decimal point, a
// comma counting as the point, and blanks between the digit groups as other programs write them (ordinary,
// no-break, thin, narrow no-break space), so "12 500,50" gives "12500.50". Nothing for a text that is not such a
// number whole: a sign, an exponent ("1e12"), a letter or a second point.
std::optional<QString> pastedNumber(const QString& text);

// Money form "#0.00", rounded half away from zero on the decimal value (2.675 -> 2.68).
QString money(double value);
// Any number text in money form; a text that is no number gives "0.00".
QString money(const QString& text);
// The shortest plain form of a number: 5, 5.5, 0.1, 1000000 (never an exponent).
QString plain(double value);
// Sizes kept in settings: the single-precision text form, no decimals when whole (8940, 1234.5).
QString twips(double value);

QString date(const QDate& d);           // dd.MM.yyyy
QString dateTime(const QDateTime& t);   // dd.MM.yyyy HH:mm in the computer's time zone
QDate toDate(const QString& text);      // d.M.yyyy with or without leading zeros; invalid when it is none
QString isoDate(const QDate& d);        // yyyy-MM-dd, as dates are stored
QDate fromIsoDate(const QString& text); // invalid when it is none
// A date as a user types or pastes it: blanks around it, then the stored form (yyyy-MM-dd) or d.M.yyyy with ".", ","
// (the numeric pad's decimal key on a Russian keyboard) or "/" between the parts; invalid when it is none.
QDate typedDate(const QString& text);
// A date as stored (ISO) or else in the program's form, from UTF-8 text: fromIsoDate, then toDate, of that text.
QDate storedDate(const char* utf8, qsizetype size);
// The same date's year, month and day, for callers that want no more than those; false when it is none.
bool storedDateParts(const char* utf8, qsizetype size, int* year, int* month, int* day);

} // namespace conv
