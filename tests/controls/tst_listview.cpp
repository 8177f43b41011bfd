#include "TestFiles.h"
#include "base/Conventions.h"
#include "base/Twips.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/RowReader.h"

#include <QCollator>
#include <QElapsedTimer>
#include <QFont>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QSet>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

namespace {

struct ColumnDef {
    const char* caption;
    double twips;
    int sortType;
};

// The sales list as the main window builds it: visible columns, the order key and the hidden sort-key column.
const ColumnDef salesColumns[] = {{"N", 650, 2},      {"Дата", 1000, 5}, {"Покупатель", 1500, 1},
                                  {"Сумма", 1200, 4}, {"", 0, 1},        {"", 0, 0}};

void addColumns(ListView& list, std::initializer_list<ColumnDef> columns) {
    for (const ColumnDef& c : columns)
        list.addColumn(QString::fromUtf8(c.caption), c.twips, c.sortType);
}

// Orders 9, 10, 11 and -2 with dates across a new year, buyers in mixed case and sums either side of 10000; the
// last column but one holds the row's identity.
void fillSales(ListView& list) {
    ListView::Rebuild rebuild(list);
    list.clear();
    for (const ColumnDef& c : salesColumns)
        list.addColumn(QString::fromUtf8(c.caption), c.twips, c.sortType);
    list.addRow({"10", "05.01.2005", "иванов", "10000.00", "A"});
    list.addRow({"9", "28.12.2004", "Ёлкин", "9999.99", "B"});
    list.addRow({"11", "01.03.2005", "  Агеев", "150.00", "C"});
    list.addRow({"-2", "15.06.2004", "Ельцов", "-20.00", "D"});
}

QStringList column(const ListView& list, int col) {
    QStringList texts;
    for (int r = 0; r < list.rowCount(); ++r)
        texts.append(list.text(r, col));
    return texts;
}

// A shown window with the list and a text box that can take the focus away from it.
class Form : public QWidget {
public:
    Form() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(list);
        layout->addWidget(other);
        resize(600, 400);
        show();
        activateWindow();
    }
    ListView* list = new ListView(this);
    QLineEdit* other = new QLineEdit(this);
};

QPoint headerPoint(const ListView& list, int col) {
    const QHeaderView* h = list.header();
    return QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2);
}

} // namespace

class TstListView : public QObject {
    Q_OBJECT

private slots:
    void sortKeyText_data();
    void sortKeyText();
    void keyOrder_data();
    void keyOrder();
    void numberCellsSortAsTheirTexts_data();
    void numberCellsSortAsTheirTexts();
    void manyNumbersSortByValue_data();
    void manyNumbersSortByValue();
    void cellsKeptByColumn();
    void storedTextsSortAsTexts();
    void repeatedStoredValuesReadBack();
    void refilledTextsSortAsTexts();
    void sortRowsStableIgnoringCase();
    void digitTextsSortAsCollated();
    void listAndOrderByAgree();
    void headerClicksSortAndFlip();
    void selectedRowFollowsSort();
    void applySaved_data();
    void applySaved();
    void applySavedTiesInFirstColumnOrder_data();
    void applySavedTiesInFirstColumnOrder();
    void applySavedManyOrFewTies_data();
    void applySavedManyOrFewTies();
    void findPrefix_data();
    void findPrefix();
    void rowsCellsAndGroupStyle();
    void rebuildResetsOnce();
    void widthsInTwips_data();
    void widthsInTwips();
    void widthsSurviveRebuild();
    void widthsSpreadOverSpareRoom();
    void keys_data();
    void keys();
    void mouseSignals();
    void focusLostWhenFocusMoves();
    void checkBoxes();
    void gridLinesDrawn();
    void cellsDrawnAsTheStyleDraws();
    void hundredThousandRows();
    void cutCellsShowTheirText_data();
    void cutCellsShowTheirText();
    void hugeValueShownByItsBeginning();
};

void TstListView::sortKeyText_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("key");

    // clang-format off
    QTest::newRow("text trimmed, lower case") << 1 << "  Иванов  " << "иванов";
    QTest::newRow("leading the") << 1 << "The Beatles" << "beatles";
    QTest::newRow("leading a") << 1 << "A Team" << "team";
    QTest::newRow("the, then a") << 1 << "The A Team" << "team";
    QTest::newRow("a word starting with a") << 1 << "Anna" << "anna";
    QTest::newRow("date") << 5 << "28.12.2004" << "2004-12-28";
    QTest::newRow("date without zeros") << 5 << "5.1.2005" << "2005-01-05";
    QTest::newRow("no such day") << 5 << "31.02.2005" << "";
    QTest::newRow("time") << 6 << "9:05:07" << "09-05-07";
    QTest::newRow("time without seconds") << 6 << "23:59" << "23-59-00";
    QTest::newRow("no type") << 0 << " Abc " << " Abc ";
    // clang-format on
}

void TstListView::sortKeyText() {
    QFETCH(int, type);
    QFETCH(QString, cell);
    QFETCH(QString, key);
    QCOMPARE(sortKey(cell, type), key);
}

// Each pair goes through a real list and its sorter, so the keys are judged by the comparison the list sorts with.
void TstListView::keyOrder_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    // clang-format off
    QTest::newRow("9 before 10") << 2 << "9" << "10" << false;
    QTest::newRow("-5 before 3") << 2 << "-5" << "3" << false;
    QTest::newRow("-10 before -9") << 3 << "-10" << "-9" << false;
    QTest::newRow("no number counts as 0") << 2 << "нет" << "0" << true;
    QTest::newRow("leading number") << 2 << " 007 шт." << "+7" << true;
    QTest::newRow("no number before 1") << 2 << "нет" << "1" << false;
    QTest::newRow("beyond 64 bits") << 3 << "9223372036854775807" << "99999999999999999999" << true;
    QTest::newRow("9999.99 before 10000.00") << 4 << "9999.99" << "10000.00" << false;
    QTest::newRow("-2.5 before -1") << 4 << "-2.5" << "-1" << false;
    QTest::newRow("-0.5 before 0.25") << 4 << "-0.5" << "0.25" << false;
    QTest::newRow("decimal: no number counts as 0") << 4 << "н/д" << "0.00" << true;
    QTest::newRow("28.12.2004 before 05.01.2005") << 5 << "28.12.2004" << "05.01.2005" << false;
    QTest::newRow("no date before any date") << 5 << "" << "01.01.1900" << false;
    QTest::newRow("9:05 before 10:00") << 6 << "9:05:00" << "10:00:00" << false;
    QTest::newRow("blanks and case do not count") << 1 << "  Иванов" << "иванов" << true;
    QTest::newRow("the does not count") << 1 << "The Beatles" << "beatles" << true;
    QTest::newRow("beatles before cream") << 1 << "The Beatles" << "Cream" << false;
    QTest::newRow("cream before team") << 1 << "Cream" << "A Team" << false;
    QTest::newRow("Е before Ё") << 1 << "Еда" << "Ёж" << false;
    QTest::newRow("Ё before Ел") << 1 << "Ёж" << "ель" << false;
    QTest::newRow("Я last") << 1 << "ёж" << "Яблоко" << false;
    QTest::newRow("no type: own text") << 0 << "10" << "9" << false;
    // clang-format on
}

