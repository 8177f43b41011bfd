// Every SQL text the program runs, against one small file whose rows tell a right answer from a wrong one: products
// differing only in letter case, an Ё name, a product of a missing group, order numbers 9 and 10, an order with an
// empty flag, a line whose product is gone. The expected rows are worked out from the fixture below by hand.

#include "TestFiles.h"
#include "catalogue/ProductRecords.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Recordset.h"
#include "data/Schema.h"
#include "data/SqlText.h"
#include "orders/OrderRecords.h"
#include "parties/ClientRecords.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

// The year, month and day the dashboard texts are given, as the program writes them: no leading zeros.
const QString Y = QStringLiteral("2024");
const QString M = QStringLiteral("3");
// With Y and M, D picks 15.03.2024: orders N2 (250.5) and N10 (120) fall on that day and both are
// paid, so the day sum expected below is 250.5 + 120 = 370.5.
const QString D = QStringLiteral("15");

// A row as text: the fields joined by "|", an empty value as "".
QString rowText(const Recordset& rs) {
    // The text of every field is collected in field order. A null value and an empty text both
    // read back as "" here: in the product rows, чай белый's empty declaration and Чай Енисей's
    // null one look alike. Tests of null against empty must therefore show in which rows a filter
    // keeps, not in the row text.
    QStringList f;
    for (int i = 0; i < rs.fieldCount(); ++i)
        f << rs.text(i);
    // No value in the fixture holds a "|", so splitting a joined row on "|" gives back its fields.
    return f.join(QLatin1Char('|'));
}

// The leading fields of each row: what the text's ORDER BY decides when it leaves ties.
QStringList leading(const QStringList& rows, int fields) {
    QStringList out;
    for (const QString& r : rows)
        out << r.section(QLatin1Char('|'), 0, fields - 1);
    return out;
}

// Counterparty and firm rows are wide; most of their fields stay empty in the fixture.
QString padded(QString row, int fields) {
    // Appends separators until the row has fields - 1 of them, that is, exactly fields fields.
    while (row.count(QLatin1Char('|')) < fields - 1)
        row += QLatin1Char('|');
    return row;
}
// Fifteen fields, as many as the full Ромашка buyer row has, key included: party("3|ЗАО Импорт")
// gains 13 empty fields.
QString party(const QString& row) {
    return padded(row, 15);
}

// Sales orders (Расход) and purchase orders (Приход) of the fixture as the list texts read them back.
const QString r1 = QStringLiteral("1|1|10.12.2023|ООО «Ромашка»|1000|0|ДА|ДА|первый заказ");
const QString r2 = QStringLiteral("2|2|15.03.2024|ИП Ёлкин|250.5|5|ДА|НЕТ|");
const QString r3 = QStringLiteral("3|9|31.03.2024|альфа|300|0|НЕТ|ДА|");
const QString r4 = QStringLiteral("4|10|15.03.2024|ООО «Ромашка»|120|0|ДА|ДА|");
const QString r5 = QStringLiteral("5|3|01.03.2024|ООО «Ромашка»|80|0|ДА|ДА|");
const QString r6 = QStringLiteral("6|11|01.04.2024|альфа|500|10|ДА|ДА|");
const QString r8 = QStringLiteral("8|5|15.03.2023|ООО «Ромашка»|60|0|ДА|ДА|");
const QString r9 = QStringLiteral("9|12|05.03.2024||70|0|ДА|НЕТ|");
// Purchase rows have no discount: key|N|date|supplier|sum|paid|received|comment. p3 (key 3, N 10)
// is absent because its paid flag is null.
const QString p1 = QStringLiteral("1|1|15.01.2024|ЗАО Поставка|5000|ДА|ДА|срочно");
// This supplier's name holds apostrophes and reads as a condition. The lookups and journals below
// must return it as the stored text.
const QString p2 = QStringLiteral("2|2|20.03.2024|x' OR '1'='1|700|НЕТ|ДА|");
const QString p4 = QStringLiteral("4|9|28.02.2024|ЗАО Поставка|300|ДА|НЕТ|");
const QString p5 = QStringLiteral("5|3|30.12.2023|ЗАО Импорт|450|НЕТ|НЕТ|");

} // namespace

