#include "data/Dialect.h"

#include "data/PgSchema.h"
#include "data/Schema.h"

#include <QDate>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace dialect {
namespace {

enum class Tok { Space, Word, Quoted, Ident, Number, Punct };

struct Token {
    Tok kind;
    QString text;
    bool is(const char* word) const {
        return kind == Tok::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool punct(const char* p) const { return kind == Tok::Punct && text == QLatin1String(p); }
};

bool wordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        int j = i + 1;
        Tok kind = Tok::Punct;
        if (c.isSpace()) {
            while (j < n && s[j].isSpace())
                ++j;
            kind = Tok::Space;
        } else if (c == QLatin1Char('\'')) {
            kind = Tok::Quoted;
            for (;;) {
                while (j < n && s[j] != QLatin1Char('\''))
                    ++j;
                if (j + 1 < n && s[j + 1] == QLatin1Char('\'')) {
                    j += 2;
                    continue;
                }
                j = j < n ? j + 1 : n;
                break;
            }
        } else if (c == QLatin1Char('$') && j < n && s[j] == QLatin1Char('$')) {
            // A body in dollar quotes (a function of the server's, written by a test): one literal, whatever it holds.
            const qsizetype close = s.indexOf(QLatin1String("$$"), j + 1);
            j = close < 0 ? n : int(close) + 2;
            kind = Tok::Quoted;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            while (j < n && s[j] != close)
                ++j;
            j = j < n ? j + 1 : n;
            kind = Tok::Ident;
        } else if (c.isDigit()) {
            while (j < n && (s[j].isDigit() || s[j] == QLatin1Char('.')))
                ++j;
            kind = Tok::Number;
        } else if (wordChar(c)) {
            while (j < n && wordChar(s[j]))
                ++j;
            kind = Tok::Word;
        } else if ((c == QLatin1Char('<') || c == QLatin1Char('>')) && j < n &&
                   (s[j] == QLatin1Char('=') || s[j] == QLatin1Char('>'))) {
            ++j;
        }
        out.push_back({kind, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

QString join(const std::vector<Token>& toks, size_t from, size_t to) {
    QString out;
    for (size_t i = from; i < to && i < toks.size(); ++i)
        out += toks[i].text;
    return out;
}

size_t skipSpace(const std::vector<Token>& t, size_t i) {
    while (i < t.size() && t[i].kind == Tok::Space)
        ++i;
    return i;
}

// Index just past the balanced group that opens at i.
size_t pastGroup(const std::vector<Token>& t, size_t i) {
    int depth = 0;
    for (; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")") && --depth == 0) return i + 1;
    }
    return t.size();
}

// One operand starting at i: a literal, a name (a.b) with an optional call, or a bracketed group.
size_t pastOperand(const std::vector<Token>& t, size_t i) {
    i = skipSpace(t, i);
    if (i >= t.size()) return i;
    if (t[i].punct("-") || t[i].punct("+")) i = skipSpace(t, i + 1);
    if (i >= t.size()) return i;
    if (t[i].punct("(")) return pastGroup(t, i);
    if (t[i].kind == Tok::Quoted || t[i].kind == Tok::Number) return i + 1;
    if (t[i].kind == Tok::Word || t[i].kind == Tok::Ident) {
        size_t j = i + 1;
        while (j + 1 < t.size() && t[j].punct(".") && (t[j + 1].kind == Tok::Word || t[j + 1].kind == Tok::Ident))
            j += 2;
        const size_t k = skipSpace(t, j);
        if (k < t.size() && t[k].punct("(")) return pastGroup(t, k);
        return j;
    }
    return i + 1;
}

// Start of the operand that ends just before index end (end is exclusive, trailing blanks skipped).
size_t operandStart(const std::vector<Token>& t, size_t end) {
    size_t i = end;
    while (i > 0 && t[i - 1].kind == Tok::Space)
        --i;
    if (i == 0) return 0;
    if (t[i - 1].punct(")")) {
        int depth = 0;
        size_t j = i;
        while (j > 0) {
            --j;
            if (t[j].punct(")")) ++depth;
            if (t[j].punct("(") && --depth == 0) break;
        }
        // a call: the name before the opening bracket belongs to the operand
        size_t k = j;
        while (k > 0 && t[k - 1].kind == Tok::Space)
            --k;
        if (k > 0 && (t[k - 1].kind == Tok::Word) && !t[k - 1].is("And") && !t[k - 1].is("Or") && !t[k - 1].is("Not") &&
            !t[k - 1].is("Where") && !t[k - 1].is("Having") && !t[k - 1].is("On"))
            return k - 1;
        return j;
    }
    return i - 1;
}

// Does the operand between from and to consist of a Year/Month/Day call, however bracketed?
bool isDatePartCall(const std::vector<Token>& t, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) {
        if (t[i].kind == Tok::Space || t[i].punct("(")) continue;
        if (t[i].is("Year") || t[i].is("Month") || t[i].is("Day")) return true;
        return false;
    }
    return false;
}

bool allDigits(const QString& quoted) {
    const QString inner = quoted.mid(1, quoted.size() - 2).trimmed();
    if (inner.isEmpty()) return false;
    for (QChar c : inner)
        if (!c.isDigit()) return false;
    return true;
}

bool isComparison(const Token& t) {
    return t.punct("=") || t.punct("<>") || t.punct("<") || t.punct(">") || t.punct("<=") || t.punct(">=");
}

// Year([Дата]) = '2024' compares like Year([Дата]) = 2024.
void unquoteDatePartLiterals(std::vector<Token>& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != Tok::Quoted || !allDigits(t[i].text)) continue;
        size_t op = i;
        while (op > 0 && t[op - 1].kind == Tok::Space)
            --op;
        if (op == 0 || !isComparison(t[op - 1])) continue;
        const size_t start = operandStart(t, op - 1);
        if (isDatePartCall(t, start, op - 1)) t[i] = {Tok::Number, t[i].text.mid(1, t[i].text.size() - 2).trimmed()};
    }
}