void TstListView::keyOrder() {
    QFETCH(int, type);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);

    ListView list;
    addColumns(list, {{"Строка", 1000, 1}, {"Значение", 1000, type}, {"", 0, 0}});
    list.addRow({"x", second});
    list.addRow({"y", first});
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);

    // Equal keys keep the rows where they were, whichever way the list is sorted.
    sorter.sort(2, type);
    QCOMPARE(column(list, 1), same ? QStringList({second, first}) : QStringList({first, second}));
    sorter.sort(2, type);
    QCOMPARE(column(list, 1), QStringList({second, first}));
}

void TstListView::numberCellsSortAsTheirTexts_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("numberKind");
    QTest::addColumn<int>("order");

    QTest::newRow("money, decimal, ascending") << 4 << int(ListNumbers::Money) << 0;
    QTest::newRow("money, decimal, descending") << 4 << int(ListNumbers::Money) << 1;
    QTest::newRow("money, integer") << 2 << int(ListNumbers::Money) << 0;
    QTest::newRow("money, text") << 1 << int(ListNumbers::Money) << 0;
    QTest::newRow("whole, integer") << 2 << int(ListNumbers::Whole) << 1;
    QTest::newRow("whole, text") << 1 << int(ListNumbers::Whole) << 0;
}

// A number column keeps numbers, not texts, and its rows must come out as a column of the same texts would: values
// that show alike (0.005 and 0.01 both show 0.01) tie, an empty cell counts as no number.
void TstListView::numberCellsSortAsTheirTexts() {
    QFETCH(int, type);
    QFETCH(int, numberKind);
    QFETCH(int, order);
    const auto numbers = ListNumbers(numberKind);

    const double values[] = {10000, 9999.99, -20, NAN, 150, 0.01, 0.005, 0, -0.004, 1e21, 12.5, -12.5, 9, 10};
    ListView kept, written;
    for (ListView* list : {&kept, &written}) {
        list->addColumn(QStringLiteral("Строка"), 1000, 1);
        list->addColumn(QStringLiteral("Сумма"), 1000, type, Qt::AlignRight,
                        list == &kept ? numbers : ListNumbers::None);
        list->addColumn(QString(), 0, 0);
    }
    for (size_t i = 0; i < std::size(values); ++i) {
        const int row = kept.appendRow();
        kept.setText(row, 0, QString::number(i));
        kept.setNumber(row, 1, values[i]);
        written.addRow({QString::number(i), kept.text(row, 1)});
    }
    QCOMPARE(kept.text(3, 1), QString());
    QCOMPARE(kept.text(5, 1), numbers == ListNumbers::Money ? QStringLiteral("0.01") : QStringLiteral("0"));

    for (ListView* list : {&kept, &written}) {
        uSc_ListView_Xtended_Sort sorter;
        sorter.setUp(list);
        sorter.applySaved(2, order);
    }
    QCOMPARE(column(kept, 0), column(written, 0));
    QCOMPARE(column(kept, 1), column(written, 1));
    QCOMPARE(column(kept, 2), column(written, 2));
}

void TstListView::manyNumbersSortByValue_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("kept"); // in a number column rather than as texts
    QTest::addColumn<int>("order");
    QTest::newRow("money kept, ascending") << int(ListView::SortDecimal) << true << 0;
    QTest::newRow("money kept, descending") << int(ListView::SortDecimal) << true << 1;
    QTest::newRow("decimal texts") << int(ListView::SortDecimal) << false << 0;
    QTest::newRow("integer texts") << int(ListView::SortInteger) << false << 0;
    QTest::newRow("integer texts, descending") << int(ListView::SortInteger) << false << 1;
    QTest::newRow("dates") << int(ListView::SortDate) << false << 0;
}

// Thousands of numbers in no order, negative and positive, equal ones among them: the rows must come out in the order
// of the values, equal values in the order they stood, whichever way the sorter puts the keys in order.
void TstListView::manyNumbersSortByValue() {
    QFETCH(int, type);
    QFETCH(bool, kept);
    QFETCH(int, order);
    constexpr int count = 3000;
    std::vector<double> values;
    std::uint32_t seed = 12345;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < count; ++i) {
        const std::uint32_t r = next();
        if (type == ListView::SortDate)
            values.push_back(double(QDate(2000, 1, 1).toJulianDay() + qint64(r % 9000)));
        else if (type == ListView::SortInteger)
            values.push_back(double(qint64(r % 200001) - 100000) * (i % 7 == 0 ? 1e12 : 1));
        else
            values.push_back(double(qint64(r % 400001) - 200000) / 100); // two decimals, about one in twenty repeated
    }
    values[10] = 0;
    values[11] = -0.0;
    if (type != ListView::SortDate) values[12] = -values[13];

    ListView list;
    addColumns(list, {{"Строка", 1000, 1}});
    list.addColumn(QStringLiteral("Значение"), 1000, type, Qt::AlignRight,
                   kept ? ListNumbers::Money : ListNumbers::None);
    list.addColumn(QString(), 0, 0);
    const auto written = [&](double v) {
        if (type == ListView::SortDate) return QDate::fromJulianDay(qint64(v)).toString(QStringLiteral("dd.MM.yyyy"));
        if (type == ListView::SortInteger) return QString::number(qint64(v));
        return conv::money(v);
    };
    for (int i = 0; i < count; ++i) {
        // Row names in the order of the rows, so that the sorter's first sort by them leaves the rows as they are.
        const QString name = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        if (kept) {
            const int row = list.appendRow();
            list.setText(row, 0, name);
            list.setNumber(row, 1, values[std::size_t(i)]);
        } else {
            list.addRow({name, written(values[std::size_t(i)])});
        }
    }
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    sorter.applySaved(2, order);

    std::vector<int> expected(count);
    std::iota(expected.begin(), expected.end(), 0);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return order ? values[std::size_t(b)] < values[std::size_t(a)]
                     : values[std::size_t(a)] < values[std::size_t(b)];
    });
    for (int r = 0; r < count; ++r)
        QCOMPARE(list.text(r, 0).toInt(), expected[std::size_t(r)]);
}

