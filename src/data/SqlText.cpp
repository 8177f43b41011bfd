#include "data/SqlText.h"

QString sql::escape(const QString& value) {
    QString out = value;
    out.remove(QChar(0));
    out.replace(QLatin1Char('\''), QStringLiteral("''"));
    return out;
}

QString sql::quote(const QString& value) {
    return QLatin1Char('\'') + escape(value) + QLatin1Char('\'');
}