// QTest runs initTestCase before any other slot, and it fills both files. Every data-driven slot
// reads them through Recordset, so the rows added there, and their order, decide the keys and
// results expected below.
class TestDialect : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The fixture file, filled in initTestCase through the record set the way the dialogs write.
    // programTexts, dialectRules and likePatterns all run on it.
    Database db_;
    Database dates_; // edge dates, and values only another program would store

    // One row through the record set, as the dialogs write it: values given as text, "|" between fields (the key
    // left out). An empty field stays empty of data (null); '' writes an empty text.
    bool add(const QString& table, const QString& values) {
        // Appends one row to the table given by name. A false from addNew, setField or update
        // stops the row, and initTestCase reports the table and the values.
        Recordset rs(db_, table);
        if (!rs.addNew()) return false;
        // A table with a key gets its values from field 1 on, so "1|10.12.2023|…" puts N in field
        // 1 of Расход. Фирма has no key, so its "-" lands in field 0, as the firm row "-||…"
        // expected below shows.
        const int first = schema::table(table)->hasKey() ? 1 : 0;
        const QStringList v = values.split(QLatin1Char('|'));
        for (int i = 0; i < v.size(); ++i) {
            // A skipped field keeps no value, so the Ёлки group's comment stays null. Its
            // "кофе|''" neighbour instead gets an empty text.
            if (v[i].isEmpty()) continue;
            // The two-quote marker is the only way to write an empty text, because an empty piece
            // of the split already means null.
            if (!rs.setField(first + i, v[i] == QLatin1String("''") ? QString(QLatin1String("")) : v[i])) return false;
        }
        return rs.update();
    }

    // Opens the text and compares its rows. orderedFields < 0: every row in order. Otherwise the text's ORDER BY
    // leaves ties: only the sequence of the first orderedFields fields is fixed, the rows themselves must all be there.
    void checkRows(const QString& sql, const QStringList& expected, int orderedFields) {
        Recordset rs(db_, sql);
        // On failure, the message shows the engine's error and the text as dialect::translate
        // rewrote it, which is what actually ran.
        QVERIFY2(rs.isOpen(), qPrintable(db_.error() + QLatin1Char('\n') + dialect::translate(sql).sql));
        QStringList rows;
        for (int n = 0; n < rs.rowCount(); ++n) {
            // Rows are read by position, from 0 up to rowCount().
            QVERIFY(rs.goTo(n));
            rows << rowText(rs);
        }
        if (orderedFields < 0) {
            QCOMPARE(rows, expected);
            return;
        }
        // Only the leading fields must come in the expected sequence. In "year report, all" with
        // 1, the months 3, 3, 3, 4 are fixed, but the three March rows may come in any order.
        QCOMPARE(leading(rows, orderedFields), leading(expected, orderedFields));
        // Both lists are then compared sorted, so each expected row must be present exactly as
        // often as listed and no other row may appear.
        QStringList a = rows, e = expected;
        std::sort(a.begin(), a.end());
        std::sort(e.begin(), e.end());
        QCOMPARE(a, e);
    }

    // The rows of a text on the file of edge dates, sorted: ties of the text's ORDER BY may come in either order.
    QStringList datedRows(const QString& sql) {
        Recordset rs(dates_, sql);
        // An error becomes a single row "<error>". A comparison with another list then fails and
        // shows the message, instead of stopping at the open.
        if (!rs.isOpen()) return {QStringLiteral("<") + dates_.error() + QLatin1Char('>')};
        QStringList rows;
        for (int n = 0; n < rs.rowCount(); ++n) {
            rs.goTo(n);
            rows << rowText(rs);
        }
        // Sorted, so two texts are compared by the rows they give, whatever order their ties come
        // in.
        rows.sort();
        return rows;
    }

    // The same text with each date part's field in brackets, Year(([Дата])): the engine reads it alike, the
    // translator leaves it as it is. It is what the text gave before the ranges.
    static QString withoutRanges(QString sql) {
        // Matches a date-part call whose argument has no brackets of its own, in any letter case,
        // and keeps the space before the bracket. Year(DateValue('15.03.2024')) therefore stays as
        // it is.
        static const QRegularExpression call(QStringLiteral("\\b(Year|Month|Day)(\\s*)\\(([^()]*)\\)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Year([Дата]) becomes Year(([Дата])), and Day([Расход].[Дата]) becomes
        // Day(([Расход].[Дата])).
        return sql.replace(call, QStringLiteral("\\1\\2((\\3))"));
    }

    static bool ranged(const QString& sql) {
        // A comparison with an ISO date literal, = or >=, in the translated text counts as a range
        // the translator put there in place of a date-part test.
        static const QRegularExpression range(QStringLiteral("(>=|=) '\\d{4}-\\d\\d-\\d\\d'"));
        // Only the translated text is searched, so a text is called ranged only by what
        // dialect::translate gives for it.
        return range.match(dialect::translate(sql).sql).hasMatch();
    }

    // The same text with each pattern of stars in brackets, Like ('*'): the engine reads it alike, the translator
    // leaves it to like().
    static QString withoutNullTests(QString sql) {
        // Only a pattern made of stars alone is wrapped. Like '*?' or Like '' stay as they are,
        // and so does a pattern already in brackets.
        static const QRegularExpression stars(QStringLiteral("\\b(Like\\s+)('\\*+')"),
                                              QRegularExpression::CaseInsensitiveOption);
        // Like '***' becomes Like ('***'), the "pattern in brackets" form that anyValueFilters
        // expects to be left unrewritten.
        return sql.replace(stars, QStringLiteral("\\1(\\2)"));
    }

    static bool nullTested(const QString& sql) {
        // The occurrences are counted before and after translation, not merely looked for. A text
        // that already says IS NOT NULL is thus not taken for a rewritten one.
        const QString notNull = QStringLiteral("IS NOT NULL");
        return dialect::translate(sql).sql.count(notNull, Qt::CaseInsensitive) >
               sql.count(notNull, Qt::CaseInsensitive);
    }

    // Each way on the file of edge values, with and without the ranges and the tests for null: the same rows.
    void checkSameRows(const QString& sql) {
        // Three variants of the text: without the date ranges, without the null tests, and without
        // both.
        const QString noRanges = withoutRanges(sql), noNullTests = withoutNullTests(sql);
        const QString plain = withoutNullTests(noRanges);
        // The text without both must come through untranslated in either way. Otherwise the
        // baseline rows would already rest on a rewrite, and the comparisons below would prove
        // nothing.
        QVERIFY2(!ranged(plain) && !nullTested(plain), qPrintable(dialect::translate(plain).sql));
        // The baseline is compared with the text as given and with each rewrite undone alone.
        // Every combination of the two rewrites must then give the same rows.
        const QStringList rows = datedRows(plain);
        QCOMPARE(datedRows(sql), rows);
        QCOMPARE(datedRows(noRanges), rows);
        QCOMPARE(datedRows(noNullTests), rows);
    }

    static void formColumns() {
        // dateRanges_data and anyValueFilters_data share these columns, and checkForm reads them
        // by these names.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("rewritten");
        QTest::addColumn<int>("rows");
    }

    // A form of a table of forms: whether the translator rewrites it, the same rows either way, and how many.
    void checkForm(bool (*rewrites)(const QString&)) {
        QFETCH(QString, sql);
        QFETCH(bool, rewritten);
        QFETCH(int, rows);
        // Whether the translator rewrote the text must match the table. A near miss rewritten by
        // mistake fails here even when its rows stay right.
        QCOMPARE(rewrites(sql), rewritten);
        checkSameRows(sql);
        // The row count on the file of edge values, the only place these forms run.
        QCOMPARE(datedRows(sql).size(), rows);
    }

private slots:
    void initTestCase() {
        // The temporary directory holds both files and is removed with the test object.
        QVERIFY(dir_.isValid());
        QVERIFY2(createTestDatabase(db_, dir_.filePath(QStringLiteral("dialect.hbd"))), qPrintable(db_.error()));
        const QList<QPair<QString, QString>> rows = {
            {"Группы", "Чай|листовой и пакетированный"},
            {"Группы", "кофе|''"},
            {"Группы", "Ёлки"},
            {"Группы", "Еда|пустая группа"},
            // Группа|Наименование|Страна|N декларации|Ед_изм|Цена_закупа|Цена_продажи|Склад|Комментарий
            {"Товары", "Чай|Чай черный|Индия|ДТ-1|шт|80|120.5|5.5|крупнолистовой"},
            {"Товары", "Чай|чай белый|Китай|''|упак|200|300|2"},
            {"Товары", "Чай|Чай Ёрл Грей|Великобритания||Упак|90|140|7"},
            {"Товары", "кофе|Кофе молотый|Бразилия|ДТ-4|кг|500|800|3"},
            {"Товары", "Чай|Чай Енисей|Россия||шт|85|130|0"},
            {"Товары", "Ёлки|Ёлка искусственная|Китай||шт|1000|1500|1"},
            {"Товары", "Сладости|Шоколад|Бельгия|ДТ-7|кг|300|450|4"},
            {"Товары", "Чай|чай черный|||шт|75|110|12"},
            {"Покупатели", "ООО «Ромашка»|7701000001|770101001|||г. Москва|г. Москва, ул. Лесная, 1|(495) 100-00-01"
                           "||||||постоянный"},
            {"Покупатели", "ИП Ёлкин|500100000002"},
            {"Покупатели", "альфа"},
            {"Покупатели", "ИП Егоров"},
            {"Покупатели", "O'Brien"},
            {"Покупатели", "АО Вектор|7703000003"},
            {"Поставщики", "ЗАО Поставка|7702000001"},
            {"Поставщики", "x' OR '1'='1"},
            {"Поставщики", "ЗАО Импорт"},
            // N|Дата|Покупатель|Сумма|Скидка|Оплачен|Отгружен|Комментарий
            {"Расход", "1|10.12.2023|ООО «Ромашка»|1000|0|ДА|ДА|первый заказ"},
            {"Расход", "2|15.03.2024|ИП Ёлкин|250.5|5|ДА|НЕТ"},
            {"Расход", "9|31.03.2024|альфа|300|0|НЕТ|ДА"},
            {"Расход", "10|15.03.2024|ООО «Ромашка»|120|0|ДА|ДА"},
            {"Расход", "3|01.03.2024|ООО «Ромашка»|80|0|ДА|ДА"},
            {"Расход", "11|01.04.2024|альфа|500|10|ДА|ДА"},
            {"Расход", "4|29.02.2024|ИП Ёлкин|40|0|ДА|"},
            {"Расход", "5|15.03.2023|ООО «Ромашка»|60|0|ДА|ДА"},
            {"Расход", "12|05.03.2024||70|0|ДА|НЕТ"},
            // ID_заказа|Наименование|Ед_изм|Кол_во|Цена
            {"Расход_Т", "2|Чай черный|шт|2|120.5"},
            {"Расход_Т", "2|Удалённый товар|шт|1|9.5"},
            {"Расход_Т", "4|Кофе молотый|кг|1|120"},
            {"Расход_Т", "2|чай черный|шт|1|100"},
            // N|Дата|Поставщик|Сумма|Оплачен|Получен|Комментарий
            {"Приход", "1|15.01.2024|ЗАО Поставка|5000|ДА|ДА|срочно"},
            {"Приход", "2|20.03.2024|x' OR '1'='1|700|НЕТ|ДА"},
            {"Приход", "10|05.02.2024|ЗАО Импорт|1200||ДА"},
            {"Приход", "9|28.02.2024|ЗАО Поставка|300|ДА|НЕТ"},
            {"Приход", "3|30.12.2023|ЗАО Импорт|450|НЕТ|НЕТ"},
            {"Приход_Т", "1|Кофе молотый|кг|10|500"},
            {"Приход_Т", "1|Шоколад|кг|5|300"},
            {"Приход_Т", "1|Старый товар|шт|3|10"},
            {"Приход_Т", "2|Чай Енисей|шт|4|85"},
            {"Фирма", "-"},
            {"Фирма", "ООО «Камора»|7704000004|770401001|||г. Москва|г. Москва, ул. Садовая, 5|(495) 200-00-02"
                      "||||||Иванов И. И.|Петрова А. А."},
        };
        // The failure message names the table and the values, so a refused row can be found in the
        // list.
        for (const auto& [table, values] : rows)
            QVERIFY2(add(table, values), qPrintable(table + ": " + values));

        // The server's typed columns hold none of the values below: their cases are the file's alone.
        if (testOnServer()) return;
        // The edges of years and months, the leap day, and what another program may have stored: a time part, an
        // impossible date, a date without leading zeros, any text, a number, nothing. Written as they are, past the
        // record set, which would refuse most of them. The counterparty and the shipped (received) flag take every
        // kind of value, for the "any value" filters: null, empty text, a blob, an empty blob, a star, a number.
        QVERIFY2(dates_.create(dir_.filePath(QStringLiteral("dates.hbd"))), qPrintable(dates_.error()));
        // Twenty-two dates, one per row of each table. Index 11 is null, index 18 is an integer,
        // and indices 5, 6 and 21 are the same day.
        const QVariantList dates = {
            "2024-01-01", "2024-12-31", "2024-02-29", "2023-12-31", "2025-01-01", "2024-03-15",          "2024-03-15",
            "2024-03-01", "2024-03-31", "2024-04-01", "2023-03-15", QVariant(),   "2024-03-15 10:30:00", "2024-02-30",
            "2024-13-01", "2024-3-15",  "не дата",    "",           2024,         "0001-01-01",          "9999-12-31",
            "2024-03-15"};
        const QStringList anyValues = {"NULL", "''", "'ДА'", "X'00'", "X''", "'*'", "'НЕТ'", "7"};
        for (int i = 0; i < dates.size(); ++i) {
            // The three rows of 15 March carry each payment state: index 5 is ДА, index 6 НЕТ, and
            // index 21 (the last) null. Every other row is ДА.
            const QString paid = i == 6                  ? QStringLiteral("НЕТ")
                                 : i == dates.size() - 1 ? QString()
                                                         : QStringLiteral("ДА");
            // N is the row number as text. The sum is 1 << i, a distinct power of two for each
            // row, so a grouped sum that took different rows could not come out the same.
            const QVariantList row = {QString::number(i + 1), dates[i], double(1 << i),
                                      paid.isNull() ? QVariant() : paid};
            // anyValues has eight items, and 3 has no common factor with 8. The flag therefore
            // runs through all eight values in any eight rows. Party NULL falls on i = 0, 8, 16.
            // Flag NULL needs (3i + 1) % 8 == 0, that is, i = 5, 13, 21.
            const QString party = anyValues[i % anyValues.size()], flag = anyValues[(i * 3 + 1) % anyValues.size()];
            // The party and the flag are spliced in as SQL literals, not bound. NULL is therefore
            // a real null, X'00' a blob and 7 a number, while the date and the rest go in as bound
            // values.
            QVERIFY2(dates_.exec(QStringLiteral("INSERT INTO Расход (N, Дата, Сумма, Оплачен, Покупатель, Отгружен) "
                                                "VALUES (?, ?, ?, ?, %1, %2)")
                                     .arg(party, flag),
                                 row),
                     qPrintable(dates_.error()));
            // The two values change places here, so the supplier and the received flag of
            // purchases also take every kind of value.
            QVERIFY2(dates_.exec(QStringLiteral("INSERT INTO Приход (N, Дата, Сумма, Оплачен, Поставщик, Получен) "
                                                "VALUES (?, ?, ?, ?, %1, %2)")
                                     .arg(flag, party),
                                 row),
                     qPrintable(dates_.error()));
        }
    }

    void programTexts_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("orderedFields");
        QTest::addColumn<QStringList>("expected");
        // Names go inside quotes through sql::escape, the way the program builds its texts, so
        // apostrophes in names stay text.
        const auto e = [](const QString& s) { return sql::escape(s); };

        // Catalogue, product picker and price list.
        QTest::newRow("groups") << catalogue::groupsQuery() << -1
                                << QStringList{"4|Еда|пустая группа", "3|Ёлки|", "2|кофе|",
                                               "1|Чай|листовой и пакетированный"};
        // чай белый < Чай Енисей < Чай Ёрл Грей (Е before Ё) < Чай черный < чай черный. The last
        // two differ only in case, so the bytes decide and the capital comes first.
        QTest::newRow("products of a group")
            << catalogue::groupProductsQuery("Чай") << -1
            << QStringList{"2|Чай|чай белый|Китай||упак|200|300|2|", "5|Чай|Чай Енисей|Россия||шт|85|130|0|",
                           "3|Чай|Чай Ёрл Грей|Великобритания||Упак|90|140|7|",
                           "1|Чай|Чай черный|Индия|ДТ-1|шт|80|120.5|5.5|крупнолистовой",
                           "8|Чай|чай черный|||шт|75|110|12|"};
        // The lower-case group name matches its own group.
        QTest::newRow("products of a lower-case group")
            << catalogue::groupProductsQuery("кофе") << -1
            << QStringList{"4|кофе|Кофе молотый|Бразилия|ДТ-4|кг|500|800|3|"};
        // Еда has no products, so the text gives no rows at all, not an error.
        QTest::newRow("products of an empty group") << catalogue::groupProductsQuery("Еда") << -1 << QStringList{};
        const QString priceList = "SELECT Товары.ID, Товары.Группа, Товары.Наименование, Товары.Страна, "
                                  "Товары.[N декларации], Товары.Ед_изм, Товары.Цена_продажи, Товары.Склад, "
                                  "Товары.Комментарий From Товары ";
        QTest::newRow("price list of a group")
            << priceList + "Where (((Товары.Группа) = '" + e("Чай") + "')) ORDER BY Товары.Наименование;" << -1
            << QStringList{"2|Чай|чай белый|Китай||упак|300|2|", "5|Чай|Чай Енисей|Россия||шт|130|0|",
                           "3|Чай|Чай Ёрл Грей|Великобритания||Упак|140|7|",
                           "1|Чай|Чай черный|Индия|ДТ-1|шт|120.5|5.5|крупнолистовой", "8|Чай|чай черный|||шт|110|12|"};
        // All products, whatever their group. Шоколад (group Сладости, which has no row in Группы)
        // still comes last, since Ш sorts after Ч.
        QTest::newRow("price list of all products")
            << priceList + "ORDER BY Товары.Наименование;" << -1
            << QStringList{"6|Ёлки|Ёлка искусственная|Китай||шт|1500|1|",
                           "4|кофе|Кофе молотый|Бразилия|ДТ-4|кг|800|3|",
                           "2|Чай|чай белый|Китай||упак|300|2|",
                           "5|Чай|Чай Енисей|Россия||шт|130|0|",
                           "3|Чай|Чай Ёрл Грей|Великобритания||Упак|140|7|",
                           "1|Чай|Чай черный|Индия|ДТ-1|шт|120.5|5.5|крупнолистовой",
                           "8|Чай|чай черный|||шт|110|12|",
                           "7|Сладости|Шоколад|Бельгия|ДТ-7|кг|450|4|"};

        // Product dialog.
        QTest::newRow("units") << catalogue::unitsQuery() << -1 << QStringList{"кг", "Упак", "упак", "шт"};
        // The leading "" is the null country of product 8. Китай appears once although two
        // products name it.
        QTest::newRow("countries") << catalogue::countriesQuery() << -1
                                   << QStringList{"",      "Бельгия", "Бразилия", "Великобритания",
                                                  "Индия", "Китай",   "Россия"};
        // Only the capitalised product: = on text is exact, so product 8 (чай черный) is left out.
        QTest::newRow("group of a product")
            << catalogue::groupOfProductQuery("Чай черный") << -1 << QStringList{"Чай|Чай черный"};
        // The group comes from the product's own field, so a group with no row in Группы still
        // shows.
        QTest::newRow("group of a product of a missing group")
            << catalogue::groupOfProductQuery("Шоколад") << -1 << QStringList{"Сладости|Шоколад"};
        QTest::newRow("group by key") << catalogue::groupQuery(3) << -1 << QStringList{"3|Ёлки|"};
        // Keys in ascending order. Products 4, 6 and 7 belong to other groups.
        QTest::newRow("product keys of a group") << catalogue::groupProductKeysQuery("Чай") << -1
                                                 << QStringList{"1|Чай", "2|Чай", "3|Чай", "5|Чай", "8|Чай"};
        QTest::newRow("product keys of an Ё group")
            << catalogue::groupProductKeysQuery("Ёлки") << -1 << QStringList{"6|Ёлки"};
        QTest::newRow("product by key") << catalogue::productQuery(4) << -1
                                        << QStringList{"4|кофе|Кофе молотый|Бразилия|ДТ-4|кг|500|800|3|"};
        QTest::newRow("product key by key") << catalogue::productKeyQuery(7) << -1 << QStringList{"7"};

        // Counterparties and the own firm.
        QTest::newRow("supplier by key") << parties::clientQuery(parties::clientTable(true), 3) << -1
                                         << QStringList{party("3|ЗАО Импорт")};
        // Every one of the 15 fields is given, so this row needs no padding.
        const QString romashka = "1|ООО «Ромашка»|7701000001|770101001|||г. Москва|г. Москва, ул. Лесная, 1|"
                                 "(495) 100-00-01||||||постоянный";
        QTest::newRow("buyer by key") << parties::clientQuery(parties::clientTable(false), 1) << -1
                                      << QStringList{romashka};
        // The apostrophe in O'Brien is escaped, and the row is found by its exact name.
        QTest::newRow("buyer by name") << "SELECT * From Покупатели WHERE ((Покупатели.Наименование)='" + e("O'Brien") +
                                              "');"
                                       << -1 << QStringList{party("5|O'Brien")};
        QTest::newRow("buyer lookup") << "Select Покупатели.Наименование From Покупатели Where "
                                         "(((Покупатели.Наименование) = '" +
                                             e("ИП Ёлкин") + "'));"
                                      << -1 << QStringList{"ИП Ёлкин"};
        // A name not in the table gives no rows. The program reads that as an unlisted
        // counterparty.
        QTest::newRow("buyer lookup of an unlisted name")
            << "Select Покупатели.Наименование From Покупатели Where (((Покупатели.Наименование) = '" +
                   e("Новый покупатель") + "'));"
            << -1 << QStringList{};
        QTest::newRow("supplier lookup") << "Select Поставщики.Наименование From Поставщики Where "
                                            "(((Поставщики.Наименование) = '" +
                                                e("ЗАО Импорт") + "'));"
                                         << -1 << QStringList{"ЗАО Импорт"};
        // альфа < АО Вектор (case ignored: л before о). ИП Егоров comes before ИП Ёлкин because Ё
        // counts as Е there and г is before л. Latin O'Brien comes after every Cyrillic name.
        QTest::newRow("buyers journal") << "SELECT * FROM Покупатели ORDER BY Покупатели.Наименование;" << -1
                                        << QStringList{party("3|альфа"),
                                                       party("6|АО Вектор|7703000003"),
                                                       party("4|ИП Егоров"),
                                                       party("2|ИП Ёлкин|500100000002"),
                                                       romashka,
                                                       party("5|O'Brien")};
        // The name in Latin letters sorts after both Cyrillic ones.
        QTest::newRow("suppliers journal")
            << "SELECT * FROM Поставщики ORDER BY Поставщики.Наименование;" << -1
            << QStringList{party("3|ЗАО Импорт"), party("1|ЗАО Поставка|7702000001"), party("2|x' OR '1'='1")};
        // Фирма has 17 fields. The "-" row has only its first field filled, and the second row
        // ends with two empty fields.
        QTest::newRow("firm") << "SELECT * From Фирма;" << -1
                              << QStringList{padded("-", 17),
                                             "ООО «Камора»|7704000004|770401001|||г. Москва|г. Москва, ул. Садовая, "
                                             "5|(495) 200-00-02||||||Иванов И. И.|Петрова А. А.||"};

        // Order lists under each filter item (Like '*' never matches the order whose flag is empty).
        const auto salesList = [](const char* shipped, const char* paid) {
            return orders::listQuery(OrderKind::Sales, QString::fromUtf8(paid), QString::fromUtf8(shipped));
        };
        // Key 7 (N 4) is missing, because its shipped flag is null and Like '*' skips it.
        QTest::newRow("sales list, all") << salesList("Like '*'", "Like '*'") << -1
                                         << QStringList{r1, r2, r3, r4, r5, r6, r8, r9};
        QTest::newRow("sales list, paid")
            << salesList("Like '*'", "= 'ДА'") << -1 << QStringList{r1, r2, r4, r5, r6, r8, r9};
        QTest::newRow("sales list, unpaid") << salesList("Like '*'", "= 'НЕТ'") << -1 << QStringList{r3};
        // r2 and r9 have their shipped flag at НЕТ, and r7's is null, so none of them shows.
        QTest::newRow("sales list, shipped")
            << salesList("= 'ДА'", "Like '*'") << -1 << QStringList{r1, r3, r4, r5, r6, r8};
        QTest::newRow("sales list, not shipped") << salesList("= 'НЕТ'", "Like '*'") << -1 << QStringList{r2, r9};
        const auto purchaseList = [](const char* received, const char* paid) {
            return orders::listQuery(OrderKind::Purchase, QString::fromUtf8(paid), QString::fromUtf8(received));
        };
        // p3 (N 10) is missing, because its paid flag is null.
        QTest::newRow("purchase list, all")
            << purchaseList("Like '*'", "Like '*'") << -1 << QStringList{p1, p2, p4, p5};
        QTest::newRow("purchase list, paid") << purchaseList("Like '*'", "= 'ДА'") << -1 << QStringList{p1, p4};
        // p4 and p5 are the only purchases with their received flag at НЕТ.
        QTest::newRow("purchase list, not received")
            << purchaseList("= 'НЕТ'", "Like '*'") << -1 << QStringList{p4, p5};

        // Dashboard of 15.03.2024.
        QTest::newRow("dashboard year sum")
            << "SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY Расход.Оплачен, "
               "Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And ((Year([Дата])) = '" +
                   Y + "')) ORDER BY Year([Дата]);"
            << -1 << QStringList{"1060.5|ДА"};
        // Paid orders in March 2024: N2 250.5 + N10 120 + N3 80 + N12 70 = 520.5. N9 is unpaid.
        // Adding N4 (40) and N11 (500) gives the year's 1060.5 above.
        QTest::newRow("dashboard month sum")
            << "SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY Расход.Оплачен, "
               "Month([Дата]), Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And ((Month([Дата])) = " +
                   M + ") And ((Year([Дата])) = " + Y + ")) ORDER BY Month([Дата]), Year([Дата]);"
            << -1 << QStringList{"520.5|ДА"};
        // The text ends just before the day number, so the two rows below complete it with 15 and
        // with 16.
        const QString daySum = "SELECT Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход GROUP BY "
                               "Расход.Оплачен, Month([Дата]), Year([Дата]), Day([Дата]) Having (((Расход.Оплачен) = "
                               "'ДА') And ((Month([Дата])) = " +
                               M + ") And ((Year([Дата])) = " + Y + ") And ((Day([Дата])) = ";
        QTest::newRow("dashboard day sum")
            << daySum + D + ")) ORDER BY Month([Дата]), Year([Дата]), Day([Дата]);" << -1 << QStringList{"370.5|ДА"};
        QTest::newRow("dashboard day without orders")
            << daySum + "16)) ORDER BY Month([Дата]), Year([Дата]), Day([Дата]);" << -1 << QStringList{};
        // The rows come in key order. The seventh, "|ДА", is N 4, whose shipped flag is null.
        QTest::newRow("dashboard all orders")
            << "SELECT Расход.Отгружен, Расход.Оплачен From Расход;" << -1
            << QStringList{"ДА|ДА", "НЕТ|ДА", "ДА|НЕТ", "ДА|ДА", "ДА|ДА", "ДА|ДА", "|ДА", "ДА|ДА", "НЕТ|ДА"};
        QTest::newRow("dashboard unpaid")
            << "SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Оплачен)='НЕТ'));" << -1
            << QStringList{"ДА|НЕТ"};
        // N2 and N12 are the only orders with their shipped flag at НЕТ. Both are paid.
        QTest::newRow("dashboard not shipped")
            << "SELECT Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Отгружен)='НЕТ'));" << -1
            << QStringList{"НЕТ|ДА", "НЕТ|ДА"};
        // Every group has the same year, so the text's ORDER BY fixes no order among the months.
        QTest::newRow("dashboard year chart")
            << "SELECT Month(Расход.Дата) AS Выражение1, Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход "
               "GROUP BY Month(Расход.Дата), Расход.Оплачен, Year([Дата]) Having (((Расход.Оплачен) = 'ДА') And "
               "((Year([Дата])) = " +
                   Y + ")) ORDER BY Year([Дата]);"
            << 0 << QStringList{"2|40|ДА", "3|520.5|ДА", "4|500|ДА"};
        // Two paid orders fall on the 15th (250.5 and 120), so only the day column's sequence is
        // fixed. The month chart's day 5 is N12, whose buyer is null.
        QTest::newRow("dashboard month chart")
            << "SELECT Day([Расход].[Дата]) AS Выражение1, Расход.Сумма, Расход.Оплачен, Month([Дата]) AS Выражение2 "
               "From Расход Where (((Расход.Оплачен) = 'ДА') And ((Month([Дата])) = " +
                   M + ") And ((Year([Дата])) = " + Y + ")) ORDER BY Day([Расход].[Дата]);"
            << 1 << QStringList{"1|80|ДА|3", "5|70|ДА|3", "15|250.5|ДА|3", "15|120|ДА|3"};

        // Orders and their lines.
        QTest::newRow("next sales number") << "SELECT Расход.N From Расход ORDER BY cdbl(Расход.N);" << -1
                                           << QStringList{"1", "2", "3", "4", "5", "9", "10", "11", "12"};
        // cdbl makes the numbers compare as numbers, so 9 comes before 10. Compare "a number text
        // orders as text" below.
        QTest::newRow("next purchase number")
            << "SELECT Приход.N From Приход ORDER BY cdbl(Приход.N);" << -1 << QStringList{"1", "2", "3", "9", "10"};
        QTest::newRow("product by name") << "SELECT * From Товары WHERE (((Товары.Наименование)='" + e("Чай черный") +
                                                "'));"
                                         << -1
                                         << QStringList{"1|Чай|Чай черный|Индия|ДТ-1|шт|80|120.5|5.5|крупнолистовой"};
        // The lower-case name finds only product 8, with its null country and declaration read
        // back as "".
        QTest::newRow("product by name, lower case")
            << "SELECT * From Товары WHERE (((Товары.Наименование)='" + e("чай черный") + "'));" << -1
            << QStringList{"8|Чай|чай черный|||шт|75|110|12|"};
        // The lines of order 2 in key order, including the line whose product is gone.
        QTest::newRow("sales lines") << "SELECT Расход_Т.ID_заказа, Расход_Т.Наименование, Расход_Т.Ед_изм, "
                                        "Расход_Т.Кол_во, Расход_Т.Цена From Расход_Т WHERE (((Расход_Т.ID_заказа)=" +
                                            QString::number(2) + "));"
                                     << -1
                                     << QStringList{"2|Чай черный|шт|2|120.5", "2|Удалённый товар|шт|1|9.5",
                                                    "2|чай черный|шт|1|100"};
        // Keys 1, 2 and 4: key 3 belongs to order 4.
        const QStringList salesLines = {"1|2|Чай черный|шт|2|120.5", "2|2|Удалённый товар|шт|1|9.5",
                                        "4|2|чай черный|шт|1|100"};
        QTest::newRow("sales lines with keys")
            << "SELECT Расход_Т.ID, Расход_Т.ID_заказа, Расход_Т.Наименование, Расход_Т.Ед_изм, Расход_Т.Кол_во, "
               "Расход_Т.Цена From Расход_Т Where (((Расход_Т.ID_заказа) = " +
                   QString::number(2) + "));"
            << -1 << salesLines;
        QTest::newRow("sales order key") << "SELECT Расход.ID From Расход WHERE (((Расход.ID)=" + QString::number(4) +
                                                "));"
                                         << -1 << QStringList{"4"};
        QTest::newRow("sales lines of a document")
            << "SELECT * From Расход_Т WHERE (((Расход_Т.ID_заказа)=" + QString::number(2) + "));" << -1 << salesLines;
        const QString vat = "SELECT Расход_Т.ID_заказа, Товары.Наименование, Расход_Т.Ед_изм, Расход_Т.Кол_во, "
                            "Расход_Т.Цена, Товары.Страна, Товары.[N декларации] FROM Товары INNER JOIN Расход_Т ON "
                            "Товары.Наименование = Расход_Т.Наименование WHERE (((Расход_Т.ID_заказа)=";
        // The inner join drops Удалённый товар, which has no product row. Each case form of чай
        // черный joins only its own product, since = is exact, so the lower-case line carries
        // product 8's empty country.
        QTest::newRow("VAT invoice lines")
            << vat + QString::number(2) + "));" << -1
            << QStringList{"2|Чай черный|шт|2|120.5|Индия|ДТ-1", "2|чай черный|шт|1|100||"};
        QTest::newRow("VAT invoice lines of another order")
            << vat + QString::number(4) + "));" << -1 << QStringList{"4|Кофе молотый|кг|1|120|Бразилия|ДТ-4"};
        QTest::newRow("sales order of a document")
            << "SELECT * From Расход WHERE (((Расход.ID)=" + QString::number(2) + "));" << -1 << QStringList{r2};
        const QString origin = "SELECT Товары.Наименование, Товары.Страна, Товары.[N декларации] from Товары WHERE "
                               "(((Товары.Наименование)='";
        QTest::newRow("country of a line")
            << origin + e("Кофе молотый") + "'));" << -1 << QStringList{"Кофе молотый|Бразилия|ДТ-4"};
        // The product was never in Товары, so no row comes back.
        QTest::newRow("country of a line whose product is gone")
            << origin + e("Удалённый товар") + "'));" << -1 << QStringList{};
        // Старый товар has no product row, and the inner join drops it, although "purchase lines"
        // below still lists it.
        QTest::newRow("waybill lines")
            << "SELECT Приход_Т.ID_заказа, Товары.Наименование, Приход_Т.Ед_изм, Приход_Т.Кол_во, Приход_Т.Цена, "
               "Товары.Страна, Товары.[N декларации] FROM Товары INNER JOIN Приход_Т ON Товары.Наименование = "
               "Приход_Т.Наименование WHERE (((Приход_Т.ID_заказа)=" +
                   QString::number(1) + "));"
            << -1 << QStringList{"1|Кофе молотый|кг|10|500|Бразилия|ДТ-4", "1|Шоколад|кг|5|300|Бельгия|ДТ-7"};
        QTest::newRow("purchase order of a document")
            << "SELECT * From Приход WHERE (((Приход.ID)=" + QString::number(1) + "));" << -1 << QStringList{p1};
        QTest::newRow("purchase lines") << "SELECT Приход_Т.ID_заказа, Приход_Т.Наименование, Приход_Т.Ед_изм, "
                                           "Приход_Т.Кол_во, Приход_Т.Цена From Приход_Т WHERE "
                                           "(((Приход_Т.ID_заказа)=" +
                                               QString::number(1) + "));"
                                        << -1
                                        << QStringList{"1|Кофе молотый|кг|10|500", "1|Шоколад|кг|5|300",
                                                       "1|Старый товар|шт|3|10"};
        // The purchase order commands run the sales texts with the purchase tables.
        QTest::newRow("purchase lines with keys")
            << "SELECT Приход_Т.ID, Приход_Т.ID_заказа, Приход_Т.Наименование, Приход_Т.Ед_изм, Приход_Т.Кол_во, "
               "Приход_Т.Цена From Приход_Т Where (((Приход_Т.ID_заказа) = " +
                   QString::number(1) + "));"
            << -1 << QStringList{"1|1|Кофе молотый|кг|10|500", "2|1|Шоколад|кг|5|300", "3|1|Старый товар|шт|3|10"};
        QTest::newRow("purchase order key")
            << "SELECT Приход.ID From Приход WHERE (((Приход.ID)=" + QString::number(3) + "));" << -1
            << QStringList{"3"};

        // Journals: the period as dd.MM.yyyy, orders by number compared as text, highest first.
        const QString salesJournal = "SELECT Расход.N, Расход.Дата, Расход.Покупатель, Расход.Сумма, Расход.Скидка, "
                                     "Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Дата) Between "
                                     "DateValue('";
        // Note the doubled bracket around the second DateValue, as the program writes it. The
        // journal selects the shipped flag before the paid one.
        const auto salesJ = [&](const QString& from, const QString& to, const QString& who, const char* shipped,
                                const char* paid) {
            return salesJournal + from + "') And DateValue(('" + to + "'))) AND ((Расход.Покупатель)" + who +
                   ") AND ((Расход.Отгружен)" + shipped + ") AND ((Расход.Оплачен)" + paid +
                   ")) ORDER BY Расход.N DESC;";
        };
        // N is text and DESC sorts it as text: "9" > "3" > "2" > "10". N 12 (05.03) is missing
        // because its null buyer fails Like '*'.
        QTest::newRow("sales journal, all")
            << salesJ("01.03.2024", "31.03.2024", " Like '*'", " Like '*'", " Like '*'") << -1
            << QStringList{"9|31.03.2024|альфа|300|0|ДА|НЕТ", "3|01.03.2024|ООО «Ромашка»|80|0|ДА|ДА",
                           "2|15.03.2024|ИП Ёлкин|250.5|5|НЕТ|ДА", "10|15.03.2024|ООО «Ромашка»|120|0|ДА|ДА"};
        // Again text order, highest first: "5" > "3" > "10" > "1". The period takes in both years.
        QTest::newRow("sales journal, one buyer")
            << salesJ("01.01.2023", "31.12.2024", "='" + e("ООО «Ромашка»") + "'", "='ДА'", "='ДА'") << -1
            << QStringList{"5|15.03.2023|ООО «Ромашка»|60|0|ДА|ДА", "3|01.03.2024|ООО «Ромашка»|80|0|ДА|ДА",
                           "10|15.03.2024|ООО «Ромашка»|120|0|ДА|ДА", "1|10.12.2023|ООО «Ромашка»|1000|0|ДА|ДА"};
        const QString purchaseJournal = "SELECT Приход.N, Приход.Дата, Приход.Поставщик, Приход.Сумма, "
                                        "Приход.Получен, Приход.Оплачен From Приход WHERE (((Приход.Дата) Between "
                                        "DateValue('";
        const auto purchaseJ = [&](const QString& from, const QString& to, const QString& who, const char* received,
                                   const char* paid) {
            return purchaseJournal + from + "') And DateValue(('" + to + "'))) AND ((Приход.Поставщик)" + who +
                   ") AND ((Приход.Получен)" + received + ") AND ((Приход.Оплачен)" + paid +
                   ")) ORDER BY Приход.N DESC;";
        };
        // N10 (05.02.2024) is missing, because its paid flag is null. N3 (30.12.2023) lies before
        // the period.
        QTest::newRow("purchase journal, all")
            << purchaseJ("01.01.2024", "31.03.2024", " Like '*'", " Like '*'", " Like '*'") << -1
            << QStringList{"9|28.02.2024|ЗАО Поставка|300|НЕТ|ДА", "2|20.03.2024|x' OR '1'='1|700|ДА|НЕТ",
                           "1|15.01.2024|ЗАО Поставка|5000|ДА|ДА"};
        // The escaped name matches only itself. A text built without escaping would read as a
        // condition.
        QTest::newRow("purchase journal, supplier with apostrophes")
            << purchaseJ("01.01.2023", "31.12.2024", "='" + e("x' OR '1'='1") + "'", "='ДА'", "='НЕТ'") << -1
            << QStringList{"2|20.03.2024|x' OR '1'='1|700|ДА|НЕТ"};

        // Month report: the last day of the month stands first; groups come by date, then flags.
        const auto monthReport = [&](const QString& last, const QString& first, const char* shipped, const char* paid) {
            // The last day stands first in Between, and the range is read whichever end is larger,
            // as "between, ends reversed" shows.
            return "SELECT Расход.Дата, Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Отгружен, Расход.Оплачен From Расход "
                   "GROUP BY Расход.Дата, Расход.Отгружен, Расход.Оплачен HAVING (((Расход.Дата) Between DateValue('" +
                   last + "') And DateValue(('" + first + "'))) AND ((Расход.Отгружен)" + shipped +
                   ") AND ((Расход.Оплачен)" + paid + "));";
        };
        // The order with a null buyer (05.03, 70) is kept, since this text filters no buyer. 15.03
        // splits into two groups by their flags.
        QTest::newRow("month report, all")
            << monthReport("31.3.2024", "01.3.2024", " Like '*'", " Like '*'") << -1
            << QStringList{"01.03.2024|80|ДА|ДА", "05.03.2024|70|НЕТ|ДА", "15.03.2024|120|ДА|ДА",
                           "15.03.2024|250.5|НЕТ|ДА", "31.03.2024|300|ДА|НЕТ"};
        QTest::newRow("month report, shipped and paid") << monthReport("31.3.2024", "01.3.2024", "='ДА'", "='ДА'") << -1
                                                        << QStringList{"01.03.2024|80|ДА|ДА", "15.03.2024|120|ДА|ДА"};
        // Only N9 (28.02) remains. N10 (05.02) has a null paid flag and fails Like '*'.
        QTest::newRow("month report of receipts, leap February")
            << "SELECT Приход.Дата, Sum(Приход.Сумма) AS [Sum-Сумма], Приход.Получен, Приход.Оплачен From Приход "
               "GROUP BY Приход.Дата, Приход.Получен, Приход.Оплачен HAVING (((Приход.Дата) Between DateValue('"
               "29.2.2024') And DateValue(('01.2.2024'))) AND ((Приход.Получен) Like '*') AND ((Приход.Оплачен) "
               "Like '*'));"
            << -1 << QStringList{"28.02.2024|300|НЕТ|ДА"};

        // Year report: one row per month and pair of flags, months in order.
        const auto yearReport = [&](const QString& year, const char* shipped, const char* paid) {
            // The year arrives as the program writes it, unquoted. Between the field and the
            // filter the text leaves two spaces.
            return "SELECT Month([Дата]) AS Месяц, Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Отгружен, Расход.Оплачен "
                   "From Расход GROUP BY Month([Дата]), Year([Дата]), Расход.Отгружен, Расход.Оплачен Having "
                   "(((Year([Дата])) = " +
                   year + ") And ((Расход.Отгружен) " + shipped + ") And ((Расход.Оплачен) " + paid +
                   ")) ORDER BY Month([Дата]);";
        };
        // March 2024 by flags: ДА|ДА is N10 120 + N3 80 = 200, ДА|НЕТ is N9 300, and НЕТ|ДА is N2
        // 250.5 + N12 70 = 320.5. February's N4 has a null shipped flag and drops out.
        QTest::newRow("year report, all")
            << yearReport(Y, " Like '*'", " Like '*'") << 1
            << QStringList{"3|200|ДА|ДА", "3|300|ДА|НЕТ", "3|320.5|НЕТ|ДА", "4|500|ДА|ДА"};
        // 2023 holds only N5 (March, 60) and N1 (December, 1000), both shipped and paid.
        QTest::newRow("year report, shipped and paid")
            << yearReport("2023", "='ДА'", "='ДА'") << -1 << QStringList{"3|60|ДА|ДА", "12|1000|ДА|ДА"};
        // January is N1's 5000, February N9's 300 (N10's paid flag is null), and March N2's 700,
        // received but unpaid.
        QTest::newRow("year report of receipts")
            << "SELECT Month([Дата]) AS Месяц, Sum(Приход.Сумма) AS [Sum-Сумма], Приход.Получен, Приход.Оплачен From "
               "Приход GROUP BY Month([Дата]), Year([Дата]), Приход.Получен, Приход.Оплачен Having (((Year([Дата])) = "
               "2024) And ((Приход.Получен)  Like '*') And ((Приход.Оплачен)  Like '*')) ORDER BY Month([Дата]);"
            << -1 << QStringList{"1|5000|ДА|ДА", "2|300|НЕТ|ДА", "3|700|ДА|НЕТ"};

        // Report by counterparty: one row per name and pair of flags, names in the reader's order.
        const auto buyerReport = [&](const QString& from, const QString& to, const char* shipped, const char* paid) {
            // The text groups by both flags but selects only the name and the sum. One name can
            // therefore give several rows, as альфа does over two years.
            return "SELECT Расход.Покупатель, Sum(Расход.Сумма) AS [Sum-Сумма] From Расход WHERE (((Расход.Дата) "
                   "Between DateValue('" +
                   from + "') And DateValue(('" + to +
                   "')))) GROUP BY Расход.Покупатель, Расход.Отгружен, Расход.Оплачен HAVING (((Расход.Отгружен)" +
                   shipped + ") AND ((Расход.Оплачен)" + paid + ")) ORDER BY Расход.Покупатель;";
        };
        // The null buyer sorts first. Ромашка is 120 + 80 = 200. Ёлкин's N4 falls on 29.02,
        // outside the month.
        QTest::newRow("buyer report, one month")
            << buyerReport("01.03.2024", "31.03.2024", " Like '*'", " Like '*'") << -1
            << QStringList{"|70", "альфа|300", "ИП Ёлкин|250.5", "ООО «Ромашка»|200"};
        // альфа has an unpaid 300 and a paid 500 in separate groups, in either order. Ромашка is
        // 1000 + 120 + 80 + 60 = 1260. Ёлкин's N4 drops out for its null shipped flag.
        QTest::newRow("buyer report, two years")
            << buyerReport("01.01.2023", "31.12.2024", " Like '*'", " Like '*'") << 1
            << QStringList{"|70", "альфа|300", "альфа|500", "ИП Ёлкин|250.5", "ООО «Ромашка»|1260"};
        // In 2023 Ромашка has N1 1000 and N5 60.
        QTest::newRow("buyer report, shipped and paid")
            << buyerReport("01.01.2023", "31.12.2023", "='ДА'", "='ДА'") << -1 << QStringList{"ООО «Ромашка»|1060"};
        // Поставка gives two groups, 5000 and 300, by their flags. Импорт's N10 drops out for its
        // null paid flag, and its N3 lies in 2023.
        QTest::newRow("supplier report")
            << "SELECT Приход.Поставщик, Sum(Приход.Сумма) AS [Sum-Сумма] From Приход WHERE (((Приход.Дата) Between "
               "DateValue('01.01.2024') And DateValue(('31.03.2024')))) GROUP BY Приход.Поставщик, Приход.Получен, "
               "Приход.Оплачен HAVING (((Приход.Получен) Like '*') AND ((Приход.Оплачен) Like '*')) ORDER BY "
               "Приход.Поставщик;"
            << 1 << QStringList{"ЗАО Поставка|5000", "ЗАО Поставка|300", "x' OR '1'='1|700"};
    }

    void programTexts() {
        QFETCH(QString, sql);
        QFETCH(int, orderedFields);
        QFETCH(QStringList, expected);
        // Each program text runs on the fixture file, and its rows are compared in full or up to
        // the leading fields the table names.
        checkRows(sql, expected, orderedFields);
    }

    // The rules the texts lean on, each shown by a pair or a near miss.
    void dialectRules_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        const auto e = [](const QString& s) { return sql::escape(s); };

        // Only N1 and N5 are dated 2023, whether the year is given as a quoted text or as a
        // number.
        const QString byYear = "SELECT Расход.N From Расход WHERE ((Year([Дата]) = %1)) ORDER BY cdbl(Расход.N);";
        QTest::newRow("year as quoted text") << byYear.arg("'2023'") << QStringList{"1", "5"};
        QTest::newRow("year as number") << byYear.arg("2023") << QStringList{"1", "5"};

        const QString between = "SELECT Расход.N From Расход WHERE (((Расход.Дата) Between DateValue('%1') And "
                                "DateValue(('%2')))) ORDER BY cdbl(Расход.N);";
        // Ends with and without leading zeros are read alike. The range holds N3 (01.03), N12
        // (05.03) and N2 and N10 (15.03).
        QTest::newRow("between, ends in order")
            << between.arg("1.3.2024", "15.03.2024") << QStringList{"2", "3", "10", "12"};
        QTest::newRow("between, ends reversed")
            << between.arg("15.03.2024", "1.3.2024") << QStringList{"2", "3", "10", "12"};
        // 29 February 2024 exists, so the range of two days holds N4 (29.02) and N3 (01.03).
        QTest::newRow("between, across the leap day")
            << between.arg("01.03.2024", "29.02.2024") << QStringList{"3", "4"};

        const QString named = "SELECT Товары.Наименование From Товары WHERE ((%1)) ORDER BY Товары.Наименование;";
        // Declarations ДТ-1, ДТ-4, ДТ-7 and чай белый's empty text match. The three null
        // declarations do not.
        QTest::newRow("Like '*' skips null, keeps empty text")
            << named.arg("Товары.[N декларации] Like '*'")
            << QStringList{"Кофе молотый", "чай белый", "Чай черный", "Шоколад"};
        // ? takes б in "чай белый" and ч in "черный", and е follows both. In "Енисей" ? takes Е
        // and н follows, and in "Ёрл" ? takes Ё and р follows, so both fail.
        QTest::newRow("Like ignores case, ? is one character")
            << named.arg("Товары.Наименование Like 'ЧАЙ ?е*'") << QStringList{"чай белый", "Чай черный", "чай черный"};
        const QString numbers = "SELECT Расход.N From Расход WHERE ((Расход.N Like '%1')) ORDER BY cdbl(Расход.N);";
        // A # takes only a digit, so of the numbers only 10, 11 and 12 have two characters
        // starting with 1.
        QTest::newRow("Like # is one digit") << numbers.arg("1#") << QStringList{"10", "11", "12"};
        // Every declaration starts with a letter, and null or empty ones have no first character
        // at all.
        QTest::newRow("Like # is no letter") << named.arg("Товары.[N декларации] Like '#*'") << QStringList{};
        // One character outside 1–3: 4, 5 and 9. The two-digit numbers are longer than the
        // pattern.
        QTest::newRow("Like [!a-b] is one character outside the range")
            << numbers.arg("[!1-3]") << QStringList{"4", "5", "9"};

        QTest::newRow("cdbl orders numbers as numbers")
            << "SELECT Приход.N From Приход ORDER BY cdbl(Приход.N);" << QStringList{"1", "2", "3", "9", "10"};
        // The row reads null, 7, -1000, null, null. A comma is no decimal point, surrounding
        // blanks are allowed, and an out-of-range or partly numeric text gives null.
        QTest::newRow("cdbl of texts: comma, spaces, exponent, out of range, no number")
            << "SELECT cdbl('2,5'), cdbl(' 7 '), cdbl('-1e3'), cdbl('1e400'), cdbl('12a') From Приход WHERE "
               "((Приход.N = '1'));"
            << QStringList{"|7|-1000||"};
        // Without cdbl, "10" sorts right after "1".
        QTest::newRow("a number text orders as text")
            << "SELECT Приход.N From Приход ORDER BY Приход.N;" << QStringList{"1", "10", "2", "3", "9"};
        // The reverse of the buyers journal: Latin first, then Ромашка, and Ёлкин before Егоров.
        QTest::newRow("ORDER BY DESC ignores case, Ё beside Е, Cyrillic before Latin")
            << "SELECT Покупатели.Наименование From Покупатели ORDER BY Покупатели.Наименование DESC;"
            << QStringList{"O'Brien", "ООО «Ромашка»", "ИП Ёлкин", "ИП Егоров", "АО Вектор", "альфа"};
        // Groups in descending reader's order: Чай > Сладости > кофе > Ёлки. Inside Чай the names
        // stay ascending.
        QTest::newRow("ORDER BY two terms")
            << "SELECT Товары.Группа, Товары.Наименование From Товары ORDER BY Товары.Группа DESC, "
               "Товары.Наименование;"
            << QStringList{"Чай|чай белый",  "Чай|Чай Енисей",   "Чай|Чай Ёрл Грей",  "Чай|Чай черный",
                           "Чай|чай черный", "Сладости|Шоколад", "кофе|Кофе молотый", "Ёлки|Ёлка искусственная"};
        // A numeric field orders by value, so 12 comes before 7 and 5.5 sits between 7 and 4.
        QTest::newRow("ORDER BY a number field") << "SELECT Товары.Склад From Товары ORDER BY Товары.Склад DESC;"
                                                 << QStringList{"12", "7", "5.5", "4", "3", "2", "1", "0"};
        // Dates order by the day, not by the dd.MM.yyyy text, under which 15.03.2023 would precede
        // 10.12.2023.
        QTest::newRow("ORDER BY a date field")
            << "SELECT Расход.N, Расход.Дата From Расход WHERE (((Расход.Покупатель)='" + e("ООО «Ромашка»") +
                   "')) ORDER BY Расход.Дата DESC;"
            << QStringList{"10|15.03.2024", "3|01.03.2024", "1|10.12.2023", "5|15.03.2023"};

        const QString productKey = "SELECT Товары.ID From Товары WHERE (((Товары.Наименование)='%1'));";
        // Only the exact spelling matches, here product 8.
        QTest::newRow("= on text is exact") << productKey.arg("чай черный") << QStringList{"8"};
        QTest::newRow("= on text does not ignore case") << productKey.arg("ЧАЙ ЧЕРНЫЙ") << QStringList{};
        // ИП Ёлкин is stored with Ё, so the name written with Е finds nothing under =, although
        // the two sort side by side.
        QTest::newRow("= on text keeps Ё apart from Е")
            << "Select Покупатели.Наименование From Покупатели Where (((Покупатели.Наименование) = 'ИП Елкин'));"
            << QStringList{};

        QTest::newRow("apostrophe in a name")
            << "Select Покупатели.Наименование From Покупатели Where (((Покупатели.Наименование) = '" + e("O'Brien") +
                   "'));"
            << QStringList{"O'Brien"};
        QTest::newRow("a name that reads as a condition")
            << "Select Поставщики.Наименование From Поставщики Where (((Поставщики.Наименование) = '" +
                   e("x' OR '1'='1") + "'));"
            << QStringList{"x' OR '1'='1"};
        // The escaped text is one group name that no row has, so no product comes back.
        QTest::newRow("a condition pasted as a group name")
            << "SELECT Товары.ID, Товары.Группа From Товары Where (((Товары.Группа) = '" + e("Чай' OR '1'='1") + "'));"
            << QStringList{};
    }

    void dialectRules() {
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        // Every row of these texts must come in the order given.
        checkRows(sql, expected, -1);
    }

    // Every text of the program gives the same rows with the ranges on stored dates and the tests for null as
    // without them.
    void programTextsKeepRowsRewritten_data() { programTexts_data(); }
    // The same texts as programTexts, run on the file of edge values, compared only as sorted
    // rows.
    void programTextsKeepRowsRewritten() {
        if (testOnServer()) QSKIP("the file of edge values is the file's alone");
        QFETCH(QString, sql);
        checkSameRows(sql);
    }

    // The forms the ranges come from, and the near misses left alone; rows: what the text gives on the file of
    // edge dates.
    void dateRanges_data() {
        formColumns();
        // Each form stands in the WHERE of one text on the file of edge dates.
        const QString where = "SELECT Расход.N, Расход.Дата From Расход WHERE (%1) ORDER BY Расход.N;";
        // The rows expected here are those the text gives with the brackets that stop the rewrite,
        // checked by checkSameRows.
        QTest::newRow("year") << where.arg("(Year([Дата])) = 2024") << true << 9;
        QTest::newRow("year as quoted text") << where.arg("Year([Дата]) = '2024'") << true << 9;
        QTest::newRow("year as quoted text with blanks") << where.arg("Year([Дата]) = ' 2024 '") << true << 9;
        QTest::newRow("year and month") << where.arg("(Month(Расход.Дата) = 3) And (Year(Расход.Дата) = 2024)") << true
                                        << 5;
        QTest::newRow("month of the leap day") << where.arg("Year([Дата]) = 2024 And Month([Дата]) = 2") << true << 1;
        QTest::newRow("leap day") << where.arg("Year([Дата]) = 2024 And Month([Дата]) = 2 And Day([Дата]) = 29") << true
                                  << 1;
        QTest::newRow("impossible day") << where.arg("Year([Дата]) = 2024 And Month([Дата]) = 2 And Day([Дата]) = 30")
                                        << true << 0;
        QTest::newRow("last day of the year")
            << where.arg("Day([Дата]) = 31 And Month([Дата]) = 12 And Year([Дата]) = 2024") << true << 1;
        QTest::newRow("year and day, no month") << where.arg("Year([Дата]) = 2024 And Day([Дата]) = 15") << true << 3;
        QTest::newRow("month out of range") << where.arg("Year([Дата]) = 2024 And Month([Дата]) = 13") << true << 0;
        // The first year and the last four-digit year each have exactly one stored date,
        // 0001-01-01 and 9999-12-31.
        QTest::newRow("first year") << where.arg("Year([Дата]) = 1") << true << 1;
        QTest::newRow("last year") << where.arg("Year([Дата]) = 9999") << true << 1;
        // The Between ends are reversed, as the program writes them, and the year test beside it
        // is still rewritten.
        QTest::newRow("year beside a Between")
            << where.arg(
                   "Расход.Дата Between DateValue('31.12.2024') And DateValue('1.3.2024') And Year([Дата]) = 2024")
            << true << 7;
        // Year 0 has no date, so the text gives nothing and is left as it is.
        QTest::newRow("year 0") << where.arg("Year([Дата]) = 0") << false << 0;
        QTest::newRow("month alone") << where.arg("Month([Дата]) = 3") << false << 6;
        QTest::newRow("day and month alone") << where.arg("Month([Дата]) = 3 And Day([Дата]) = 15") << false << 4;
        // Below here come the near misses. Each must stay unrewritten and still give the same rows
        // as the form in brackets.
        QTest::newRow("year in an Or") << where.arg("Year([Дата]) = 2024 Or Расход.N = '19'") << false << 10;
        QTest::newRow("year under Not") << where.arg("Not (Year([Дата]) = 2024)") << false << 5;
        QTest::newRow("year above") << where.arg("Year([Дата]) > 2023") << false << 11;
        QTest::newRow("year as a fraction") << where.arg("Year([Дата]) = 2024.0") << false << 9;
        QTest::newRow("year with a sum") << where.arg("Year([Дата]) = 2023 + 1") << false << 9;
        // The argument is a fixed date in 2024, so all 22 rows pass.
        QTest::newRow("year of a shifted date") << where.arg("Year(DateValue('15.03.2024')) = 2024") << false << 22;
        QTest::newRow("number first") << where.arg("2024 = Year([Дата])") << false << 9;

        const QString grouped = "SELECT Year([Дата]), Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Оплачен From Расход "
                                "GROUP BY %1, Расход.Оплачен Having (%2) ORDER BY Расход.Оплачен;";
        // The year is grouped, so a HAVING on it can be rewritten as a range.
        QTest::newRow("having on a grouped year") << grouped.arg("Year([Дата])", "Year([Дата]) = 2024") << true << 3;
        QTest::newRow("having on the year of a grouped day")
            << "SELECT Day([Дата]), Count(*) From Расход GROUP BY Day([Дата]), Year([Дата]) Having "
               "((Year([Дата])) = 2024) And ((Day([Дата])) = 15) ORDER BY Day([Дата]);"
            << true << 1;
        // The year is not among the grouped terms, and the HAVING test stays as written.
        QTest::newRow("having on a year not grouped")
            << "SELECT Расход.Оплачен, Count(*) From Расход GROUP BY Расход.Оплачен Having ((Year([Дата])) = 2024);"
            << false << 3;
        QTest::newRow("having on a grouped year, in an Or")
            << grouped.arg("Year([Дата])", "Year([Дата]) = 2024 Or Расход.Оплачен = 'НЕТ'") << false << 3;
        QTest::newRow("having and where")
            << "SELECT Month([Дата]), Count(*) From Расход WHERE Расход.Оплачен = 'ДА' GROUP BY Month([Дата]), "
               "Year([Дата]) Having (Year([Дата]) = 2024) ORDER BY Month([Дата]);"
            << true << 5;
    }
    void dateRanges() {
        if (testOnServer()) QSKIP("the file of edge values is the file's alone");
        // The forms are checked against ranged, the sign of a date range in the translated text.
        checkForm(&TestDialect::ranged);
    }

    // The forms of "any value" that become a test for null, and those left to like(), where the null it gives for a
    // null value and the 0 a test would give differ or where the term is not that alone; rows: what the text gives on
    // the file of edge values.
    void anyValueFilters_data() {
        formColumns();
        const QString where = "SELECT Расход.N, Расход.Покупатель From Расход WHERE (%1) ORDER BY Расход.N;";
        // Party is NULL on rows i = 0, 8 and 16, so 22 - 3 = 19 rows remain.
        QTest::newRow("text") << where.arg("Расход.Покупатель Like '*'") << true << 19;
        QTest::newRow("in brackets, several stars") << where.arg("((Расход.Покупатель) Like '***')") << true << 19;
        QTest::newRow("lower case like") << where.arg("Расход.Покупатель like '*'") << true << 19;
        // The nulls of the two fields fall on different rows (party on 0, 8, 16; flag on 5, 13,
        // 21), so 22 - 6 = 16 rows remain.
        QTest::newRow("two fields") << where.arg("(Расход.Покупатель Like '*') And ((Расход.Отгружен) Like '*')")
                                    << true << 16;
        QTest::newRow("beside a Between")
            << where.arg("[Дата] Between DateValue('1.1.2024') And DateValue('31.12.2024') And Расход.Покупатель "
                         "Like '*'")
            << true << 9;
        QTest::newRow("beside a year") << where.arg("Year([Дата]) = 2024 And Расход.Отгружен Like '*'") << true << 7;
        // Only index 11 holds no date. Texts, a number and impossible dates all count as a value.
        QTest::newRow("a date: texts, a number, null") << where.arg("[Дата] Like '*'") << true << 21;
        // Every row has a sum, so all 22 rows pass.
        QTest::newRow("a sum") << where.arg("Расход.Сумма Like '*'") << true << 22;
        // cdbl gives a number only for the value 7, which falls on rows 7 and 15.
        QTest::newRow("a call that gives null") << where.arg("cdbl(Расход.Покупатель) Like '*'") << true << 2;
        const QString grouped =
            "SELECT Расход.Отгружен, Count(*) From Расход GROUP BY Расход.Отгружен, Расход.Оплачен HAVING (%1);";
        QTest::newRow("having on a grouped field") << grouped.arg("Расход.Отгружен Like '*'") << true << 8;
        QTest::newRow("having on a sum") << grouped.arg("Расход.Оплачен Like '*' And Max(Расход.Покупатель) Like '*'")
                                         << true << 8;

        // Like gives null for the 3 null buyers, and Not keeps that null, so no row passes. A
        // rewritten null test would give 0 there, and Not of 0 would keep those 3 rows.
        QTest::newRow("under Not") << where.arg("Not (Расход.Покупатель Like '*')") << false << 0;
        QTest::newRow("Not without brackets") << where.arg("Not Расход.Покупатель Like '*'") << false << 0;
        QTest::newRow("Not before a bracketed field") << where.arg("Not (Расход.Покупатель) Like '*'") << false << 0;
        QTest::newRow("Not Like") << where.arg("Расход.Покупатель Not Like '*'") << false << 0;
        // The 19 rows with a buyer, plus row N 1, whose buyer is null: 20.
        QTest::newRow("in an Or") << where.arg("Расход.Покупатель Like '*' Or Расход.N = '1'") << false << 20;
        QTest::newRow("compared") << where.arg("(Расход.Покупатель Like '*') = 1") << false << 19;
        QTest::newRow("with an escape") << where.arg("Расход.Покупатель Like '*' Escape '!'") << false << 19;
        QTest::newRow("a pattern made of parts") << where.arg("Расход.Покупатель Like '*' || ''") << false << 19;
        QTest::newRow("a pattern in brackets") << where.arg("Расход.Покупатель Like ('*')") << false << 19;
        // Empty text on rows 1, 9 and 17 and the empty blob on rows 4, 12 and 20 give 6.
        QTest::newRow("an empty pattern") << where.arg("Расход.Покупатель Like ''") << false << 6;
        // '*?' needs at least one character, so the 6 empty values drop from the 19: 13.
        QTest::newRow("a star and more") << where.arg("Расход.Покупатель Like '*?'") << false << 13;
        QTest::newRow("a joined value") << where.arg("Расход.Покупатель || 'x' Like '*'") << false << 19;
        QTest::newRow("in a subquery")
            << "SELECT Расход.N From Расход WHERE Расход.N In (SELECT Расход.N From Расход WHERE Расход.Отгружен "
               "Like '*');"
            << false << 19;
        // Every row is selected, and the Like's value is only a column, so all 22 come back.
        QTest::newRow("selected") << "SELECT Расход.N, (Расход.Покупатель Like '*') From Расход;" << false << 22;
        QTest::newRow("having under Not") << grouped.arg("Not (Расход.Отгружен Like '*')") << false << 0;
    }
    void anyValueFilters() {
        if (testOnServer()) QSKIP("the file of edge values is the file's alone");
        // The forms are checked against nullTested, the count of IS NOT NULL that the translation
        // adds.
        checkForm(&TestDialect::nullTested);
    }

    // The wildcards, a text against a pattern. A pattern made literal from a name matches that name and no other.
    void likePatterns_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        // Several stars before the final b, against a long run of a's: the match must fail without
        // the pattern trying each split of the run.
        const QString stars = "*a*a*a*a*a*a*b";
        QTest::newRow("many stars, no match") << QString(64, 'a') << stars << false;
        QTest::newRow("many stars, a match at the end") << QString(63, 'a') + "b" << stars << true;
        QTest::newRow("a star takes nothing") << "чай"
                                              << "чай*" << true;
        QTest::newRow("a star takes a run") << "чай черный"
                                            << "ч*й" << true;
        QTest::newRow("a star does not skip the end") << "чай черный!"
                                                      << "ч*й" << false;
        QTest::newRow("? takes exactly one") << "ab"
                                             << "ab?" << false;
        QTest::newRow("# takes a digit") << "a1"
                                         << "a#" << true;
        QTest::newRow("# takes no letter") << "ab"
                                           << "a#" << false;
        QTest::newRow("a set") << "b"
                               << "[abc]" << true;
        QTest::newRow("a set turned over") << "b"
                                           << "[!abc]" << false;
        QTest::newRow("a range ignores case") << "Q"
                                              << "[a-z]" << true;
        // [] stands for no character at all, so nothing can match before the a.
        QTest::newRow("an empty set takes nothing") << "a"
                                                    << "[]a" << false;
        // A bracket that is never closed is read as a plain character.
        QTest::newRow("[ without ] stands for itself") << "[x"
                                                       << "[x" << true;
        QTest::newRow("case ignored") << "ЧАЙ Ёрл"
                                      << "чай ёрл" << true;

        // The name holds every wildcard and a bracketed word, so each literal case below changes
        // exactly one of them.
        const QString name = "50*% [скидка]? #1";
        QTest::newRow("a literal name matches itself") << name << sql::likeLiteral(name) << true;
        QTest::newRow("a literal * is no run") << "50xx% [скидка]? #1" << sql::likeLiteral(name) << false;
        QTest::newRow("a literal ? is no character") << "50*% [скидка]! #1" << sql::likeLiteral(name) << false;
        QTest::newRow("a literal # is no digit") << "50*% [скидка]? 11" << sql::likeLiteral(name) << false;
        QTest::newRow("a literal [ is no set") << "50*% с? #1" << sql::likeLiteral(name) << false;
        QTest::newRow("literal, case still ignored") << "50*% [СКИДКА]? #1" << sql::likeLiteral(name) << true;
    }
    void likePatterns() {
        QFETCH(QString, value);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        // sql::likeLiteral puts *, ?, # and [ each in brackets of its own and leaves ] as it
        // stands.
        QCOMPARE(sql::likeLiteral("a*b?c#d[e]f"), QStringLiteral("a[*]b[?]c[#]d[[]e]f"));
        // No table is read: both sides are quoted literals, and the engine returns the Like's
        // result as 1 or 0.
        Recordset rs(db_, "SELECT (" + sql::quote(value) + " Like " + sql::quote(pattern) + ");");
        QVERIFY2(rs.isOpen(), qPrintable(db_.error()));
        QCOMPARE(rs.text(0), matches ? QStringLiteral("1") : QStringLiteral("0"));
    }
};

QTEST_GUILESS_MAIN(TestDialect)
#include "tst_dialect.moc"