// x Between a And b holds whichever end is the greater.
void orderBetweenEnds(std::vector<Token>& t, Engine engine) {
    const bool server = engine == Engine::Server;
    const QString lower = server ? QStringLiteral("least(%1, %2)") : QStringLiteral("min(%1, %2)");
    const QString upper = server ? QStringLiteral("greatest(%1, %2)") : QStringLiteral("max(%1, %2)");
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is("Between")) continue;
        const size_t aFrom = i + 1;
        const size_t aTo = pastOperand(t, aFrom);
        const size_t andAt = skipSpace(t, aTo);
        if (andAt >= t.size() || !t[andAt].is("And")) continue;
        const size_t bFrom = andAt + 1;
        const size_t bTo = pastOperand(t, bFrom);
        const QString a = join(t, aFrom, aTo).trimmed(), b = join(t, bFrom, bTo).trimmed();
        std::vector<Token> repl = {{Tok::Space, QStringLiteral(" ")}, {Tok::Word, lower.arg(a, b)},
                                   {Tok::Space, QStringLiteral(" ")}, {Tok::Word, QStringLiteral("And")},
                                   {Tok::Space, QStringLiteral(" ")}, {Tok::Word, upper.arg(a, b)}};
        t.erase(t.begin() + aFrom, t.begin() + bTo);
        t.insert(t.begin() + aFrom, repl.begin(), repl.end());
        i = aFrom + repl.size() - 1;
    }
}

// The stored dates are ISO texts, so a year, a month or a day of one is also a range of texts, which the engine can
// read from the date's index instead of calling the date functions on every row. The range is added beside the
// terms it comes from, never in their place, so a value inside it that the terms refuse (a time part, an impossible
// date, any other text) is still refused; it only has to hold every date the terms accept. Those the program writes
// are all 'yyyy-mm-dd'. Year() and its kin also read a dotted date or a year-first date with other separators, which
// only another program could have stored: such a row would be missed by the range. The bounds are whole dates, as
// a bare '2024' would be compared as a number with the field.

QString unbracket(const QString& ident) {
    if (ident.size() >= 2 &&
        (ident.front() == QLatin1Char('[') || ident.front() == QLatin1Char('"') || ident.front() == QLatin1Char('`')))
        return ident.mid(1, ident.size() - 2);
    return ident;
}

enum DatePart { YearPart, MonthPart, DayPart, PartCount };

struct Span {
    size_t from, to;
};

Span trimmed(const std::vector<Token>& t, Span s) {
    // The spaces skipped stop at the span's end: a span of spaces alone is empty, not one that ends before it begins.
    s.from = std::min(skipSpace(t, s.from), s.to);
    while (s.to > s.from && t[s.to - 1].kind == Tok::Space)
        --s.to;
    return s;
}

// The span without the brackets that enclose all of it.
Span unwrapped(const std::vector<Token>& t, Span s) {
    s = trimmed(t, s);
    while (s.to - s.from >= 2 && t[s.from].punct("(") && pastGroup(t, s.from) == s.to)
        s = trimmed(t, {s.from + 1, s.to - 1});
    return s;
}

