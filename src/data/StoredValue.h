#pragma once
// A value as a table holds it, in the program's own terms, and the one way such a value becomes what the program
// reads: a number, a date, a text or nothing. The readers of data/ make these from the engine's row; the lists keep
// them as they come and write them only when shown, so no engine's type code leaves data/.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <cstring>
#include <string_view>

// What a stored value is. Dates are texts here: a field's schema kind says which texts are dates.
enum class StoredType : std::uint8_t { Empty, Whole, Fraction, Text, Bytes };

struct StoredValue {
    StoredType type = StoredType::Empty;
    // A text's characters (UTF-8) or the bytes of a blob; a number's are those of its value (qint64 or double).
    // Valid while the row it was read from stands.
    std::string_view bytes;
    bool empty() const { return type == StoredType::Empty; }
};

namespace stored {

// The value of a field of the schema kind kind (a schema::Kind, -1 for a field that is no table's), as the record
// set holds it: a double for a number field (a text that reads as no number stays a text), a QDate for a date that
// reads as one, a QString for a text or flag field, else as stored (qlonglong, double or QString); invalid when
// empty.
QVariant valueOf(int kind, const StoredValue& v);
// The text of such a value: "" when empty, numbers in plain form, dates dd.MM.yyyy.
QString textOf(const QVariant& value);
// The two at once: how every reader writes a stored value.
QString textOf(int kind, const StoredValue& v);

// A number's value as it is stored; 0 for any other value.
inline qint64 whole(const StoredValue& v) {
    qint64 n = 0;
    if (v.bytes.size() == sizeof n) std::memcpy(&n, v.bytes.data(), sizeof n);
    return n;
}
inline double fraction(const StoredValue& v) {
    double d = 0;
    if (v.bytes.size() == sizeof d) std::memcpy(&d, v.bytes.data(), sizeof d);
    return d;
}

} // namespace stored
