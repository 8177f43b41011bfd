#include "controls/ListSorter.h"

#include "base/Conventions.h"
#include "controls/ListView.h"

#include <QTime>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

// Twenty digits whatever the value, so that text order is the order of the unsigned numbers.
QString fixedDigits(std::uint64_t value) {
    QString digits(20, QLatin1Char('0'));
    QChar* p = digits.data() + 20;
    for (; value > 0; value /= 10)
        *--p = QLatin1Char(char('0' + value % 10));
    return digits;
}

// Moving the sign bit to the top maps the signed range onto the unsigned one in the same order.
QString integerKey(std::int64_t value) {
    return fixedDigits(std::uint64_t(value) ^ (std::uint64_t(1) << 63));
}

// An IEEE double's bits, with the sign bit set for positives and all bits turned over for negatives, order as the
// numbers do.
QString decimalKey(double value) {
    if (value == 0) value = 0; // -0 and 0 are one number
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const std::uint64_t top = std::uint64_t(1) << 63;
    return fixedDigits(bits & top ? ~bits : bits | top);
}

// The code of the i-th character, for a text of QChars or of ASCII bytes alike.
char16_t codeAt(const QString& text, int i) {
    return text[i].unicode();
}
char16_t codeAt(std::string_view text, int i) {
    return char16_t(static_cast<unsigned char>(text[size_t(i)]));
}

template <typename Text> std::int64_t leadingInteger(const Text& text) {
    int i = 0;
    const int n = int(text.size());
    // The blanks QChar::isSpace knows among the first 128 characters; a text of bytes here is ASCII.
    const auto blank = [](char16_t c) {
        return c == u' ' || (c >= 0x09 && c <= 0x0d) || (c > 127 && QChar(c).isSpace());
    };
    while (i < n && blank(codeAt(text, i)))
        ++i;
    bool negative = false;
    if (i < n && (codeAt(text, i) == u'-' || codeAt(text, i) == u'+')) negative = codeAt(text, i++) == u'-';
    // Counted towards the negative end, whose range is one larger, then clamped there.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    for (; i < n && codeAt(text, i) >= u'0' && codeAt(text, i) <= u'9'; ++i) {
        const int digit = codeAt(text, i) - u'0';
        if (value < (lowest + digit) / 10) {
            value = lowest;
            break;
        }
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == lowest ? std::numeric_limits<std::int64_t>::max() : -value;
}

