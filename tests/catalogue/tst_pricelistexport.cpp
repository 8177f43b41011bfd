// The price list of the demonstration file to Excel, read back by openpyxl: the columns the settings print, group
// rows as texts, prices as money and stock as quantities, the title and the firm above.

#include "TableReader.h"
#include "TestFiles.h"
#include "catalogue/PriceListTable.h"
#include "data/Database.h"

#include <QFile>
#include <QTest>

// One test: the demonstration file's price list is written to an Excel workbook and read back cell
// by cell through table_reader, so the checks are on the file as a spreadsheet reader sees it, not
// on the table in memory.
class TestPriceListExport : public QObject {
    Q_OBJECT
private slots:
    void demoPriceList() {
        TestEnvironment env;
        const QString copy = env.file("demo.hbd");
        // The demo file is copied into the test environment so that opening it never touches the
        // source, and the copy is then made readable and writable by its owner even if the source
        // is read-only.
        QVERIFY(QFile::copy(QStringLiteral(DEMO_FILE), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        Database db;
        QVERIFY(db.open(copy));
        catalogue::PriceListSettings settings;
        settings.title = "Прайс-лист от 01.12.2026";
        settings.lines = {"ООО «Камора»", "", "г. Самара"};
        settings.columns = {true, false, false, true, true, true}; // country and declaration left out
        // Built once and used twice: to make the table, and below as the expected value of each
        // sheet row.
        const std::vector<catalogue::PriceRow> rows = catalogue::priceListRows(db, true);
        const table_export::Table table = catalogue::priceListTable(settings, rows);
        const QString xlsx = env.file("price.xlsx");
        QVERIFY(table_export::writeExcel(table, xlsx).ok());

        const QJsonObject book = table_reader::read("xlsx", xlsx);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Прайс-лист"});
        const auto cells = table_reader::cells(book);
        QCOMPARE(cells.value("A1").value("value").toString(), "Прайс-лист от 01.12.2026");
        // The empty middle line is expected to be dropped and the other two lines joined with ", "
        // into one cell.
        QCOMPARE(cells.value("A2").value("value").toString(), "ООО «Камора», г. Самара");
        QStringList header;
        for (const char* c : {"A4", "B4", "C4", "D4"})
            header << cells.value(c).value("value").toString();
        QCOMPARE(header, QStringList({"Наименование", "Ед.изм.", "Цена", "На складе"}));
        // Four of the six columns are printed, so the header ends at D and E4 must not exist at
        // all.
        QVERIFY(!cells.contains("E4"));
        int groups = 0, products = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            // Row i of the list is expected on sheet row 5 + i, right after the header in row 4:
            // the first row goes to A5, the tenth to A14.
            const int r = 5 + int(i);
            QCOMPARE(cells.value(QStringLiteral("A%1").arg(r)).value("value").toString(), rows[i].cells[0]);
            if (rows[i].group) {
                ++groups;
                // A group row carries only its name, so no price cell is written for it.
                QVERIFY(!cells.contains(QStringLiteral("C%1").arg(r)));
                continue;
            }
            ++products;
            const QJsonObject price = cells.value(QStringLiteral("C%1").arg(r));
            QCOMPARE(price.value("kind").toString(), "number");
            QCOMPARE(price.value("format").toString(), "#,##0.00");
            QCOMPARE(price.value("value").toDouble(), rows[i].cells[catalogue::PricePrice].toDouble());
            const QJsonObject stock = cells.value(QStringLiteral("D%1").arg(r));
            QCOMPARE(stock.value("kind").toString(), "number");
            // Only the prefix of the stock format is fixed, so quantities may show any number of
            // decimals, unlike the price's fixed two.
            QVERIFY(stock.value("format").toString().startsWith("#,##0"));
        }
        // These guard the demo data: without several groups and more products than groups, one
        // branch of the loop would go unchecked.
        QVERIFY(groups > 1);
        QVERIFY(products > groups);
    }
};

QTEST_GUILESS_MAIN(TestPriceListExport)
#include "tst_pricelistexport.moc"
