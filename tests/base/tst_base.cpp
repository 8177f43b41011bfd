#include "TestSupport.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Settings.h"

#include <QTest>

class TestBase : public QObject {
    Q_OBJECT
private slots:
    void numbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isNumber");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "12" << true << 12.0;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("blanks and sign") << " -3.25 " << true << -3.25;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("comma") << "12,5" << false << 0.0;
        QTest::newRow("point only") << "." << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("cyrillic digits look-alike") << "1З" << false << 0.0;
    }
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto v = conv::toNumber(text);
        QCOMPARE(v.has_value(), isNumber);
        if (isNumber) QCOMPARE(*v, value);
    }

    void fixNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("number stays") << "12.5" << "0" << "12.5";
        QTest::newRow("comma becomes point") << "12,5" << "0" << "12.5";
        QTest::newRow("word gives default") << "abc" << "0" << "0";
        QTest::newRow("empty default means 0") << "abc" << "" << "0";
        QTest::newRow("empty text") << "" << "7" << "7";
        QTest::newRow("two points") << "1.2.3" << "0" << "0";
        QTest::newRow("two commas") << "1,2,3" << "0" << "0";
    }
    void fixNumber() {
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QFETCH(QString, fixed);
        QCOMPARE(conv::fixNumber(text, fallback), fixed);
    }

    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("plain");
        QTest::newRow("half up in decimal") << 2.675 << "2.68" << "2.675";
        QTest::newRow("half up small") << 0.285 << "0.29" << "0.285";
        QTest::newRow("half away from zero") << -2.675 << "-2.68" << "-2.675";
        QTest::newRow("whole") << 7.0 << "7.00" << "7";
        QTest::newRow("carry") << 9.995 << "10.00" << "9.995";
        QTest::newRow("zero") << 0.0 << "0.00" << "0";
        QTest::newRow("tiny negative") << -0.001 << "0.00" << "-0.001";
        QTest::newRow("large, no separator") << 1234567.5 << "1234567.50" << "1234567.5";
        QTest::newRow("million") << 1e6 << "1000000.00" << "1000000";
    }
    void formats() {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, plain);
        QCOMPARE(conv::money(value), money);
        QCOMPARE(conv::plain(value), plain);
    }

    void dates() {
        QCOMPARE(conv::date(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
        QCOMPARE(conv::toDate("01.3.2024"), QDate(2024, 3, 1));
        QCOMPARE(conv::toDate("1.03.2024"), QDate(2024, 3, 1));
        QCOMPARE(conv::toDate("29.02.2024"), QDate(2024, 2, 29));
        for (const char* bad : {"29.02.2023", "2024-03-01", "1.3.24", "", "32.01.2024", "a.b.cccc"})
            QVERIFY2(!conv::toDate(bad).isValid(), bad);
        QCOMPARE(conv::fromIsoDate("2024-03-01"), QDate(2024, 3, 1));
    }

    void clock() {
        Clock::setToday(QDate(2024, 2, 29));
        QCOMPARE(Clock::today(), QDate(2024, 2, 29));
        Clock::setToday(QDate());
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    void settingsRoundTrip() {
        TestEnvironment env;
        const QString I = Settings::Interface;
        Settings::setTwips(I, "mainWidth", 1234.5);
        Settings::setTwips(I, "mainHeight", 8940);
        Settings::setBool(I, "AutoView", false);
        Settings::setInt(I, "OrdersSortOrder", 1);
        Settings::set(I, "bdname", "/tmp/демо база.hbd");
        QCOMPARE(Settings::get(I, "mainWidth"), QStringLiteral("1234.5"));
        QCOMPARE(Settings::get(I, "mainHeight"), QStringLiteral("8940"));
        QCOMPARE(Settings::get(I, "AutoView"), QStringLiteral("False"));
        QCOMPARE(Settings::getTwips(I, "mainWidth", 0), 1234.5);
        QCOMPARE(Settings::getBool(I, "AutoView", true), false);
        QCOMPARE(Settings::getInt(I, "OrdersSortOrder", 0), 1);
        QCOMPARE(Settings::get(I, "bdname"), QStringLiteral("/tmp/демо база.hbd"));
        // Missing keys give the caller's default; a text of the wrong kind is no value at all.
        QCOMPARE(Settings::get(I, "nothing", "dflt"), QStringLiteral("dflt"));
        QCOMPARE(Settings::getInt(I, "nothing", 2), 2);
        Settings::set(I, "mainTop", "много");
        QVERIFY(!Settings::readTwips(I, "mainTop").has_value());
        QCOMPARE(Settings::getTwips(I, "mainTop", 500), 500.0);
        Settings::set(Settings::Values, "NDS", "18");
        QCOMPARE(Settings::getInt(Settings::Values, "NDS", 0), 18);
        QVERIFY(!Settings::contains(I, "NDS"));
    }
};

QTEST_GUILESS_MAIN(TestBase)
#include "tst_base.moc"
