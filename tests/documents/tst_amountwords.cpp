/*
 * Checks the Russian spelling of money amounts: Num3 spells one three-digit group with the word
 * for its place, and AmountInWords turns a decimal string into capitalised words for the major
 * part, followed by the minor part as two figures and its noun form. Both functions read their
 * nouns from an eight-form currency record. Two fixed records are used here: roubles for most rows
 * and dollars for the zero-major-part cases. The groups and amounts tests are data-driven, with
 * one row per case; otherCurrencies holds direct comparisons.
 */
#include "documents/AmountInWords.h"

#include <QTest>

using documents::AmountInWords;
using documents::CurrencyWords;
using documents::Num3;

namespace {
// The currency record's eight forms in field order.
const CurrencyWords roubles =
    CurrencyWords::fromFields({"руб.", "рубль", "рубля", "рублей", "коп.", "копейка", "копейки", "копеек"});
// The dollars record has the same eight-field layout as roubles. Only otherCurrencies uses it, to
// show how a zero or negative major part reads when the plural form is not the rouble one.
const CurrencyWords dollars =
    CurrencyWords::fromFields({"$", "доллар", "доллара", "долларов", "ц.", "цент", "цента", "центов"});
} // namespace

// Every test is a pure string comparison, so the object keeps no state between rows.
class TestAmountWords : public QObject {
    Q_OBJECT
private slots:
    // The group column picks the place of the three digits: 0 gives миллиард, 1 миллион, 2 тысяча
    // and 3 the currency word. The gender of the numeral follows that word. For example, "002"
    // reads две тысячи at group 2 but два миллиона at group 1.
    void groups_data() {
        QTest::addColumn<QString>("trojka");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("words");
        QTest::newRow("one thousand is feminine") << "001" << 2 << "одна тысяча ";
        QTest::newRow("two thousand is feminine") << "002" << 2 << "две тысячи ";
        QTest::newRow("two million is masculine") << "002" << 1 << "два миллиона ";
        QTest::newRow("two roubles are masculine") << "002" << 3 << "два рубля ";
        QTest::newRow("teen in thousands") << "212" << 2 << "двести двенадцать тысяч ";
        QTest::newRow("ten") << "010" << 3 << "десять рублей ";
        // An all-zero group before the units says nothing at all. In the units group (row 33) it
        // still yields the plural currency word, so an amount such as 100000 ends in "рублей".
        QTest::newRow("zero millions say nothing") << "000" << 1 << "";
        QTest::newRow("zero thousands say nothing") << "000" << 2 << "";
        QTest::newRow("zero units still name the currency") << "000" << 3 << "рублей ";
        QTest::newRow("billions") << "021" << 0 << "двадцать один миллиард ";
        QTest::newRow("hundreds and units") << "905" << 3 << "девятьсот пять рублей ";
    }
    // The expected text keeps the trailing space that Num3 leaves after each word. Words from
    // several groups can therefore be joined as they stand.
    void groups() {
        QFETCH(QString, trojka);
        QFETCH(int, group);
        QFETCH(QString, words);
        QCOMPARE(Num3(trojka, group, roubles), words);
    }