// Cells as the record lists write them: values kept as stored and written only when read, a run of equal values
// kept once, numbers written when read; a text written into such a column turns it into texts.
void TstListView::cellsKeptByColumn() {
    ListView list;
    addColumns(list, {{"N", 650, 2}, {"Покупатель", 1500, 1}});
    list.addColumn(QStringLiteral("Сумма"), 1000, 4, Qt::AlignRight, ListNumbers::Money);
    addColumns(list, {{"", 0, 0}, {"", 0, 0}});
    int written = 0;
    for (int col : {0, 1})
        list.setDecoder(col, [&written](const StoredValue& value) {
            ++written;
            const QString text = QString::fromUtf8(value.bytes.data(), qsizetype(value.bytes.size()));
            return value.type == StoredType::Bytes ? QStringLiteral("Покупатель ") + text : text;
        });
    constexpr int rows = 10000;
    {
        ListView::Rebuild rebuild(list);
        for (int r = 0; r < rows; ++r) {
            const std::string number = std::to_string(r), buyer = std::to_string(r / 3 % 7);
            // Every third row as a statement's rows are appended, all its cells at once.
            if (r % 3 == 0) {
                const StoredValue buyerValue = r % 5 ? StoredValue{StoredType::Bytes, buyer} : StoredValue{};
                list.appendCells({{0, {StoredType::Text, number}}, {1, buyerValue}, {2, {}, r % 2 == 1, r / 4.0}});
                continue;
            }
            const int row = list.appendRow();
            list.setStored(row, 0, {StoredType::Text, number});
            if (r % 5) list.setStored(row, 1, {StoredType::Bytes, buyer});
            if (r % 2) list.setNumber(row, 2, r / 4.0);
        }
    }
    QCOMPARE(written, 0);
    for (int r : {0, 1, 4095, 4096, 4097, rows - 1}) {
        QCOMPARE(list.text(r, 0), QString::number(r));
        QCOMPARE(list.text(r, 1), r % 5 ? QStringLiteral("Покупатель %1").arg(r / 3 % 7) : QString());
        QCOMPARE(list.text(r, 2), r % 2 ? conv::money(r / 4.0) : QString());
    }
    QCOMPARE(list.findPrefix(QStringLiteral("9999")), rows - 1);

    // Sorting writes each distinct value once: the seven buyers.
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    written = 0;
    sorter.sort(2, ListView::SortText);
    QCOMPARE(written, 7);
    QCOMPARE(list.text(0, 1), QString());
    QCOMPARE(list.text(rows - 1, 1), QStringLiteral("Покупатель 6"));

    const auto placeOf = [&](int n) {
        for (int r = 0; r < rows; ++r)
            if (list.text(r, 0) == QString::number(n)) return r;
        return -1;
    };
    list.setText(placeOf(2), 2, QStringLiteral("нет"));
    list.setText(placeOf(2), 1, QStringLiteral("Новый"));
    QCOMPARE(list.text(placeOf(2), 2), QStringLiteral("нет"));
    QCOMPARE(list.text(placeOf(3), 2), QStringLiteral("0.75"));
    QCOMPARE(list.text(placeOf(4), 2), QString());
    QCOMPARE(list.text(placeOf(2), 1), QStringLiteral("Новый"));
    QCOMPARE(list.text(placeOf(8), 1), QStringLiteral("Покупатель 2"));
}

namespace {

// The texts into a fresh list twice over, under a column sorted by sortType: as stored bytes and as written texts.
// Each row's first cell is its number, so the two lists' orders can be compared.
void fillBothWays(ListView& stored, ListView& written, const std::vector<std::string>& texts, int sortType) {
    for (ListView* list : {&stored, &written}) {
        list->clear();
        addColumns(*list, {{"Строка", 1000, 1}, {"Ячейка", 1000, sortType}, {"", 0, 0}});
    }
    stored.setDecoder(
        1, [](const StoredValue& v) { return QString::fromUtf8(v.bytes.data(), qsizetype(v.bytes.size())); },
        StoredType::Text);
    for (size_t i = 0; i < texts.size(); ++i) {
        const int row = stored.appendRow();
        stored.setText(row, 0, QString::number(i));
        stored.setStored(row, 1, {StoredType::Text, texts[i]});
        written.addRow({QString::number(i), QString::fromStdString(texts[i])});
    }
}

// Both lists sorted by their second column each way: the rows must come in the same order.
void sortBothAlike(ListView& stored, ListView& written) {
    QCOMPARE(stored.columnCount(), 3);
    for (int order : {0, 1}) {
        for (ListView* list : {&stored, &written}) {
            uSc_ListView_Xtended_Sort sorter;
            sorter.setUp(list);
            sorter.applySaved(2, order);
        }
        QCOMPARE(column(stored, 0), column(written, 0));
    }
}

} // namespace

// Texts kept as stored bytes are keyed from their bytes where that can be done; the order must be the one of the
// same texts written out.
void TstListView::storedTextsSortAsTexts() {
    const std::vector<std::string> texts = {"10",
                                            "9",
                                            " 007",
                                            "+7",
                                            "-5",
                                            "нет",
                                            "99999999999999999999",
                                            "\t12",
                                            "-9223372036854775809",
                                            "",
                                            "12а",
                                            "0",
                                            "-0",
                                            "3 шт.",
                                            "\xc2\xa0"
                                            "4"};
    ListView stored, written;
    fillBothWays(stored, written, texts, 2);
    sortBothAlike(stored, written);
}

// Names repeated over the rows out of turn, more of them than the list has places to find them again by, names
// that differ in one byte or in their length only, and a value of over 16 MB: each row must read back its own value
// and sort as the same texts written out.
void TstListView::repeatedStoredValuesReadBack() {
    std::vector<std::string> texts;
    for (int i = 0; i < 6000; ++i) {
        const int name = (i * 7919) % 2500;
        std::string text = "ООО Торговый дом " + std::to_string(name);
        if (name % 3 == 0) text += ' ';
        texts.push_back(text);
    }
    ListView stored, written;
    fillBothWays(stored, written, texts, 1);
    sortBothAlike(stored, written);

    // The long values are not sorted: collating megabytes would take seconds.
    texts.push_back(std::string(std::size_t(17) << 20, 'x'));
    texts.push_back(std::string(std::size_t(17) << 20, 'x') + 'y');
    texts.push_back("ООО Торговый дом 12");
    fillBothWays(stored, written, texts, 1);
    for (int r = 0; r < int(texts.size()); ++r)
        if (stored.text(r, 1) != written.text(r, 1))
            QFAIL(qPrintable(QStringLiteral("row %1 reads back another value").arg(r)));
}

