#include "data/SqlFunctions.h"

#include "base/Conventions.h"
#include "data/Collation.h"
#include "data/Dialect.h"

#include <QDate>
#include <algorithm>
#include <sqlite3.h>

namespace {

QString fromUtf8(const unsigned char* s, int n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(s), n);
}

// A stored date is ISO text; a date text of the program's own form is read too.
QDate dateArg(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_NULL) return {};
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return conv::storedDate(s, sqlite3_value_bytes(v));
}

template <int Part> void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int y = 0, m = 0, d = 0;
    if (!conv::storedDateParts(s, sqlite3_value_bytes(argv[0]), &y, &m, &d)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, Part == 0 ? y : Part == 1 ? m : d);
}

void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = dateArg(argv[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    const QByteArray iso = conv::isoDate(d).toLatin1();
    sqlite3_result_text(ctx, iso.constData(), iso.size(), SQLITE_TRANSIENT);
}

void cdbl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    default:
        break;
    }
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const auto v = conv::toNumber(s, sqlite3_value_bytes(argv[0]));
    if (v) return sqlite3_result_double(ctx, *v);
    sqlite3_result_null(ctx);
}

// The old wildcard rules: * any run, ? one character, # one digit, [abc] / [!abc] / [a-z] one of a set.
// Letter case is ignored; a null value matches nothing.
bool likeMatch(const QString& pat, int pi, const QString& s, int si) {
    while (pi < pat.size()) {
        const QChar p = pat[pi];
        if (p == QLatin1Char('*')) {
            while (pi < pat.size() && pat[pi] == QLatin1Char('*'))
                ++pi;
            if (pi == pat.size()) return true;
            for (int k = si; k <= s.size(); ++k)
                if (likeMatch(pat, pi, s, k)) return true;
            return false;
        }
        if (si >= s.size()) return false;
        const QChar c = s[si];
        if (p == QLatin1Char('?')) {
        } else if (p == QLatin1Char('#')) {
            if (!c.isDigit()) return false;
        } else if (p == QLatin1Char('[')) {
            const int close = pat.indexOf(QLatin1Char(']'), pi + 1);
            if (close < 0) {
                if (c != p) return false;
            } else {
                QString set = pat.mid(pi + 1, close - pi - 1);
                const bool negate = set.startsWith(QLatin1Char('!'));
                if (negate) set.remove(0, 1);
                bool in = false;
                for (int k = 0; k < set.size(); ++k) {
                    if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                        const QChar lo = set[k].toLower(), hi = set[k + 2].toLower(), lc = c.toLower();
                        if (lc >= lo && lc <= hi) in = true;
                        k += 2;
                    } else if (set[k].toLower() == c.toLower()) {
                        in = true;
                    }
                }
                if (in == negate) return false;
                pi = close;
            }
        } else if (p.toLower() != c.toLower()) {
            return false;
        }
        ++pi;
        ++si;
    }
    return si == s.size();
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The engine calls like(pattern, value[, escape]).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    Q_UNUSED(argc);
    // The lists' "all rows" filter: a pattern of stars alone matches every value, so no text is made for it.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    if (n > 0 && std::all_of(p, p + n, [](char c) { return c == '*'; })) return sqlite3_result_int(ctx, 1);
    const QString pat = fromUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    const QString val = fromUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, likeMatch(pat, 0, val, 0) ? 1 : 0);
}

int collate(void*, int la, const void* a, int lb, const void* b) {
    return collation::compareUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

} // namespace

void registerDialectFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    sqlite3_create_function(db, "Year", 1, flags, nullptr, datePart<0>, nullptr, nullptr);
    sqlite3_create_function(db, "Month", 1, flags, nullptr, datePart<1>, nullptr, nullptr);
    sqlite3_create_function(db, "Day", 1, flags, nullptr, datePart<2>, nullptr, nullptr);
    sqlite3_create_function(db, "DateValue", 1, flags, nullptr, dateValue, nullptr, nullptr);
    sqlite3_create_function(db, "cdbl", 1, flags, nullptr, cdbl, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, like, nullptr, nullptr);
    sqlite3_create_collation_v2(db, dialect::collationName, SQLITE_UTF8, nullptr, collate, nullptr);
}