// The terms joined by AND at the top of the span; a span with an OR at its top is one term.
void conjuncts(const std::vector<Token>& t, Span s, std::vector<Span>* out) {
    s = unwrapped(t, s);
    if (s.from >= s.to) return;
    std::vector<size_t> cuts;
    int depth = 0;
    bool between = false;
    for (size_t i = s.from; i < s.to; ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth != 0) continue;
        if (t[i].is("Or")) return out->push_back(s);
        if (t[i].is("Between")) between = true;
        if (t[i].is("And")) {
            if (between)
                between = false;
            else
                cuts.push_back(i);
        }
    }
    if (cuts.empty()) return out->push_back(s);
    size_t from = s.from;
    cuts.push_back(s.to);
    for (size_t cut : cuts) {
        conjuncts(t, {from, cut}, out);
        from = cut + 1;
    }
}

struct DateCall {
    DatePart part;
    QString column; // as written, to write the range with
    QString key;    // the column without its brackets, to match calls on the same column
};

// Year(field), Month(field) or Day(field) of a stored date field named as a plain field, alone in the span.
std::optional<DateCall> dateCall(const std::vector<Token>& t, Span s) {
    s = unwrapped(t, s);
    if (s.from >= s.to || t[s.from].kind != Tok::Word) return std::nullopt;
    const DatePart part = t[s.from].is("Year")    ? YearPart
                          : t[s.from].is("Month") ? MonthPart
                          : t[s.from].is("Day")   ? DayPart
                                                  : PartCount;
    const size_t open = skipSpace(t, s.from + 1);
    if (part == PartCount || open >= s.to || !t[open].punct("(") || pastGroup(t, open) != s.to) return std::nullopt;
    const Span arg = trimmed(t, {open + 1, s.to - 1});
    QStringList names;
    for (size_t i = arg.from; i < arg.to; ++i) {
        const bool name = (i - arg.from) % 2 == 0;
        if (name && t[i].kind != Tok::Word && t[i].kind != Tok::Ident) return std::nullopt;
        if (!name && !t[i].punct(".")) return std::nullopt;
        if (name) names << unbracket(t[i].text).toLower();
    }
    if (names.isEmpty() || names.size() > 2 || (arg.to - arg.from) % 2 == 0) return std::nullopt;
    bool dateField = false;
    for (const schema::Table& table : schema::tables()) {
        if (names.size() == 2 && table.name.compare(names.front(), Qt::CaseInsensitive) != 0) continue;
        const int f = table.indexOf(names.back());
        dateField = dateField || (f >= 0 && table.fields[f].kind == schema::Kind::Date);
    }
    if (!dateField) return std::nullopt;
    return DateCall{part, join(t, arg.from, arg.to), names.join(QLatin1Char('.'))};
}

struct DateTerm {
    DateCall call;
    int value;
};

// call = whole number, and nothing else at the top of the term.
std::optional<DateTerm> dateTerm(const std::vector<Token>& t, Span s) {
    s = unwrapped(t, s);
    size_t eq = s.to;
    int depth = 0;
    for (size_t i = s.from; i < s.to; ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth != 0 || !isComparison(t[i])) continue;
        if (eq != s.to || !t[i].punct("=")) return std::nullopt;
        eq = i;
    }
    if (eq == s.to) return std::nullopt;
    const auto call = dateCall(t, {s.from, eq});
    const Span number = unwrapped(t, {eq + 1, s.to});
    if (!call || number.to != number.from + 1 || t[number.from].kind != Tok::Number) return std::nullopt;
    bool ok = false;
    const int value = t[number.from].text.toInt(&ok);
    if (!ok) return std::nullopt;
    return DateTerm{*call, value};
}

// Where the clauses of a plain SELECT begin and end.
struct Clauses {
    Span where{0, 0}, groupBy{0, 0}, having{0, 0};
    size_t whereAt = 0;   // the WHERE keyword; 0 when there is none
    size_t afterFrom = 0; // where a WHERE would go
    QStringList aliases;
    bool plain = false; // one SELECT of no subquery, union or second statement
};