// A refresh finds the keys of texts sorted before by their bytes; new texts, texts written as others before and texts
// the collation holds equal must still fall where the written texts do.
void TstListView::refilledTextsSortAsTexts() {
    const std::vector<std::vector<std::string>> fills = {
        {"Иванов", "петров", "The Beatles", "ёлка", "Елена", "  Альфа", "Бета"},
        {"Бета", "Петров", "иванов", "Иванов", "Ёлка", "елка", "Beatles", "The Beatles", "Альфа", "Яков", "", "Бета"}};
    ListView stored, written;
    for (const std::vector<std::string>& texts : fills) {
        fillBothWays(stored, written, texts, 1);
        sortBothAlike(stored, written);
        if (QTest::currentTestFailed()) return;
    }
}

void TstListView::sortRowsStableIgnoringCase() {
    ListView list;
    addColumns(list, {{"Наименование", 1000, 1}, {"Порядок", 1000, 1}});
    const QStringList names = {"б", "а", "Ё", "Б", "е", "А", "Ж"};
    for (int i = 0; i < names.size(); ++i)
        list.addRow({names[i], QString::number(i)});

    list.sortRows(0, Qt::AscendingOrder);
    QCOMPARE(column(list, 0), QStringList({"а", "А", "б", "Б", "е", "Ё", "Ж"}));
    list.sortRows(0, Qt::DescendingOrder);
    QCOMPARE(column(list, 0), QStringList({"Ж", "Ё", "е", "б", "Б", "а", "А"}));
}

// Texts of digits and "-" (the sorter's number, date and time keys) are sorted without asking the collation; the
// order must still be the one the collation gives.
void TstListView::digitTextsSortAsCollated() {
    const QStringList texts = {
        "10",  "9", "-5",  "",  "2005-01-05",           "2004-12-28",          "09",
        "0-1", "-", "100", "1", "99999999999999999999", "9999999999999999999", "00000000000000000001"};
    ListView list;
    addColumns(list, {{"Ключ", 1000, 0}});
    for (const QString& t : texts)
        list.addRow({t});
    list.sortRows(0, Qt::AscendingOrder);

    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QStringList expected = texts;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    QCOMPARE(column(list, 0), expected);
}

// A list of names and a statement's ORDER BY over the same names give one order: the buyers list and the buyers'
// report must not disagree. Names of both alphabets, Ё against Е, letter case, signs and digits.
void TstListView::listAndOrderByAgree() {
    const QStringList names = {"Zeta",  "бета",   "O'Brien",  "Ёлка",      "Елка",  "ель",    "Альфа", "ёж",
                               "еда",   "10 лет", "9 лет",    "«Ж»",       "Ärger", "arg",    "Яков",  "ООО Ромашка",
                               "Оазис", "OAO",    "ИП Ёлкин", "ИП Егоров", "иван",  "Иванова"};
    TestEnvironment env;
    std::unique_ptr<Database> db = makeDatabase(env.file(QStringLiteral("names.hbd")));
    QVERIFY(db);
    for (const QString& n : names)
        addRecord(*db, QStringLiteral("Покупатели"), {n});
    QStringList byEngine;
    RowReader rs(*db, QStringLiteral("SELECT * FROM Покупатели ORDER BY Покупатели.Наименование;"));
    while (rs.next())
        byEngine << rs.text(1);
    QCOMPARE(byEngine.size(), names.size());

    ListView list;
    addColumns(list, {{"Наименование", 1000, ListView::SortText}, {"", 0, ListView::SortText}});
    for (qsizetype i = names.size(); i-- > 0;)
        list.addRow({names[i], QString()});
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    QCOMPARE(column(list, 0), byEngine);
    QCOMPARE(byEngine.mid(0, 3), QStringList({"«Ж»", "10 лет", "9 лет"}));
    QCOMPARE(byEngine.last(), QStringLiteral("Zeta"));
}

// The main window's header-click path, driven by the mouse: the header's own handling of a click must not spoil
// the order or the arrow the sorter sets.
void TstListView::headerClicksSortAndFlip() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    QObject::connect(&list, &ListView::headerClicked, &list,
                     [&](int col) { sorter.sort(col + 1, list.sortType(col)); });
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QHeaderView* h = list.header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, headerPoint(list, 3));
    QCOMPARE(column(list, 3), QStringList({"-20.00", "150.00", "9999.99", "10000.00"}));
    QCOMPARE(sorter.currentColumn(), 4);
    QCOMPARE(sorter.currentOrder(), 0);
    QVERIFY(h->isSortIndicatorShown());
    QCOMPARE(h->sortIndicatorSection(), 3);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);

    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, headerPoint(list, 3));
    QCOMPARE(column(list, 3), QStringList({"10000.00", "9999.99", "150.00", "-20.00"}));
    QCOMPARE(sorter.currentOrder(), 1);
    QCOMPARE(h->sortIndicatorSection(), 3);
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);

    // Another column starts ascending again, and the arrow moves there.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, headerPoint(list, 1));
    QCOMPARE(column(list, 1), QStringList({"15.06.2004", "28.12.2004", "05.01.2005", "01.03.2005"}));
    QCOMPARE(h->sortIndicatorSection(), 1);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
}

void TstListView::selectedRowFollowsSort() {
    ListView list;
    fillSales(list);
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    list.setCurrentRow(column(list, 4).indexOf("B"));

    QSet<int> places;
    for (int col = 1; col <= 4; ++col) {
        for (int click = 0; click < 2; ++click) {
            sorter.sort(col, list.sortType(col - 1));
            QCOMPARE(list.text(list.currentRow(), 4), QStringLiteral("B"));
            QCOMPARE(list.selectionModel()->selectedRows().size(), 1);
            places.insert(list.currentRow());
        }
    }
    QVERIFY(places.size() > 1); // the row did move
}

