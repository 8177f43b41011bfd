/*
 * Checks Decimal parsing, plain and two-place writing, limits and the money helpers against
 * expected text and against a reference that works in whole smallest units. The data-driven slots
 * pair each `_data` table with a test body that fetches its columns. The random test builds orders
 * whose lines, discount and VAT are worked both through the money helpers and through `roundDiv`;
 * the two results must print the same. `kopecksText` and `scaled` turn whole counts into the
 * decimal text the helpers read and write.
 */
#include "base/Conventions.h"
#include "base/Decimal.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The reference: whole numbers of the smallest units and one rounding division, half away from zero.
qint64 roundDiv(qint64 n, qint64 d) {
    // C++ division truncates toward zero, so `q` and `r` share the sign of `n` and need `d` > 0.
    // For n = -25, d = 10: q = -2, r = -5, 2*5 >= 10 gives -3. For n = 24: r = 4, 8 < 10 keeps 2.
    const qint64 q = n / d, r = n % d;
    if (2 * (r < 0 ? -r : r) >= d) return n < 0 ? q - 1 : q + 1;
    return q;
}

// Writes a count of kopecks with two decimals and a sign in front only when negative, e.g. -5
// becomes "-0.05" and 0 becomes "0.00".
QString kopecksText(qint64 k) {
    const qint64 a = k < 0 ? -k : k;
    return QStringLiteral("%1%2.%3").arg(k < 0 ? "-" : "").arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

// Turns a whole count into text with `places` decimals. Padding to places + 1 digits keeps a
// leading zero: 5 with 3 places pads to "0005" and gives "0.005", 1500 gives "1.500" and -25 with
// 1 place gives "-2.5".
QString scaled(qint64 units, int places) {
    QString s = QString::number(units < 0 ? -units : units).rightJustified(places + 1, u'0');
    s.insert(s.size() - places, u'.');
    return (units < 0 ? QStringLiteral("-") : QString()) + s;
}

} // namespace