Clauses clausesOf(const std::vector<Token>& t) {
    Clauses c;
    const size_t first = skipSpace(t, 0);
    if (first >= t.size() || !t[first].is("SELECT")) return c;
    enum { Select, From, Where, Group, Having, Rest } at = Select;
    size_t start = first + 1;
    int depth = 0;
    auto close = [&](size_t end) {
        if (at == Where) c.where = {start, end};
        if (at == Group) c.groupBy = {start, end};
        if (at == Having) c.having = {start, end};
    };
    for (size_t i = first + 1; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (t[i].is("SELECT") || t[i].is("UNION") || t[i].is("INTERSECT") || t[i].is("EXCEPT") || t[i].is("WITH"))
            return c;
        if (depth != 0) continue;
        if (t[i].is("AS")) {
            const size_t name = skipSpace(t, i + 1);
            if (name < t.size()) c.aliases << unbracket(t[name].text).toLower();
        }
        const size_t next = skipSpace(t, i + 1);
        const bool by = next < t.size() && t[next].is("BY");
        if (t[i].punct(";")) {
            if (skipSpace(t, i + 1) != t.size()) return c;
            close(i);
            if (at < Where && c.afterFrom == 0) c.afterFrom = i;
            at = Rest;
            break;
        }
        if (at == Select && t[i].is("FROM")) {
            at = From;
        } else if (at == From && t[i].is("WHERE")) {
            c.whereAt = i;
            at = Where;
            start = i + 1;
        } else if ((t[i].is("GROUP") && by) || t[i].is("HAVING") || (t[i].is("ORDER") && by) || t[i].is("LIMIT") ||
                   t[i].is("WINDOW")) {
            if (at == Select) return c;
            close(i);
            if (at == From) c.afterFrom = i;
            at = t[i].is("GROUP") ? Group : t[i].is("HAVING") ? Having : Rest;
            start = at == Group ? next + 1 : i + 1;
            if (at == Group) i = next;
        }
    }
    if (at == Select || depth != 0) return c;
    close(t.size());
    if (at == From) c.afterFrom = t.size();
    c.plain = true;
    return c;
}

QString isoText(int y, int m, int d) {
    return QStringLiteral("'%1-%2-%3'")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
}

// Year(f) = y, with Month(f) = m and Day(f) = d where they are given too, as a range of f's texts. The server's dates
// are dates, not texts: its bounds must be days that exist, and a day that does not is left to the date parts.
QString dateRange(const QString& column, const int (&value)[PartCount], Engine engine) {
    const int y = value[YearPart], m = value[MonthPart], d = value[DayPart];
    const bool server = engine == Engine::Server;
    if (y < 1 || y > 9999) return {};
    if (m < 1 || m > 12)
        return QStringLiteral("%1 >= %2 And %1 <= %3").arg(column, isoText(y, 1, 1), isoText(y, 12, 31));
    if (d < 1 || d > 31)
        return QStringLiteral("%1 >= %2 And %1 <= %3")
            .arg(column, isoText(y, m, 1), isoText(y, m, server ? QDate(y, m, 1).daysInMonth() : 31));
    if (server && !QDate(y, m, d).isValid()) return {};
    return QStringLiteral("%1 = %2").arg(column, isoText(y, m, d));
}

void addDateRanges(std::vector<Token>& t, Engine engine) {
    const Clauses c = clausesOf(t);
    if (!c.plain) return;
    std::vector<Span> where, having, grouped;
    if (c.whereAt) conjuncts(t, c.where, &where);
    conjuncts(t, c.having, &having);
    QStringList groupKeys;
    for (size_t i = c.groupBy.from, from = i, depth = 0; i <= c.groupBy.to && c.groupBy.to > 0; ++i) {
        if (i < c.groupBy.to && t[i].punct("(")) ++depth;
        if (i < c.groupBy.to && t[i].punct(")")) --depth;
        if (i < c.groupBy.to && !(depth == 0 && t[i].punct(","))) continue;
        if (const auto call = dateCall(t, {from, i})) groupKeys << QString::number(call->part) + call->key;
        from = i + 1;
    }
    // Per column: the value each part is held to, 0 where no term holds it.
    std::vector<std::pair<DateCall, std::array<int, PartCount>>> columns;
    auto hold = [&](const DateTerm& term) {
        if (c.aliases.contains(term.call.key.section(QLatin1Char('.'), -1))) return;
        auto it = std::find_if(columns.begin(), columns.end(),
                               [&](const auto& col) { return col.first.key == term.call.key; });
        if (it == columns.end()) it = columns.insert(columns.end(), {term.call, {0, 0, 0}});
        if (it->second[term.call.part] == 0) it->second[term.call.part] = term.value;
    };
    for (const Span& s : where)
        if (const auto term = dateTerm(t, s)) hold(*term);
    // A having term on a grouped date part holds for all rows of a group or for none.
    for (const Span& s : having)
        if (const auto term = dateTerm(t, s);
            term && groupKeys.contains(QString::number(term->call.part) + term->call.key))
            hold(*term);
    QStringList ranges;
    for (const auto& [call, values] : columns) {
        int v[PartCount] = {values[0], values[1], values[2]};
        if (const QString r = dateRange(call.column, v, engine); !r.isEmpty()) ranges << r;
    }
    if (ranges.isEmpty()) return;
    const QString range = ranges.join(QStringLiteral(" And "));
    if (c.whereAt) {
        const Span w = trimmed(t, c.where);
        t.insert(t.begin() + w.to, {Tok::Punct, QStringLiteral(")")});
        t.insert(t.begin() + w.from, {{Tok::Word, range},
                                      {Tok::Space, QStringLiteral(" ")},
                                      {Tok::Word, QStringLiteral("And")},
                                      {Tok::Space, QStringLiteral(" ")},
                                      {Tok::Punct, QStringLiteral("(")}});
        return;
    }
    size_t at = c.afterFrom;
    while (at > 0 && t[at - 1].kind == Tok::Space)
        --at;
    t.insert(t.begin() + at, {{Tok::Space, QStringLiteral(" ")},
                              {Tok::Word, QStringLiteral("WHERE")},
                              {Tok::Space, QStringLiteral(" ")},
                              {Tok::Word, range}});
}