void TstListView::applySaved_data() {
    QTest::addColumn<int>("lastSort"); // a column the sorter sorted by, twice, before the refresh
    QTest::addColumn<int>("savedColumn");
    QTest::addColumn<int>("savedOrder");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("identities");

    // clang-format off
    QTest::newRow("N descending") << 0 << 1 << 1 << 1 << QStringList{"C", "A", "B", "D"};
    QTest::newRow("N ascending") << 0 << 1 << 0 << 1 << QStringList{"D", "B", "A", "C"};
    QTest::newRow("date descending") << 0 << 2 << 1 << 2 << QStringList{"C", "A", "B", "D"};
    QTest::newRow("buyer ascending, Ё with Е") << 0 << 3 << 0 << 3 << QStringList{"C", "B", "D", "A"};
    QTest::newRow("same column as before: fresh") << 4 << 4 << 0 << 4 << QStringList{"D", "C", "B", "A"};
    QTest::newRow("unknown column: the first") << 0 << 12 << 0 << 1 << QStringList{"D", "B", "A", "C"};
    // clang-format on
}

void TstListView::applySaved() {
    QFETCH(int, lastSort);
    QFETCH(int, savedColumn);
    QFETCH(int, savedOrder);
    QFETCH(int, column);
    QFETCH(QStringList, identities);

    ListView list;
    fillSales(list);
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    if (lastSort > 0) {
        sorter.sort(lastSort, list.sortType(lastSort - 1));
        sorter.sort(lastSort, list.sortType(lastSort - 1));
    }

    sorter.applySaved(savedColumn, savedOrder);
    QCOMPARE(::column(list, 4), identities);
    QCOMPARE(sorter.currentColumn(), column);
    QCOMPARE(sorter.currentType(), list.sortType(column - 1));
    QCOMPARE(sorter.currentOrder(), savedOrder);
    QCOMPARE(list.header()->sortIndicatorSection(), column - 1);
    QCOMPARE(list.header()->sortIndicatorOrder(), savedOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TstListView::applySavedTiesInFirstColumnOrder_data() {
    QTest::addColumn<int>("savedOrder");
    QTest::addColumn<QStringList>("identities");

    QTest::newRow("descending") << 1 << QStringList{"2", "1", "4", "5", "3"};
    QTest::newRow("ascending") << 0 << QStringList{"5", "3", "2", "1", "4"};
}

// Rows of one date come in the order of their first column, as the sort by it that precedes the saved one leaves
// them; rows whose first columns differ only in case stay as they came.
void TstListView::applySavedTiesInFirstColumnOrder() {
    QFETCH(int, savedOrder);
    QFETCH(QStringList, identities);

    ListView list;
    addColumns(list, {{"Наименование", 1000, 1}, {"Дата", 1000, 5}, {"", 0, 0}, {"", 0, 0}});
    list.addRow({"б", "01.02.2005", "1"});
    list.addRow({"А", "01.02.2005", "2"});
    list.addRow({"в", "05.01.2005", "3"});
    list.addRow({"Б", "01.02.2005", "4"});
    list.addRow({"а", "05.01.2005", "5"});
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    sorter.sort(2, list.sortType(1));

    sorter.applySaved(2, savedOrder);
    QCOMPARE(column(list, 2), identities);
    // The hidden last column holds the saved sort's keys, as after the two sorts.
    for (int r = 0; r < list.rowCount(); ++r)
        QCOMPARE(list.text(r, 3), sortKey(list.text(r, 1), ListView::SortDate));
}

void TstListView::applySavedManyOrFewTies_data() {
    QTest::addColumn<int>("dates");
    QTest::addColumn<int>("savedOrder");
    QTest::newRow("a few rows of one date, ascending") << 2990 << 0;
    QTest::newRow("a few rows of one date, descending") << 2990 << 1;
    QTest::newRow("thousands of rows of one date, ascending") << 3 << 0;
    QTest::newRow("thousands of rows of one date, descending") << 3 << 1;
}

// However many rows share a saved key, the one sort leaves them as the sort by the first column and then, stably,
// by the saved one would.
void TstListView::applySavedManyOrFewTies() {
    QFETCH(int, dates);
    QFETCH(int, savedOrder);
    const QStringList names = {"Иванов", "иванов", "Ёлкин", "елкин", "Агеев", "The Beatles", "beatles", "10", "9"};
    ListView once, twice;
    for (ListView* list : {&once, &twice}) {
        addColumns(*list, {{"Наименование", 1000, 1}, {"Дата", 1000, 5}, {"", 0, 0}, {"", 0, 0}});
        for (int i = 0; i < 3000; ++i)
            list->addRow({names[(i * 7) % names.size()], QDate(2024, 1, 1).addDays(i % dates).toString("dd.MM.yyyy"),
                          QString::number(i)});
    }
    uSc_ListView_Xtended_Sort one, two;
    one.setUp(&once);
    one.applySaved(2, savedOrder);
    two.setUp(&twice);
    two.sort(2, ListView::SortDate);
    if (savedOrder == 1) two.sort(2, ListView::SortDate);
    QCOMPARE(column(once, 2), column(twice, 2));
}

void TstListView::findPrefix_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("row");

    // clang-format off
    QTest::newRow("Cyrillic, small letters") << "абв" << 1;
    QTest::newRow("Cyrillic, mixed case") << "иВаН" << 2;
    QTest::newRow("first match from the top") << "а" << 0;
    QTest::newRow("Latin") << "OOO" << 3;
    QTest::newRow("whole text") << "абвгд" << 1;
    QTest::newRow("longer than any text") << "абвгде" << -1;
    QTest::newRow("not at the start") << "ванов" << -1;
    QTest::newRow("no match") << "я" << -1;
    QTest::newRow("empty") << "" << -1;
    // clang-format on
}

void TstListView::findPrefix() {
    QFETCH(QString, prefix);
    QFETCH(int, row);

    ListView list;
    addColumns(list, {{"Наименование", 1000, 1}, {"Телефон", 1000, 1}});
    for (const char* name : {"Альфа", "АБВГД", "Иванов", "ooo Ромашка"})
        list.addRow({QString::fromUtf8(name), "абв"});
    QCOMPARE(list.findPrefix(prefix), row);
}

void TstListView::rowsCellsAndGroupStyle() {
    ListView list;
    addColumns(list, {{"Наименование", 2500, 0}, {"Ед.изм.", 800, 0}, {"", 0, 0}});
    QCOMPARE(list.addRow({"Крупы", "", "1"}, true), 0);
    QCOMPARE(list.addRow({"Гречка", "кг", "7"}), 1);
    QCOMPARE(list.addRow({"Рис"}), 2);
    QCOMPARE(list.rowCount(), 3);
    QCOMPARE(list.columnCount(), 3);
    QCOMPARE(list.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Ед.изм."));

    // Group rows are told apart by their look, through the model as the delegate reads it.
    const QAbstractItemModel* m = list.model();
    for (int col = 0; col < 3; ++col) {
        QVERIFY(qvariant_cast<QFont>(m->index(0, col).data(Qt::FontRole)).bold());
        QCOMPARE(qvariant_cast<QBrush>(m->index(0, col).data(Qt::ForegroundRole)).color(), QColor(0, 0, 255));
        QVERIFY(!m->index(1, col).data(Qt::FontRole).isValid());
        QVERIFY(!m->index(1, col).data(Qt::ForegroundRole).isValid());
    }
    QVERIFY(list.isGroupRow(0));
    QVERIFY(!list.isGroupRow(1));

    // A short row reads as empty cells and takes texts set into them.
    QCOMPARE(list.text(2, 1), QString());
    list.setText(2, 1, "кг");
    QCOMPARE(m->index(2, 1).data().toString(), QStringLiteral("кг"));
    QCOMPARE(list.text(7, 0), QString());

    list.removeRow(1);
    QCOMPARE(column(list, 0), QStringList({"Крупы", "Рис"}));

    list.clear();
    QCOMPARE(list.rowCount(), 0);
    QCOMPARE(list.columnCount(), 0);
}

void TstListView::rebuildResetsOnce() {
    ListView list;
    fillSales(list);
    list.setCurrentRow(1);
    const QAbstractItemModel* m = list.model();
    QSignalSpy resets(m, &QAbstractItemModel::modelReset);
    QSignalSpy rows(m, &QAbstractItemModel::rowsInserted);
    QSignalSpy columns(m, &QAbstractItemModel::columnsInserted);
    QSignalSpy layouts(m, &QAbstractItemModel::layoutChanged);

    {
        ListView::Rebuild rebuild(list);
        list.clear();
        for (const ColumnDef& c : salesColumns)
            list.addColumn(QString::fromUtf8(c.caption), c.twips, c.sortType);
        for (int i = 0; i < 50; ++i)
            list.addRow({QString::number(i)});
        uSc_ListView_Xtended_Sort sorter;
        sorter.setUp(&list);
        sorter.applySaved(1, 1);
        list.setCurrentRow(0);
        QCOMPARE(list.currentRow(), 0);
    }

    QCOMPARE(resets.size(), 1);
    QCOMPARE(rows.size(), 0);
    QCOMPARE(columns.size(), 0);
    QCOMPARE(layouts.size(), 0);
    QCOMPARE(list.text(0, 0), QStringLiteral("49"));
    QCOMPARE(list.currentRow(), 0);
    QVERIFY(list.selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(list.header()->sortIndicatorSection(), 0);

    list.setCurrentRow(-1);
    QCOMPARE(list.currentRow(), -1);
}

void TstListView::widthsInTwips_data() {
    QTest::addColumn<double>("twips");
    // clang-format off
    QTest::newRow("2500") << 2500.0;
    QTest::newRow("650") << 650.0;
    QTest::newRow("1234.5") << 1234.5;
    QTest::newRow("one pixel") << Twips::perPixelX();
    QTest::newRow("hidden") << 0.0;
    // clang-format on
}

// A width read back and stored again must not creep from visit to visit.
void TstListView::widthsInTwips() {
    QFETCH(double, twips);

    ListView list;
    // Not the last column: that one is drawn out to the list's right edge.
    addColumns(list, {{"Наименование", 1000, 1}, {"Ширина", twips, 1}, {"Комментарий", 1000, 1}});
    const double read = list.columnWidthTwips(1);
    QVERIFY2(std::abs(read - twips) <= Twips::perPixelX() / 2, qPrintable(QString::number(read)));
    QCOMPARE(list.header()->sectionSize(1), Twips::toPixelsX(twips));
    QCOMPARE(list.header()->isSectionHidden(1), twips == 0);

    list.setColumnWidthTwips(1, read);
    QCOMPARE(list.columnWidthTwips(1), read);
    list.setColumnWidthTwips(1, 3000);
    QCOMPARE(list.header()->sectionSize(1), Twips::toPixelsX(3000));
    QVERIFY(!list.header()->isSectionHidden(1));
}

// The header forgets its sizes whenever the rows are reset; the list must not.
void TstListView::widthsSurviveRebuild() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    list.header()->resizeSection(2, 240); // the user drags "Покупатель" wider
    const double dragged = Twips::fromPixelsX(240);

    {
        ListView::Rebuild rebuild(list);
        for (int i = 0; i < 3; ++i)
            list.addRow({QString::number(i)});
    }
    list.sortRows(0, Qt::DescendingOrder);

    QCOMPARE(list.columnWidthTwips(2), dragged);
    QCOMPARE(list.header()->sectionSize(2), 240);
    QCOMPARE(list.columnWidthTwips(0), Twips::fromPixelsX(Twips::toPixelsX(650)));
    for (int col : {4, 5}) {
        QVERIFY(list.header()->isSectionHidden(col));
        QCOMPARE(list.columnWidthTwips(col), 0.0);
    }
    // The last visible column is drawn to the list's right edge and keeps its own width all the same.
    QCOMPARE(list.columnWidthTwips(3), Twips::fromPixelsX(Twips::toPixelsX(1200)));
    QCOMPARE(list.header()->sectionViewportPosition(3) + list.header()->sectionSize(3), list.viewport()->width());
}

// First-use widths give the room the list has to spare to the columns named, in proportion to their widths, and
// draw none narrower than given; the widths kept stay the given ones until the user drags a column, which keeps what
// was drawn.
void TstListView::widthsSpreadOverSpareRoom() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QHeaderView* h = list.header();
    std::vector<int> given;
    for (int col = 0; col < 4; ++col)
        given.push_back(Twips::toPixelsX(salesColumns[col].twips));
    const int total = std::accumulate(given.begin(), given.end(), 0);
    const int room = list.viewport()->width();
    const int spare = room - total;
    QVERIFY2(spare > total / 2, qPrintable(QString("%1 of %2").arg(total).arg(room)));

    list.setWidthsSpread({1, 2}); // "Дата" and "Покупатель"
    QVERIFY(list.widthsSpread());
    QCOMPARE(h->sectionSize(0), given[0]);
    for (int col : {1, 2})
        QCOMPARE(h->sectionSize(col), given[col] + spare * given[col] / (given[1] + given[2]));
    for (int col = 0; col < 4; ++col)
        QCOMPARE(list.columnWidthTwips(col), Twips::fromPixelsX(given[col]));
    QCOMPARE(h->sectionViewportPosition(3) + h->sectionSize(3), room);
    QVERIFY(h->sectionSize(3) - given[3] <= 1);
    QVERIFY(h->isSectionHidden(4) && h->isSectionHidden(5));

    // Narrower than the widths given: drawn as given.
    form.resize(200, 400);
    QTRY_VERIFY(list.viewport()->width() < total);
    for (int col = 0; col < 4; ++col)
        QCOMPARE(h->sectionSize(col), given[col]);
    form.resize(600, 400);
    QTRY_COMPARE(list.viewport()->width(), room);
    const int shownDate = h->sectionSize(1);
    QVERIFY(shownDate > given[1]);

    list.header()->resizeSection(2, 150); // the user drags "Покупатель"
    QVERIFY(!list.widthsSpread());
    QCOMPARE(list.columnWidthTwips(2), Twips::fromPixelsX(150));
    QCOMPARE(list.columnWidthTwips(1), Twips::fromPixelsX(shownDate));
    QCOMPARE(h->sectionSize(1), shownDate);

    // A list built anew starts from the widths it is given.
    fillSales(list);
    QVERIFY(!list.widthsSpread());
    QCOMPARE(h->sectionSize(1), given[1]);
}

void TstListView::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("signal"); // the one signal expected, "" for none
    QTest::addColumn<int>("rowAfter");

    const int none = Qt::NoModifier;
    // clang-format off
    QTest::newRow("Insert") << int(Qt::Key_Insert) << none << "" << "insert" << 0;
    QTest::newRow("Return") << int(Qt::Key_Return) << none << "\r" << "enter" << 0;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "\r" << "enter" << 0;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << "" << "delete" << 0;
    QTest::newRow("Cyrillic letter") << int(Qt::Key_unknown) << none << "а" << "typed" << 0;
    QTest::newRow("capital Latin letter") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << "Z" << "typed" << 0;
    QTest::newRow("digit") << int(Qt::Key_7) << none << "7" << "typed" << 0;
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << "typed" << 0;
    QTest::newRow("Down moves the selection") << int(Qt::Key_Down) << none << "" << "" << 1;
    QTest::newRow("Ctrl+C is no typing") << int(Qt::Key_C) << int(Qt::ControlModifier) << "\x03" << "" << 0;
    // clang-format on
}

