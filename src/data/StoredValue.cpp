/*
 * Turns a cell, as the engine stored it, into the value its field's kind calls for, and such
 * values into the text that is shown. valueOf gives numbers for Number fields, dates for Date
 * fields when readable, text for Text and Flag fields, and the stored type otherwise. What does
 * not fit a kind is kept as its text, so nothing is lost. textOf formats those values, with a
 * shortcut for plain text cells.
 */
#include "data/StoredValue.h"

#include "base/Conventions.h"
#include "data/Schema.h"

#include <QDate>
#include <cstring>

namespace stored {

QVariant valueOf(int kind, const StoredValue& v) {
    const std::string_view b = v.bytes;
    const auto utf16 = [&] { return QString::fromUtf8(b.data(), qsizetype(b.size())); };
    const bool number = v.type == StoredType::Whole || v.type == StoredType::Fraction;
    // A number where a text is asked for reads as the engine writes it; a whole one has no fraction to lose.
    const auto numberText = [&] {
        // A whole 12 gives "12", and a fraction goes through conv::plain.
        return v.type == StoredType::Whole ? QString::number(whole(v)) : conv::plain(fraction(v));
    };
    switch (v.type) {
    // An empty cell is an invalid QVariant whatever the kind, which textOf shows as an empty
    // string.
    case StoredType::Empty:
        return {};
    default:
        break;
    }
    switch (kind) {
    case int(schema::Kind::Number): {
        // A whole 3 gives 3.0. A text that is no number stays a QString, so the caller still sees
        // what is stored.
        if (v.type == StoredType::Whole) return double(whole(v));
        if (v.type == StoredType::Fraction) return fraction(v);
        const QString s = utf16();
        if (auto n = conv::toNumber(s)) return *n;
        return s;
    }
    case int(schema::Kind::Date): {
        // A number in a Date field is first turned into its text and read as a date from that. If
        // it is none, that text is kept.
        if (number) {
            const QByteArray s = numberText().toLatin1();
            const QDate d = conv::storedDate(s.constData(), int(s.size()));
            return d.isValid() ? QVariant(d) : QVariant(QString::fromLatin1(s));
        }
        const QDate d = conv::storedDate(b.data(), int(b.size()));
        return d.isValid() ? QVariant(d) : QVariant(utf16());
    }
    case int(schema::Kind::Text):
    case int(schema::Kind::Flag):
        return number ? numberText() : utf16();
    default:
        break;
    }
    // Key, Integer and any other kind keep the stored type: whole as qlonglong, fraction as
    // double.
    if (v.type == StoredType::Whole) return qlonglong(whole(v));
    if (v.type == StoredType::Fraction) return fraction(v);
    return utf16();
}

QString textOf(const QVariant& value) {
    // Each listed type is read in place, with no conversion. Other types fall back to toString.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::QString:
        return *static_cast<const QString*>(value.constData());
    case QMetaType::Double:
        return conv::plain(*static_cast<const double*>(value.constData()));
    case QMetaType::QDate:
        return conv::date(*static_cast<const QDate*>(value.constData()));
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong*>(value.constData()));
    default:
        return value.toString();
    }
}

QString textOf(int kind, const StoredValue& v) {
    // Most cells are texts that read as their own characters: a list searching or sorting writes thousands of them.
    if (v.type == StoredType::Text && kind != int(schema::Kind::Number) && kind != int(schema::Kind::Date))
        return QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size()));
    // For text cells in other kinds, the branch above gives the same text this longer way would,
    // without the QVariant.
    return textOf(valueOf(kind, v));
}

} // namespace stored
