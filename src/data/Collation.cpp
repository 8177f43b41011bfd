#include "data/Collation.h"

#include <QChar>

namespace {

// Where a character starts and how many bytes its first byte claims. Bytes that are no valid UTF-8 are read the same
// way wherever they stand, so two texts agree on where their characters start for as long as their bytes agree.
int claimed(unsigned c) {
    return c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
}

char32_t decode(const unsigned char*& p, const unsigned char* end) {
    unsigned c = *p++;
    if (c < 0x80) return c;
    int extra = claimed(c);
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

// Names are mostly Latin and the Russian alphabet, whose capitals lie a fixed step below their small letters; the
// rest of the letters take the table of Unicode.
inline char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= 0x0410 && c <= 0x044F) return c < 0x0430 ? c + 0x20 : c;
    if (c == 0x0401 || c == 0x0451) return 0x0435; // Ё, ё -> е
    return QChar::toLower(c);
}

} // namespace

int collation::compareUtf8(const char* a, int lenA, const char* b, int lenB) {
    auto ua = reinterpret_cast<const unsigned char*>(a), ub = reinterpret_cast<const unsigned char*>(b);
    const int common = lenA < lenB ? lenA : lenB;
    int same = 0;
    while (same < common && ua[same] == ub[same])
        ++same;
    if (same == lenA && same == lenB) return 0;
    // The characters that lie wholly in the bytes both texts share fold alike; the comparison starts at the one
    // where they part.
    int from = 0;
    while (from < same && from + 1 + claimed(ua[from]) <= same)
        from += 1 + claimed(ua[from]);
    const unsigned char *pa = ua + from, *ea = ua + lenA, *pb = ub + from, *eb = ub + lenB;
    while (pa < ea && pb < eb) {
        const char32_t fa = fold(decode(pa, ea)), fb = fold(decode(pb, eb));
        if (fa != fb) return fa < fb ? -1 : 1;
    }
    if (pa < ea || pb < eb) return pa < ea ? 1 : -1;
    // Alike but for case or Ё: the first byte that differs decides, or the shorter text stands first.
    if (same < common) return ua[same] < ub[same] ? -1 : 1;
    return lenA < lenB ? -1 : 1;
}

int collation::compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
}
