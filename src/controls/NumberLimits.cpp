/*
 * Holds the bounds each kind of number box checks. admits() tests a finished value against the
 * whole range for a dialog's OK. fits() tests the text a key or paste would leave against the
 * decimals and the maximum only. refusal() builds the words shown at the box when fits() said no.
 * The named factories give each kind of number its range, decimals and message, and share the two
 * maxima below.
 */
#include "controls/NumberLimits.h"

#include "base/Conventions.h"

namespace {

// Nine whole digits and thousandths of a quantity, twelve whole digits and kopecks of money: a double holds every
// such number exactly enough that the program's rounding steps give the decimal result.
constexpr double quantityMax = 999999999.999;
constexpr double moneyMax = 999999999999.99;

// Counts the characters after the first point: "12.345" has size 6 and its point at 2, so 6 - 2 -
// 1 gives 3; "12." gives 0, and so does a text with no point.
int decimalsOf(const QString& text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : int(text.size() - point - 1);
}

} // namespace

bool NumberLimits::admits(double value) const {
    // With minIncluded false, min itself is refused: quantity() rejects 0 but admits 0.001.
    return (minIncluded ? value >= min : value > min) && value <= max;
}

bool NumberLimits::fits(const QString& text) const {
    if (decimals >= 0 && decimalsOf(text) > decimals) return false;
    // A text toNumber cannot read passes fits(), since the maximum is only judged on a number.
    const auto value = conv::toNumber(text);
    return !value || *value <= max;
}

QString NumberLimits::refusal(const QString& text) const {
    // With decimals at -1 the decimals sentence is never added; price() judging "1.234" has 3 > 2
    // decimals, so it gets the sentence with 2.
    if (decimals < 0 || decimalsOf(text) <= decimals) return message;
    return message + QStringLiteral(" Знаков после запятой — не больше %1.").arg(decimals);
}

NumberLimits NumberLimits::quantity() {
    return {0, false, quantityMax, 3, QStringLiteral("Количество должно быть больше 0 и не больше 999999999,999.")};
}

NumberLimits NumberLimits::stock() {
    return {0, true, quantityMax, 3, QStringLiteral("Остаток на складе должен быть от 0 до 999999999,999.")};
}

NumberLimits NumberLimits::price() {
    return {0, true, moneyMax, 2, QStringLiteral("Цена не может быть больше 999999999999,99.")};
}

NumberLimits NumberLimits::sum() {
    return {0, true, moneyMax, 2, QStringLiteral("Сумма не может быть больше 999999999999,99.")};
}

NumberLimits NumberLimits::discount() {
    return {0, true, 100, 2, QStringLiteral("Скидка должна быть от 0 до 100 %.")};
}

NumberLimits NumberLimits::keptPeriods() {
    return {0, true, 999, 0, QStringLiteral("Укажите целое число от 0 до 999.")};
}

NumberLimits NumberLimits::port() {
    return {1, true, 65535, 0, QStringLiteral("Укажите номер порта от 1 до 65535.")};
}

NumberLimits NumberLimits::vatRate() {
    return {0, true, 100, 2, QStringLiteral("Ставка НДС должна быть от 0 до 100 %.")};
}
