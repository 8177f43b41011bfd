// The journal and report dialogs as a user meets them through the menu commands: what they show at first, what
// "OK" writes, the viewer that follows, and what is said when there is nothing to show.
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/Sections.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "documents/Html.h"
#include "documents/RepPreview.h"
#include "reports/OrderList.h"
#include "reports/ReportCommands.h"
#include "reports/Reports.h"
#include "reports/SalesReport.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLegend>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace reports;

namespace {

// The clock is set to this date in initTestCase. The dialogs' date pickers are expected to open on
// it, and two of the seeded sales fall on it, so the sales report opens on March 2024.
const QDate today(2024, 3, 20);

// Reads a page from the work folder. The read's result is ignored, so a missing page gives back
// the empty text, and the caller's contains() check fails instead.
QString page(const QString& name) {
    QString text;
    documents::readTextFile(Paths::workFile(name), &text);
    return text;
}

// "OK" in a dialog, and what the dialog then says: accepted (hidden to go on) or not.
int pressOk(QDialog* d, const char* ok = "Command1") {
    QTest::mouseClick(child<QPushButton>(d, ok), Qt::LeftButton);
    return d->result();
}

} // namespace

// Each test runs a menu command on the shared workspace. user.dialogActions answers the dialogs in
// the order they open; user.dialogs records their names and user.messages what was said.
class TestReportDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env_;
    // One workspace is shared by every test, so a fill set by listOneRow or setFill stays in place
    // for the tests that follow.
    std::unique_ptr<TestWorkspace> ws_;

    // One row in the section's list, so that its journal may open.
    void listOneRow(const QString& section) {
        // Replaces how the section's list is filled with a single column N holding one row "1".
        // The menu commands need at least one row: journalCommand shows that an empty list opens
        // no dialog.
        ws_->setFill(section, [](ListView& list, Database&) {
            list.addColumn(QStringLiteral("N"), 650);
            list.addRow({QStringLiteral("1")});
            return QString();
        });
        // Called after setFill, so the next menu command acts on this section.
        ws_->goToSection(section);
    }

