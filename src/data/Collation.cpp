#include "data/Collation.h"

#include <QChar>

namespace {

char32_t decode(const unsigned char*& p, const unsigned char* end) {
    unsigned c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    while (extra-- > 0 && p < end)
        cp = (cp << 6) | (*p++ & 0x3F);
    return cp;
}

char32_t fold(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c == 0x0401 || c == 0x0451) return 0x0435; // Ё, ё -> е
    return QChar::toLower(c);
}

template <typename NextA, typename NextB> int compareFolded(NextA nextA, NextB nextB) {
    for (;;) {
        char32_t a = 0, b = 0;
        const bool ha = nextA(a), hb = nextB(b);
        if (!ha || !hb) return ha ? 1 : hb ? -1 : 0;
        const char32_t fa = fold(a), fb = fold(b);
        if (fa != fb) return fa < fb ? -1 : 1;
    }
}

} // namespace

int collation::compareUtf8(const char* a, int lenA, const char* b, int lenB) {
    auto pa = reinterpret_cast<const unsigned char*>(a), ea = pa + lenA;
    auto pb = reinterpret_cast<const unsigned char*>(b), eb = pb + lenB;
    const int folded = compareFolded([&](char32_t& c) { return pa < ea ? (c = decode(pa, ea), true) : false; },
                                     [&](char32_t& c) { return pb < eb ? (c = decode(pb, eb), true) : false; });
    if (folded != 0) return folded;
    const int common = lenA < lenB ? lenA : lenB;
    for (int i = 0; i < common; ++i)
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[i]) ? -1 : 1;
    return lenA == lenB ? 0 : (lenA < lenB ? -1 : 1);
}

int collation::compare(const QString& a, const QString& b) {
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
}
