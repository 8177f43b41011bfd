// The reader's text order: the Russian rules of the Unicode collation with letter case ignored, the bytes deciding
// between texts the rules hold equal. Checked pair by pair, against Qt's own Russian collator on random texts, and
// on bytes that are no UTF-8.

#include "data/Collation.h"

#include <QCollator>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>

namespace {

int sign(int v) {
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

// What the lists sorted by before the engine shared their order: Qt's collator of the Russian locale, case
// ignored, then the exact bytes.
int qtOrder(const QString& a, const QString& b) {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::Russian, QLocale::Russia)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    if (const int c = sign(collator.compare(a, b))) return c;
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
        pair("Е before Ё where all else is alike", "Еж", "ЁЖ", -1);
        pair("ё as е with a mark, before я", "ё", "я", -1);
        pair("Cyrillic before Latin", "Зета", "Alpha", -1);
        pair("Cyrillic А before Latin A", "А", "A", -1);
        pair("Latin after the whole alphabet", "Яблоко", "O'Brien", -1);
        pair("an apostrophe before letters", "O'Brien", "Oa", -1);
        pair("digits before letters", "10", "Альфа", -1);
        pair("digits as text", "10", "9", -1);
        pair("letters of other alphabets", "Ärger", "ärger", -1);
        pair("a mark counts after the letters", "Ärger", "Arh", -1);
        pair("Greek case", "ΣΟΦΙΑ", "σοφια", -1);
        pair("a text and its lower case after a shared multibyte start", "ЖЖЖ", "жжж", -1);
        pair("quotes and dashes", "«Ромашка»", "—Ромашка", 1);
    }
    void pairs() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(collate(a.toUtf8(), b.toUtf8()), order);
        QCOMPARE(collate(b.toUtf8(), a.toUtf8()), -order);
        QCOMPARE(sign(collation::compare(a, b)), order);
        QCOMPARE(qtOrder(a, b), order);
        // The rules alone, and the list's keys, hold texts apart by case only as equal; otherwise they agree.
        const int rules = a.toLower() == b.toLower() ? 0 : order;
        QCOMPARE(sign(collation::compareRules(a, b)), rules);
        const QByteArray ka = collation::sortKey(a), kb = collation::sortKey(b);
        QCOMPARE(ka < kb ? -1 : kb < ka ? 1 : 0, rules);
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
            const int expected = qtOrder(a, b);
            if (collate(a.toUtf8(), b.toUtf8()) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 / %2: %3 expected").arg(a, b).arg(expected)));
            const QByteArray ka = collation::sortKey(a), kb = collation::sortKey(b);
            if ((ka < kb ? -1 : kb < ka ? 1 : 0) != sign(collation::compareRules(a, b)))
                QFAIL(qPrintable(QStringLiteral("%1 / %2: the keys disagree with the rules").arg(a, b)));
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
