#include "data/Collation.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <cstring>
#include <memory>

namespace {

// ICU directly rather than QCollator: the engine hands its texts over as UTF-8, which ICU compares as they are, where
// QCollator would want each text of every comparison of an ORDER BY converted first. Qt's own QCollator is ICU's
// collator of the same locale, so the order is the one Qt would give.
struct Closer {
    void operator()(UCollator* c) const { ucol_close(c); }
};

const UCollator* russian() {
    static const std::unique_ptr<UCollator, Closer> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator* c = ucol_open("ru", &status);
        // Secondary strength: accents (Ё against Е) count, letter case does not.
        ucol_setStrength(c, UCOL_SECONDARY);
        return std::unique_ptr<UCollator, Closer>(c);
    }();
    return collator.get();
}

int sign(UCollationResult r) {
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

const UChar* chars(QStringView t) {
    return reinterpret_cast<const UChar*>(t.utf16());
}

} // namespace

int collation::compareRules(QStringView a, QStringView b) {
    return sign(ucol_strcoll(russian(), chars(a), int32_t(a.size()), chars(b), int32_t(b.size())));
}

int collation::compare(QStringView a, QStringView b) {
    if (const int c = compareRules(a, b)) return c;
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()));
}

int collation::compareUtf8(const char* a, int lenA, const char* b, int lenB) {
    if (lenA == lenB && std::memcmp(a, b, size_t(lenA)) == 0) return 0;
    UErrorCode status = U_ZERO_ERROR;
    if (const int c = sign(ucol_strcollUTF8(russian(), a, lenA, b, lenB, &status))) return c;
    // Alike under the rules (letter case, or bytes that are no UTF-8): the first byte that differs decides, or the
    // shorter text stands first.
    const int common = lenA < lenB ? lenA : lenB;
    if (const int c = std::memcmp(a, b, size_t(common))) return c < 0 ? -1 : 1;
    return lenA < lenB ? -1 : 1;
}

QByteArray collation::sortKey(QStringView text) {
    QByteArray key(qsizetype(text.size()) * 2 + 16, Qt::Uninitialized);
    int32_t size = ucol_getSortKey(russian(), chars(text), int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()),
                                   int32_t(key.size()));
    if (size > key.size()) {
        key.resize(size);
        size = ucol_getSortKey(russian(), chars(text), int32_t(text.size()), reinterpret_cast<uint8_t*>(key.data()),
                               int32_t(key.size()));
    }
    key.resize(size > 0 ? size - 1 : 0); // without the closing zero: QByteArray compares by its size
    return key;
}