QTime cellTime(const QString& text) {
    const QString t = text.trimmed();
    QTime time = QTime::fromString(t, QStringLiteral("h:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(t, QStringLiteral("h:mm"));
    return time;
}

QString timeKey(const QString& text) {
    const QTime time = cellTime(text);
    return time.isValid() ? time.toString(QStringLiteral("hh-mm-ss")) : QString();
}

QString textKey(const QString& text) {
    QString key = text.toLower().trimmed();
    if (key.startsWith(QLatin1String("the "))) key.remove(0, 4);
    if (key.startsWith(QLatin1String("a "))) key.remove(0, 2);
    return key;
}

bool isKeyType(int type) {
    return type >= ListView::SortText && type <= ListView::SortTime;
}

SortKey wholeKey(qint64 value) {
    SortKey key;
    key.whole = value;
    return key;
}

SortKey partKey(double value) {
    SortKey key;
    key.part = std::isnan(value) ? 0 : value;
    return key;
}

// The shown number's leading whole number, as leadingInteger reads it from the text.
qint64 wholePart(double shown) {
    constexpr double limit = 9.2e18;
    if (shown >= limit) return std::numeric_limits<qint64>::max();
    if (shown <= -limit) return std::numeric_limits<qint64>::min();
    return qint64(std::trunc(shown));
}

// What sortKey writes, ordered as its texts would be: a text that is no date or time comes first.
constexpr qint64 noKey = std::numeric_limits<qint64>::min();

} // namespace

Keyer sortKeyer(int type) {
    const auto keyText = [type](const QString& cell) { return sortKey(cell, type); };
    switch (type) {
    case ListView::SortText:
        return {ListView::SortText, [](const QString& cell) { return SortKey{true, textKey(cell)}; }, {}, keyText, {}};
    case ListView::SortInteger:
    case ListView::SortLong:
        return {ListView::SortInteger, [](const QString& cell) { return wholeKey(leadingInteger(cell)); },
                [](double shown) -> std::optional<SortKey> { return wholeKey(wholePart(shown)); }, keyText,
                [](std::string_view ascii) -> std::optional<SortKey> { return wholeKey(leadingInteger(ascii)); }};
    case ListView::SortDecimal:
        return {ListView::SortDecimal,
                [](const QString& cell) { return partKey(conv::toNumber(cell).value_or(0.0)); },
                [](double shown) -> std::optional<SortKey> { return partKey(shown); },
                keyText,
                {}};
    case ListView::SortDate:
        return {ListView::SortDate,
                [](const QString& cell) {
                    const QDate date = conv::toDate(cell);
                    return wholeKey(date.isValid() ? date.toJulianDay() : noKey);
                },
                {},
                keyText,
                {}};
    case ListView::SortTime:
        return {ListView::SortTime,
                [](const QString& cell) {
                    const QTime time = cellTime(cell);
                    return wholeKey(time.isValid() ? time.msecsSinceStartOfDay() / 1000 : noKey);
                },
                {},
                keyText,
                {}};
    default:
        return {100 + type, [](const QString& cell) { return SortKey{true, cell}; }, {}, keyText, {}};
    }
}

QString sortKey(const QString& cell, int type) {
    switch (type) {
    case ListView::SortText:
        return textKey(cell);
    case ListView::SortInteger:
    case ListView::SortLong:
        return integerKey(leadingInteger(cell));
    case ListView::SortDecimal:
        return decimalKey(conv::toNumber(cell).value_or(0.0));
    case ListView::SortDate:
        return conv::isoDate(conv::toDate(cell));
    case ListView::SortTime:
        return timeKey(cell);
    default:
        return cell;
    }
}

void uSc_ListView_Xtended_Sort::setUp(ListView* list) {
    list_ = list;
    column_ = 0;
    type_ = 0;
    order_ = 0;
    sort(1, ListView::SortText);
}

void uSc_ListView_Xtended_Sort::sort(int column, int type) {
    if (!list_ || column < 1 || column > list_->columnCount()) return;
    if (column == column_) {
        order_ = order_ ? 0 : 1;
    } else {
        column_ = column;
        type_ = type;
        order_ = 0;
        if (keyed()) list_->setKeyColumn(list_->columnCount() - 1, column - 1, sortKeyer(type));
    }
    sortList();
    showHeaderMarks(column);
}

void uSc_ListView_Xtended_Sort::setOrder(int order) {
    order_ = order == 1 ? 1 : 0;
    if (!list_ || column_ == 0) return;
    sortList();
    showHeaderMarks(column_);
}

void uSc_ListView_Xtended_Sort::showHeaderMarks(int column) {
    if (!list_) return;
    list_->setSortMark(column - 1, order_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void uSc_ListView_Xtended_Sort::applySaved(int column, int order) {
    if (!list_) return;
    if (column < 1 || column > list_->columnCount()) column = 1;
    const int type = list_->sortType(column - 1);
    const int keyColumn = list_->columnCount() - 1;
    if (!isKeyType(type) || column - 1 >= keyColumn) {
        // Sorted by a column's own text: set up, then a fresh sort and the order, one after the other.
        setUp(list_);
        column_ = 0; // a fresh sort, keys written again, even when column is the one just sorted
        sort(column, type);
        // An ascending sort is what sort has just done; sorting again would only repeat it.
        if ((order == 1 ? 1 : 0) != order_) setOrder(order);
        return;
    }
    // What setUp's sort by column 1 as text and then a stable sort by the saved keys leave, in one sort: the saved
    // keys first, rows of equal keys in the order of their column 1 texts, and as they came after that. The key
    // column ends up holding the saved keys either way.
    column_ = column;
    type_ = type;
    order_ = order == 1 ? 1 : 0;
    list_->setKeyColumn(keyColumn, column - 1, sortKeyer(type));
    const Qt::SortOrder sortOrder = order_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    if (column == 1 && type == ListView::SortText)
        list_->sortRows(keyColumn, sortOrder);
    else
        list_->sortRows(keyColumn, sortOrder, 0, sortKeyer(ListView::SortText));
    showHeaderMarks(column);
}

void uSc_ListView_Xtended_Sort::sortList() {
    const int col = keyed() ? list_->columnCount() - 1 : column_ - 1;
    list_->sortRows(col, order_ ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool uSc_ListView_Xtended_Sort::keyed() const {
    // The keys go into the last column, which must not be the sorted column itself.
    return list_ && isKeyType(type_) && column_ < list_->columnCount();
}