void TstListView::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, signal);
    QFETCH(int, rowAfter);

    Form form;
    ListView& list = *form.list;
    fillSales(list);
    list.setCurrentRow(0);
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QSignalSpy insert(&list, &ListView::keyInsert), enter(&list, &ListView::keyEnter), del(&list, &ListView::keyDelete),
        typed(&list, &ListView::typedText);
    QTest::sendKeyEvent(QTest::Click, &list, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));

    QCOMPARE(insert.size(), signal == "insert" ? 1 : 0);
    QCOMPARE(enter.size(), signal == "enter" ? 1 : 0);
    QCOMPARE(del.size(), signal == "delete" ? 1 : 0);
    QCOMPARE(typed.size(), signal == "typed" ? 1 : 0);
    if (signal == "typed") QCOMPARE(typed.first().first().toString(), text);
    QCOMPARE(list.currentRow(), rowAfter);
}

void TstListView::mouseSignals() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy rowClicks(&list, &ListView::rowClicked), listClicks(&list, &ListView::listClicked),
        doubles(&list, &ListView::rowDoubleClicked), headers(&list, &ListView::headerClicked);

    const QPoint onRow2 = list.visualRect(list.model()->index(2, 0)).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, onRow2);
    QCOMPARE(rowClicks.size(), 1);
    QCOMPARE(rowClicks.first().first().toInt(), 2);
    QCOMPARE(listClicks.size(), 1);
    QCOMPARE(list.currentRow(), 2);

    // Below the last row: the list as a whole is clicked, no row is.
    const QPoint below(onRow2.x(), list.viewport()->height() - 5);
    QVERIFY(!list.indexAt(below).isValid());
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
    QCOMPARE(rowClicks.size(), 1);
    QCOMPARE(listClicks.size(), 2);

    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(1, 0)).center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(1, 0)).center());
    QCOMPARE(doubles.size(), 1);
    QCOMPARE(doubles.first().first().toInt(), 1);

    QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {}, headerPoint(list, 2));
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.first().first().toInt(), 2);
}

