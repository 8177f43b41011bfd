/*
 * Registers with one SQLite connection the scalar functions and the collation that the program's
 * SQL calls: date parts, date reading, number reading, a LIKE with the old wildcards, and a text
 * order. Each function reads its arguments as the engine hands them over. It answers null for a
 * null argument or for a text it cannot read, and otherwise gives a value of one fixed type. LIKE
 * turns its pattern into LikePattern tokens on every call and walks the value with them.
 * registerDialectFunctions has to run on a connection before any SQL that names these functions or
 * the collation is prepared there, since the engine looks them up when it prepares.
 */
#include "data/SqlFunctions.h"

#include "base/Conventions.h"
#include "data/Collation.h"
#include "data/Dialect.h"

#include <QDate>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace {

QString fromUtf8(const unsigned char* s, int n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(s), n);
}

// A stored date is ISO text; a date text of the program's own form is read too.
QDate dateArg(sqlite3_value* v) {
    // A null gives an invalid date, which dateValue answers with null. A number argument is read
    // through the text the engine makes of it.
    if (sqlite3_value_type(v) == SQLITE_NULL) return {};
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return conv::storedDate(s, sqlite3_value_bytes(v));
}

// Part 0, 1 and 2 pick the year, month and day; these three instances are Year, Month and Day. A
// text that is no date gives null, not zero.
template <int Part> void datePart(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const auto* s = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int y = 0, m = 0, d = 0;
    if (!conv::storedDateParts(s, sqlite3_value_bytes(argv[0]), &y, &m, &d)) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, Part == 0 ? y : Part == 1 ? m : d);
}

// DateValue turns a date in either readable form into its ISO text and anything else into null.
// SQLITE_TRANSIENT is needed because the engine must copy iso, which is gone once the function
// returns.
void dateValue(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const QDate d = dateArg(argv[0]);
    if (!d.isValid()) return sqlite3_result_null(ctx);
    const QByteArray iso = conv::isoDate(d).toLatin1();
    sqlite3_result_text(ctx, iso.constData(), iso.size(), SQLITE_TRANSIENT);
}

// cdbl passes numbers through as doubles (an integer 3 becomes 3.0), so only text and blobs reach
// conv::toNumber. A text it cannot read gives null, not zero.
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

// The old wildcard rules: * any run, ? one character, # one digit, [abc] / [!abc] / [a-z] one of a set, a "[" without
// its "]" stands for itself. Letter case is ignored; a null value matches nothing.
class LikePattern {
public:
    // A "[" with no later "]" falls through to the Char branch and matches itself. For example,
    // "[!a-c]x" gives a negated Set holding "a-c", then Char 'x'. "[]" gives an empty set that
    // matches no character.
    explicit LikePattern(const QString& pattern) {
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar p = pattern[i];
            Token t;
            if (p == QLatin1Char('*')) {
                t.kind = Token::Star;
            } else if (p == QLatin1Char('?')) {
                t.kind = Token::Any;
            } else if (p == QLatin1Char('#')) {
                t.kind = Token::Digit;
            } else if (p == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 1) >= 0) {
                const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
                t.kind = Token::Set;
                // The set is lowered like the text, so "[A-Z]" becomes "a-z" and case is ignored
                // inside sets too.
                t.set = lower(pattern.mid(i + 1, close - i - 1));
                // Only a leading "!" negates. "[!]" leaves an empty negated set, which takes any
                // one character.
                t.negate = t.set.startsWith(QLatin1Char('!'));
                if (t.negate) t.set.remove(0, 1);
                i = close;
            } else {
                t.kind = Token::Char;
                t.c = p.toLower();
            }
            tokens_.push_back(t);
        }
    }

    // Each token but a star takes one character, so on a mismatch only the last star needs to take one more: the
    // text is walked once per star at most, never once per way of splitting it.
    bool matches(const QString& text) const {
        // For example, "a*c" against "abcbc": the c first matches at index 2, index 3 then fails,
        // so the star takes more until the c matches the last character, and the text ends with
        // every token used: true.
        const QString s = lower(text);
        qsizetype ti = 0, si = 0, starToken = -1, starText = 0;
        const qsizetype nt = qsizetype(tokens_.size());
        while (si < s.size()) {
            // The star first takes nothing. The loop records the token after it and where its text
            // begins, so it can take more later.
            if (ti < nt && tokens_[ti].kind == Token::Star) {
                starToken = ++ti;
                starText = si;
            } else if (ti < nt && tokens_[ti].takes(s[si])) {
                ++ti;
                ++si;
            } else if (starToken >= 0) {
                ti = starToken;
                si = ++starText;
            } else {
                return false;
            }
        }
        // Trailing stars match an empty rest, so "abc*" matches "abc". An empty text skips the
        // loop, so "*" matches it and "?" does not.
        while (ti < nt && tokens_[ti].kind == Token::Star)
            ++ti;
        return ti == nt;
    }

