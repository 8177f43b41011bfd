/*
 * Checks the home dashboard's figures and the panel that shows them, each test working on a new
 * sales database in its own test environment. addOrders writes orders into "Расход" one row at a
 * time. Tests compare computeDashboard's sums, counts and chart either with values worked out by
 * hand or with the rows that the dashboard's own statements from dashboardQueries return. Two
 * tests read the file engine's query plan to check that the date index is used, and they skip on a
 * server. The panel tests drive HomeDashboard through mainrep, its option buttons and the stored
 * "MainReport" setting.
 */
#include "TestSupport.h"
#include "app/Dashboard.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/Recordset.h"

#include <QChartView>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

// The home dashboard: its figures from the sales orders, and the panel that shows them.
class TestDashboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Made anew in init and reset in cleanup before env, so the database is closed before the
    // environment that holds its file goes away.
    std::unique_ptr<Database> db;

    // Each order is "date sum paid shipped", e.g. "15.03.2024 100.00 ДА НЕТ".
    void addOrders(const QStringList& orders) {
        // Order numbers start again at 1 on every call, so each test calls addOrders only once.
        int n = 0;
        for (const QString& o : orders) {
            // The fields are split on single spaces, so no field may hold a space. A QCOMPARE
            // failure here returns from addOrders only, but the test is still marked failed.
            const QStringList f = o.split(QLatin1Char(' '));
            QCOMPARE(f.size(), 4);
            // A new Recordset for each order. Fields are set by position: number, date, customer
            // (always the same), sum, a fixed "0", paid flag, shipped flag.
            Recordset rs(*db, QStringLiteral("Расход"));
            QVERIFY(rs.addNew());
            QVERIFY(rs.setField(1, QString::number(++n)));
            QVERIFY(rs.setField(2, f[0]));
            QVERIFY(rs.setField(3, QStringLiteral("ООО Ромашка")));
            QVERIFY(rs.setField(4, f[1]));
            QVERIFY(rs.setField(5, QStringLiteral("0")));
            QVERIFY(rs.setField(6, f[2]));
            QVERIFY(rs.setField(7, f[3]));
            QVERIFY(rs.update());
        }
    }

    static QVector<double> zeros(int n) { return QVector<double>(n, 0.0); }

    // A missing label gives "<нет>" instead of a null dereference, so the comparison fails and
    // shows a readable value.
    static QString label(const QWidget& w, const char* name) {
        auto* l = w.findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<нет>");
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        db = makeDatabase(env->file(QStringLiteral("sales.hbd")));
        QVERIFY(db);
    }
    void cleanup() {
        db.reset();
        env.reset();
        // A null date clears the fixed day that the panel tests set.
        Clock::setToday(QDate());
    }

    // Sums take only paid orders, by year, month and day of today. Counts take every order
    // whatever its date: all orders, unpaid ones and unshipped ones.
    void figures_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("day");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("unpaid");
        QTest::addColumn<int>("undelivered");

        QTest::newRow("empty") << QDate(2024, 3, 15) << QStringList{} << "0.00"
                               << "0.00"
                               << "0.00" << 0 << 0 << 0;
        QTest::newRow("paid today counts in all sums")
            << QDate(2024, 3, 15) << QStringList{"15.03.2024 100.00 ДА ДА"} << "100.00"
            << "100.00"
            << "100.00" << 1 << 0 << 0;
        // The 15 February order is in this year but not in this month or day, so it counts only in
        // the year sum.
        QTest::newRow("same day last month, March")
            << QDate(2024, 3, 15) << QStringList{"15.02.2024 200.00 ДА ДА"} << "200.00"
            << "0.00"
            << "0.00" << 1 << 0 << 0;
        // Last month is December of 2023 here, another year, so even the year sum stays 0.00.
        QTest::newRow("same day last month, January")
            << QDate(2024, 1, 15) << QStringList{"15.12.2023 200.00 ДА ДА"} << "0.00"
            << "0.00"
            << "0.00" << 1 << 0 << 0;
        QTest::newRow("same day and month last year")
            << QDate(2024, 3, 15) << QStringList{"15.03.2023 70.00 ДА ДА"} << "0.00"
            << "0.00"
            << "0.00" << 1 << 0 << 0;
        // Unpaid orders add nothing to any sum, but all three are counted. Only the 01.03 order is
        // unshipped.
        QTest::newRow("only unpaid") << QDate(2024, 3, 15)
                                     << QStringList{"15.03.2024 10.00 НЕТ ДА", "01.03.2024 20.00 НЕТ НЕТ",
                                                    "02.01.2024 30.00 НЕТ ДА"}
                                     << "0.00"
                                     << "0.00"
                                     << "0.00" << 3 << 3 << 1;
        // Worked through: the 2024 paid orders are 100 + 50.50 + 7.25 + 1000 = 1157.75. March
        // gives 100 + 50.50 + 7.25 = 157.75, and the 15th gives 150.50. Unpaid: 30.00 and 9.00.
        // Unshipped: 50.50 and 30.00. "1000" with no decimals still parses.
        QTest::newRow("sums add up, counts take every date")
            << QDate(2024, 3, 15)
            << QStringList{"15.03.2024 100.00 ДА ДА", "15.03.2024 50.50 ДА НЕТ", "15.03.2024 30.00 НЕТ НЕТ",
                           "14.03.2024 7.25 ДА ДА",   "31.01.2024 1000 ДА ДА",   "31.12.2023 500.00 ДА ДА",
                           "15.03.2025 9.00 НЕТ ДА"}
            << "1157.75"
            << "157.75"
            << "150.50" << 7 << 2 << 2;
    }
    void figures() {
        QFETCH(QDate, today);
        QFETCH(QStringList, orders);
        addOrders(orders);
        // The third argument chooses the chart by year, but this test checks no chart values.
        const DashboardFigures f = computeDashboard(db.get(), today, true);
        QTEST(f.year, "year");
        QTEST(f.month, "month");
        QTEST(f.day, "day");
        QTEST(f.total, "total");
        QTEST(f.unpaid, "unpaid");
        QTEST(f.undelivered, "undelivered");
    }

    // Today is 20 April, so the chart has April's 30 days and index day − 1. Day 5 holds 100 +
    // 50.50 = 150.5 (the unpaid 30.00 is left out). Day 30 lies after today and still counts.
    // March and the 2023 order fall outside.
    void chartByMonthAddsOrdersOfADay() {
        addOrders({"05.04.2024 100.00 ДА ДА", "05.04.2024 50.50 ДА НЕТ", "05.04.2024 30.00 НЕТ ДА",
                   "30.04.2024 10.00 ДА ДА", "01.04.2024 1.00 ДА ДА", "05.03.2024 40.00 ДА ДА",
                   "05.04.2023 60.00 ДА ДА"});
        QVector<double> expected = zeros(30);
        expected[0] = 1.0;
        expected[4] = 150.5;
        expected[29] = 10.0;
        QCOMPARE(computeDashboard(db.get(), QDate(2024, 4, 20), false).chart, expected);
    }

    // January holds 100 + 20 = 120. The February order is unpaid. The 31 December order counts
    // even though it is after today and unshipped. The 2023 order is another year.
    void chartByYearSumsMonths() {
        addOrders({"03.01.2024 100.00 ДА ДА", "28.01.2024 20.00 ДА ДА", "10.02.2024 5.00 НЕТ ДА",
                   "31.12.2024 5.00 ДА НЕТ", "10.03.2023 80.00 ДА ДА"});
        QVector<double> expected = zeros(12);
        expected[0] = 120.0;
        expected[11] = 5.0;
        QCOMPARE(computeDashboard(db.get(), QDate(2024, 6, 1), true).chart, expected);
    }

    // By month the chart has as many rows as today's month has days; by year it has 12.
    void chartRows_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("byYear");
        QTest::addColumn<int>("rows");
        QTest::newRow("leap February") << QDate(2024, 2, 29) << false << 29;
        QTest::newRow("February") << QDate(2023, 2, 1) << false << 28;
        QTest::newRow("April") << QDate(2024, 4, 30) << false << 30;
        QTest::newRow("January") << QDate(2024, 1, 31) << false << 31;
        QTest::newRow("December") << QDate(2024, 12, 31) << false << 31;
        QTest::newRow("year") << QDate(2024, 2, 29) << true << 12;
    }
    void chartRows() {
        QFETCH(QDate, today);
        QFETCH(bool, byYear);
        QFETCH(int, rows);
        // The row count must follow today and byYear alone. This one order lies in none of the
        // tested months except December.
        addOrders({"31.12.2024 10.00 ДА ДА"});
        QCOMPARE(computeDashboard(db.get(), today, byYear).chart.size(), rows);
    }

    // Each text that picks orders by their date reads only that period from the date's index; the others have no
    // date to go by and read the whole table.
    void datedTextsReadTheDateIndex_data() {
        QTest::addColumn<bool>("byYear");
        QTest::newRow("chart by month") << false;
        QTest::newRow("chart by year") << true;
    }
    // Each of the seven texts is translated for the file engine and explained. A text that holds
    // "Year(" must begin its reads of "Расход" with an index SEARCH on Расход_Дата; any other text
    // must SCAN and never name that index.
    void datedTextsReadTheDateIndex() {
        if (testOnServer()) QSKIP("the plan read here is the file engine's");
        QFETCH(bool, byYear);
        addOrders({"31.12.2023 10.00 ДА ДА", "01.01.2024 20.00 ДА НЕТ", "29.02.2024 30.00 НЕТ ДА"});
        const QStringList texts = dashboardQueries(QDate(2024, 2, 29), byYear);
        QCOMPARE(texts.size(), 7);
        int dated = 0;
        for (const QString& text : texts) {
            Recordset plan(*db, QStringLiteral("EXPLAIN QUERY PLAN ") + dialect::translate(text).sql);
            QVERIFY2(plan.isOpen(), qPrintable(db->error()));
            QStringList steps;
            for (int i = 0; i < plan.rowCount(); ++i) {
                plan.goTo(i);
                // The last column of each plan row holds the step's description.
                steps << plan.text(plan.fieldCount() - 1);
            }
            const bool byDate = text.contains(QLatin1String("Year("));
            dated += byDate ? 1 : 0;
            // Only the steps that read "Расход" are kept, joined in plan order, so startsWith
            // looks at the first such step.
            const QString read = steps.filter(QStringLiteral("Расход")).join(QLatin1Char(';'));
            QVERIFY2(
                read.startsWith(byDate ? QStringLiteral("SEARCH Расход USING INDEX ix") : QStringLiteral("SCAN")) &&
                    read.contains(QStringLiteral("Расход_Дата")) == byDate,
                qPrintable(text + QLatin1Char('\n') + steps.join(QLatin1Char('\n'))));
        }
        // Exactly four of the seven texts are dated.
        QCOMPARE(dated, 4);
    }

    // The counts are taken in one pass; each must still be the number of rows of its own query, whatever the flags
    // hold.
    void countsAreTheirQueriesRows() {
        // A flag counts only as the exact text 'НЕТ'. Paid: rows 1, 5 and 7 give 3. Shipped: rows
        // 1, 3, 4 and 6 give 4. Lower case, a trailing underscore, null, empty text and the blob
        // in row 8 do not count.
        addOrders({"15.03.2024 1.00 НЕТ НЕТ", "15.03.2024 1.00 нет ДА", "16.03.2024 1.00 НЕТ_ НЕТ",
                   "17.03.2024 1.00 ДА НЕТ", "18.03.2024 1.00 НЕТ ДА"});
        QVERIFY(db->exec(QStringLiteral("INSERT INTO Расход (N, Оплачен, Отгружен) VALUES ('6', NULL, 'НЕТ'), "
                                        "('7', 'НЕТ', NULL), ('8', '', x'D09DD095D0A2')")));
        const QStringList q = dashboardQueries(QDate(2024, 3, 15), true);
        const DashboardFigures f = computeDashboard(db.get(), QDate(2024, 3, 15), true);
        // q[3], q[4] and q[5] are the statements for total, unpaid and undelivered. Each count
        // must equal its own statement's row count.
        QCOMPARE(f.total, db->countRows(q[3]));
        QCOMPARE(f.unpaid, db->countRows(q[4]));
        QCOMPARE(f.undelivered, db->countRows(q[5]));
        QCOMPARE(f.total, 8);
        QCOMPARE(f.unpaid, 3);
        QCOMPARE(f.undelivered, 4);
    }

    // The sums and the chart by month come from one pass over the paid orders of the year; they must be what the
    // dashboard's own statements give, to the last bit of the chart's values, whatever the orders hold: dates of
    // other years, 29 February, an impossible date, a time part, a dotted date, a number, null; flags 'ДА' in
    // another case, with a space, as a blob and null; sums whose last bits depend on their order, texts, blobs and
    // nulls.
    void figuresAsTheirStatements_data() {
        // The expected year text pins down what the statements themselves give. For 2023 only row
        // 23 (7, paid) falls in the year, giving 7.00. For 2022 no row does.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("byYear");
        QTest::addColumn<QString>("year");
        QTest::newRow("15 March, by year") << QDate(2024, 3, 15) << true << "1000000000000016.80";
        QTest::newRow("15 March, by month") << QDate(2024, 3, 15) << false << "1000000000000016.80";
        QTest::newRow("29 February") << QDate(2024, 2, 29) << true << "1000000000000016.80";
        QTest::newRow("31 December") << QDate(2024, 12, 31) << true << "1000000000000016.80";
        QTest::newRow("another year") << QDate(2023, 3, 15) << true << "7.00";
        QTest::newRow("a year without orders") << QDate(2022, 3, 15) << true << "0.00";
    }
    void figuresAsTheirStatements() {
        // The file engine lets one column hold texts, blobs, numbers and nulls side by side; a
        // server's typed fields would not take these rows.
        if (testOnServer()) QSKIP("the server's fields hold only values of their own kind");
        QFETCH(QDate, today);
        QFETCH(bool, byYear);
        QVERIFY(db->exec(
            QStringLiteral("INSERT INTO Расход (N, Дата, Сумма, Оплачен, Отгружен) VALUES "
                           "('1', '2024-03-15', 0.1, 'ДА', 'ДА'), ('2', '2024-03-15', 0.2, 'ДА', 'НЕТ'), "
                           "('3', '2024-03-15', 0.3, 'ДА', 'ДА'), ('4', '2024-03-01', 1e16, 'ДА', 'ДА'), "
                           "('5', '2024-03-20', 1.7, 'ДА', 'ДА'), ('6', '2024-03-02', -1e16, 'ДА', 'ДА'), "
                           "('7', '2024-03-15', 'много', 'ДА', 'ДА'), ('8', '2024-03-15', x'3132', 'ДА', 'ДА'), "
                           "('9', '2024-03-15', NULL, 'ДА', 'ДА'), ('10', '2024-03-15', 1000, 'да', 'ДА'), "
                           "('11', '2024-03-15', 1000, 'ДА ', 'ДА'), ('12', '2024-03-15', 1000, x'D094D090', 'ДА'), "
                           "('13', '2024-03-15', 1000, NULL, 'ДА'), ('14', '2024-03-15 10:00', 1000, 'ДА', 'ДА'), "
                           "('15', '15.03.2024', 1000, 'ДА', 'ДА'), ('16', '2024-02-30', 1000, 'ДА', 'ДА'), "
                           "('17', 20240315, 1000, 'ДА', 'ДА'), ('18', NULL, 1000, 'ДА', 'ДА'), "
                           "('19', '2024-02-29', 1e15, 'ДА', 'ДА'), ('20', '2024-02-29', 0.05, 'ДА', 'ДА'), "
                           "('21', '2024-12-31', 2.5, 'ДА', 'ДА'), ('22', '2024-01-01', -1e15, 'ДА', 'НЕТ'), "
                           "('23', '2023-03-15', 7, 'ДА', 'ДА'), ('24', '2025-03-15', 1000, 'ДА', 'ДА'), "
                           "('25', '2024-12-31', 1e15, 'ДА', 'ДА')")));
        const QStringList q = dashboardQueries(today, byYear);
        // Formats the first value of the first row with conv::money; a statement that returns no
        // rows gives "0.00".
        const auto sumOf = [this](const QString& text) {
            Recordset rs(*db, text);
            if (rs.rowCount() == 0) return QStringLiteral("0.00");
            rs.goTo(0);
            return conv::money(rs.number(0));
        };
        // The expected chart is sized the way the dashboard sizes its own: 12 months, or the days
        // of today's month.
        QVector<double> chart(byYear ? 12 : dashboardDaysInMonth(today), 0.0);
        Recordset rs(*db, q[6]);
        QVERIFY2(rs.isOpen(), qPrintable(db->error()));
        for (int i = 0; i < rs.rowCount(); ++i) {
            rs.goTo(i);
            // The first column is a 1-based month or day. Rows that fall outside the chart are
            // skipped.
            const int row = int(rs.number(0)) - 1;
            if (row < 0 || row >= chart.size()) continue;
            // By year each row already holds a month's total and is assigned. By month, rows of
            // one day are added in the statement's row order, so the last bits follow that order.
            chart[row] = byYear ? rs.number(1) : chart[row] + rs.number(1);
        }

        const DashboardFigures f = computeDashboard(db.get(), today, byYear);
        QCOMPARE(f.year, sumOf(q[0]));
        QCOMPARE(f.month, sumOf(q[1]));
        QCOMPARE(f.day, sumOf(q[2]));
        // The vectors are compared exactly, not fuzzily. On failure the third value of each is
        // printed with 17 significant digits so bit differences show.
        QVERIFY2(
            f.chart == chart,
            qPrintable(QStringLiteral("%1 / %2").arg(f.chart.value(2), 0, 'g', 17).arg(chart.value(2), 0, 'g', 17)));
        QTEST(f.year, "year");
    }

    // The pass over the paid orders reads only the year's from the date's index.
    void paidOrdersReadTheDateIndex() {
        if (testOnServer()) QSKIP("the plan read here is the file engine's");
        // Only the first step of the plan for the paid orders' statement is checked: it must be an
        // index SEARCH.
        Recordset plan(*db, QStringLiteral("EXPLAIN QUERY PLAN ") +
                                dialect::translate(dashboardPaidQuery(QDate(2024, 3, 15))).sql);
        QVERIFY2(plan.isOpen(), qPrintable(db->error()));
        plan.goTo(0);
        QVERIFY2(plan.text(plan.fieldCount() - 1).startsWith(QStringLiteral("SEARCH Расход USING INDEX ix")),
                 qPrintable(plan.text(plan.fieldCount() - 1)));
    }

    void noDatabaseGivesZeros() {
        Database closed;
        // Both a null pointer and a Database that was never opened must give zeros. The chart
        // still takes its size from the date: April 2024 gives 30.
        for (Database* d : {static_cast<Database*>(nullptr), &closed}) {
            for (bool byYear : {true, false}) {
                const DashboardFigures f = computeDashboard(d, QDate(2024, 4, 2), byYear);
                QCOMPARE(f.year, QStringLiteral("0.00"));
                QCOMPARE(f.month, QStringLiteral("0.00"));
                QCOMPARE(f.day, QStringLiteral("0.00"));
                QCOMPARE(f.total, 0);
                QCOMPARE(f.unpaid, 0);
                QCOMPARE(f.undelivered, 0);
                QCOMPARE(f.chart, zeros(byYear ? 12 : 30));
            }
        }
    }

    void panelShowsFigures() {
        Clock::setToday(QDate(2024, 3, 15));
        addOrders({"15.03.2024 100.00 ДА НЕТ", "10.02.2024 25.00 ДА ДА", "15.03.2024 8.00 НЕТ НЕТ"});
        HomeDashboard w;
        // Before any database is given, the labels read "0", not "0.00".
        for (const char* name :
             {"labelYear", "labelMonth", "labelDay", "labelTotal", "labelUnpaid", "labelUndelivered"})
            QCOMPARE(label(w, name), QStringLiteral("0"));

        w.mainrep(db.get());
        // 100 + 25 paid this year. The unpaid 8.00 is left out of every sum but counts as unpaid
        // and, with the 100.00, as unshipped.
        QCOMPARE(label(w, "labelYear"), QStringLiteral("125.00"));
        QCOMPARE(label(w, "labelMonth"), QStringLiteral("100.00"));
        QCOMPARE(label(w, "labelDay"), QStringLiteral("100.00"));
        QCOMPARE(label(w, "labelTotal"), QStringLiteral("3"));
        QCOMPARE(label(w, "labelUnpaid"), QStringLiteral("1"));
        QCOMPARE(label(w, "labelUndelivered"), QStringLiteral("2"));
        // The panel opens by year: February holds 25 and March 100.
        QVector<double> byMonth = zeros(12);
        byMonth[1] = 25.0;
        byMonth[2] = 100.0;
        QCOMPARE(w.chartValues(), byMonth);
        QCOMPARE(w.chartValues(), w.figures().chart);
        QCOMPARE(w.chartCategories().size(), 12);
        QCOMPARE(w.chartCategories().first(), QStringLiteral("1"));
        QCOMPARE(w.chartCategories().last(), QStringLiteral("12"));
        QCOMPARE(w.chartSeriesCount(), 1);
        QVERIFY(!w.chartLegendVisible());
        QVERIFY(w.findChild<QChartView*>(QStringLiteral("chartView")));

        // The file closes: everything drops back to nothing.
        w.mainrep(nullptr);
        // After a null database the sums read "0.00", unlike the "0" they showed before the first
        // mainrep.
        QCOMPARE(label(w, "labelYear"), QStringLiteral("0.00"));
        QCOMPARE(label(w, "labelTotal"), QStringLiteral("0"));
        QCOMPARE(w.chartValues(), zeros(12));
    }

    void optionsStoreAndSwitch() {
        Clock::setToday(QDate(2024, 2, 10));
        addOrders({"10.02.2024 40.00 ДА ДА", "10.01.2024 15.00 ДА ДА"});
        HomeDashboard w;
        // The window is shown and exposed so the mouse clicks reach the radio buttons.
        w.resize(1000, 600);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* year = w.findChild<QRadioButton*>(QStringLiteral("optionYear"));
        auto* month = w.findChild<QRadioButton*>(QStringLiteral("optionMonth"));
        QVERIFY(year && month);
        // The year option is checked before any setting is stored.
        QVERIFY(year->isChecked());
        w.mainrep(db.get());

        // Switching to month stores "Month" and redraws for February 2024's 29 days; the 10th is
        // index 9.
        QTest::mouseClick(month, Qt::LeftButton);
        QVERIFY(month->isChecked());
        QCOMPARE(Settings::get(Settings::Interface, QStringLiteral("MainReport")), QStringLiteral("Month"));
        QVector<double> days = zeros(29);
        days[9] = 40.0;
        QCOMPARE(w.chartValues(), days);
        QCOMPARE(w.chartCategories().last(), QStringLiteral("29"));

        QTest::mouseClick(year, Qt::LeftButton);
        QVERIFY(year->isChecked());
        QCOMPARE(Settings::get(Settings::Interface, QStringLiteral("MainReport")), QStringLiteral("Year"));
        QVector<double> months = zeros(12);
        months[0] = 15.0;
        months[1] = 40.0;
        QCOMPARE(w.chartValues(), months);
    }

    void restoreOption_data() {
        QTest::addColumn<QString>("stored"); // a null text: the key is missing
        QTest::addColumn<bool>("year");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("Year") << QStringLiteral("Year") << true;
        QTest::newRow("Month") << QStringLiteral("Month") << false;
        QTest::newRow("unknown") << QStringLiteral("Week") << false;
    }
    // A missing key gives year. "Year" gives year, and any other stored text, "Week" included,
    // gives month.
    void restoreOption() {
        QFETCH(QString, stored);
        QFETCH(bool, year);
        if (!stored.isNull()) Settings::set(Settings::Interface, QStringLiteral("MainReport"), stored);
        HomeDashboard w;
        // Start from the other option so the restore has something to change.
        (year ? w.optionMonth() : w.optionYear())->setChecked(true);
        w.restoreOption();
        QCOMPARE(w.optionYear()->isChecked(), year);
        QCOMPARE(w.optionMonth()->isChecked(), !year);
        // Restoring only reads the setting: a missing key stays missing and a stored text is left
        // unchanged.
        QCOMPARE(Settings::contains(Settings::Interface, QStringLiteral("MainReport")), !stored.isNull());
        if (!stored.isNull()) QCOMPARE(Settings::get(Settings::Interface, QStringLiteral("MainReport")), stored);
    }
};

QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