    // Each row gives the input string exactly as passed and the whole sentence expected back. Only
    // the first word is capitalised.
    void amounts_data() {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("words");
        // The reference table.
        QTest::newRow("1234.56") << "1234.56"
                                 << "Одна тысяча двести тридцать четыре рубля 56 копеек";
        // Kopecks are always written as two figures, even for "00", and the kopeck noun is chosen
        // from that number.
        QTest::newRow("1.00") << "1.00"
                              << "Один рубль 00 копеек";
        QTest::newRow("11.11") << "11.11"
                               << "Одиннадцать рублей 11 копеек";
        QTest::newRow("21.21") << "21.21"
                               << "Двадцать один рубль 21 копейка";
        QTest::newRow("40.41") << "40.41"
                               << "Сорок рублей 41 копейка";
        QTest::newRow("112.12") << "112.12"
                                << "Сто двенадцать рублей 12 копеек";
        QTest::newRow("1001.03") << "1001.03"
                                 << "Одна тысяча один рубль 03 копейки";
        QTest::newRow("3522.14") << "3522.14"
                                 << "Три тысячи пятьсот двадцать два рубля 14 копеек";
        QTest::newRow("100000.00") << "100000.00"
                                   << "Сто тысяч рублей 00 копеек";
        QTest::newRow("2000000.02") << "2000000.02"
                                    << "Два миллиона рублей 02 копейки";
        QTest::newRow("999999999.99") << "999999999.99"
                                      << "Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч "
                                         "девятьсот девяносто девять рублей 99 копеек";
        // Below one rouble the rouble words are left out entirely, so the sentence starts with the
        // kopeck figures.
        QTest::newRow("0.50") << "0.50"
                              << "50 копеек";
        QTest::newRow("0.05") << "0.05"
                              << "05 копеек";
        QTest::newRow("0.00") << "0.00"
                              << "00 копеек";
        // Where the forms change.
        QTest::newRow("2") << "2.00"
                           << "Два рубля 00 копеек";
        QTest::newRow("5") << "5.00"
                           << "Пять рублей 00 копеек";
        QTest::newRow("12") << "12.00"
                            << "Двенадцать рублей 00 копеек";
        QTest::newRow("13") << "13.00"
                            << "Тринадцать рублей 00 копеек";
        QTest::newRow("14") << "14.00"
                            << "Четырнадцать рублей 00 копеек";
        QTest::newRow("111") << "111.00"
                             << "Сто одиннадцать рублей 00 копеек";
        // 21000 shows the feminine "одна" in the thousands group; 1001000 (row 96) shows the
        // masculine "Один" for millions and the feminine "одна" for thousands together.
        QTest::newRow("21000") << "21000.00"
                               << "Двадцать одна тысяча рублей 00 копеек";
        QTest::newRow("14000") << "14000.00"
                               << "Четырнадцать тысяч рублей 00 копеек";
        QTest::newRow("1000000") << "1000000.00"
                                 << "Один миллион рублей 00 копеек";
        QTest::newRow("1001000") << "1001000.00"
                                 << "Один миллион одна тысяча рублей 00 копеек";
        QTest::newRow("11000000") << "11000000.00"
                                  << "Одиннадцать миллионов рублей 00 копеек";
        // The kopeck noun follows the same rules as roubles: 01 копейка, 02 and 22 копейки, 11
        // копеек.
        QTest::newRow("kopecks 01") << "0.01"
                                    << "01 копейка";
        QTest::newRow("kopecks 02") << "0.02"
                                    << "02 копейки";
        QTest::newRow("kopecks 11") << "3.11"
                                    << "Три рубля 11 копеек";
        QTest::newRow("kopecks 22") << "0.22"
                                    << "22 копейки";
        // 0.29 and 1.15 are decimals that an IEEE double holds slightly below their value. 0.29 ×
        // 100 is 28.999…, so truncating it would print 28. These rows require 29 and 15.
        QTest::newRow("0.29 is not 28") << "0.29"
                                        << "29 копеек";
        QTest::newRow("1.15 is not 14") << "1.15"
                                        << "Один рубль 15 копеек";
        // Past nine digits, in full.
        QTest::newRow("2000000000") << "2000000000.00"
                                    << "Два миллиарда рублей 00 копеек";
        QTest::newRow("1111111111.11") << "1111111111.11"
                                       << "Один миллиард сто одиннадцать миллионов сто одиннадцать тысяч сто "
                                          "одиннадцать рублей 11 копеек";
        QTest::newRow("12 billion and 5") << "12000000005"
                                          << "Двенадцать миллиардов пять рублей 00 копеек";
        QTest::newRow("trillion") << "1000000000000"
                                  << "Один триллион рублей 00 копеек";
        // A 16-digit major part is beyond the trillions. It is printed in figures, followed by the
        // plural currency word.
        QTest::newRow("past the trillions in figures") << "1234567890123456"
                                                       << "1234567890123456 рублей 00 копеек";
        // Signs and roundings.
        QTest::newRow("negative") << "-1234.56"
                                  << "Минус одна тысяча двести тридцать четыре рубля 56 копеек";
        QTest::newRow("negative below one") << "-0.50"
                                            << "Минус 50 копеек";
        // -0.004 rounds to zero kopecks, so the minus sign is dropped along with the value.
        QTest::newRow("negative that rounds to zero") << "-0.004"
                                                      << "00 копеек";
        // 2.675 must give 68, although the nearest double to 2.675 lies just below it. This row
        // and -0.005 below both expect halves to round away from zero.
        QTest::newRow("three decimals round up") << "2.675"
                                                 << "Два рубля 68 копеек";
        QTest::newRow("three decimals round down") << "2.674"
                                                   << "Два рубля 67 копеек";
        // -0.005 rounds away from zero to -0.01, which reads "Минус 01 копейка".
        QTest::newRow("half a kopeck away from zero") << "-0.005"
                                                      << "Минус 01 копейка";
        // 0.999 rounds to 1.00. The carry reaches the rouble part, so "Один рубль" appears with 00
        // kopecks.
        QTest::newRow("rounding carries into roubles") << "0.999"
                                                       << "Один рубль 00 копеек";
        // Reading the text.
        QTest::newRow("empty") << ""
                               << "00 копеек";
        QTest::newRow("no number") << "abc"
                                   << "00 копеек";
        // Spaces anywhere in the text are ignored, so " 1 234.5 " reads as 1234.5. One decimal
        // digit is padded to two kopeck figures.
        QTest::newRow("spaces ignored") << " 1 234.5 "
                                        << "Одна тысяча двести тридцать четыре рубля 50 копеек";
        // Reading stops at the first character that cannot continue a number. A comma is not taken
        // as the decimal point, so "12,50" is 12 roubles.
        QTest::newRow("stops at a letter") << "12abc"
                                           << "Двенадцать рублей 00 копеек";
        QTest::newRow("stops at a comma") << "12,50"
                                          << "Двенадцать рублей 00 копеек";
        // An exponent is accepted: "1e3" is 1000.
        QTest::newRow("exponent") << "1e3"
                                  << "Одна тысяча рублей 00 копеек";
        QTest::newRow("one decimal") << "7.5"
                                     << "Семь рублей 50 копеек";
    }
    // Uses the roubles record for every row of amounts_data.
    void amounts() {
        QFETCH(QString, amount);
        QFETCH(QString, words);
        QCOMPARE(AmountInWords(amount, roubles), words);
    }

    // The capital Р of "Рублей" decides whether a zero major part is left out, not the amount itself.
    void otherCurrencies() {
        // With dollars, a zero major part is not left out. The plural "Долларов" stands alone,
        // capitalised, before the cents.
        QCOMPARE(AmountInWords("0.50", dollars), QStringLiteral("Долларов 50 центов"));
        QCOMPARE(AmountInWords("21.01", dollars), QStringLiteral("Двадцать один доллар 01 цент"));
        // The negative case keeps the lower-case plural after "Минус".
        QCOMPARE(AmountInWords("-0.03", dollars), QStringLiteral("Минус долларов 03 цента"));
        // No currency record: every form is empty.
        QCOMPARE(AmountInWords("5.00", CurrencyWords::fromFields({})), QStringLiteral("Пять  00 "));
    }
};

// QTEST_APPLESS_MAIN is used because these checks create no widgets and need no application
// object.
QTEST_APPLESS_MAIN(TestAmountWords)
#include "tst_amountwords.moc"