private:
    // Character by character, so that the text keeps its length and positions.
    static QString lower(QString s) {
        for (QChar& c : s)
            c = c.toLower();
        return s;
    }

    struct Token {
        enum Kind { Char, Any, Digit, Set, Star } kind = Char;
        QChar c;
        QString set;
        bool negate = false;
        // Star answers false, but matches never asks it, since it checks for a star first.
        bool takes(QChar x) const {
            switch (kind) {
            case Char:
                return x == c;
            case Any:
                return true;
            case Digit:
                // Any character Qt counts as a decimal digit, not only 0 to 9.
                return x.isDigit();
            case Set:
                return inSet(x) != negate;
            case Star:
                break;
            }
            return false;
        }
        // "a-c" is a range only when a character follows the dash, so a dash at the end is
        // literal. A reversed range such as "z-a" matches nothing.
        bool inSet(QChar x) const {
            for (qsizetype k = 0; k < set.size(); ++k) {
                if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                    if (x >= set[k] && x <= set[k + 2]) return true;
                    k += 2;
                } else if (set[k] == x) {
                    return true;
                }
            }
            return false;
        }
    };
    std::vector<Token> tokens_;
};

// The pattern is argv[0] and the value argv[1]. Any escape argument is ignored. A number value is
// matched against its text.
void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // The engine calls like(pattern, value[, escape]).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    Q_UNUSED(argc);
    // The lists' "all rows" filter: a pattern of stars alone matches every value, so no text is made for it.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    // This answers the same as LikePattern would for any non-null value, without decoding either
    // text. An empty pattern (n is 0) goes on and matches only an empty value.
    if (n > 0 && std::all_of(p, p + n, [](char c) { return c == '*'; })) return sqlite3_result_int(ctx, 1);
    const QString pat = fromUtf8(sqlite3_value_text(argv[0]), sqlite3_value_bytes(argv[0]));
    const QString val = fromUtf8(sqlite3_value_text(argv[1]), sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, LikePattern(pat).matches(val) ? 1 : 0);
}

// The lengths are byte counts. The user-data pointer is unused.
int collate(void*, int la, const void* a, int lb, const void* b) {
    return collation::compareUtf8(static_cast<const char*>(a), la, static_cast<const char*>(b), lb);
}

} // namespace

void registerDialectFunctions(sqlite3* db) {
    // DETERMINISTIC lets the engine reuse a result for the same arguments. DIRECTONLY keeps the
    // functions out of triggers and views stored in the schema.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY;
    sqlite3_create_function(db, "Year", 1, flags, nullptr, datePart<0>, nullptr, nullptr);
    sqlite3_create_function(db, "Month", 1, flags, nullptr, datePart<1>, nullptr, nullptr);
    sqlite3_create_function(db, "Day", 1, flags, nullptr, datePart<2>, nullptr, nullptr);
    sqlite3_create_function(db, "DateValue", 1, flags, nullptr, dateValue, nullptr, nullptr);
    sqlite3_create_function(db, "cdbl", 1, flags, nullptr, cdbl, nullptr, nullptr);
    // Registering like with two and with three arguments replaces the engine's own LIKE and LIKE
    // ... ESCAPE, so every LIKE in the program's SQL uses the old wildcards.
    sqlite3_create_function(db, "like", 2, flags, nullptr, like, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, like, nullptr, nullptr);
    sqlite3_create_collation_v2(db, dialect::collationName, SQLITE_UTF8, nullptr, collate, nullptr);
}