void TstListView::focusLostWhenFocusMoves() {
    Form form;
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QSignalSpy lost(form.list, &ListView::focusLost);
    form.list->setFocus(Qt::OtherFocusReason);
    QVERIFY(form.list->hasFocus());
    QCOMPARE(lost.size(), 0);
    form.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(lost.size(), 1);
}

void TstListView::checkBoxes() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    list.setCheckBoxes(true);
    list.setChecked(2, true);
    QCOMPARE(list.model()->index(2, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QCOMPARE(list.model()->index(1, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    list.setCurrentRow(1);
    list.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&form));

    QSignalSpy typed(&list, &ListView::typedText), changed(&list, &ListView::checkChanged);
    QTest::keyClick(&list, Qt::Key_Space);
    QVERIFY(list.isChecked(1));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first(), QVariantList({1, true}));
    QCOMPARE(typed.size(), 0);
    // Turning the boxes on resets the rows, which the column widths outlive.
    QCOMPARE(list.header()->sectionSize(2), Twips::toPixelsX(1500));
    QCOMPARE(list.columnWidthTwips(3), Twips::fromPixelsX(Twips::toPixelsX(1200)));
    QVERIFY(list.header()->isSectionHidden(5));
}

void TstListView::gridLinesDrawn() {
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    list.setGridLines(false);
    const QImage plain = list.grab().toImage();
    list.setGridLines(true);
    QVERIFY(list.gridLines());
    const QImage grid = list.grab().toImage();
    QVERIFY(plain != grid);

    // A line runs down the right edge of a column through an empty part of its cell.
    const QHeaderView* h = list.header();
    const QRect cell = list.visualRect(list.model()->index(0, 0));
    const QPoint edge =
        list.viewport()->mapTo(&list, QPoint(h->sectionViewportPosition(0) + h->sectionSize(0) - 1, cell.center().y()));
    QVERIFY(grid.pixelColor(edge) != plain.pixelColor(edge));
    list.setGridLines(false);
    QCOMPARE(list.grab().toImage(), plain);
}