// The lists and reports ask for "all rows" of a field with Like '*'. A pattern of stars alone matches every value
// but null, and like() then gives null rather than 0; a WHERE or HAVING keeps neither, so where the term stands alone
// under AND at their top it holds exactly when the value is not null, which the engine decides without a call per
// row. Anywhere else (a selected value, under Not or Or) the null and the 0 differ, and the term is left alone.
bool onlyStars(const Token& t) {
    if (t.kind != Tok::Quoted || t.text.size() < 3 || !t.text.endsWith(QLatin1Char('\''))) return false;
    for (qsizetype i = 1; i + 1 < t.text.size(); ++i)
        if (t.text[i] != QLatin1Char('*')) return false;
    return true;
}

// The operand of "<operand> Like '<stars>'" when that is the whole term.
std::optional<Span> anyValueOperand(const std::vector<Token>& t, Span s) {
    s = unwrapped(t, s);
    if (s.from >= s.to || t[s.from].is("Not")) return std::nullopt;
    const size_t end = pastOperand(t, s.from);
    const size_t like = skipSpace(t, end);
    if (like >= s.to || !t[like].is("Like")) return std::nullopt;
    const size_t pattern = skipSpace(t, like + 1);
    if (pattern + 1 != s.to || !onlyStars(t[pattern])) return std::nullopt;
    return Span{s.from, end};
}

void anyValueAsNotNull(std::vector<Token>& t) {
    const Clauses c = clausesOf(t);
    if (!c.plain) return;
    std::vector<Span> terms;
    if (c.whereAt) conjuncts(t, c.where, &terms);
    conjuncts(t, c.having, &terms);
    // From the last term back, so that the spans still to come keep their place.
    for (auto term = terms.rbegin(); term != terms.rend(); ++term) {
        const auto operand = anyValueOperand(t, *term);
        if (!operand) continue;
        const Span whole = unwrapped(t, *term);
        std::vector<Token> repl = {{Tok::Punct, QStringLiteral("(")}};
        repl.insert(repl.end(), t.begin() + operand->from, t.begin() + operand->to);
        repl.insert(repl.end(), {{Tok::Punct, QStringLiteral(")")},
                                 {Tok::Space, QStringLiteral(" ")},
                                 {Tok::Word, QStringLiteral("IS")},
                                 {Tok::Space, QStringLiteral(" ")},
                                 {Tok::Word, QStringLiteral("NOT")},
                                 {Tok::Space, QStringLiteral(" ")},
                                 {Tok::Word, QStringLiteral("NULL")}});
        t.erase(t.begin() + whole.from, t.begin() + whole.to);
        t.insert(t.begin() + whole.from, repl.begin(), repl.end());
    }
}

// A grouped text without ORDER BY still gives its groups in the reader's order of the group terms: the unit and
// country lists and the month report show rows as they come, and the engine alone would give byte order (Я before а).
void orderGroups(std::vector<Token>& t) {
    size_t terms = 0, tail = t.size();
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth != 0) continue;
        if (t[i].punct(";") || t[i].is("LIMIT")) {
            tail = i;
            break;
        }
        const size_t next = skipSpace(t, i + 1);
        if (next >= t.size() || !t[next].is("BY")) continue;
        if (t[i].is("ORDER")) return;
        if (t[i].is("GROUP") && terms == 0) terms = next + 1;
    }
    if (terms == 0) return;
    size_t termsEnd = terms;
    for (depth = 0; termsEnd < tail; ++termsEnd) {
        if (t[termsEnd].punct("(")) ++depth;
        if (t[termsEnd].punct(")")) --depth;
        if (depth == 0 && t[termsEnd].is("HAVING")) break;
    }
    std::vector<Token> order = {{Tok::Space, QStringLiteral(" ")},
                                {Tok::Word, QStringLiteral("ORDER")},
                                {Tok::Space, QStringLiteral(" ")},
                                {Tok::Word, QStringLiteral("BY")}};
    order.insert(order.end(), t.begin() + terms, t.begin() + termsEnd);
    while (order.back().kind == Tok::Space)
        order.pop_back();
    while (tail > 0 && t[tail - 1].kind == Tok::Space)
        --tail;
    t.insert(t.begin() + tail, order.begin(), order.end());
}

