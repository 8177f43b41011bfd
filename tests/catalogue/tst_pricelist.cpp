/*
 * Tests the price list: the Print_Price dialog, loadPriceListSettings and savePriceListSettings,
 * which keep the dialog's choices in the interface settings, priceListRows, which reads groups and
 * products from the database, and priceListPage, which turns settings and rows into an HTML page
 * compared line by line. initTestCase makes two database files once, one empty and one with the
 * firm record and a small catalogue, and db() copies one of them for each test. init fixes today's
 * date through Clock so dated titles can be checked. Printing writes the page to the working file
 * out.htm, which readOut reads back.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "catalogue/PriceList.h"
#include "catalogue/PriceListPage.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/OwnRecords.h"
#include "data/Recordset.h"
#include "documents/Html.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

using namespace catalogue;

namespace {

// Given to Clock in init, so every default title reads "Прайс-лист от 05.03.2024".
const QDate today(2024, 3, 5);
// The opening tag shared by every table on the page; the expected lines are built from it.
const QString table = QStringLiteral("<TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                     "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>");

// Field i goes to index i + first: catalogue tables start at 1, the firm table at 0; a failing
// field names its value.
void add(Database& db, const QString& table, const QStringList& fields, int first = 1) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(rs.setField(i + first, fields[i]), qPrintable(fields[i]));
    QVERIFY(rs.update());
}

// Index 0 is the firm's name, 6 the address, 7 and 8 the two numbers shown as "Телефон: 123-45-67
// Факс: 765-43-21".
void addFirm(Database& db) {
    QStringList firm(17);
    firm[0] = QStringLiteral("ООО Ромашка");
    firm[6] = QStringLiteral("Москва, ул. Садовая, 1");
    firm[7] = QStringLiteral("123-45-67");
    firm[8] = QStringLiteral("765-43-21");
    add(db, ownrecords::firmTable, firm, 0);
}

// Two groups and three products; "Бакалея" comes first by name, "Вода" first among the products.
void addCatalogue(Database& db) {
    add(db, QStringLiteral("Группы"), {QStringLiteral("Напитки"), QStringLiteral("холодные")});
    add(db, QStringLiteral("Группы"), {QStringLiteral("Бакалея"), QString()});
    // The fixed "1" fills the field before the price; the page shows the price given here, e.g.
    // "55.5" as "55.50".
    const auto product = [&](const char* group, const char* name, const char* country, const char* decl,
                             const char* unit, const char* price, const char* stock) {
        add(db, QStringLiteral("Товары"),
            {QString::fromUtf8(group), QString::fromUtf8(name), QString::fromUtf8(country), QString::fromUtf8(decl),
             QString::fromUtf8(unit), QStringLiteral("1"), QString::fromUtf8(price), QString::fromUtf8(stock),
             QString()});
    };
    product("Напитки", "Сок", "", "", "л", "89.9", "7.5");
    product("Бакалея", "Сахар", "Россия", "10702030/1", "кг", "55.5", "12");
    product("Напитки", "Вода", "Россия", "", "шт.", "30", "0");
}

QStringList lines(const QString& page) {
    return documents::splitLines(page);
}

// "" when the file cannot be opened and "no BOM" when it does not start with the UTF-8 byte order
// mark, so either case fails the comparison.
QString readOut() {
    QFile f(Paths::workFile(QStringLiteral("out.htm")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    return bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : QStringLiteral("no BOM");
}

QList<bool> marks(const ListView* list) {
    QList<bool> out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->isChecked(r);
    return out;
}

// Group rows in brackets, e.g. "[Бакалея]", to tell them from products in one list.
QStringList names(const ListView* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << (list->isGroupRow(r) ? QStringLiteral("[") + list->text(r, 0) + QStringLiteral("]") : list->text(r, 0));
    return out;
}

// The page's lines after the head, which holds the encoding and the shared print rules and ends the first line.
QStringList afterHead(const QStringList& page) {
    // Empty when no line ends the head.
    for (qsizetype i = 0; i < page.size(); ++i)
        if (page[i].endsWith(QStringLiteral("</style></head><body>"))) return page.mid(i + 1);
    return {};
}

// The page's lines from the table's start on: the heading is checked apart.
QStringList tablePart(const QStringList& page) {
    // The table starts on the line of "<br>" and the table tag; without one the result is empty.
    const qsizetype start = page.indexOf(QStringLiteral("<br>") + table);
    return start < 0 ? QStringList() : page.mid(start);
}

// A group's grey band closes the table before it, sits in its own table and opens a new one for
// the group's products.
QStringList band(const QString& name) {
    return {QStringLiteral("</table>") + table + QStringLiteral("<TR><TD VALIGN=TOP ALIGN=LEFT bgcolor=#CCCCCC>"),
            QStringLiteral("<FONT FACE=Arial SIZE=2><b>&nbsp;") + name + QStringLiteral("<b></FONT></TD></table>") +
                table};
}

// A product row with the default columns: name, unit, price, stock.
QStringList productLines(const QString& name, const QString& unit, const QString& price, const QString& stock) {
    // The name cell has no width; the other three take 15% each.
    QStringList out = {QStringLiteral("<TR><TD VALIGN=TOP ALIGN=LEFT>"),
                       QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;") + name + QStringLiteral("</FONT></TD>")};
    for (const QString& v : {unit, price, stock})
        out << QStringLiteral("<TD width=15% VALIGN=TOP ALIGN=LEFT>")
            << QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;") + v + QStringLiteral("</FONT></B></TD>");
    return out;
}

// The heading row of the default columns, opened by the same "<br>"+table line tablePart looks
// for.
QStringList defaultHeader() {
    QStringList out = {QStringLiteral("<br>") + table, QStringLiteral("<TD VALIGN=TOP ALIGN=LEFT>"),
                       QStringLiteral("<FONT FACE=Arial SIZE=2><b>&nbsp;Наименование</FONT></B></TD>")};
    for (const char* h : {"Ед.изм.", "Цена", "На складе"})
        out << QStringLiteral("<TD width=15% VALIGN=TOP ALIGN=LEFT>")
            << QStringLiteral("<FONT FACE=Arial SIZE=2><b>&nbsp;") + QString::fromUtf8(h) +
                   QStringLiteral("</FONT></B></TD>");
    return out;
}

} // namespace

class TestPriceList : public QObject {
    Q_OBJECT

    // Files made once and copied: every write to a file waits for the disk.
    QTemporaryDir fixtures_;
    // A new environment for every test, with its own settings and working folder.
    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<Database> db_;

    // The copy lives in this test's environment.
    QString path() const { return env_->file(QStringLiteral("price.hbd")); }
    // A copy of an empty file, or of one with the firm and the small catalogue.
    Database& db(bool filled = false) {
        // Only the first call in a test copies; later calls return the same database, so db(true)
        // then db() both give the filled copy.
        if (!db_) {
            const QString from = fixtures_.filePath(filled ? QStringLiteral("full.hbd") : QStringLiteral("empty.hbd"));
            db_ = std::make_unique<Database>();
            // QFile::copy never overwrites, so the copy needs a path not used yet in this test;
            // cleanup's reset of db_ and env_ gives one.
            if (!QFile::copy(from, path()) || !db_->open(path())) qFatal("no test database");
        }
        return *db_;
    }

private slots:
    // The empty file needs nothing more; the full one gets the firm and the catalogue.
    void initTestCase() {
        QVERIFY(makeDatabase(fixtures_.filePath(QStringLiteral("empty.hbd"))));
        auto full = makeDatabase(fixtures_.filePath(QStringLiteral("full.hbd")));
        QVERIFY(full);
        addFirm(*full);
        addCatalogue(*full);
    }
    // The same date for every test.
    void init() {
        env_ = std::make_unique<TestEnvironment>();
        Clock::setToday(today);
    }
    void cleanup() {
        // An invalid date is set back when the test ends.
        Clock::setToday(QDate());
        db_.reset();
        env_.reset();
    }

    void firstUseDefaults_data() {
        QTest::addColumn<bool>("firm");
        QTest::addColumn<QStringList>("heading");
        // The heading comes from the firm record: name, then "Адрес: " and "Телефон: … Факс: …"
        // around its fields.
        QTest::newRow("firm details") << true
                                      << QStringList{"ООО Ромашка", "Адрес: Москва, ул. Садовая, 1",
                                                     "Телефон: 123-45-67 Факс: 765-43-21"};
        // Before the firm's details were ever opened the table has no row, and the dialog still opens.
        QTest::newRow("no firm row") << false << QStringList{"", "Адрес: ", "Телефон:  Факс: "};
    }
    void firstUseDefaults() {
        QFETCH(bool, firm);
        QFETCH(QStringList, heading);
        // db(false) gives the empty copy, db(true) the filled one.
        Print_Price d(nullptr, &db(firm));
        QCOMPARE(d.windowTitle(), QStringLiteral("Прайс-лист"));
        QCOMPARE((QStringList{child<QLineEdit>(d, "Text2")->text(), child<QLineEdit>(d, "Text3")->text(),
                              child<QLineEdit>(d, "Text4")->text()}),
                 heading);
        QCOMPARE(child<QLineEdit>(d, "Text1")->text(), QStringLiteral("Прайс-лист от 05.03.2024"));
        // Each heading line's box is labelled with its own number.
        QStringList labels;
        // Finds, for each box in turn, the label whose buddy it is.
        for (const char* box : {"Text2", "Text3", "Text4"})
            for (const QLabel* label : d.findChildren<QLabel*>())
                if (label->buddy() == child<QLineEdit>(d, box)) labels << label->text();
        QCOMPARE(labels, (QStringList{"Строка 1:", "Строка 2:", "Строка 3:"}));
        QString ticked;
        // In this order the pattern "100000100111" means Check7, Check2, Check5, Check6 and Check1
        // ticked: unit, price and stock among the columns, country and declaration not.
        for (const char* box : {"Check7", "Check8", "Check9", "Check10", "Check11", "Check12", "Check2", "Check3",
                                "Check4", "Check5", "Check6", "Check1"})
            ticked += child<QCheckBox>(d, box)->isChecked() ? u'1' : u'0';
        QCOMPARE(ticked, QStringLiteral("100000100111"));
        // Check2 is ticked yet disabled, so it cannot be cleared.
        QVERIFY(!child<QCheckBox>(d, "Check2")->isEnabled());
        // The list starts by groups.
        QVERIFY(child<QRadioButton>(d, "Option1")->isChecked());
        QVERIFY(!child<QRadioButton>(d, "Option2")->isChecked());
    }

    // The stored heading outlives the firm's details; a dated title always shows today.
    void storedTitleAndHeading_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // A stored dated title shows today's date instead.
        QTest::newRow("older date") << "Прайс-лист от 01.12.2023"
                                    << "Прайс-лист от 05.03.2024";
        // Anything after the stored date goes too.
        QTest::newRow("dated, text after the date") << "Прайс-лист от 01.12.2023 (опт)"
                                                    << "Прайс-лист от 05.03.2024";
        // A title not starting with the dated prefix is kept as stored.
        QTest::newRow("another title") << "Цены на март"
                                       << "Цены на март";
        // The prefix with no blank after it is not treated as dated and stays as stored.
        QTest::newRow("prefix without its blank") << "Прайс-лист от"
                                                  << "Прайс-лист от";
        // A stored empty title stays empty.
        QTest::newRow("empty") << ""
                               << "";
    }
    void storedTitleAndHeading() {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        db(true);
        // Stored before the dialog is built, since the dialog reads them when it opens.
        Settings::set(Settings::Interface, QStringLiteral("PriceTitle"), stored);
        Settings::set(Settings::Interface, QStringLiteral("PriceLine1"), QStringLiteral("ИП Старое имя"));
        Print_Price d(nullptr, &db());
        QCOMPARE(child<QLineEdit>(d, "Text1")->text(), shown);
        QCOMPARE(child<QLineEdit>(d, "Text2")->text(), QStringLiteral("ИП Старое имя"));
        QCOMPARE(child<QLineEdit>(d, "Text3")->text(), QStringLiteral("Адрес: Москва, ул. Садовая, 1"));
    }

    // Each box of a line's style is kept under the key it has always had, and comes back to the same box.
    void styleKeys_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<QString>("key");
        QTest::newRow("line 1 bold") << 0 << false << "PriceLine1b";
        QTest::newRow("line 1 italic") << 0 << true << "PriceLine2b";
        QTest::newRow("line 2 bold") << 1 << false << "PriceLine3b";
        QTest::newRow("line 2 italic") << 1 << true << "PriceLine1i";
        QTest::newRow("line 3 bold") << 2 << false << "PriceLine2i";
        QTest::newRow("line 3 italic") << 2 << true << "PriceLine3i";
    }
    void styleKeys() {
        QFETCH(int, line);
        QFETCH(bool, italic);
        QFETCH(QString, key);
        PriceListSettings s = loadPriceListSettings({}, today);
        // Bold is cleared; italic stays as loaded, and the check that every other key is "0" shows
        // it loads all false.
        s.bold = {};
        (italic ? s.italic : s.bold)[size_t(line)] = true;
        savePriceListSettings(s);
        // Exactly the one key for the set box holds "1"; the other five hold "0".
        for (const char* k : {"PriceLine1b", "PriceLine2b", "PriceLine3b", "PriceLine1i", "PriceLine2i", "PriceLine3i"})
            QCOMPARE(Settings::get(Settings::Interface, QLatin1String(k)),
                     QLatin1String(k) == key ? QStringLiteral("1") : QStringLiteral("0"));
        const PriceListSettings back = loadPriceListSettings({}, today);
        QCOMPARE(back.bold, s.bold);
        QCOMPARE(back.italic, s.italic);
    }

    void settingsRoundTrip() {
        PriceListSettings s;
        // A line with "&" is stored as typed; escaping happens only on the page.
        s.lines = {QStringLiteral("Строка & один"), QString(), QStringLiteral("три")};
        s.bold = {false, true, false};
        s.italic = {true, false, true};
        s.title = QStringLiteral("Цены");
        // Six columns stored under keys from 1: columns[1] true gives PriceCol2 "1", columns[3]
        // false gives PriceCol4 "0".
        s.columns = {true, true, false, false, true, false};
        s.byGroups = false;
        savePriceListSettings(s);
        const auto stored = [](const char* key) { return Settings::get(Settings::Interface, QLatin1String(key)); };
        QCOMPARE(stored("PriceCol2"), QStringLiteral("1"));
        QCOMPARE(stored("PriceCol4"), QStringLiteral("0"));
        // One layout choice is stored as two keys, one for each option button.
        QCOMPARE(stored("PriceGroup"), QStringLiteral("False"));
        QCOMPARE(stored("PriceProduct"), QStringLiteral("True"));
        QCOMPARE(stored("PriceLine2"), QString()); // an emptied line stays empty, the firm does not come back

        const PriceListSettings back = loadPriceListSettings({}, today);
        QCOMPARE(back.lines, s.lines);
        QCOMPARE(back.bold, s.bold);
        QCOMPARE(back.italic, s.italic);
        QCOMPARE(back.title, s.title);
        QCOMPARE(back.columns, s.columns);
        QCOMPARE(back.byGroups, s.byGroups);
    }

    void layoutOptionAsStored_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("product");
        QTest::addColumn<bool>("byGroups");
        // "True" and "1" both count as chosen.
        QTest::newRow("by products") << "False"
                                     << "True" << false;
        QTest::newRow("a stored 1 also chooses") << "0"
                                                 << "1" << false;
        QTest::newRow("by groups") << "True"
                                   << "False" << true;
        // With both chosen the product option wins.
        QTest::newRow("both chosen: the later wins") << "True"
                                                     << "True" << false;
        // With neither chosen the list is by groups.
        QTest::newRow("neither chosen") << "False"
                                        << "False" << true;
    }
    void layoutOptionAsStored() {
        QFETCH(QString, group);
        QFETCH(QString, product);
        QFETCH(bool, byGroups);
        Settings::set(Settings::Interface, QStringLiteral("PriceGroup"), group);
        Settings::set(Settings::Interface, QStringLiteral("PriceProduct"), product);
        Print_Price d(nullptr, &db(true));
        QCOMPARE(child<QRadioButton>(d, "Option1")->isChecked(), byGroups);
        QCOMPARE(child<QRadioButton>(d, "Option2")->isChecked(), !byGroups);
        // By groups 2 groups and 3 products make 5 rows; by products only the 3 products.
        QCOMPARE(names(child<ListView>(d, "ListView1")).size(), byGroups ? 5 : 3);
    }

    void listRows() {
        Print_Price d(nullptr, &db(true));
        auto* list = child<ListView>(d, "ListView1");
        // Groups in name order, then each group's products in name order.
        QCOMPARE(names(list), (QStringList{"[Бакалея]", "Сахар", "[Напитки]", "Вода", "Сок"}));
        QCOMPARE(marks(list), QList<bool>(5, true));
        QCOMPARE(list->text(2, 3), QStringLiteral("холодные")); // a group's comment stands in the unit column
        QStringList sugar;
        // Six cells: name, country, declaration, unit, price and stock; the price "55.5" shows as
        // "55.50".
        for (int c = 0; c < 6; ++c)
            sugar << list->text(1, c);
        QCOMPARE(sugar, (QStringList{"Сахар", "Россия", "10702030/1", "кг", "55.50", "12"}));
        QVERIFY(list->isGroupRow(0));
        QVERIFY(!list->isGroupRow(1));

        // By products the groups go and all products are sorted by name across groups.
        child<QRadioButton>(d, "Option2")->click();
        QCOMPARE(names(list), (QStringList{"Вода", "Сахар", "Сок"}));

        // The list is filled from the stored values, the page's rows as texts: both say the same.
        for (const bool byGroups : {true, false}) {
            (byGroups ? child<QRadioButton>(d, "Option1") : child<QRadioButton>(d, "Option2"))->click();
            // cells.value(c) gives "" for a missing cell, so short rows compare as empty cells.
            const std::vector<PriceRow> rows = priceListRows(db(), byGroups);
            QCOMPARE(list->rowCount(), int(rows.size()));
            for (int r = 0; r < list->rowCount(); ++r) {
                QCOMPARE(list->isGroupRow(r), rows[size_t(r)].group);
                for (int c = 0; c < PriceColumnCount; ++c)
                    QCOMPARE(list->text(r, c), rows[size_t(r)].cells.value(c));
            }
        }
    }

    void markAndUnmarkAll() {
        Print_Price d(nullptr, &db(true));
        auto* list = child<ListView>(d, "ListView1");
        // Command4 clears every mark and Command3 sets every mark, whatever was marked before.
        child<QPushButton>(d, "Command4")->click();
        QCOMPARE(marks(list), QList<bool>(5, false));
        list->setChecked(3, true);
        child<QPushButton>(d, "Command3")->click();
        QCOMPARE(marks(list), QList<bool>(5, true));
    }

    // A refill marks every row afresh; the stock column does not refill.
    void refillDiscardsMarks_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("refilled");
        // Each column box and the layout option refill the list and mark all rows again.
        QTest::newRow("Страна") << "Check3" << true;
        QTest::newRow("№ декларации") << "Check4" << true;
        QTest::newRow("Единица измерения") << "Check5" << true;
        QTest::newRow("Цена") << "Check6" << true;
        QTest::newRow("По группам") << "Option1" << true;
        // The stock box only changes the page, so the marks stay as they were.
        QTest::newRow("На складе") << "Check1" << false;
    }
    void refillDiscardsMarks() {
        QFETCH(QString, control);
        QFETCH(bool, refilled);
        Print_Price d(nullptr, &db(true));
        auto* list = child<ListView>(d, "ListView1");
        // Only row 1 marked, so a refill shows as every row marked again.
        child<QPushButton>(d, "Command4")->click();
        list->setChecked(1, true);
        const QList<bool> before = marks(list);
        d.findChild<QAbstractButton*>(control)->click();
        QCOMPARE(marks(list), refilled ? QList<bool>(5, true) : before);
        // The row count stays 5 either way.
        QCOMPARE(names(list).size(), 5);
    }

    void pageByGroups() {
        db(true);
        // The firm is read so the heading comes from its record.
        PriceListSettings s = loadPriceListSettings(ownrecords::readFirm(db()), today);
        const QStringList page = lines(priceListPage(s, priceListRows(db(), true)));
        // The first line opens the head with the UTF-8 charset and the style rules.
        QVERIFY(page.value(0).startsWith(QStringLiteral("<html><head><meta charset=\"utf-8\"><style>")));
        const QStringList body = afterHead(page);
        QCOMPARE(body.mid(0, body.indexOf(QStringLiteral("<br>") + table)),
                 (QStringList{"<font face=Arial size=2>", "<b>", "ООО Ромашка", "</b>", "<br>",
                              "<font face=Arial size=2>", "Адрес: Москва, ул. Садовая, 1", "<br>",
                              "<font face=Arial size=2>", "Телефон: 123-45-67 Факс: 765-43-21", "<br><br>",
                              "<center><font face=Arial size=4><b>Прайс-лист от 05.03.2024</b></font><center>"}));
        // Header, a band per group, then the group's products: "30" shows as "30.00", "89.9" as
        // "89.90", stock "7.5" as it is.
        const QStringList expected =
            defaultHeader() + band(QStringLiteral("Бакалея")) +
            productLines(QStringLiteral("Сахар"), QStringLiteral("кг"), QStringLiteral("55.50"), QStringLiteral("12")) +
            band(QStringLiteral("Напитки")) +
            productLines(QStringLiteral("Вода"), QStringLiteral("шт."), QStringLiteral("30.00"), QStringLiteral("0")) +
            productLines(QStringLiteral("Сок"), QStringLiteral("л"), QStringLiteral("89.90"), QStringLiteral("7.5")) +
            QStringList{"</table></center><br>"};
        QCOMPARE(tablePart(page), expected);
    }

    void pageByProductsWithStyles() {
        db(true);
        PriceListSettings s = loadPriceListSettings({}, today);
        s.lines = {QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три")};
        s.bold = {false, true, true};
        s.italic = {false, false, true};
        // The first three columns, shown by the header as name, country and declaration; unit,
        // price and stock are left out.
        s.columns = {true, true, true, false, false, false};
        // By products there are no bands, and rows go Вода, Сахар, Сок.
        const QStringList page = lines(priceListPage(s, priceListRows(db(), false)));
        QCOMPARE(
            afterHead(page).mid(0, 16),
            (QStringList{"<font face=Arial size=2>", "Один", "<br>", "<font face=Arial size=2>", "<b>", "Два", "</b>",
                         "<br>", "<font face=Arial size=2>", "<b>", "<i>", "Три", "</b>", "</i>", "<br><br>",
                         "<center><font face=Arial size=4><b>Прайс-лист от "
                         "05.03.2024</b></font><center>"}));
        QStringList expected = {QStringLiteral("<br>") + table,
                                "<TD VALIGN=TOP ALIGN=LEFT>",
                                "<FONT FACE=Arial SIZE=2><b>&nbsp;Наименование</FONT></B></TD>",
                                "<TD width=15% VALIGN=TOP ALIGN=LEFT>",
                                "<FONT FACE=Arial SIZE=2><b>&nbsp;Страна</FONT></B></TD>",
                                "<TD width=15% VALIGN=TOP ALIGN=LEFT>",
                                "<FONT FACE=Arial SIZE=2><b>&nbsp;№ декларации</FONT></B></TD>"};
        for (const auto& [name, country, decl] :
             {std::tuple{"Вода", "Россия", ""}, std::tuple{"Сахар", "Россия", "10702030/1"}, std::tuple{"Сок", "", ""}})
            expected
                << "<TR><TD VALIGN=TOP ALIGN=LEFT>"
                << QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;%1</FONT></TD>").arg(QString::fromUtf8(name))
                << "<TD width=15% VALIGN=TOP ALIGN=LEFT>"
                << QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;%1</FONT></B></TD>").arg(QString::fromUtf8(country))
                << "<TD width=15% VALIGN=TOP ALIGN=LEFT>"
                << QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;%1</FONT></B></TD>").arg(QString::fromUtf8(decl));
        expected << "</table></center><br>";
        QCOMPARE(tablePart(page), expected);
    }

    void emptyCatalogue() {
        // db() is the empty copy: the page has only the header row and the closing line.
        const QStringList page = lines(priceListPage(loadPriceListSettings({}, today), priceListRows(db(), true)));
        QCOMPARE(tablePart(page), defaultHeader() + QStringList{"</table></center><br>"});
    }

    void valuesEscaped() {
        add(db(), QStringLiteral("Группы"), {QStringLiteral("<G> & 'K'"), QString()});
        add(db(), QStringLiteral("Товары"),
            {QStringLiteral("<G> & 'K'"), QStringLiteral("A&B <Premium> 'X'"), QStringLiteral("Кот-д'Ивуар"), QString(),
             QStringLiteral("<шт>"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()});
        PriceListSettings s = loadPriceListSettings({}, today);
        // "&", "<", ">" and "'" become "&amp;", "&lt;", "&gt;" and "&#39;" in heading lines, the
        // title, group bands and product cells alike.
        s.lines[0] = QStringLiteral("Tom & Jerry's <shop>");
        s.title = QStringLiteral("<b>Цены</b>");
        s.columns[PriceCountry] = true;
        const QString page = priceListPage(s, priceListRows(db(), true));
        for (const char* escaped :
             {"Tom &amp; Jerry&#39;s &lt;shop&gt;", "<b>&lt;b&gt;Цены&lt;/b&gt;</b>",
              "&nbsp;&lt;G&gt; &amp; &#39;K&#39;<b>", "&nbsp;A&amp;B &lt;Premium&gt; &#39;X&#39;<",
              "&nbsp;Кот-д&#39;Ивуар<", "&nbsp;&lt;шт&gt;<"})
            QVERIFY2(page.contains(QString::fromUtf8(escaped)), escaped);
        // None of the raw forms may remain anywhere on the page.
        for (const char* raw : {"<Premium>", "<shop>", "<G>", "'K'", "<шт>"})
            QVERIFY2(!page.contains(QString::fromUtf8(raw)), raw);
    }

    // Without its band an unmarked group's products join the table of the group before.
    void unmarkedGroupJoinsPreviousTable() {
        Print_Price d(nullptr, &db(true));
        auto* list = child<ListView>(d, "ListView1");
        // Row 2 is the group "Напитки", row 4 its product "Сок".
        list->setChecked(2, false); // [Напитки]
        list->setChecked(4, false); // Сок
        // Command1 writes out.htm: "Вода" lands in Бакалея's table with no band of its own.
        child<QPushButton>(d, "Command1")->click();
        QVERIFY(!d.cancelled());
        const QStringList expected =
            defaultHeader() + band(QStringLiteral("Бакалея")) +
            productLines(QStringLiteral("Сахар"), QStringLiteral("кг"), QStringLiteral("55.50"), QStringLiteral("12")) +
            productLines(QStringLiteral("Вода"), QStringLiteral("шт."), QStringLiteral("30.00"), QStringLiteral("0")) +
            QStringList{"</table></center><br>"};
        QCOMPARE(tablePart(lines(readOut())), expected);
        // "Печать" kept the choices.
        QCOMPARE(Settings::get(Settings::Interface, QStringLiteral("PriceTitle")),
                 QStringLiteral("Прайс-лист от 05.03.2024"));
        // The layout was stored as by groups.
        QCOMPARE(Settings::get(Settings::Interface, QStringLiteral("PriceGroup")), QStringLiteral("True"));
    }

    void pageThatCannotBeWritten() {
        ScriptedUser user;
        // A folder under the file's name makes the write fail.
        QVERIFY(QDir(Paths::workDir()).mkdir(QStringLiteral("out.htm"))); // a folder where the file should go
        Print_Price d(nullptr, nullptr);                                  // no file open: an empty list
        child<QPushButton>(d, "Command1")->click();
        // One warning naming the file, with the dialog's title.
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, documents::cannotWriteMessage(Paths::workFile(QStringLiteral("out.htm"))));
        QCOMPARE(user.messages[0].title, QStringLiteral("Прайс-лист"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
        QVERIFY(d.cancelled()); // still open, not printed
    }

    void command_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("shown");
        // Printing shows the report after the dialog; cancelling shows only the dialog.
        QTest::newRow("Печать") << "Command1" << QStringList{"Print_Price", "report"};
        QTest::newRow("Отмена") << "Command2" << QStringList{"Print_Price"};
    }
    void command() {
        QFETCH(QString, button);
        QFETCH(QStringList, shown);
        db(true);
        db_.reset(); // the workspace opens the file itself
        TestWorkspace ws(path());
        ScriptedUser user;
        // Only the first dialog has a queued step: it clicks the button under test.
        user.dialogActions.push_back([&](QDialog* d) {
            d->findChild<QPushButton*>(button)->click();
            return d->result();
        });
        catalogue::mnuProductsPrintPriceList(ws);
        QCOMPARE(QStringList(user.dialogs.begin(), user.dialogs.end()), shown);
        // The page and the stored title exist only after printing; cancelling writes neither.
        const bool printed = shown.size() > 1;
        QCOMPARE(QFile::exists(Paths::workFile(QStringLiteral("out.htm"))), printed);
        QCOMPARE(Settings::contains(Settings::Interface, QStringLiteral("PriceTitle")), printed);
    }
};

// A full application object for the dialog's widgets.
QTEST_MAIN(TestPriceList)
#include "tst_pricelist.moc"
