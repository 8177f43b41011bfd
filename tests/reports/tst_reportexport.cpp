// The journals and reports to Excel and CSV on the demonstration file, read back by openpyxl and Python's csv
// module: the totals are formulas whose kept values are the sums of the cells above and the page's own total; codes
// stay texts; the dialogs' buttons export the choices as they stand.

#include "TableReader.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "documents/TableExport.h"
#include "reports/OrderList.h"
#include "reports/ReportTables.h"

#include <QDateTimeEdit>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace reports;

namespace {

// The number a page shows after its text "Итого на сумму: ".
double pageTotal(const QString& path) {
    // Returns -1 when the page cannot be opened, and 0 when the pattern finds nothing, because an
    // empty capture turns into 0. The capture takes only digits and dots, so the number ends at
    // the first other sign.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QRegularExpression total(QStringLiteral("Итого на сумму: ([0-9.]+)"));
    return total.match(QString::fromUtf8(f.readAll())).captured(1).toDouble();
}

} // namespace

// Each test works on a fresh copy of the demonstration file. init makes the copy and cleanup drops
// it, so a record one test adds is never seen by the next.
class TestReportExport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    Database db;

private slots:
    // Runs before every test. The copy is given owner read and write rights, so db.open can write
    // to it whatever rights the source file had.
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString copy = env->file("demo.hbd");
        QVERIFY(QFile::copy(QStringLiteral(DEMO_FILE), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(db.open(copy));
    }
    // Closes the database before the environment is dropped, so its file is not held open while
    // the environment's files go away.
    void cleanup() {
        db.close();
        env.reset();
    }

    // The sales journal of every order of the demo: one row per order, the sum column totalled by a formula.
    void salesJournalTotals() {
        // A period from 2000 to 2100 takes in every order of the demo. fill(true) ticks all seven
        // columns, which the sheet's A to G header checks below need.
        JournalRequest request;
        request.from = QDate(2000, 1, 1);
        request.to = QDate(2100, 12, 31);
        request.columns.fill(true);
        const table_export::Table table = journalTable(db, request);
        // The table must have one row per order in Расход. More than 100 orders makes the later
        // loops and totals test real data.
        const int orders = db.countRows(QStringLiteral("Расход"));
        QVERIFY(orders > 100);
        QCOMPARE(table.rowCount, orders);
        // The HTML journal's own "Итого на сумму" is the reference that both the Excel and the CSV
        // totals are measured against.
        QVERIFY(writeJournal(db, request, env->file("journal.htm")).written);
        const double total = pageTotal(env->file("journal.htm"));
        QVERIFY(total > 0);

        const QString xlsx = env->file("journal.xlsx");
        QVERIFY(table_export::writeExcel(table, xlsx).ok());
        const QJsonObject book = table_reader::read("xlsx", xlsx);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Журнал расхода"});
        // The freeze at A5 keeps the four lines above the first order, title and header included,
        // in view.
        QCOMPARE(book.value("freeze").toString(), "A5");
        // The header stands on row 4, so orders fill rows 5 to 4 + orders. With 150 orders, the
        // data is on rows 5 to 154, the filter covers A4:G154, and the total sits on row 155.
        const int last = 4 + orders;
        QCOMPARE(book.value("filter").toString(), QStringLiteral("A4:G%1").arg(last));
        const auto cells = table_reader::cells(book);
        QStringList header;
        for (char c = 'A'; c <= 'G'; ++c)
            header << cells.value(QString(QChar(c)) + "4").value("value").toString();
        QCOMPARE(header, QStringList({"Номер", "Дата", "Покупатель", "Сумма", "Скидка %", "Отгружен", "Оплачен"}));
        double sum = 0;
        // Every order row must keep its number and sum as numbers and its date as a date cell,
        // each with the format checked here.
        for (int r = 5; r <= last; ++r) {
            const QJsonObject number = cells.value(QStringLiteral("A%1").arg(r));
            const QJsonObject date = cells.value(QStringLiteral("B%1").arg(r));
            const QJsonObject money = cells.value(QStringLiteral("D%1").arg(r));
            QCOMPARE(number.value("kind").toString(), "number");
            QCOMPARE(date.value("kind").toString(), "date");
            QCOMPARE(date.value("format").toString(), "dd.mm.yyyy");
            QCOMPARE(money.value("kind").toString(), "number");
            QCOMPARE(money.value("format").toString(), "#,##0.00");
            sum += money.value("value").toDouble();
        }
        const QJsonObject totalCell = cells.value(QStringLiteral("D%1").arg(last + 1));
        // The total is a formula over the data rows only, so the header on row 4 stays out of the
        // sum.
        QCOMPARE(totalCell.value("value").toString(), QStringLiteral("=SUM(D5:D%1)").arg(last));
        // The kept value must equal the page's total exactly, while the cells' own sum below only
        // has to agree within half a cent, because adding the floating values one by one can
        // differ in the last bits.
        QCOMPARE(totalCell.value("cached").toDouble(), total);
        QVERIFY(qAbs(sum - total) < 0.005);
        QCOMPARE(cells.value(QStringLiteral("A%1").arg(last + 1)).value("value").toString(), "Итого на сумму");

        const QString csv = env->file("journal.csv");
        QVERIFY(table_export::writeCsv(table, csv).ok());
        const QJsonArray rows = table_reader::read("csv", csv).value("rows").toArray();
        // Two rows more than the orders: the header row and the total row.
        QCOMPARE(rows.size(), orders + 2);
        // Column index 3 is the sum column, D in the sheet.
        QCOMPARE(rows.last().toArray()[3].toObject().value("number").toDouble(), total);
        // Row 1 is the first order, so its date text must read as the sheet's B5 date.
        QCOMPARE(rows[1].toArray()[1].toObject().value("text").toString(), cells.value("B5").value("value").toString());
    }

    // The month and buyers reports: the key's kind, the sum total as a formula.
    void sumsReports() {
        PartiesRequest parties;
        parties.from = QDate(2000, 1, 1);
        parties.to = QDate(2100, 12, 31);
        const table_export::Table byBuyer = partiesTable(db, parties);
        QVERIFY(byBuyer.rowCount > 1);
        QCOMPARE(byBuyer.title, "Отчет по покупателям");
        QCOMPARE(byBuyer.period, "Период: с 01.01.2000 по 31.12.2100");
        const QString xlsx = env->file("buyers.xlsx");
        QVERIFY(table_export::writeExcel(byBuyer, xlsx).ok());
        const auto cells = table_reader::cells(table_reader::read("xlsx", xlsx));
        // Rows 5 to 4 + rowCount hold the groups and the next row holds the total. With 10 buyers,
        // the data is on D5:D14 and the formula on D15 is =SUM(D5:D14).
        const int total = 5 + byBuyer.rowCount;
        QCOMPARE(cells.value(QStringLiteral("D%1").arg(total)).value("value").toString(),
                 QStringLiteral("=SUM(D5:D%1)").arg(total - 1));
        double sum = 0;
        for (int r = 5; r < total; ++r)
            sum += cells.value(QStringLiteral("D%1").arg(r)).value("value").toDouble();
        QVERIFY(qAbs(cells.value(QStringLiteral("D%1").arg(total)).value("cached").toDouble() - sum) < 0.005);

        // The month of the demo's first order: its days are dates.
        JournalRequest all;
        all.from = parties.from;
        all.to = parties.to;
        // The columns are left as the request's default, since only the date in column 1 of row 0
        // is used: it picks a month that surely has orders.
        const table_export::Table first = journalTable(db, all);
        const QDate day = QDate::fromString(first.cell(0, 1), "dd.MM.yyyy");
        QVERIFY(day.isValid());
        PeriodRequest month;
        month.month = day.month();
        month.year = day.year();
        const table_export::Table days = periodTable(db, month);
        QVERIFY(days.rowCount > 0);
        // The period table's key column is a date, and it must reach the sheet as a date cell on
        // A5.
        QCOMPARE(days.columns[0].kind, table_export::Kind::Date);
        const QString monthFile = env->file("month.xlsx");
        QVERIFY(table_export::writeExcel(days, monthFile).ok());
        QCOMPARE(table_reader::cells(table_reader::read("xlsx", monthFile)).value("A5").value("kind").toString(),
                 "date");
    }

    // Tax numbers and accounts keep their leading zeros.
    void directoryCodesStayText() {
        // A buyer whose tax number and account begin with zeros, which a number cell would drop.
        addRecord(db, "Покупатели", {"Ноль и К", "0012345678", "001201001"});
        DirectoryColumns columns{};
        columns[0] = columns[1] = columns[2] = true;
        // false selects the buyers directory. Only the name and the two code columns are ticked.
        const table_export::Table table = directoryTable(db, false, columns);
        const QString xlsx = env->file("buyers.xlsx");
        QVERIFY(table_export::writeExcel(table, xlsx).ok());
        const auto cells = table_reader::cells(table_reader::read("xlsx", xlsx));
        int found = 0;
        for (int r = 5; r < 5 + table.rowCount; ++r) {
            // Rows of other buyers are skipped. Only the added record is checked, and exactly
            // once.
            if (cells.value(QStringLiteral("A%1").arg(r)).value("value").toString() != "Ноль и К") continue;
            ++found;
            QCOMPARE(cells.value(QStringLiteral("B%1").arg(r)).value("value").toString(), "0012345678");
            QCOMPARE(cells.value(QStringLiteral("C%1").arg(r)).value("value").toString(), "001201001");
            // The code must be stored as a text cell, not only shown with its zeros.
            QCOMPARE(cells.value(QStringLiteral("B%1").arg(r)).value("kind").toString(), "text");
        }
        QCOMPARE(found, 1);
    }

    // The journal dialog's "Excel..." exports the choices as they stand; a period without orders says so instead.
    void journalDialogButton() {
        // ScriptedUser answers the dialogs: the first file question gets the xlsx path, and the
        // first message box gets No.
        ScriptedUser user;
        const QString xlsx = env->file("Журнал расхода.xlsx");
        user.fileAnswers = {xlsx};
        user.messageAnswers = {QMessageBox::No};
        OrderList dialog(db, OrderKind::Sales, nullptr);
        child<QDateTimeEdit>(dialog, "DTPicker1")->setDate(QDate(2000, 1, 1));
        child<QDateTimeEdit>(dialog, "DTPicker2")->setDate(QDate(2100, 12, 31));
        // The Excel button must ask for one file, suggest the journal's title as its name, and
        // write it.
        child<QPushButton>(dialog, "cmdExcel")->click();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QCOMPARE(user.fileRequests[0].fileName, "Журнал расхода.xlsx");
        QVERIFY(QFile::exists(xlsx));

        // 1990 has no orders. The CSV button must then ask for no file, so the request count stays
        // at one, and must show the no-orders message instead.
        child<QDateTimeEdit>(dialog, "DTPicker1")->setDate(QDate(1990, 1, 1));
        child<QDateTimeEdit>(dialog, "DTPicker2")->setDate(QDate(1990, 1, 2));
        child<QPushButton>(dialog, "cmdCsv")->click();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QCOMPARE(user.messages.back().text, noOrdersMessage());
    }
};

// QTEST_MAIN starts a full application, which the dialog and its widgets in journalDialogButton
// need.
QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
