// The codes and lines the tax forms print from what the user keeps: a unit's ОКЕИ code, a country's digital code
// from the iso-codes data, the VAT invoice's lines (5), (5а), (2б)/(6б), and the wording at rate 0.
#include "documents/DocumentRecords.h"
#include "documents/DocumentRows.h"
#include "documents/PaymentQr.h"
#include "documents/TradeCodes.h"
#include "documents/VatInvoice.h"

#include <QFile>
#include <QTest>
#include <QtEndian>

using namespace documents;

namespace {

// A GNU .mo catalogue of the given pairs, laid out as msgfmt lays it out (little-endian, tables then strings).
QByteArray moFile(const QList<std::pair<QByteArray, QByteArray>>& pairs) {
    const quint32 n = quint32(pairs.size());
    const quint32 originals = 28, translations = originals + 8 * n;
    quint32 at = translations + 8 * n;
    QByteArray head(28, '\0'), tables, strings;
    const auto put = [](QByteArray& to, qsizetype pos, quint32 v) { qToLittleEndian(v, to.data() + pos); };
    put(head, 0, 0x950412de);
    put(head, 8, n);
    put(head, 12, originals);
    put(head, 16, translations);
    QByteArray origTable(8 * n, '\0'), transTable(8 * n, '\0');
    for (int pass = 0; pass < 2; ++pass)
        for (quint32 i = 0; i < n; ++i) {
            const QByteArray& text = pass == 0 ? pairs[i].first : pairs[i].second;
            QByteArray& table = pass == 0 ? origTable : transTable;
            put(table, 8 * i, quint32(text.size()));
            put(table, 8 * i + 4, at);
            strings += text + '\0';
            at += quint32(text.size()) + 1;
        }
    return head + origTable + transTable + strings;
}

} // namespace