private slots:
    void initTestCase() {
        env_ = std::make_unique<TestEnvironment>();
        Clock::setToday(today);
        const QString path = env_->file(QStringLiteral("dialogs.hbd"));
        {
            auto db = makeDatabase(path);
            QVERIFY(db);
            const QString r = QStringLiteral("Расход"), p = QStringLiteral("Приход");
            // Альфа has 100.00 (paid) and 50.50 (unpaid) on 20 March, 150.50 together. Бета has
            // 10.00 on 2 March. The journal, the chart and the empty-period case all depend on
            // these rows.
            addRecord(*db, r, {"1", "20.03.2024", "Альфа", "100.00", "0", "ДА", "ДА", ""});
            addRecord(*db, r, {"2", "20.03.2024", "Альфа", "50.50", "0", "НЕТ", "ДА", ""});
            addRecord(*db, r, {"3", "02.03.2024", "Бета", "10.00", "0", "ДА", "ДА", ""});
            addRecord(*db, p, {"1", "20.03.2024", "Поставщик", "70.00", "ДА", "ДА", ""});
            // Бета is added before Альфа, and the buyer combo keeps that order after "Все", as
            // journalStart checks.
            for (const QString& name : {QStringLiteral("Бета"), QStringLiteral("Альфа")})
                addRecord(*db, QStringLiteral("Покупатели"), {name});
            addRecord(*db, QStringLiteral("Поставщики"), {QStringLiteral("Поставщик")});
        }
        ws_ = std::make_unique<TestWorkspace>(path);
        QVERIFY(ws_->database());
    }
    void cleanupTestCase() {
        ws_.reset();
        // Undoes setToday with a null QDate once the tests are done.
        Clock::setToday(QDate());
    }
    // Runs before each test. Removing out.htm lets a test prove that a cancelled or failed command
    // wrote no page.
    void init() { QFile::remove(Paths::workFile(QStringLiteral("out.htm"))); }

    // The same journal dialog is checked through both the sales and the purchases command.
    void journalStart_data() {
        QTest::addColumn<bool>("sales");
        QTest::newRow("sales") << true;
        QTest::newRow("purchases") << false;
    }
    void journalStart() {
        QFETCH(bool, sales);
        listOneRow(sales ? sections::sales : sections::purchases);
        ScriptedUser user;
        QStringList seen;
        // Runs while the dialog is open: it checks the first state, collects the combo's items,
        // then clicks "all" to see the state boxes enabled.
        const auto check = [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Журнал заказов"));
            for (const char* name : {"DTPicker1", "DTPicker2"})
                QCOMPARE(child<QDateEdit>(d, name)->date(), today);
            auto* combo = child<QComboBox>(d, "Combo1");
            QVERIFY(!combo->isEditable());
            for (int i = 0; i < combo->count(); ++i)
                seen << combo->itemText(i);
            QCOMPARE(combo->currentIndex(), 0);
            QCOMPARE(child<QLabel>(d, "Label3")->text(),
                     sales ? QStringLiteral("Покупатель:") : QStringLiteral("Поставщик"));
            auto* all = child<QCheckBox>(d, "Check10");
            QVERIFY(all->isChecked());
            // While Check10 is ticked, the two state boxes Check2 and Check1 are disabled and
            // clear. Unticking Check10 enables them.
            for (const char* state : {"Check2", "Check1"}) {
                QVERIFY(!child<QCheckBox>(d, state)->isEnabled());
                QVERIFY(!child<QCheckBox>(d, state)->isChecked());
            }
            all->click();
            for (const char* state : {"Check2", "Check1"})
                QVERIFY(child<QCheckBox>(d, state)->isEnabled());
            // Column boxes Check3 to Check9: the first five are ticked, and Check8 and Check9 are
            // clear.
            const QList<bool> ticked = {true, true, true, true, true, false, false};
            for (int i = 0; i < 7; ++i)
                QCOMPARE(child<QCheckBox>(d, qPrintable(QStringLiteral("Check%1").arg(i + 3)))->isChecked(), ticked[i]);
            // Check7 is enabled in the sales journal and disabled in the purchases journal.
            QCOMPARE(child<QCheckBox>(d, "Check7")->isEnabled(), sales);
        };
        // Rejecting ends the command at the dialog: only OrderList is recorded, and out.htm stays
        // absent.
        user.dialogActions = {[&](QDialog* d) {
            check(d);
            return int(QDialog::Rejected);
        }};
        sales ? mnuSalesPrint1(*ws_) : mnuPrihPrint1(*ws_);
        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("OrderList")});
        // "Все" comes first, then the directory in the order its rows were added.
        QCOMPARE(seen, (sales ? QStringList{"Все", "Бета", "Альфа"} : QStringList{"Все", "Поставщик"}));
        QVERIFY(!QFile::exists(Paths::workFile(QStringLiteral("out.htm"))));
    }

    // A buyer of 300 characters leaves the journal's dialog as wide as it was; the name stands whole in the tooltips.
    void longNameKeepsTheWidth() {
        // A name of some 300 characters, mostly a run of 280 Ж. It must not widen the dialog.
        const QString longName = QStringLiteral("ООО «Торговый дом ") + QString(280, QChar(u'Ж')) + QStringLiteral("»");
        auto db = makeDatabase(env_->file(QStringLiteral("long.hbd")));
        QVERIFY(db);
        addRecord(*db, QStringLiteral("Покупатели"), {QStringLiteral("Альфа")});
        // The width is measured with only a short buyer in the directory, then compared after the
        // long name is added.
        const int width = OrderList(*db, OrderKind::Sales, nullptr).sizeHint().width();
        addRecord(*db, QStringLiteral("Покупатели"), {longName});
        OrderList d(*db, OrderKind::Sales, nullptr);
        QCOMPARE(d.sizeHint().width(), width);
        auto* combo = child<QComboBox>(&d, "Combo1");
        combo->setCurrentIndex(combo->findText(longName));
        QCOMPARE(combo->toolTip(), longName);
        // The full name is carried both by the combo's own tooltip and by the item's ToolTipRole.
        QCOMPARE(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString(), longName);
    }

    // A chosen buyer and period: the journal is written and shown; no order: the message, the dialog stays.
    void journalCommand() {
        ScriptedUser user;
        // An empty fill leaves the sales list with no rows; the command then opens nothing.
        ws_->setFill(sections::sales, {});
        ws_->goToSection(sections::sales);
        mnuSalesPrint1(*ws_);
        QVERIFY(user.dialogs.empty()); // an empty list opens nothing

        listOneRow(sections::sales);
        // Sets the period's start, picks the buyer by its text and presses OK. The end date stays
        // at today, 20 March.
        const auto choose = [](QDialog* d, const QDate& from, const QString& buyer) {
            child<QDateEdit>(d, "DTPicker1")->setDate(from);
            auto* combo = child<QComboBox>(d, "Combo1");
            combo->setCurrentIndex(combo->findText(buyer));
            return pressOk(d);
        };
        // The second action rejects the viewer, named "report", which opens only after OK has
        // written out.htm.
        user.dialogActions = {[&](QDialog* d) { return choose(d, QDate(2024, 3, 1), QStringLiteral("Альфа")); },
                              [](QDialog*) { return int(QDialog::Rejected); }};
        mnuSalesPrint1(*ws_);
        QCOMPARE(user.dialogs, (std::vector<QString>{QStringLiteral("OrderList"), QStringLiteral("report")}));
        QVERIFY(user.messages.empty());
        const QString journal = page(QStringLiteral("out.htm"));
        QVERIFY(journal.contains(QStringLiteral("<br>Покупатель: Альфа\r\n")));
        // Period 1 to 20 March for Альфа: 100.00 + 50.50 = 150.50, both orders whatever their
        // payment flag.
        QVERIFY(journal.contains(QStringLiteral("Итого на сумму: 150.50<br>")));

        user.dialogs.clear();
        QFile::remove(Paths::workFile(QStringLiteral("out.htm")));
        // Бета bought on 2 March only: a period from the 5th finds nothing.
        user.dialogActions = {[&](QDialog* d) { return choose(d, QDate(2024, 3, 5), QStringLiteral("Бета")); }};
        mnuSalesPrint1(*ws_);
        // With no orders found, only OrderList is recorded. The message comes instead of the
        // viewer, and pressOk returns the dialog's unaccepted result.
        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("OrderList")});
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("По вашему запросу заказов не найдено. Попробуйте настроить фильтр"));
        QCOMPARE(user.messages[0].title, QStringLiteral("Kamora"));
        QCOMPARE(user.messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(!QFile::exists(Paths::workFile(QStringLiteral("out.htm"))));
    }

    // A page that cannot be written is told, and no viewer opens.
    void unwritablePage() {
        // The buyers section leads mnuClientPrint1 to the ClientList dialog.
        listOneRow(sections::buyers);
        const QString blocked = Paths::workFile(QStringLiteral("out.htm"));
        // A directory made at out.htm's path means the page cannot be written as a file there.
        QVERIFY(QDir().mkpath(blocked));
        ScriptedUser user;
        user.dialogActions = {[](QDialog* d) { return pressOk(d); }};
        mnuClientPrint1(*ws_);
        // Removed before the checks: a failing QCOMPARE returns at once, and init's QFile::remove
        // cannot delete a directory, so it would block later tests.
        QDir(blocked).removeRecursively();
        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("ClientList")});
        QCOMPARE(user.messages.size(), size_t(1));
        // The message must be the one cannotWriteMessage builds for the same path.
        QCOMPARE(user.messages[0].text, documents::cannotWriteMessage(blocked));
    }

    // Seven boxes on the left, six on the right; the directory of the section's own kind.
    void counterpartyJournal() {
        listOneRow(sections::suppliers);
        ScriptedUser user;
        const auto check = [](QDialog* d) {
            // Shown first so the layout gives the boxes real positions to compare.
            d->show(); // lays the boxes out
            const auto box = [d](int n) { return child<QCheckBox>(d, qPrintable(QStringLiteral("Check%1").arg(n))); };
            // Check2 to Check7 share Check1's x and sit below it. Check9 to Check13 sit below
            // Check8, which heads the right column.
            for (int n = 2; n <= 13; ++n) {
                const bool left = n <= 7;
                const QCheckBox* top = box(left ? 1 : 8);
                QCOMPARE(box(n)->x() == box(1)->x(), left);
                QCOMPARE(box(n)->y() > top->y(), n != 8);
            }
            QCOMPARE(box(8)->y(), box(1)->y());
            QCOMPARE(box(7)->text(), QStringLiteral("Физ. адрес"));
            for (int n = 1; n <= 13; ++n)
                QCOMPARE(box(n)->isChecked(), n == 1 || (n >= 7 && n <= 9));
        };
        user.dialogActions = {[&](QDialog* d) {
                                  check(d);
                                  return pressOk(d);
                              },
                              [](QDialog*) { return int(QDialog::Rejected); }};
        mnuClientPrint1(*ws_);
        QCOMPARE(user.dialogs, (std::vector<QString>{QStringLiteral("ClientList"), QStringLiteral("report")}));
        // The same command run from the suppliers section writes the suppliers' journal.
        QVERIFY(page(QStringLiteral("out.htm")).contains(QStringLiteral("<b>Журнал поставщиков</b>")));
    }

    // The month's report goes to the report viewer with its chart: a bar a day, one series, no legend, the title.
    void salesReportWithChart() {
        ScriptedUser user;
        QStringList categories;
        QList<qreal> bars;
        QString title;
        int tabs = 0, series = 0;
        // Starts true, and tabs and series start at 0, so the checks fail if the viewer's action
        // never runs.
        bool legend = true;
        const auto check = [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Отчет"));
            // Label1 reads "0" for sales; yearSpinner expects "1" for purchases.
            QCOMPARE(child<QLabel>(d, "Label1")->text(), QStringLiteral("0"));
            QVERIFY(child<QRadioButton>(d, "Option1")->isChecked());
            QCOMPARE(child<QLineEdit>(d, "Text1")->text(), QStringLiteral("2024"));
            auto* months = child<QComboBox>(d, "Combo2");
            QCOMPARE(months->currentText(), QStringLiteral("Март"));
            child<QRadioButton>(d, "Option2")->click();
            QVERIFY(!months->isEnabled());
            child<QRadioButton>(d, "Option1")->click();
            QVERIFY(months->isEnabled());
        };
        user.dialogActions = {[&](QDialog* d) {
                                  check(d);
                                  // Enter straight after typing: the year is read as leaving the box would.
                                  child<QLineEdit>(d, "Text1")->setText(QStringLiteral("24"));
                                  return pressOk(d);
                              },
                              [&](QDialog* d) {
                                  auto* viewer = qobject_cast<documents::RepPreview*>(d);
                                  tabs = viewer->tabs()->count();
                                  QChart* chart = viewer->chart();
                                  series = int(chart->series().size());
                                  legend = chart->legend()->isVisible();
                                  title = chart->title();
                                  // value(0) gives null when the chart has no series. The cast and
                                  // count check then leave bars empty, so the size check fails
                                  // instead of crashing.
                                  auto* bar = qobject_cast<QBarSeries*>(chart->series().value(0));
                                  if (bar && bar->count() == 1)
                                      for (int i = 0; i < bar->barSets().at(0)->count(); ++i)
                                          bars << bar->barSets().at(0)->at(i);
                                  const auto axes = chart->axes(Qt::Horizontal);
                                  // Same guard for the horizontal axis: without a category axis,
                                  // categories stays empty.
                                  if (auto* x = qobject_cast<QBarCategoryAxis*>(axes.value(0)))
                                      categories = x->categories();
                                  return int(QDialog::Rejected);
                              }};
        mnuReportsSales(*ws_);
        QCOMPARE(user.dialogs, (std::vector<QString>{QStringLiteral("rep_Sales"), QStringLiteral("RepPreview")}));
        QCOMPARE(tabs, 2);
        QCOMPARE(series, 1);
        QVERIFY(!legend);
        QCOMPARE(title, QStringLiteral("График: Расход за Март 2024 год"));
        // March has 31 days, so there is one category per day, labelled 1 to 31.
        QCOMPARE(categories.size(), 31);
        QCOMPARE(categories.first(), QStringLiteral("1"));
        QCOMPARE(categories.last(), QStringLiteral("31"));
        QCOMPARE(bars.size(), 31);
        // Index 19 is 20 March: 100.00 + 50.50. Index 1 is 2 March: Бета's 10.00.
        QCOMPARE(bars[19], 150.5); // two flag groups on the 20th
        QCOMPARE(bars[1], 10.0);
        QVERIFY(page(QStringLiteral("report.htm")).contains(QStringLiteral("<b>Отчет по расходу</b>")));
    }

    // A period typed the way people type dates is the period the page is written for.
    void typedPeriod_data() {
        // The journal's OK is Command1 and it writes out.htm. The buyers' report's OK is Command2
        // and it writes report.htm.
        QTest::addColumn<bool>("journal");
        QTest::newRow("sales journal") << true;
        QTest::newRow("buyers' report") << false;
    }
    void typedPeriod() {
        QFETCH(bool, journal);
        listOneRow(sections::sales);
        ScriptedUser user;
        bool typed = false;
        user.dialogActions = {[&](QDialog* d) {
                                  showActive(d);
                                  // typed is checked after the command, so a failed typeDate fails
                                  // the test. "1.3.2024", typed without leading zeros, must come
                                  // out as 01.03.2024 on the page.
                                  typed = typeDate(child<QDateEdit>(d, "DTPicker1"), QStringLiteral("1.3.2024")) &&
                                          typeDate(child<QDateEdit>(d, "DTPicker2"), QStringLiteral("05.11.2026"));
                                  return pressOk(d, journal ? "Command1" : "Command2");
                              },
                              [](QDialog*) { return int(QDialog::Rejected); }};
        journal ? mnuSalesPrint1(*ws_) : mnuReportsClients(*ws_);
        QVERIFY(typed);
        QVERIFY(user.messages.empty());
        QCOMPARE(user.dialogs.size(), size_t(2));
        const QString written = page(journal ? QStringLiteral("out.htm") : QStringLiteral("report.htm"));
        // The two pages word the period differently.
        QVERIFY(written.contains(journal ? QStringLiteral("За период: с 01.03.2024 по 05.11.2026")
                                         : QStringLiteral("Период: с 01.03.2024 по 05.11.2026")));
    }

    // The buyers' and suppliers' reports show no chart tab.
    void partiesReportWithoutChart() {
        ScriptedUser user;
        // Starts at -1, so it cannot equal the expected 1 unless the viewer was seen.
        int tabs = -1;
        QString label;
        user.dialogActions = {[&](QDialog* d) {
                                  label = child<QLabel>(d, "Label1")->text();
                                  child<QDateEdit>(d, "DTPicker1")->setDate(QDate(2024, 1, 1));
                                  // In this dialog OK is Command2.
                                  return pressOk(d, "Command2");
                              },
                              [&](QDialog* d) {
                                  tabs = qobject_cast<documents::RepPreview*>(d)->tabs()->count();
                                  return int(QDialog::Rejected);
                              }};
        mnuReportsPost(*ws_);
        // mnuReportsPost opens the dialog named rep_Clients; its Label1 reads "1".
        QCOMPARE(user.dialogs, (std::vector<QString>{QStringLiteral("rep_Clients"), QStringLiteral("RepPreview")}));
        QCOMPARE(label, QStringLiteral("1"));
        QCOMPARE(tabs, 1);
        // The supplier's name is expected as a table cell of the report page.
        QVERIFY(page(QStringLiteral("report.htm")).contains(QStringLiteral("&nbsp;Поставщик</FONT></B></TD>")));
    }

    // Each row gives the clock's date, the text typed into the year box, and the text expected
    // after focus leaves it. "24" becomes 2024. "год" gives the clock's year. "2023" on 29
    // February 2028 gives 2028.
    void yearBoxRepair_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("two digits") << today << "24"
                                    << "2024";
        QTest::newRow("no year") << today << "год"
                                 << "2024";
        QTest::newRow("29 February, 2023") << QDate(2028, 2, 29) << "2023"
                                           << "2028";
    }
    void yearBoxRepair() {
        QFETCH(QDate, day);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // The clock is set before the dialog is built, and put back before QCOMPARE, which returns
        // on failure and would otherwise leave the row's date for later tests.
        Clock::setToday(day);
        SalesReport dialog(*ws_->database(), OrderKind::Sales, ws_->window());
        auto* box = child<QLineEdit>(&dialog, "Text1");
        box->setText(typed);
        // A FocusOut event sent straight to the box stands for the user leaving it, without
        // needing real focus.
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(box, &leave);
        Clock::setToday(today);
        QCOMPARE(box->text(), shown);
    }

    // The spinner keeps the year between 2000 and 2099. Up at 2099 and down at 2000 leave the text
    // as it was.
    void yearSpinner() {
        SalesReport dialog(*ws_->database(), OrderKind::Purchase, ws_->window());
        auto* box = child<QLineEdit>(&dialog, "Text1");
        QCOMPARE(child<QLabel>(&dialog, "Label1")->text(), QStringLiteral("1"));
        box->setText(QStringLiteral("2099"));
        child<QToolButton>(&dialog, "UpDownUp")->click();
        QCOMPARE(box->text(), QStringLiteral("2099"));
        child<QToolButton>(&dialog, "UpDownDown")->click();
        QCOMPARE(box->text(), QStringLiteral("2098"));
        box->setText(QStringLiteral("2000"));
        child<QToolButton>(&dialog, "UpDownDown")->click();
        QCOMPARE(box->text(), QStringLiteral("2000"));
    }
};

// Builds the application and runs every private slot in order, with each data row in turn.
QTEST_MAIN(TestReportDialogs)
#include "tst_reportdialogs.moc"