// The schema field a plain name stands for (Field, Table.Field, in any brackets), or nullptr.
const schema::Field* namedField(const std::vector<Token>& t, Span s) {
    s = trimmed(t, s);
    QStringList names;
    for (size_t i = s.from; i < s.to; ++i) {
        const bool name = (i - s.from) % 2 == 0;
        if (name && t[i].kind != Tok::Word && t[i].kind != Tok::Ident) return nullptr;
        if (!name && !t[i].punct(".")) return nullptr;
        if (name) names << unbracket(t[i].text);
    }
    if (names.isEmpty() || names.size() > 2 || (s.to - s.from) % 2 == 0) return nullptr;
    for (const schema::Table& table : schema::tables()) {
        if (names.size() == 2 && table.name.compare(names.front(), Qt::CaseInsensitive) != 0) continue;
        if (const int f = table.indexOf(names.back()); f >= 0) return &table.fields[size_t(f)];
    }
    return nullptr;
}

// Every ORDER BY term sorts text in the reader's order. The file's engine passes numbers by its collation untouched;
// the server refuses a collation on anything but text, so there only the terms that name a text field get it.
void collateOrderBy(std::vector<Token>& t, Engine engine) {
    const bool server = engine == Engine::Server;
    const QString collate = server ? QStringLiteral(" COLLATE \"%1\"").arg(QLatin1String(collationName))
                                   : QStringLiteral(" COLLATE %1").arg(QLatin1String(collationName));
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is("ORDER")) continue;
        const size_t by = skipSpace(t, i + 1);
        if (by >= t.size() || !t[by].is("BY")) continue;
        size_t j = by + 1;
        size_t termStart = j;
        int depth = 0;
        auto closeTerm = [&](size_t at) {
            // at: index where the term's text ends (exclusive), before any ASC/DESC
            size_t e = at;
            while (e > 0 && t[e - 1].kind == Tok::Space)
                --e;
            size_t ins = e;
            if (e > 0 && (t[e - 1].is("DESC") || t[e - 1].is("ASC"))) {
                ins = e - 1;
                while (ins > 0 && t[ins - 1].kind == Tok::Space)
                    --ins;
            }
            int added = 0;
            if (server) {
                // The file's engine holds null below every value, the server above: told the file's order.
                const bool descending = e > 0 && t[e - 1].is("DESC");
                t.insert(t.begin() + e,
                         {Tok::Word, descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST")});
                ++added;
                const schema::Field* f = namedField(t, {termStart, ins});
                if (!f || (f->kind != schema::Kind::Text && f->kind != schema::Kind::Flag)) return added;
            }
            t.insert(t.begin() + ins, {Tok::Word, collate});
            return added + 1;
        };
        for (; j < t.size(); ++j) {
            if (t[j].punct("("))
                ++depth;
            else if (t[j].punct(")")) {
                if (depth == 0) break;
                --depth;
            } else if (depth == 0 && (t[j].punct(",") || t[j].punct(";") || t[j].is("LIMIT"))) {
                if (t[j].punct(",")) {
                    j += closeTerm(j);
                    termStart = j + 1;
                    continue;
                }
                break;
            }
        }
        i = j + closeTerm(j);
    }
}

// The server folds names it is given bare to lower case: every name of the schema is quoted as the schema writes
// it, and the bracketed names of the dialect get the server's quotes. A name before a bracket is a function's.
void quoteNames(std::vector<Token>& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind == Tok::Ident) {
            t[i].text = QLatin1Char('"') + unbracket(t[i].text) + QLatin1Char('"');
            continue;
        }
        if (t[i].kind != Tok::Word) continue;
        const size_t next = skipSpace(t, i + 1);
        if (next < t.size() && t[next].punct("(")) continue;
        QString name;
        if (const schema::Table* table = schema::table(t[i].text)) {
            name = table->name;
        } else {
            for (const schema::Table& table : schema::tables())
                if (const int f = table.indexOf(t[i].text); f >= 0) name = table.fields[size_t(f)].name;
        }
        if (!name.isEmpty()) t[i] = {Tok::Ident, QLatin1Char('"') + name + QLatin1Char('"')};
    }
}

// The server's address of a table's row: its key, or the column the tables without one are given.
QString addressColumn(const schema::Table& table) {
    return QStringLiteral("\"%1\".%2")
        .arg(table.name, table.hasKey() ? QStringLiteral("\"%1\"").arg(table.fields.front().name)
                                        : QLatin1String(pgschema::rowColumn));
}

