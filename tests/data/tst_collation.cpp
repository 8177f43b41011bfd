// The reader's text order: the compare of UTF-8 texts against the order written the plain way, for pairs that part in
// the middle of a character, differ only in case or Ё, or hold letters of other alphabets, and for random texts.

#include "data/Collation.h"

#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// Every character folded by Unicode's table, Ё and ё as е; the folded texts compared by code, and where they are
// alike, the exact bytes.
int plainOrder(const QString& a, const QString& b) {
    const auto folded = [](const QString& s) {
        QList<char32_t> out;
        for (char32_t c : s.toUcs4())
            out << (c == 0x0401 || c == 0x0451 ? char32_t(0x0435) : QChar::toLower(c));
        return out;
    };
    const QList<char32_t> fa = folded(a), fb = folded(b);
    if (fa != fb) return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end()) ? -1 : 1;
    const QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return ua == ub ? 0 : ua < ub ? -1 : 1;
}

int collate(const QByteArray& a, const QByteArray& b) {
    return sign(collation::compareUtf8(a.constData(), int(a.size()), b.constData(), int(b.size())));
}

} // namespace

class TestCollation : public QObject {
    Q_OBJECT

private slots:
    void pairs_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        const auto pair = [](const char* name, const QString& a, const QString& b, int order) {
            QTest::newRow(name) << a << b << order;
        };
        pair("empty texts", "", "", 0);
        pair("empty first", "", "а", -1);
        pair("same text", "ООО «Ромашка»", "ООО «Ромашка»", 0);
        pair("a prefix first", "Чай", "Чай черный", -1);
        pair("case: the capital first", "A", "a", -1);
        pair("Cyrillic case", "Чай черный", "чай черный", -1);
        pair("case before the letter that decides", "Па", "пб", -1);
        pair("case after the letter that decides", "пб", "Пв", -1);
        pair("a capital Я after а", "Я", "а", 1);
        pair("Ё beside Е", "Ёлка", "Ель", -1);
        pair("ё beside е, then ж", "ёж", "ежевика", -1);
        pair("Ё and Е alike: Ё's byte first", "ЁЖ", "Еж", -1);
        pair("ё as е, before я", "ё", "я", -1);
        pair("Latin A before Cyrillic А", "A", "А", -1);
        pair("digits as text", "10", "9", -1);
        pair("letters of other alphabets", "Ärger", "ärger", -1);
        pair("Greek case", "ΣΟΦΙΑ", "σοφια", -1);
        pair("final sigma", "ς", "σ", -1);
        pair("dotted capital I", "İ", "i", 1);
        pair("titlecase letter", "ǅ", "ǆ", -1);
        pair("sharp s", "ß", "ss", 1);
        pair("a text and its lower case after a shared multibyte start", "ЖЖЖ", "жжж", -1);
        pair("four-byte characters sharing three bytes", "😀", "😁", -1);
        pair("quotes and dashes", "«Ромашка»", "—Ромашка", -1);
    }
    void pairs() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(plainOrder(a, b), order);
        QCOMPARE(collate(a.toUtf8(), b.toUtf8()), order);
        QCOMPARE(collate(b.toUtf8(), a.toUtf8()), -order);
        QCOMPARE(sign(collation::compare(a, b)), order);
    }

    // Short texts of a small mixed alphabet, so that many pairs share a start or differ only in case.
    void randomTexts() {
        const QString alphabet = QStringLiteral("аАеЕёЁжЖяЯпПaAzZ09 «ÄäσΣςİiß😀😁");
        const QList<uint> letters = alphabet.toUcs4();
        QRandomGenerator random(20240629);
        const auto text = [&] {
            QList<uint> s;
            for (int n = random.bounded(6); n > 0; --n)
                s << letters[random.bounded(int(letters.size()))];
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(s.constData()), s.size());
        };
        int alike = 0;
        for (int i = 0; i < 50000; ++i) {
            const QString a = text();
            const QString b = i % 4 == 0 ? a.toUpper() : text();
            const int expected = plainOrder(a, b);
            if (collate(a.toUtf8(), b.toUtf8()) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 / %2: %3 expected").arg(a, b).arg(expected)));
            alike += a.toUtf8() != b.toUtf8() && a.toLower() == b.toLower();
        }
        QVERIFY(alike > 1000); // the case ties were really met
    }

    // Bytes that are no UTF-8, as another program may have stored them: still a total order, equal only when the
    // bytes are.
    void randomBytes() {
        QRandomGenerator random(7);
        const QByteArray bytes("\x41\x61\xD0\x81\xD1\x91\xC3\xF0\x9F\x80\xBF\xFF\xE2", 13);
        const auto text = [&] {
            QByteArray s;
            for (int n = random.bounded(6); n > 0; --n)
                s += bytes[random.bounded(int(bytes.size()))];
            return s;
        };
        for (int i = 0; i < 20000; ++i) {
            const QByteArray a = text(), b = text();
            const int ab = collate(a, b);
            QCOMPARE(collate(b, a), -ab);
            QCOMPARE(ab == 0, a == b);
        }
    }
};

QTEST_GUILESS_MAIN(TestCollation)
#include "tst_collation.moc"
