// The Excel and CSV writers, read back by openpyxl and Python's csv module: kinds, formats, the table's frame, the
// totals, texts that must not turn into formulas, and no file left behind by a cancelled or failed export.

#include "documents/TableExport.h"

#include "TableReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using table_export::Kind;
using table_export::Table;

namespace {

// Codes with leading zeros, texts that start like formulas or hold the CSV's separators, a date stored as ISO, an
// empty cell in each column kind, money given without decimals and sums that a binary double would get wrong.
Table fixture() {
    Table table;
    table.title = QStringLiteral("Журнал продаж");
    table.period = QStringLiteral("с 01.11.2026 по 30.11.2026");
    table.sheetName = QStringLiteral("Продажи: ноябрь/декабрь [2026] и далее");
    table.columns = {{QStringLiteral("Код"), Kind::Text},          {QStringLiteral("Наименование"), Kind::Text},
                     {QStringLiteral("Дата"), Kind::Date},         {QStringLiteral("Кол-во"), Kind::Quantity, true},
                     {QStringLiteral("Сумма"), Kind::Money, true}, {QStringLiteral("N"), Kind::Integer}};
    table.totals = true;
    table.setRows({
        {"007", "Гвозди; 100 шт", "05.11.2026", "2.5", "1234.5", "12"},
        {"0012", "=1+2", "2026-01-31", "3", "0.1", "13"},
        {"ИНН", "Ковш \"Большой\"\nвторая строка", "", "0.125", "1000000", ""},
        {"", "-5 шт", "30.11.2026", "", "0.2", "14"},
        {"+7 495", "@SUM(A1)", "не дата", "много", "", "7"},
    });
    return table;
}

} // namespace

class TestTableExport : public QObject {
    Q_OBJECT
private slots:
    void excelKeepsKindsAndFrame() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Журнал.xlsx");
        QVERIFY(table_export::writeExcel(fixture(), path).ok());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Журнал.xlsx"});

        const QJsonObject book = table_reader::read("xlsx", path);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Продажи ноябрь декабрь 2026 и д"});
        // Title, period, a blank line, the header on row 4: the rows under it scroll, the header stays.
        QCOMPARE(book.value("freeze").toString(), "A5");
        QCOMPARE(book.value("filter").toString(), "A4:F9");
        const auto cells = table_reader::cells(book);

        struct Expected {
            const char* cell;
            const char* kind;
            QVariant value;
            const char* format;
            bool bold;
        };
        const Expected expected[] = {
            {"A1", "text", "Журнал продаж", "General", true},
            {"A2", "text", "с 01.11.2026 по 30.11.2026", "General", false},
            {"A4", "text", "Код", "General", true},
            {"F4", "text", "N", "General", true},
            {"A5", "text", "007", "General", false},
            {"A6", "text", "0012", "General", false},
            {"B5", "text", "Гвозди; 100 шт", "General", false},
            {"B6", "text", "=1+2", "General", false},
            {"B7", "text", "Ковш \"Большой\"\nвторая строка", "General", false},
            {"B8", "text", "-5 шт", "General", false},
            {"B9", "text", "@SUM(A1)", "General", false},
            {"C5", "date", "05.11.2026", "dd.mm.yyyy", false},
            {"C6", "date", "31.01.2026", "dd.mm.yyyy", false},
            {"C9", "text", "не дата", "General", false},
            {"D5", "number", 2.5, "#,##0.###", false},
            {"D6", "number", 3, "#,##0", false},
            {"D7", "number", 0.125, "#,##0.###", false},
            {"D9", "text", "много", "General", false},
            {"E5", "number", 1234.5, "#,##0.00", false},
            {"E7", "number", 1000000, "#,##0.00", false},
            {"F5", "number", 12, "General", false},
            {"A10", "text", "Итого", "General", true},
            {"D10", "formula", "=SUM(D5:D9)", "#,##0.###", true},
            {"E10", "formula", "=SUM(E5:E9)", "#,##0.00", true},
        };
        for (const Expected& e : expected) {
            const QJsonObject cell = cells.value(e.cell);
            QVERIFY2(!cell.isEmpty(), e.cell);
            QCOMPARE(cell.value("kind").toString(), QString(e.kind));
            QCOMPARE(cell.value("value").toVariant(), e.value);
            QCOMPARE(cell.value("format").toString(), QString(e.format));
            QCOMPARE(cell.value("bold").toBool(), e.bold);
        }
        // Empty cells stay empty; the totals row sums nothing but the columns marked.
        for (const char* empty : {"A8", "C7", "D8", "E9", "F7", "B10", "C10", "F10"})
            QVERIFY2(!cells.contains(empty), empty);
        // The values kept with the formulas are exact: 0.1 + 0.2 in doubles would not give ...234.80.
        QCOMPARE(cells.value("D10").value("cached").toDouble(), 5.625);
        QCOMPARE(cells.value("E10").value("cached").toDouble(), 1001234.8);