class TestTradeCodes : public QObject {
    Q_OBJECT
private slots:
    // The usual ways of writing a unit; an unknown unit gets no code rather than a wrong one.
    void okei_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("code");
        const QList<std::pair<const char*, const char*>> cases = {
            {"шт", "796"},    {"шт.", "796"}, {"ШТ", "796"},    {"кг", "166"},     {"г", "163"},
            {"т", "168"},     {"л", "112"},   {"м", "006"},     {"м2", "055"},     {"м²", "055"},
            {"кв. м", "055"}, {"м³", "113"},  {"упак.", "778"}, {"компл.", "839"}, {"пар", "715"},
            {"пара", "715"},  {"рулон", ""},  {"", ""},         {"ящ", ""}};
        for (const auto& [unit, code] : cases)
            QTest::newRow(unit[0] ? unit : "empty") << QString::fromUtf8(unit) << QString::fromUtf8(code);
    }
    void okei() {
        QFETCH(QString, unit);
        QFETCH(QString, code);
        QCOMPARE(okeiCode(unit), code);
    }

    // The installed iso-codes data in Russian and English; Россия and no country print a dash.
    void installedCountries_data() {
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("code");
        const QList<std::pair<const char*, const char*>> cases = {{"Германия", "276"},
                                                                  {"Китай", "156"},
                                                                  {"Казахстан", "398"},
                                                                  {"Беларусь", "112"},
                                                                  {"Республика Беларусь", "112"},
                                                                  {"китай", "156"},
                                                                  {"Germany", "276"},
                                                                  {"Иран", "364"},
                                                                  {"Россия", "—"},
                                                                  {"Российская Федерация", "—"},
                                                                  {"", "—"},
                                                                  {"Атлантида", ""}};
        for (const auto& [country, code] : cases)
            QTest::newRow(country[0] ? country : "empty") << QString::fromUtf8(country) << QString::fromUtf8(code);
    }
    void installedCountries() {
        QFETCH(QString, country);
        QFETCH(QString, code);
        QVERIFY2(!CountryCodes::installed().isEmpty(), "iso-codes is not installed: run scripts/deps.sh");
        QCOMPARE(countryColumnCode(country), code);
    }

    // The Russian names come through the .mo catalogue: a name only the catalogue knows finds its code, and data
    // that is no catalogue gives no names rather than garbage.
    void moCatalogue() {
        const QByteArray mo = moFile(
            {{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Germany", "Германия"}, {"Kazakhstan", "Казахстан"}});
        const QHash<QString, QString> catalogue = readMoCatalogue(mo);
        QCOMPARE(catalogue.value("Germany"), QStringLiteral("Германия"));
        QCOMPARE(catalogue.value("Kazakhstan"), QStringLiteral("Казахстан"));
        const QByteArray json = R"({"3166-1":[{"alpha_2":"DE","name":"Germany","numeric":"276"},
                                               {"alpha_2":"KZ","name":"Kazakhstan","numeric":"398"}]})";
        const CountryCodes codes = CountryCodes::fromData(json, mo);
        QCOMPARE(codes.code("Германия"), QStringLiteral("276"));
        QCOMPARE(codes.code("КАЗАХСТАН"), QStringLiteral("398"));
        QCOMPARE(codes.code("Китай"), QString());
        QVERIFY(readMoCatalogue("not a catalogue at all, but long enough").isEmpty());
        QByteArray cut = mo;
        cut.chop(12); // a string runs past the end
        QVERIFY(readMoCatalogue(cut).isEmpty());
        QCOMPARE(CountryCodes::fromData(json, cut).code("Germany"), QStringLiteral("276"));
    }

    // Line (5) names a payment document only when there is one; (5а) names the waybill's rows.
    void invoiceLines() {
        QCOMPARE(Print_Sh_fact::paymentLine("", "05.11.2026"), QStringLiteral("—"));
        QCOMPARE(Print_Sh_fact::paymentLine("  ", ""), QStringLiteral("—"));
        QCOMPARE(Print_Sh_fact::paymentLine("12", "05.11.2026"), QStringLiteral("№ 12 от 05.11.2026"));
        QCOMPARE(Print_Sh_fact::paymentLine("12", ""), QStringLiteral("№ 12"));
        QCOMPARE(Print_Sh_fact::shippingLine(1, "5", "01.04.2026"), QStringLiteral("№ п/п 1 № 5 от 01.04.2026"));
        QCOMPARE(Print_Sh_fact::shippingLine(3, "5", "01.04.2026"), QStringLiteral("№ п/п 1–3 № 5 от 01.04.2026"));
        QCOMPARE(Print_Sh_fact::shippingLine(0, "5", "01.04.2026"), QStringLiteral("—"));
        QCOMPARE(innKpp("7701234567", "770101001"), QStringLiteral("7701234567/770101001"));
        QCOMPARE(innKpp("770123456789", ""), QStringLiteral("770123456789"));
        QCOMPARE(registeredAddress("Москва, Юридическая, 1", "Склад"), QStringLiteral("Москва, Юридическая, 1"));
        QCOMPARE(registeredAddress(" ", "Склад"), QStringLiteral("Склад"));
    }

    // At rate 0 every document says there is no VAT, in the words the tax code gives.
    void withoutVatWording() {
        QCOMPARE(vatIncludedLine("22", "2413.23", " руб."), QStringLiteral("В том числе НДС 22%: 2413.23 руб."));
        QCOMPARE(vatIncludedLine("0", "0.00", " руб."), QStringLiteral("Без налога (НДС)"));
        QCOMPARE(vatShown("0", "0.00"), QStringLiteral("без НДС"));
        QCOMPARE(vatShown("10", "9.09"), QStringLiteral("9.09"));
        QCOMPARE(paymentPurpose("5", "01.04.2026", "22", "2413.23"),
                 QStringLiteral("Оплата по счету № 5 от 01.04.2026, в т.ч. НДС 22% 2413.23 руб."));
        QCOMPARE(paymentPurpose("5", "01.04.2026", "0", "0.00"),
                 QStringLiteral("Оплата по счету № 5 от 01.04.2026, НДС не облагается"));
        const VatTable table = vatRows({{"Чай", "кг", "2", "50", "Германия", ""}}, "0", "0");
        QCOMPARE(table.rows[0].mid(VatCell::cOkei), (QStringList{"166", "276", "без НДС", "без НДС"}));
    }
};

QTEST_MAIN(TestTradeCodes)
#include "tst_tradecodes.moc"
