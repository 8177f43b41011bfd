// The collation on any three texts: antisymmetric, transitive, a text equal to itself, the UTF-8 compare agreeing
// with the text compare, and the sort key ordering as the rules compare.
#include "FuzzInput.h"
#include "data/Collation.h"

#include <algorithm>
#include <cstring>

namespace {
// Maps any int to -1, 0 or 1, e.g. sign(-7) is 0 - 1 = -1, so results of different size compare
// equal when their direction agrees.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// Orders byte arrays as unsigned bytes over the shared length, then by length: "ab" against "abc"
// compares equal over 2 bytes, and 2 - 3 gives -1, so a prefix sorts first.
int keyOrder(const QByteArray& a, const QByteArray& b) {
    const int c = std::memcmp(a.constData(), b.constData(), size_t(std::min(a.size(), b.size())));
    return c != 0 ? sign(c) : sign(int(a.size() - b.size()));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // The last text takes whatever input the first two leave.
    const QString t[3] = {in.text(), in.text(), in.rest()};
    for (const QString& a : t) {
        FUZZ_CHECK(collation::compare(a, a) == 0, "a text differs from itself");
        // Letter case may only matter where upper-then-lower casing changes the text.
        FUZZ_CHECK(collation::compareRules(a, a.toUpper()) == 0 || a.toUpper().toLower() != a.toLower(),
                   "letter case counted");
    }
    for (const QString& a : t)
        for (const QString& b : t) {
            const int ab = collation::compare(a, b);
            FUZZ_CHECK(sign(ab) == -sign(collation::compare(b, a)), "not antisymmetric");
            // compare must be total, so zero means identical, unlike compareRules.
            FUZZ_CHECK(ab != 0 || a == b, "two texts equal in the total order");
            const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
            FUZZ_CHECK(sign(collation::compareUtf8(ua.constData(), int(ua.size()), ub.constData(), int(ub.size()))) ==
                           sign(ab),
                       "the UTF-8 compare disagrees");
            FUZZ_CHECK(keyOrder(collation::sortKey(a), collation::sortKey(b)) == sign(collation::compareRules(a, b)),
                       "the sort key disagrees with the rules");
            // Every triple is checked, repeats included.
            for (const QString& c : t)
                if (ab <= 0 && collation::compare(b, c) <= 0)
                    FUZZ_CHECK(collation::compare(a, c) <= 0, "not transitive");
        }
    return 0;
}
