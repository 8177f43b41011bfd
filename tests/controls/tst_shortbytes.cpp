#include "controls/ShortBytes.h"

#include <QTest>
#include <cstring>
#include <string>
#include <vector>

class TstShortBytes : public QObject {
    Q_OBJECT

private slots:
    void copiesAndComparesAsTheLibrary();
    void arenaKeepsEveryValue();
};

// Every length up to a few blocks, at every offset within a word, between guard bytes: the copy writes the value and
// nothing around it, the comparison finds a difference at any single place, and the tail reads as the bytes loaded
// into a zeroed word.
void TstShortBytes::copiesAndComparesAsTheLibrary() {
    std::string source(80, '\0');
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = char(i * 37 + 11);
    for (std::size_t n = 0; n <= 48; ++n) {
        for (std::size_t offset = 0; offset < 8; ++offset) {
            std::vector<char> to(n + 32, '#');
            const char* from = source.data() + offset;
            shortbytes::copy(to.data() + 16, from, n);
            QVERIFY2(std::memcmp(to.data() + 16, from, n) == 0, qPrintable(QString("length %1").arg(n)));
            for (std::size_t g = 0; g < 16; ++g) {
                QCOMPARE(to[g], '#');
                QCOMPARE(to[16 + n + g], '#');
            }

            std::string other(from, n);
            QVERIFY(shortbytes::same(other.data(), from, n));
            for (std::size_t at = 0; at < n; ++at) {
                other[at] ^= 1;
                QVERIFY2(!shortbytes::same(other.data(), from, n),
                         qPrintable(QString("length %1 at %2").arg(n).arg(at)));
                other[at] ^= 1;
            }

            if (n >= 1 && n <= 7) {
                std::uint64_t word = 0;
                std::memcpy(&word, from, n); // this machine stores words lowest byte first, as the tail is defined
                QCOMPARE(shortbytes::tail(from, n), word);
            }
        }
    }
}

// Values of every length from empty to past the first room, appended until the block has moved several times: each
// is found again at its place, and a cleared arena takes new values from the start.
void TstShortBytes::arenaKeepsEveryValue() {
    shortbytes::Arena arena;
    QVERIFY(arena.empty());
    std::vector<std::string> values;
    std::vector<std::size_t> places;
    for (int i = 0; i < 2000; ++i) {
        values.push_back(std::string(std::size_t(i % 300), char('a' + i % 26)) + std::to_string(i));
        places.push_back(arena.append(values.back()));
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        QCOMPARE(std::string(arena.view(places[i], values[i].size())), values[i]);
    QCOMPARE(places.front(), std::size_t(0));
    QCOMPARE(arena.size(), places.back() + values.back().size());

    arena.clear();
    QVERIFY(arena.empty());
    QCOMPARE(arena.append("Тест"), std::size_t(0));
    QCOMPARE(std::string(arena.view(0, arena.size())), std::string("Тест"));
    QCOMPARE(arena.append({}), arena.size());
}

QTEST_APPLESS_MAIN(TstShortBytes)
#include "tst_shortbytes.moc"