// Each private slot is run by QtTest as its own test function, and a slot named with `_data` feeds
// the rows of the slot of the same name.
class TestDecimal : public QObject {
    Q_OBJECT
private slots:
    // Rows that don't parse leave `plain` and `money` empty, because the test body returns before
    // reading those columns.
    void readAndWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("money");
        // The `plain` column keeps every significant digit and drops trailing zeros, while `money`
        // is always rounded to two places half away from zero.
        QTest::newRow("whole") << "12" << true << "12"
                               << "12.00";
        QTest::newRow("trailing zeros dropped") << "-3.250" << true << "-3.25"
                                                << "-3.25";
        QTest::newRow("leading point") << ".5" << true << "0.5"
                                       << "0.50";
        QTest::newRow("plus and blanks") << " +2 " << true << "2"
                                         << "2.00";
        QTest::newRow("exponent") << "1.5e3" << true << "1500"
                                  << "1500.00";
        // 0.025 rounds up to 0.03 because the half goes away from zero.
        QTest::newRow("negative exponent") << "25e-3" << true << "0.025"
                                           << "0.03";
        QTest::newRow("half away from zero") << "0.225" << true << "0.225"
                                             << "0.23";
        QTest::newRow("negative half") << "-0.225" << true << "-0.225"
                                       << "-0.23";
        QTest::newRow("2.675 is not 2.67") << "2.675" << true << "2.675"
                                           << "2.68";
        // Rounding -0.004 gives zero, and the money form is expected without a minus sign.
        QTest::newRow("a tiny negative is zero") << "-0.004" << true << "-0.004"
                                                 << "0.00";
        QTest::newRow("carry over every nine") << "999.995" << true << "999.995"
                                               << "1000.00";
        // Twelve whole digits and two decimals must come back unchanged, with no loss from a
        // binary double.
        QTest::newRow("twelve digits and kopecks") << "999999999999.99" << true << "999999999999.99"
                                                   << "999999999999.99";
        QTest::newRow("comma") << "2,5" << false << ""
                               << "";
        QTest::newRow("word") << "1e12a" << false << ""
                              << "";
        QTest::newRow("empty") << "" << false << ""
                               << "";
    }
    void readAndWritten() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        // An empty optional marks text that isn't a number, which differs from a parsed but
        // invalid value (see "1e300" below).
        const std::optional<Decimal> d = Decimal::parse(text);
        QCOMPARE(d.has_value(), isNumber);
        if (!d) {
            // Text that fails to parse still yields a money string, "0.00".
            QCOMPARE(money::of(text), QStringLiteral("0.00"));
            return;
        }
        // QTEST compares against the current row's column by name without a QFETCH.
        QTEST(d->plain(), "plain");
        QTEST(d->toString(2), "money");
        QTEST(money::of(text), "money");
    }

    // A stored REAL is the decimal it was written as, and a value too large to hold exactly is marked, not wrapped.
    void doublesAndLimits() {
        QCOMPARE(Decimal::fromDouble(0.15).plain(), QStringLiteral("0.15"));
        QCOMPARE(Decimal::fromDouble(900.495).toString(2), QStringLiteral("900.50"));
        QCOMPARE(Decimal::fromDouble(1e20).plain(), QStringLiteral("100000000000000000000"));
        // 1e300 is out of range and gives an invalid Decimal instead of a wrapped or truncated
        // value.
        QVERIFY(!Decimal::fromDouble(1e300).isValid());
        // The text still parses, so the optional holds a value, but that value is invalid.
        QVERIFY(!Decimal::parse(QStringLiteral("1e300"))->isValid());
        // A zero mantissa stays zero whatever the exponent.
        QVERIFY(Decimal::parse(QStringLiteral("0e300"))->isZero());
        const Decimal big = Decimal::read(QStringLiteral("1e30"));
        QVERIFY(big.isValid());
        // 1e30 squared is 1e60, past the range, so the product is marked invalid.
        QVERIFY(!(big * big).isValid());
        QVERIFY(!Decimal::mulDiv(big, big, Decimal::of(1), 2).isValid());
        // Dividing by zero gives an invalid result instead of a crash or a fault.
        QVERIFY(!Decimal::mulDiv(Decimal::of(1), Decimal::of(1), Decimal::of(0), 2).isValid());
        // Past what is held exactly the money form is the double's, as before.
        QCOMPARE(money::of(QStringLiteral("1e300")), conv::money(1e300));
        // Any invalid factor sends the line sum to the double form too.
        QCOMPARE(money::lineSum(QStringLiteral("1e200"), QStringLiteral("2")), conv::money(2e200));
        // `of(15, 2)` is read here as 15 at two places, which must come back as the double nearest
        // 0.15.
        QCOMPARE(Decimal::of(15, 2).toDouble(), 0.15);
    }

    // Each of these was a kopeck low when worked out in binary doubles.
    void halfKopecks_data() {
        // `formula` picks which helper the row runs, and `a` and `b` are its inputs as text.
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1000.55 less 10 %") << "discount"
                                           << "1000.55"
                                           << "10"
                                           << "900.50";
        QTest::newRow("0.35 less 10 %") << "discount"
                                        << "0.35"
                                        << "10"
                                        << "0.32";
        QTest::newRow("1.5 x 0.15") << "line"
                                    << "1.5"
                                    << "0.15"
                                    << "0.23";
        QTest::newRow("VAT in 784.41 at 20 %") << "vat"
                                               << "784.41"
                                               << "20"
                                               << "130.74";
        QTest::newRow("69.99 without 20 % VAT") << "net"
                                                << "69.99"
                                                << "20"
                                                << "58.33";
        QTest::newRow("VAT in 11 x 1.83 at 20 %") << "lineVat"
                                                  << "11"
                                                  << "1.83"
                                                  << "3.36";
        QTest::newRow("a thousandth of 5") << "line"
                                           << "0.001"
                                           << "5"
                                           << "0.01";
        QTest::newRow("2.5 x 0.07") << "line"
                                    << "2.5"
                                    << "0.07"
                                    << "0.18";
        QTest::newRow("1.005 x 1") << "line"
                                   << "1.005"
                                   << "1"
                                   << "1.01";
        QTest::newRow("0.05 less 10 %") << "discount"
                                        << "0.05"
                                        << "10"
                                        << "0.05";
        // 1.15 * 0.5 = 0.575, which rounds up to 0.58.
        QTest::newRow("1.15 less 50 %") << "discount"
                                        << "1.15"
                                        << "50"
                                        << "0.58";
        QTest::newRow("10.05 less 7.5 %") << "discount"
                                          << "10.05"
                                          << "7.5"
                                          << "9.30";
        QTest::newRow("a refund less 10 %") << "discount"
                                            << "-1000.55"
                                            << "10"
                                            << "-900.50";
        QTest::newRow("all of it off") << "discount"
                                       << "1000.55"
                                       << "100"
                                       << "0.00";
        // 0.03 * 20 / 120 = 0.005, exactly half a kopeck, which rounds up to 0.01.
        QTest::newRow("VAT in 0.03 at 20 %") << "vat"
                                             << "0.03"
                                             << "20"
                                             << "0.01";
        QTest::newRow("VAT in 6.03 at 20 %") << "vat"
                                             << "6.03"
                                             << "20"
                                             << "1.01";
        QTest::newRow("VAT in 2.31 at 10 %") << "vat"
                                             << "2.31"
                                             << "10"
                                             << "0.21";
        QTest::newRow("no VAT at 0 %") << "vat"
                                       << "784.41"
                                       << "0"
                                       << "0.00";
    }
    void halfKopecks() {
        QFETCH(QString, formula);
        QFETCH(QString, a);
        QFETCH(QString, b);
        // `read` returns a Decimal directly instead of an optional, so these rows assume the text
        // parses.
        const Decimal x = Decimal::read(a), y = Decimal::read(b);
        QString result;
        if (formula == "discount") result = money::lessDiscount(x, y).toString(2);
        if (formula == "line") result = money::lineSum(a, b);
        if (formula == "vat") result = money::vatIn(x, y).toString(2);
        // The net amount is x * 100 / (100 + y) with a single rounding, e.g. 69.99 * 100 / 120 =
        // 58.325 becomes 58.33.
        if (formula == "net") result = Decimal::mulDiv(x, Decimal::of(100), Decimal::of(100) + y, 2).toString(2);
        // The line sum is rounded to kopecks before VAT is taken: 11 x 1.83 = 20.13, then 20.13 *
        // 20 / 120 = 3.355 becomes 3.36.
        if (formula == "lineVat")
            result = money::vatIn(Decimal::read(money::lineSum(a, b)), Decimal::of(20)).toString(2);
        QTEST(result, "expected");
    }

    // Thousands of orders as a user makes them, worked out in whole kopecks and thousandths by the reference above.
    void randomOrders() {
        // A fixed seed draws the same orders on each run, so a failing order can be reproduced.
        QRandomGenerator random(20261213);
        const int rates[] = {0, 10, 20, 22};
        int checked = 0;
        for (int order = 0; order < 5000; ++order) {
            const int lineCount = 1 + random.bounded(8);
            qint64 sumK = 0;
            Decimal sum;
            for (int i = 0; i < lineCount; ++i) {
                const qint64 q = 1 + random.bounded(200000);         // thousandths: up to 200 units
                const qint64 p = random.bounded(Q_INT64_C(5000000)); // kopecks: up to 50,000.00
                // Thousandths times kopecks divided by 1000 gives kopecks, e.g. q = 1500, p = 15:
                // 22500 / 1000 = 22 remainder 500, which rounds to 23, "0.23".
                const qint64 lineK = roundDiv(q * p, 1000);
                // `scaled` turns the counts into the text a user would type, "1.500" and "0.15"
                // for the example above.
                const QString line = money::lineSum(scaled(q, 3), scaled(p, 2));
                QCOMPARE(line, kopecksText(lineK));
                sumK += lineK;
                // The Decimal sum adds the rounded line texts, as `sumK` adds the rounded `lineK`,
                // so both totals start from the same kopecks.
                sum += Decimal::read(line);
            }
            // Whole per cents mostly, tenths now and then.
            const qint64 d10 = random.bounded(4) == 0 ? random.bounded(1001) : 10 * random.bounded(101);
            // With sumK = 100055 and d10 = 100: 100055 * 900 / 1000 = 90049.5, which rounds to
            // 90050, "900.50".
            const qint64 totalK = roundDiv(sumK * (1000 - d10), 1000);
            const Decimal total = money::lessDiscount(sum, Decimal::read(scaled(d10, 1)));
            QCOMPARE(total.toString(2), kopecksText(totalK));
            const int r = rates[random.bounded(4)];
            // VAT held inside a gross total at rate r is total * r / (100 + r). Rate 0 must give
            // "0.00".
            QCOMPARE(money::vatIn(total, Decimal::of(r)).toString(2), kopecksText(roundDiv(totalK * r, 100 + r)));
            ++checked;
        }
        // QCOMPARE returns from the slot on a mismatch, so reaching 5000 shows every order went
        // through.
        QCOMPARE(checked, 5000);
    }
};

// Builds a `main` that runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDecimal)
#include "tst_decimal.moc"
