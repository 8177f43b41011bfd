/*
 * Checks the program's text conventions for numbers and dates, the clock that can be pinned to a
 * set day, and the settings store with its table of keys. Each data slot fills a table of named
 * rows and the slot of the same name without "_data" fetches one row at a time and compares the
 * functions' output with it. The number and date readers are checked both on QString and on UTF-8
 * bytes with an explicit length, and must agree. Settings tests build a TestEnvironment first and
 * keep it for their whole length, because settingsBatch finds the written keys in
 * env.settingsFile().
 */
#include "TestFiles.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Settings.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestBase : public QObject {
    Q_OBJECT
private slots:
    // Accepted: blanks around (tab, line end, no-break space), a sign, an exponent, a point at
    // either end. Refused: a decimal comma, a lone point, trailing letters, and digits other than
    // ASCII. A refused row's value is never compared, so 0.0 there is only filler.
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
        // The second character is a Cyrillic letter that looks like a 3, not a digit, so the whole
        // text is refused.
        QTest::newRow("cyrillic digits look-alike") << "1З" << false << 0.0;
        QTest::newRow("plus sign") << "+2" << true << 2.0;
        QTest::newRow("tab and line end around") << "\t5\n" << true << 5.0;
        QTest::newRow("no-break spaces around") << "\u00a012\u00a0" << true << 12.0;
        QTest::newRow("exponent without digits") << "1e" << false << 0.0;
        QTest::newRow("letter after digits") << "12a" << false << 0.0;
        // A full-width digit one is refused like a letter: only ASCII digits count.
        QTest::newRow("full-width digit") << "\uff11" << false << 0.0;
    }
    // Both overloads must give the same answer for every row; the byte form gets the size from the
    // QByteArray, so it must not depend on a terminating zero.
    void numbers() {
        QFETCH(QString, text);
        QFETCH(bool, isNumber);
        QFETCH(double, value);
        const auto v = conv::toNumber(text);
        QCOMPARE(v.has_value(), isNumber);
        // QCOMPARE on doubles compares with a fuzzy tolerance, so 12.5 read through the exponent
        // or point paths need not match bit for bit.
        if (isNumber) QCOMPARE(*v, value);
        const QByteArray utf8 = text.toUtf8();
        const auto u = conv::toNumber(utf8.constData(), utf8.size());
        QCOMPARE(u.has_value(), isNumber);
        if (isNumber) QCOMPARE(*u, value);
    }

    // fixNumber turns a decimal comma into a point and replaces text that is still no number with
    // the fallback; an empty fallback gives "0", and empty text gives the fallback ("7").
    void fixNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("fixed");
        QTest::newRow("number stays") << "12.5"
                                      << "0"
                                      << "12.5";
        QTest::newRow("comma becomes point") << "12,5"
                                             << "0"
                                             << "12.5";
        QTest::newRow("word gives default") << "abc"
                                            << "0"
                                            << "0";
        QTest::newRow("empty default means 0") << "abc"
                                               << ""
                                               << "0";
        QTest::newRow("empty text") << ""
                                    << "7"
                                    << "7";
        QTest::newRow("two points") << "1.2.3"
                                    << "0"
                                    << "0";
        // "1,2,3" is refused like "1.2.3": turning commas into points does not rescue a text with
        // two separators.
        QTest::newRow("two commas") << "1,2,3"
                                    << "0"
                                    << "0";
    }
    void fixNumber() {
        QFETCH(QString, text);
        QFETCH(QString, fallback);
        QFETCH(QString, fixed);
        QCOMPARE(conv::fixNumber(text, fallback), fixed);
    }

    // "" in the last column: the paste is no number and is refused whole.
    void pastedNumber_data() {
        // Accepted pastes: comma or point as the decimal mark, digit groups split by a space,
        // no-break space, thin space or narrow no-break space, and blanks around including "\r\n".
        // The result is the digits as text, not a reformatted number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("number");
        QTest::newRow("comma") << "2,5"
                               << "2.5";
        QTest::newRow("point") << "2.5"
                               << "2.5";
        // Leading zeros stay: "007" is returned as "007", not "7".
        QTest::newRow("whole") << "007"
                               << "007";
        // The separator is only swapped; no zero is added in front (",5" gives ".5") or after
        // ("12," gives "12.").
        QTest::newRow("leading point") << ",5"
                                       << ".5";
        QTest::newRow("trailing point") << "12,"
                                        << "12.";
        QTest::newRow("groups, space") << "12 500,50"
                                       << "12500.50";
        // Every group gap is removed: "1 234 567,5" with no-break spaces becomes "1234567.5".
        QTest::newRow("groups, no-break space") << "1\u00a0234\u00a0567,5"
                                                << "1234567.5";
        QTest::newRow("groups, thin space") << "12\u2009500"
                                            << "12500";
        QTest::newRow("groups, narrow no-break space") << "12\u202f500,50"
                                                       << "12500.50";
        QTest::newRow("blanks around") << "\t 2,5 \r\n"
                                       << "2.5";
        QTest::newRow("exponent") << "1e12"
                                  << "";
        QTest::newRow("word") << "abc"
                              << "";
        // Signs are refused, so a pasted quantity or price can never turn negative.
        QTest::newRow("minus") << "-5"
                               << "";
        QTest::newRow("plus") << "+5"
                              << "";
        QTest::newRow("two points") << "1.2.3"
                                    << "";
        // A comma and a point together are refused rather than read as a thousands comma.
        QTest::newRow("comma and point") << "1,234.5"
                                         << "";
        QTest::newRow("point alone") << ","
                                     << "";
        QTest::newRow("blank") << "  "
                               << "";
        QTest::newRow("currency after") << "12,50 руб."
                                        << "";
        QTest::newRow("Arabic-Indic digit") << "\u0662"
                                            << "";
    }
    // An empty expected text stands for refusal, so has_value() must be the opposite of isEmpty(),
    // and the text is compared only when something came back.
    void pastedNumber() {
        QFETCH(QString, text);
        QFETCH(QString, number);
        const std::optional<QString> pasted = conv::pastedNumber(text);
        QCOMPARE(pasted.has_value(), !number.isEmpty());
        if (pasted) QCOMPARE(*pasted, number);
    }

    // money rounds to two places, half away from zero, as if on the decimal text; plain shows the
    // shortest form with no trailing zeros or exponent.
    void formats_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("plain");
        // The double nearest 2.675 lies just below it, so plain binary rounding would give 2.67;
        // money must give 2.68.
        QTest::newRow("half up in decimal") << 2.675 << "2.68"
                                            << "2.675";
        QTest::newRow("half up small") << 0.285 << "0.29"
                                       << "0.285";
        QTest::newRow("half away from zero") << -2.675 << "-2.68"
                                             << "-2.675";
        QTest::newRow("whole") << 7.0 << "7.00"
                               << "7";
        // Rounding 9.995 carries into the units and tens: "10.00".
        QTest::newRow("carry") << 9.995 << "10.00"
                               << "9.995";
        QTest::newRow("zero") << 0.0 << "0.00"
                              << "0";
        // -0.001 rounds to zero and money shows it without a sign, while plain keeps "-0.001".
        QTest::newRow("tiny negative") << -0.001 << "0.00"
                                       << "-0.001";
        // Neither format puts a thousands separator in, and 1e6 is written out in full, not as an
        // exponent.
        QTest::newRow("large, no separator") << 1234567.5 << "1234567.50"
                                             << "1234567.5";
        QTest::newRow("million") << 1e6 << "1000000.00"
                                 << "1000000";
    }
    void formats() {
        QFETCH(double, value);
        QFETCH(QString, money);
        QFETCH(QString, plain);
        QCOMPARE(conv::money(value), money);
        QCOMPARE(conv::plain(value), plain);
    }

    // The shown form is dd.MM.yyyy; toDate takes one-digit day or month but needs four year
    // digits, refuses impossible days (29 February 2023, 32 January) and refuses the stored ISO
    // form, which fromIsoDate reads instead.
    void dates() {
        QCOMPARE(conv::date(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
        QCOMPARE(conv::toDate("01.3.2024"), QDate(2024, 3, 1));
        QCOMPARE(conv::toDate("1.03.2024"), QDate(2024, 3, 1));
        QCOMPARE(conv::toDate("29.02.2024"), QDate(2024, 2, 29));
        for (const char* bad : {"29.02.2023", "2024-03-01", "1.3.24", "", "32.01.2024", "a.b.cccc"})
            QVERIFY2(!conv::toDate(bad).isValid(), bad);
        QCOMPARE(conv::fromIsoDate("2024-03-01"), QDate(2024, 3, 1));
    }

    // The shown form pads the year to four digits; the stored ISO form exists only for years 1 to
    // 9999, and its absence is written as "" in the stored column.
    void dateForms_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("leading zeros") << QDate(999, 5, 6) << "06.05.0999"
                                       << "0999-05-06";
        QTest::newRow("first day") << QDate(1, 1, 1) << "01.01.0001"
                                   << "0001-01-01";
        QTest::newRow("last four-digit day") << QDate(9999, 12, 31) << "31.12.9999"
                                             << "9999-12-31";
        QTest::newRow("five-digit year") << QDate(12345, 1, 2) << "02.01.12345"
                                         << "";
        // A year before year 1 is shown with its sign before the padded digits: "-0044".
        QTest::newRow("year before Christ") << QDate(-44, 3, 15) << "15.03.-0044"
                                            << "";
        QTest::newRow("no date") << QDate() << ""
                                 << "";
    }
    void dateForms() {
        QFETCH(QDate, date);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QCOMPARE(conv::date(date), shown);
        QCOMPARE(conv::isoDate(date), stored);
        // The round trip is checked only where a stored form exists, so five-digit and negative
        // years are never read back.
        if (!stored.isEmpty()) {
            QCOMPARE(conv::fromIsoDate(stored), date);
            QCOMPARE(conv::toDate(shown), date);
        }
    }

    // A date read from the database: the stored form, else the shown one, the same as reading the text in two steps.
    void storedDates_data() {
        // Rows where the stored and the shown readers disagree matter most: blanks are allowed
        // around the shown form but not after the stored one, and the stored form needs its zeros
        // ("2024-3-1" is refused).
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("stored form") << "2024-03-01" << QDate(2024, 3, 1);
        QTest::newRow("shown form") << "01.03.2024" << QDate(2024, 3, 1);
        QTest::newRow("no leading zeros") << "1.3.2024" << QDate(2024, 3, 1);
        QTest::newRow("leap day") << "2024-02-29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023-02-29" << QDate();
        QTest::newRow("no year 0") << "0000-01-01" << QDate();
        QTest::newRow("month 13") << "2024-13-01" << QDate();
        QTest::newRow("day 0, shown form") << "00.01.2024" << QDate();
        // The two-step reading below must also accept "2024/03/01", so one of fromIsoDate or
        // toDate takes a slash.
        QTest::newRow("other punctuation") << "2024/03/01" << QDate(2024, 3, 1);
        QTest::newRow("blanks around the shown form") << " 01.03.2024 " << QDate(2024, 3, 1);
        QTest::newRow("blank after the stored form") << "2024-03-01 " << QDate();
        QTest::newRow("stored form without zeros") << "2024-3-1" << QDate();
        QTest::newRow("two-digit year") << "01.03.24" << QDate();
        QTest::newRow("time after it") << "2024-03-01T10:00" << QDate();
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("word") << "вчера" << QDate();
    }
    // Three readers are held to one answer: storedDate on bytes, fromIsoDate with toDate as
    // fallback on QString, and storedDateParts. For "01.03.2024" fromIsoDate gives an invalid date
    // and toDate gives 1 March 2024, the same as storedDate.
    void storedDates() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(conv::storedDate(utf8.constData(), utf8.size()), date);
        const QDate iso = conv::fromIsoDate(text);
        QCOMPARE(iso.isValid() ? iso : conv::toDate(text), date);
        int y = 0, m = 0, d = 0;
        // storedDateParts reports success by its return value; the parts start at 0 and are
        // compared only when the date is valid, so what it writes on failure is not checked.
        QCOMPARE(conv::storedDateParts(utf8.constData(), utf8.size(), &y, &m, &d), date.isValid());
        if (date.isValid()) QCOMPARE(QDate(y, m, d), date);
    }

    // A date a user types or pastes into a date box: both forms, blanks around, the separators a Russian keyboard
    // gives; anything more or less is no date.
    void typedDates_data() {
        // Dates are accepted with a point, comma or slash between the parts, or in the stored
        // form, with blanks only around; "31.04.2026" is refused because April has 30 days.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("shown form") << "05.11.2026" << QDate(2026, 11, 5);
        QTest::newRow("no leading zero") << "5.11.2026" << QDate(2026, 11, 5);
        QTest::newRow("commas") << "5,11,2026" << QDate(2026, 11, 5);
        QTest::newRow("slashes") << "5/11/2026" << QDate(2026, 11, 5);
        QTest::newRow("stored form") << "2026-11-05" << QDate(2026, 11, 5);
        QTest::newRow("blanks around") << "  05.11.2026\t" << QDate(2026, 11, 5);
        QTest::newRow("blanks around the stored form") << " 2026-11-05 " << QDate(2026, 11, 5);
        QTest::newRow("leap day") << "29.02.2024" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "29.02.2023" << QDate();
        QTest::newRow("31 April") << "31.04.2026" << QDate();
        QTest::newRow("two-digit year") << "5.11.26" << QDate();
        QTest::newRow("digits only") << "05112026" << QDate();
        QTest::newRow("word after it") << "05.11.2026 г." << QDate();
        // Two dates run together are refused, so the reader must check that nothing follows the
        // year rather than stopping after four digits.
        QTest::newRow("two dates") << "05.11.202605.11.2026" << QDate();
        QTest::newRow("blank inside") << "05.11. 2026x" << QDate();
        QTest::newRow("word") << "завтра" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    // typedDate returns a null QDate for every refusal, which is what the refused rows compare
    // against.
    void typedDates() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(conv::typedDate(text), date);
    }

    // Setting a day pins today() and the date of now(); setting a null date gives the system's
    // date back.
    void clock() {
        Clock::setToday(QDate(2024, 2, 29));
        QCOMPARE(Clock::today(), QDate(2024, 2, 29));
        QCOMPARE(Clock::now().date(), QDate(2024, 2, 29)); // a backup copy made "now" is named by the day set
        Clock::setToday(QDate());
        QCOMPARE(Clock::today(), QDate::currentDate());
    }

    // Values come back in their stored text: setTwips writes the shortest number (1234.5 as
    // "1234.5", 8940 as "8940"), and setBool writes "True" or "False" with a capital letter.
    void settingsRoundTrip() {
        TestEnvironment env;
        const QString I = Settings::Interface;
        Settings::setTwips(I, "mainWidth", 1234.5);
        Settings::setTwips(I, "mainHeight", 8940);
        Settings::setBool(I, "AutoView", false);
        Settings::setInt(I, "OrdersSortOrder", 1);
        // A path with Cyrillic letters and a space must come back unchanged.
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
        // "много" is no number: readTwips gives an empty optional and getTwips falls back to the
        // caller's 500.
        Settings::set(I, "mainTop", "много");
        QVERIFY(!Settings::readTwips(I, "mainTop").has_value());
        QCOMPARE(Settings::getTwips(I, "mainTop", 500), 500.0);
        // Sections are separate: "NDS" written under Values is not found under Interface.
        Settings::set(Settings::Values, "NDS", "18");
        QCOMPARE(Settings::getInt(Settings::Values, "NDS", 0), 18);
        QVERIFY(!Settings::contains(I, "NDS"));
    }

    // A batch's values are read back at once and reach the store's file together when the outermost batch ends.
    void settingsBatch() {
        // A test of the batch's order of effects: reads see a value at once, while the file gets
        // it only when the outermost batch goes out of scope.
        TestEnvironment env;
        const QString I = Settings::Interface;
        const auto onDisk = [&] {
            QFile f(env.settingsFile());
            // Before anything is written the file may not exist yet; the empty text then makes
            // contains() false rather than failing.
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        };
        {
            // The batch's constructor and destructor mark the span; the closing brace after it is
            // what writes the file.
            const Settings::Batch batch;
            Settings::set(I, "PriceLine1", "один");
            {
                const Settings::Batch inner;
                // This inner batch ends first, and the check after it shows its end alone writes
                // nothing.
                Settings::setBool(I, "PriceGroup", true);
            }
            QCOMPARE(Settings::get(I, "PriceGroup"), QStringLiteral("True"));
            QVERIFY(!onDisk().contains(QStringLiteral("PriceGroup")));
        }
        QVERIFY(onDisk().contains(QStringLiteral("PriceGroup=True")));
        QCOMPARE(Settings::get(I, "PriceLine1"), QStringLiteral("один"));
    }
    // The table as users' stored settings have it: each key's section, stored name and default. A null default is
    // one the caller works out (from the screen, the firm, a column's own width).
    void settingsTable_data() {
        // Each row names a key by its number in Settings::Key and gives its section, stored name
        // and default.
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fallback");
        using K = Settings::Key;
        // A default-constructed QString is null, while "" (the default of DatabaseFile) is empty
        // but not null; settingsTable tells the two apart.
        const QString caller;
        const struct {
            K key;
            const char* section;
            const char* name;
            QString fallback;
        } rows[] = {
            {K::MainWindowState, "Interface", "mainWindowState", "2"},
            {K::MainWidth, "Interface", "mainWidth", caller},
            {K::MainHeight, "Interface", "mainHeight", caller},
            {K::MainTop, "Interface", "mainTop", "500"},
            {K::MainLeft, "Interface", "mainLeft", "500"},
            {K::Slider1, "Interface", "Slider1", caller},
            {K::Slider2, "Interface", "Slider2", caller},
            {K::AutoView, "Interface", "AutoView", "True"},
            {K::Grid, "Interface", "Grid", "True"},
            {K::ViewOrders1, "Interface", "ViewOrders1", "True"},
            {K::ViewOrders2, "Interface", "ViewOrders2", "False"},
            {K::ViewOrders3, "Interface", "ViewOrders3", "False"},
            {K::ViewOrders4, "Interface", "ViewOrders4", "False"},
            {K::ViewOrders5, "Interface", "ViewOrders5", "False"},
            {K::DatabaseFile, "Interface", "bdname", ""},
            {K::LastFolder, "Interface", "LastFolder", caller},
            {K::MainReport, "Interface", "MainReport", "Year"},
            {K::OnlineAddress, "Interface", "OnlineAddress", ""},
            {K::ProductTab, "Interface", "ProductTab", "2"},
            {K::SalesColumnWidth, "Interface", "RashColumnWidth%1", caller},
            {K::PurchasesColumnWidth, "Interface", "PrihColumnWidth%1", caller},
            {K::ProductsColumnWidth, "Interface", "ProductsColumnWidth%1", caller},
            {K::BuyersColumnWidth, "Interface", "ClientsColumnWidth%1", caller},
            {K::SuppliersColumnWidth, "Interface", "PostColumnWidth%1", caller},
            {K::AddProductColumnWidth, "Interface", "AddProductColumnWidth%1", caller},
            {K::SalesDialogColumnWidth, "Interface", "OrderDialogColumnWidth%1", caller},
            {K::PurchaseDialogColumnWidth, "Interface", "PrihDialogColumnWidth%1", caller},
            {K::SalesSortColumn, "Interface", "OrdersSortColumn", "1"},
            {K::SalesSortOrder, "Interface", "OrdersSortOrder", "1"},
            {K::PurchasesSortColumn, "Interface", "PrihSortColumn", "1"},
            {K::PurchasesSortOrder, "Interface", "PrihSortOrder", "1"},
            {K::BuyersSortColumn, "Interface", "ClientsSortColumn", "1"},
            {K::BuyersSortOrder, "Interface", "ClientsSortOrder", "0"},
            {K::SuppliersSortColumn, "Interface", "PostSortColumn", "1"},
            {K::SuppliersSortOrder, "Interface", "PostSortOrder", "0"},
            {K::SalesDialogSortColumn, "Interface", "OrderDialogSortColumn", "1"},
            {K::SalesDialogSortOrder, "Interface", "OrderDialogSortOrder", "0"},
            {K::PurchaseDialogSortColumn, "Interface", "PrihDialogSortColumn", "1"},
            {K::PurchaseDialogSortOrder, "Interface", "PrihDialogSortOrder", "0"},
            {K::PriceLine1, "Interface", "PriceLine1", caller},
            {K::PriceLine2, "Interface", "PriceLine2", caller},
            {K::PriceLine3, "Interface", "PriceLine3", caller},
            {K::PriceTitle, "Interface", "PriceTitle", caller},
            {K::PriceLine1Bold, "Interface", "PriceLine1b", "1"},
            {K::PriceLine2Bold, "Interface", "PriceLine2b", "0"},
            {K::PriceLine3Bold, "Interface", "PriceLine3b", "0"},
            {K::PriceLine1Italic, "Interface", "PriceLine1i", "0"},
            {K::PriceLine2Italic, "Interface", "PriceLine2i", "0"},
            {K::PriceLine3Italic, "Interface", "PriceLine3i", "0"},
            {K::PriceColumn1, "Interface", "PriceCol1", "1"},
            {K::PriceColumn2, "Interface", "PriceCol2", "0"},
            {K::PriceColumn3, "Interface", "PriceCol3", "0"},
            {K::PriceColumn4, "Interface", "PriceCol4", "1"},
            {K::PriceColumn5, "Interface", "PriceCol5", "1"},
            {K::PriceColumn6, "Interface", "PriceCol6", "1"},
            {K::PriceByGroups, "Interface", "PriceGroup", "True"},
            {K::PriceByProducts, "Interface", "PriceProduct", "False"},
            {K::VatRate, "Values", "NDS", "22"},
            {K::RecentFile, "Interface", "RecentFile%1", ""},
            {K::BackupFolder, "Interface", "BackupFolder", ""},
            {K::BackupDays, "Interface", "BackupDays", "7"},
            {K::BackupWeeks, "Interface", "BackupWeeks", "8"},
            {K::BackupMonths, "Interface", "BackupMonths", "12"},
        };
        QCOMPARE(int(std::size(rows)), int(K::Count)); // a key added to the program is added here too
        // Rows are named by stored name, so keys with an index show the "%1" in their row name.
        for (const auto& r : rows)
            QTest::newRow(r.name) << int(r.key) << QString(r.section) << QString(r.name) << r.fallback;
    }

    void settingsTable() {
        QFETCH(int, key);
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, fallback);
        // The table's strings are C strings: section and name are read as Latin-1, the default as
        // UTF-8.
        const Settings::KeyInfo& info = Settings::info(Settings::Key(key));
        QCOMPARE(QString::fromLatin1(info.section), section);
        QCOMPARE(QString::fromLatin1(info.name), name);
        // A null default pointer must match a null QString in the row and any other pointer a
        // non-null one, so "" and "no default" stay different.
        QCOMPARE(info.fallback == nullptr, fallback.isNull());
        if (info.fallback) QCOMPARE(QString::fromUtf8(info.fallback), fallback);
    }

    // Two keys under one name would overwrite each other, and so would a fixed name that a pattern also gives
    // ("PriceCol%1" against "PriceCol1").
    void settingsNamesOnce() {
        // First loop: every name, fixed or pattern, must differ from all names seen before it.
        QSet<QString> fixed;
        QStringList patterns;
        for (int k = 0; k < int(Settings::Key::Count); ++k) {
            const QString name = QString::fromLatin1(Settings::info(Settings::Key(k)).name);
            QVERIFY2(!fixed.contains(name) && !patterns.contains(name), qPrintable(name));
            (name.contains(QLatin1String("%1")) ? static_cast<void>(patterns << name)
                                                : static_cast<void>(fixed.insert(name)));
        }
        // Each pattern becomes a regular expression with digits in place of "%1": "RecentFile%1"
        // gives ^RecentFile\d+$, which would catch a fixed name "RecentFile2".
        for (const QString& p : patterns) {
            // With one "%1" the first part is the text before it and the last the text after it;
            // for a pattern ending in "%1" the last part is empty.
            const QStringList around = p.split(QLatin1String("%1"));
            const QRegularExpression given(QLatin1Char('^') + QRegularExpression::escape(around.first()) +
                                           QLatin1String("\\d+") + QRegularExpression::escape(around.last()) +
                                           QLatin1Char('$'));
            for (const QString& other : patterns)
                if (other != p) QVERIFY2(!given.match(QString(other).replace("%1", "1")).hasMatch(), qPrintable(p));
            for (const QString& f : fixed)
                QVERIFY2(!given.match(f).hasMatch(), qPrintable(f));
        }
    }

    // Calls by key reach the store under the stored name, the index filled in, and read the table's default while
    // nothing (or nothing readable) is stored.
    void settingsByKey() {
        // With nothing stored, reads by key give the table's defaults, and a key whose default the
        // caller works out gives the caller's value.
        TestEnvironment env;
        using K = Settings::Key;
        const QString I = Settings::Interface;
        QCOMPARE(Settings::getInt(K::BuyersSortOrder), 0);
        QCOMPARE(Settings::getInt(K::SalesSortOrder), 1);
        // nth counts keys on from the one given: index 0 is ViewOrders1 itself, read as True, and
        // index 3 is ViewOrders4, read as False.
        QCOMPARE(Settings::getBool(Settings::nth(K::ViewOrders1, 0)), true);
        QCOMPARE(Settings::getBool(Settings::nth(K::ViewOrders1, 3)), false);
        QCOMPARE(Settings::getTwips(K::MainTop), 500.0);
        QCOMPARE(Settings::get(K::VatRate), QStringLiteral("22"));
        QCOMPARE(Settings::get(K::PriceTitle, "от вызова"), QStringLiteral("от вызова"));

        // An unreadable stored text gives the table's default, not zero: 0 for ClientsSortOrder
        // and 500 for mainLeft.
        Settings::set(I, "ClientsSortOrder", "много");
        QCOMPARE(Settings::getInt(K::BuyersSortOrder), 0);
        Settings::set(I, "mainLeft", "много");
        QCOMPARE(Settings::getTwips(K::MainLeft), 500.0);

        // A key and index pair fills the "%1" of the stored name: index 3 writes
        // "PrihDialogColumnWidth3", and index 2, never written, is not there.
        Settings::setTwips({K::PurchaseDialogColumnWidth, 3}, 1200.5);
        QCOMPARE(Settings::get(I, "PrihDialogColumnWidth3"), QStringLiteral("1200.5"));
        QCOMPARE(Settings::getTwips({K::PurchaseDialogColumnWidth, 3}, 0), 1200.5);
        QVERIFY(!Settings::contains({K::PurchaseDialogColumnWidth, 2}));
        // Four keys on from PriceLine1Bold, in the order the table above lists them, come
        // PriceLine2Bold, PriceLine3Bold, PriceLine1Italic and PriceLine2Italic, so the value
        // lands under "PriceLine2i".
        Settings::setBool(Settings::nth(K::PriceLine1Bold, 4), true);
        QCOMPARE(Settings::get(I, "PriceLine2i"), QStringLiteral("True"));
        // The text is stored as given, comma and all, and goes to the Values section the table
        // gives this key.
        Settings::set(K::VatRate, "7,5");
        QCOMPARE(Settings::get(Settings::Values, "NDS"), QStringLiteral("7,5"));
        QVERIFY(!Settings::contains(I, "NDS"));
    }
};

// The tests need no windows, so a QCoreApplication is enough to run them.
QTEST_GUILESS_MAIN(TestBase)
#include "tst_base.moc"