// The fields of a table by name, for a "*" that must not give the server's row column.
QString fieldList(const schema::Table& table) {
    QStringList names;
    for (const schema::Field& f : table.fields)
        names << QStringLiteral("\"%1\".\"%2\"").arg(table.name, f.name);
    return names.join(QStringLiteral(", "));
}

// Where the statement ends: its closing semicolon or the end.
size_t statementEnd(const std::vector<Token>& t) {
    int depth = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth == 0 && t[i].punct(";")) return i;
    }
    return t.size();
}

// SELECT * of a table without a key: its fields written out.
void expandStarOfKeyless(std::vector<Token>& t) {
    const size_t select = skipSpace(t, 0);
    if (select >= t.size() || !t[select].is("SELECT")) return;
    const size_t star = skipSpace(t, select + 1);
    const size_t from = star < t.size() ? skipSpace(t, star + 1) : t.size();
    const size_t name = from < t.size() ? skipSpace(t, from + 1) : t.size();
    if (name >= t.size() || !t[star].punct("*") || !t[from].is("FROM")) return;
    const schema::Table* table = schema::table(unbracket(t[name].text));
    if (table && !table->hasKey()) t[star] = {Tok::Word, fieldList(*table)};
}

// Rows of a table without ORDER BY come from the file in the order they were added, which the program relies on (an
// order's lines, the firm's last row); the server gives them in whatever order it finds them, so it is told the
// file's: by the address of the rows of each table, the last one joined first.
void orderAsAdded(std::vector<Token>& t) {
    const Clauses c = clausesOf(t);
    if (!c.plain || c.groupBy.to > 0 || c.having.to > 0) return;
    int depth = 0;
    size_t from = 0;
    bool tables = false;
    QStringList keys;
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth != 0) continue;
        if (t[i].is("ORDER") || t[i].is("DISTINCT") || t[i].is("LIMIT")) return;
        if (from == 0 && (t[i].is("Sum") || t[i].is("Count") || t[i].is("Min") || t[i].is("Max") || t[i].is("Avg"))) {
            const size_t k = skipSpace(t, i + 1);
            if (k < t.size() && t[k].punct("(")) return;
        }
        if (t[i].is("FROM") && from == 0) {
            from = i;
            tables = true;
        }
        if (t[i].is("WHERE")) tables = false;
        if (tables && i > from && (t[i].kind == Tok::Ident || t[i].kind == Tok::Word)) {
            const size_t next = skipSpace(t, i + 1);
            if (next < t.size() && t[next].punct(".")) continue;
            if (i > 0 && t[i - 1].punct(".")) continue;
            if (const schema::Table* table = schema::table(unbracket(t[i].text))) keys.prepend(addressColumn(*table));
        }
    }
    if (keys.isEmpty()) return;
    size_t end = statementEnd(t);
    while (end > 0 && t[end - 1].kind == Tok::Space)
        --end;
    const std::vector<Token> order = {{Tok::Space, QStringLiteral(" ")}, {Tok::Word, QStringLiteral("ORDER")},
                                      {Tok::Space, QStringLiteral(" ")}, {Tok::Word, QStringLiteral("BY")},
                                      {Tok::Space, QStringLiteral(" ")}, {Tok::Word, keys.join(QStringLiteral(", "))}};
    t.insert(t.begin() + qsizetype(end), order.begin(), order.end());
}

// Like is the dialect's own: its wildcards are not the server's, and a null gives null. It becomes a call of the
// function the server database has for it, on the text of the value.
void likeCalls(std::vector<Token>& t) {
    for (size_t i = 0; i < t.size(); ++i) {
        if (!t[i].is("Like")) continue;
        size_t end = i;
        while (end > 0 && t[end - 1].kind == Tok::Space)
            --end;
        const bool negated = end > 0 && t[end - 1].is("Not");
        if (negated) --end;
        size_t start = operandStart(t, end);
        while (start >= 2 && t[start - 1].punct(".") &&
               (t[start - 2].kind == Tok::Word || t[start - 2].kind == Tok::Ident))
            start -= 2;
        const size_t patternFrom = skipSpace(t, i + 1);
        const size_t patternTo = pastOperand(t, patternFrom);
        std::vector<Token> call;
        if (negated) call = {{Tok::Word, QStringLiteral("NOT")}, {Tok::Space, QStringLiteral(" ")}};
        call.insert(call.end(), {{Tok::Word, QStringLiteral("kamora_like")},
                                 {Tok::Punct, QStringLiteral("(")},
                                 {Tok::Punct, QStringLiteral("(")}});
        size_t valueTo = end;
        while (valueTo > start && t[valueTo - 1].kind == Tok::Space)
            --valueTo;
        call.insert(call.end(), t.begin() + start, t.begin() + valueTo);
        call.insert(call.end(), {{Tok::Punct, QStringLiteral(")")},
                                 {Tok::Word, QStringLiteral("::text")},
                                 {Tok::Punct, QStringLiteral(",")},
                                 {Tok::Space, QStringLiteral(" ")}});
        call.insert(call.end(), t.begin() + patternFrom, t.begin() + patternTo);
        call.push_back({Tok::Punct, QStringLiteral(")")});
        t.erase(t.begin() + start, t.begin() + patternTo);
        t.insert(t.begin() + start, call.begin(), call.end());
        i = start + call.size() - 1;
    }
}