        // Fitted: the names' column is wider than the codes', the long caption of a short column does not widen it.
        const QJsonObject widths = book.value("widths").toObject();
        QVERIFY(widths.value("B").toDouble() > widths.value("A").toDouble());
        QVERIFY(widths.value("A").toDouble() >= 8);
        QVERIFY(widths.value("E").toDouble() >= 12); // "1 000 000,00"
    }

    void csvAsRussianSpreadsheetsReadIt() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Журнал.csv");
        QVERIFY(table_export::writeCsv(fixture(), path).ok());
        const QJsonObject csv = table_reader::read("csv", path);
        QVERIFY(csv.value("bom").toBool());
        QVERIFY(csv.value("crlf").toBool());
        const QJsonArray rows = csv.value("rows").toArray();
        QCOMPARE(rows.size(), 7); // header, five rows, totals

        const auto text = [&](int row, int col) {
            return rows[row].toArray()[col].toObject().value("text").toString();
        };
        const auto number = [&](int row, int col) {
            return rows[row].toArray()[col].toObject().value("number").toVariant();
        };
        QCOMPARE(text(0, 1), "Наименование");
        struct Expected {
            int row, col;
            const char* text;
            // What a spreadsheet reading decimal commas makes of a number cell. A code like "007" is a text only in
            // the workbook: in CSV nothing but a formula could keep a spreadsheet from reading it as 7.
            QVariant number;
        };
        const Expected expected[] = {
            {1, 0, "007", {}},
            {1, 1, "Гвозди; 100 шт", {}},
            {1, 2, "05.11.2026", {}},
            {2, 2, "31.01.2026", {}},
            {1, 3, "2,5", 2.5},
            {1, 4, "1234,50", 1234.5},
            {3, 4, "1000000,00", 1000000.0},
            {3, 3, "0,125", 0.125},
            {1, 5, "12", 12.0},
            {3, 1, "Ковш \"Большой\"\nвторая строка", {}},
            // Texts a spreadsheet would evaluate carry an apostrophe in front.
            {2, 1, "'=1+2", {}},
            {4, 1, "'-5 шт", {}},
            {5, 0, "'+7 495", {}},
            {5, 1, "'@SUM(A1)", {}},
            {5, 2, "не дата", {}},
            {5, 3, "много", {}},
            {6, 0, "Итого", {}},
            {6, 3, "5,625", 5.625},
            {6, 4, "1001234,80", 1001234.8},
            {6, 5, "", {}},
        };
        for (const Expected& e : expected) {
            QCOMPARE(text(e.row, e.col), QString(e.text));
            if (e.number.isValid()) QCOMPARE(number(e.row, e.col).toDouble(), e.number.toDouble());
        }
    }

    // A cancelled export, or one that cannot be written, leaves no file of its own and the old one as it was.
    void cancelledOrFailedLeavesNoFile_data() {
        QTest::addColumn<bool>("excel");
        QTest::newRow("excel") << true;
        QTest::newRow("csv") << false;
    }
    void cancelledOrFailedLeavesNoFile() {
        QFETCH(bool, excel);
        QTemporaryDir dir;
        const QString path = dir.filePath(excel ? "big.xlsx" : "big.csv");
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        Table big = fixture();
        big.rowCount = 20000;
        big.cell = [](int row, int col) { return col == 4 ? QString::number(row) : QStringLiteral("x"); };
        qint64 told = 0;
        const auto cancel = [&](qint64 done, qint64 total) {
            told = done;
            return total != 20000;
        };
        const auto write = [&](const Table& table, const QString& to) {
            return excel ? table_export::writeExcel(table, to, cancel) : table_export::writeCsv(table, to, cancel);
        };
        const table_export::Result cancelled = write(big, path);
        QCOMPARE(cancelled.status, table_export::Result::Cancelled);
        QVERIFY(told > 0 && told < 20000);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));

        const QString nowhere = dir.filePath("нет такой папки/отчёт" + QString(excel ? ".xlsx" : ".csv"));
        const table_export::Result failed = write(fixture(), nowhere);
        QCOMPARE(failed.status, table_export::Result::Failed);
        QVERIFY2(failed.error.contains("отчёт"), qPrintable(failed.error));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QFileInfo(path).fileName()});
    }

    // A table with no rows still opens: header, filter, a totals row of zeros.
    void emptyTable() {
        QTemporaryDir dir;
        Table table = fixture();
        table.setRows({});
        const QString path = dir.filePath("пусто.xlsx");
        QVERIFY(table_export::writeExcel(table, path).ok());
        const QJsonObject book = table_reader::read("xlsx", path);
        const auto cells = table_reader::cells(book);
        QCOMPARE(book.value("filter").toString(), "A4:F4");
        QCOMPARE(cells.value("E5").value("kind").toString(), "number");
        QCOMPARE(cells.value("E5").value("value").toDouble(), 0.0);
    }

    void formulaLikeTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("formula");
        QTest::newRow("equals") << "=1+2" << true;
        QTest::newRow("plus") << "+7 495" << true;
        QTest::newRow("minus") << "-5" << true;
        QTest::newRow("at") << "@SUM(A1)" << true;
        QTest::newRow("tab") << "\t=1" << true;
        QTest::newRow("inside") << "ООО =Ромашка" << false;
        QTest::newRow("empty") << "" << false;
    }
    void formulaLikeTexts() {
        QFETCH(QString, text);
        QFETCH(bool, formula);
        QCOMPARE(table_export::looksLikeFormula(text), formula);
    }
};

QTEST_GUILESS_MAIN(TestTableExport)
#include "tst_tableexport.moc"
