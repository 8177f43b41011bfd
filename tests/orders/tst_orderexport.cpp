// The lines of an open order to a spreadsheet, from the order dialog's "Печать" menu, read back by openpyxl and
// Python's csv module: the lines as they stand in the dialog, saved or not, with their sum as a total.

#include "TableReader.h"
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Clock.h"
#include "data/Database.h"
#include "orders/OrderDialog.h"
#include "orders/OrderRecords.h"

#include <QAction>
#include <QTest>

class TestOrderExport : public QObject {
    Q_OBJECT
private slots:
    void linesToExcelAndCsv() {
        TestEnvironment env;
        Clock::setToday(QDate(2024, 6, 29));
        const QString path = env.file("shop.hbd");
        QVERIFY(makeDatabase(path));
        TestWorkspace w(path);
        QVERIFY(w.database());
        OrderDialog dialog(w, w.window());
        orders::Order order;
        order.number = "296";
        order.date = QDate(2026, 12, 12);
        order.counterparty = "Альфа";
        order.discount = "0";
        order.lines = {{"Чай черный", "упак.", "3", "12.50"}, {"=1+2", "кг", "1.5", "0.10"}};
        dialog.setFields(order, true);

        ScriptedUser user;
        const QString xlsx = env.file("order.xlsx"), csv = env.file("order.csv");
        // The scripted answers are used in order: the first file dialog gets the xlsx path and the
        // second the csv path. Both message boxes are answered No.
        user.fileAnswers = {xlsx, csv};
        user.messageAnswers = {QMessageBox::No, QMessageBox::No};
        child<QAction>(dialog, "mnuExportExcel")->trigger();
        child<QAction>(dialog, "mnuExportCsv")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(2));
        QCOMPARE(user.fileRequests[0].fileName, "Расход № 296 от 12.12.2026.xlsx");

        const auto cells = table_reader::cells(table_reader::read("xlsx", xlsx));
        QCOMPARE(cells.value("A1").value("value").toString(), "Расход № 296 от 12.12.2026");
        QCOMPARE(cells.value("A2").value("value").toString(), "Альфа");
        // The line named "=1+2" must reach the sheet as text, not as a formula that would show 3.
        QCOMPARE(cells.value("A6").value("value").toString(), "=1+2");
        QCOMPARE(cells.value("A6").value("kind").toString(), "text");
        QCOMPARE(cells.value("C6").value("value").toDouble(), 1.5);
        // The total is a live SUM over the two line rows. Its cached value is 3 × 12.50 + 1.5 ×
        // 0.10 = 37.50 + 0.15 = 37.65.
        QCOMPARE(cells.value("E7").value("value").toString(), "=SUM(E5:E6)");
        QCOMPARE(cells.value("E7").value("cached").toDouble(), 37.65);

        const QJsonArray rows = table_reader::read("csv", csv).value("rows").toArray();
        // Joins the "text" field of every cell in one CSV row, so a whole row can be compared at
        // once.
        const auto text = [&](int row) {
            QStringList out;
            for (const QJsonValue& cell : rows[row].toArray())
                out << cell.toObject().value("text").toString();
            return out;
        };
        QCOMPARE(text(0), QStringList({"Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма"}));
        // CSV numbers use a decimal comma, and the sum keeps two decimals: 3 × 12.50 gives
        // "37,50".
        QCOMPARE(text(1), QStringList({"Чай черный", "упак.", "3", "12,50", "37,50"}));
        // In the CSV the same name gets a leading apostrophe, so it is read as text and not as a
        // formula.
        QCOMPARE(text(2), QStringList({"'=1+2", "кг", "1,5", "0,10", "0,15"}));
        QCOMPARE(text(3), QStringList({"Итого", "", "", "", "37,65"}));
        // Puts the clock back to its default (an empty date) for later tests.
        Clock::setToday(QDate());
    }
};

QTEST_MAIN(TestOrderExport)
#include "tst_orderexport.moc"