// The server numbers the values of a statement: $1, $2, ...
void numberPlaceholders(std::vector<Token>& t) {
    int n = 0;
    for (Token& token : t)
        if (token.punct("?")) token = {Tok::Word, QStringLiteral("$%1").arg(++n)};
}

bool isBareTableName(const QString& source) {
    const QString s = source.trimmed();
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (!wordChar(c) && c != QLatin1Char(' ')) return false;
    return !s.startsWith(QLatin1String("select "), Qt::CaseInsensitive) && schema::table(s) != nullptr;
}

// The single table of a plain SELECT whose rows can be changed one by one; "" for joins, groups and the like.
QString editableTable(const std::vector<Token>& t, size_t* selectAt) {
    size_t first = skipSpace(t, 0);
    if (first >= t.size() || !t[first].is("SELECT")) return {};
    *selectAt = first;
    size_t from = 0;
    int depth = 0;
    for (size_t i = first + 1; i < t.size(); ++i) {
        if (t[i].punct("(")) ++depth;
        if (t[i].punct(")")) --depth;
        if (depth != 0) continue;
        if (t[i].is("DISTINCT") || t[i].is("GROUP") || t[i].is("HAVING") || t[i].is("JOIN") || t[i].is("UNION"))
            return {};
        if (t[i].is("FROM") && from == 0) from = i;
        if (t[i].kind == Tok::Word &&
            (t[i].is("Sum") || t[i].is("Count") || t[i].is("Min") || t[i].is("Max") || t[i].is("Avg"))) {
            const size_t k = skipSpace(t, i + 1);
            if (k < t.size() && t[k].punct("(")) return {};
        }
    }
    if (from == 0) return {};
    const size_t name = skipSpace(t, from + 1);
    if (name >= t.size() || (t[name].kind != Tok::Word && t[name].kind != Tok::Ident)) return {};
    const size_t after = skipSpace(t, name + 1);
    if (after < t.size() && !(t[after].punct(";") || t[after].is("WHERE") || t[after].is("ORDER"))) return {};
    const QString table = unbracket(t[name].text);
    return schema::table(table) ? schema::table(table)->name : QString();
}

} // namespace

Query translate(const QString& source, Engine engine) {
    const bool server = engine == Engine::Server;
    Query q;
    if (isBareTableName(source)) {
        const schema::Table* table = schema::table(source.trimmed());
        q.table = table->name;
        q.rowidFirst = true;
        if (!server) {
            q.sql = QStringLiteral("SELECT rowid, * FROM \"%1\"").arg(q.table);
        } else {
            const QString address = addressColumn(*table);
            q.sql = QStringLiteral("SELECT %1, %2 FROM \"%3\" ORDER BY %1").arg(address, fieldList(*table), q.table);
        }
        return q;
    }
    std::vector<Token> t = tokenize(source);
    if (server) {
        // The file's engine runs the first statement of a text and leaves the rest; the server would refuse it whole.
        t.erase(t.begin() + qsizetype(statementEnd(t)), t.end());
        quoteNames(t);
    }
    unquoteDatePartLiterals(t);
    anyValueAsNotNull(t);
    addDateRanges(t, engine);
    orderBetweenEnds(t, engine);
    orderGroups(t);
    collateOrderBy(t, engine);
    if (server) {
        orderAsAdded(t);
        expandStarOfKeyless(t);
        likeCalls(t);
    }
    size_t selectAt = 0;
    q.table = editableTable(t, &selectAt);
    if (!q.table.isEmpty()) {
        const QString address =
            server ? addressColumn(*schema::table(q.table)) : QStringLiteral("\"%1\".rowid").arg(q.table);
        t.insert(t.begin() + selectAt + 1, {Tok::Word, QStringLiteral(" %1,").arg(address)});
        q.rowidFirst = true;
    }
    if (server) numberPlaceholders(t);
    q.sql = join(t, 0, t.size());
    return q;
}

} // namespace dialect