// The list lays its texts out once and keeps them; what it draws must be what the style's own delegate draws: plain,
// selected, bold blue group rows, numbers to the right, texts cut to their cells, the current row with its frame,
// and again after the texts are kept.
void TstListView::cellsDrawnAsTheStyleDraws() {
    Form form;
    ListView& list = *form.list;
    {
        ListView::Rebuild rebuild(list);
        list.addColumn(QStringLiteral("Наименование"), 2000, ListView::SortText);
        list.addColumn(QStringLiteral("Сумма"), 1200, ListView::SortDecimal, Qt::AlignRight);
        list.addColumn(QStringLiteral("Ед."), 600, ListView::SortText, Qt::AlignHCenter);
        list.addRow({"иванов", "10000.00", "шт"});
        list.addRow({"Ёлкин", "-20.00", "кг"});
        list.addRow({QStringLiteral("Очень длинное наименование покупателя ") + QString(40, 'x'),
                     QStringLiteral("123456789012345678.00"), "упаковка"});
        list.addRow({"Группа", "", ""}, true);
        list.addRow({"", "", ""});
        list.addRow({"Ёлкин", "-20.00", "кг"});
        // Rows with an icon before their first cell, texts short and long.
        QPixmap square(16, 16);
        square.fill(QColor(200, 40, 40));
        list.setIcons({QIcon(square)});
        list.addRow({"Иконка", "1.00", "шт"}, false, 0);
        list.addRow({QStringLiteral("Иконка и очень длинное наименование ") + QString(30, 'y'), "2.00", "шт"}, false,
                    0);
        list.addRow({"", "3.00", ""}, false, 0);
    }
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    list.setFocus();
    list.setCurrentRow(1);
    const QImage kept = list.grab().toImage();
    QCOMPARE(list.grab().toImage(), kept);
    list.setItemDelegate(new QStyledItemDelegate(&list));
    const QImage styled = list.grab().toImage();
    QCOMPARE(kept.size(), styled.size());
    int differ = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            differ += kept.pixel(x, y) != styled.pixel(x, y);
    QCOMPARE(differ, 0);
}

void TstListView::hundredThousandRows() {
    constexpr int rows = 100000;
    Form form;
    ListView& list = *form.list;
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    uSc_ListView_Xtended_Sort sorter;

    // As a list refresh does it: columns, sorter, rows, saved sort, all inside one rebuild.
    {
        ListView::Rebuild rebuild(list);
        list.clear();
        for (int c = 0; c < 8; ++c)
            list.addColumn(QStringLiteral("Колонка %1").arg(c + 1), 1000, c == 1 ? 4 : 1);
        list.addColumn(QString(), 0, 1);
        list.addColumn(QString(), 0, 0);
        sorter.setUp(&list);
        for (int r = 0; r < rows; ++r) {
            const int n = (r * 7919) % rows;
            list.addRow({QString::number(n), QString::number(n % 1000) + QStringLiteral(".50"),
                         QStringLiteral("Покупатель %1").arg(n % 977), QStringLiteral("ДА"), QStringLiteral("НЕТ"),
                         QStringLiteral("ул. Ленина, %1").arg(n % 300), QStringLiteral("+7 495 %1").arg(n),
                         QStringLiteral("Комментарий"), QString::number(r)});
        }
        sorter.applySaved(2, 1);
    }
    list.setCurrentRow(0);
    QCoreApplication::processEvents();
    sorter.sort(3, 1);
    sorter.sort(3, 1);
    sorter.sort(3, 1);
    QCoreApplication::processEvents();
    const int found = list.findPrefix(QStringLiteral("99999"));

    QCOMPARE(list.rowCount(), rows);
    QVERIFY(found >= 0);
    QCOMPARE(list.text(found, 0), QStringLiteral("99999"));
    // The names differ only in their digits, whose text order any comparison agrees on; rows of one name keep the
    // descending sums of the saved sort before.
    for (int r = 1; r < rows; ++r) {
        const QString a = list.text(r - 1, 2).mid(11), b = list.text(r, 2).mid(11);
        QVERIFY2(a <= b, qPrintable(a + " > " + b));
        if (a == b) QVERIFY(list.text(r - 1, 1).toDouble() >= list.text(r, 1).toDouble());
    }
}

// The tool tip the list shows with the pointer resting on the cell; "" for none.
QString restOn(ListView& list, int row, int col) {
    // A tip fades out rather than going at once, so a tip that was not replaced is told by its text.
    const QString before = QStringLiteral("(прежняя подсказка)");
    QToolTip::showText(list.mapToGlobal(QPoint(0, 0)), before, &list);
    const QPoint at = list.visualRect(list.model()->index(row, col)).center();
    QHelpEvent help(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(list.viewport(), &help);
    return QToolTip::text() == before ? QString() : QToolTip::text();
}

void TstListView::cutCellsShowTheirText_data() {
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tip");

    const QString longName = QStringLiteral("Общество с ограниченной ответственностью «Торговый дом Северо-Запад»");
    // clang-format off
    QTest::newRow("fits") << 2 << "Ивков" << false;
    QTest::newRow("cut") << 2 << longName << true;
    QTest::newRow("cut in the first column") << 0 << longName << true;
    QTest::newRow("last column, drawn to the edge") << 3 << "12.00" << false;
    // clang-format on
}

void TstListView::cutCellsShowTheirText() {
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(bool, tip);

    Form form;
    ListView& list = *form.list;
    fillSales(list);
    list.setText(1, col, text);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QString shown = restOn(list, 1, col);
    QCOMPARE(!shown.isEmpty(), tip);
    if (tip) QVERIFY2(shown.contains(text.toHtmlEscaped()), qPrintable(shown));
    QVERIFY(restOn(list, 0, col).isEmpty() || col == 0); // a neighbour that fits shows none
}

// Fifty megabytes in one cell: the list draws, measures and shows in a tool tip only its beginning, and gives the
// whole text to whoever asks for it.
void TstListView::hugeValueShownByItsBeginning() {
    const QString huge = QStringLiteral("Молоко ") + QString(50'000'000, QLatin1Char('x'));
    Form form;
    ListView& list = *form.list;
    fillSales(list);
    list.setText(2, 2, huge);
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(!list.grab().isNull());
    QCOMPARE(list.text(2, 2).size(), huge.size());
    const QString shown = list.model()->index(2, 2).data().toString();
    QVERIFY(shown.size() < 10'000);
    QVERIFY(huge.startsWith(shown));
    const QModelIndex cell = list.model()->index(2, 2);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    QVERIFY(list.itemDelegateForIndex(cell)->sizeHint(option, cell).width() < 1'000'000);
    const QString tip = restOn(list, 2, 2);
    QVERIFY(tip.startsWith(QStringLiteral("Молоко")) || tip.contains(QStringLiteral("Молоко")));
    QVERIFY(tip.size() < 20'000);
}

QTEST_MAIN(TstListView)
#include "tst_listview.moc"
