/*
 * Text helpers that put values into SQL: escape and quote build on clean, and likeLiteral brackets
 * each wildcard.
 */
#include "data/SqlText.h"

#include <algorithm>

QString sql::clean(const QString& value) {
    const auto control = [](QChar c) { return c.category() == QChar::Other_Control && c != QLatin1Char('\t'); };
    // With no control character the value is returned as it is, and a copy is made only when there
    // is something to remove.
    if (std::none_of(value.cbegin(), value.cend(), control)) return value;
    QString out = value;
    out.removeIf(control);
    return out;
}

QString sql::escape(const QString& value) {
    QString out = clean(value);
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString sql::quote(const QString& value) {
    return QLatin1Char('\'') + escape(value) + QLatin1Char('\'');
}

QString sql::likeLiteral(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        // "[" becomes "[[]", which LikePattern reads as a set holding "[". For example, "a*b"
        // becomes "a[*]b".
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            out += QLatin1Char('[') + c + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}
