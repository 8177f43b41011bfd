/*
 * Drives the main window's sales and purchase order lists through real key presses, mouse clicks,
 * toolbar and menu actions, against a fresh database that init builds with three orders of each
 * kind. A ScriptedUser answers each dialog and message box in turn and records which dialogs
 * opened, so each test checks both the dialogs reached and the list, status bar and table
 * afterwards. cleanup destroys the window before the environment and clears the fixed date, so
 * every test starts from the same state.
 */
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "orders/OrderDialog.h"

#include <QAction>
#include <QTest>
#include <QToolBar>

namespace {

// Ends the whole run rather than only the test when the dialog is not an OrderDialog, since the
// caller goes on to use the result; the object name shows what came instead.
OrderDialog* orderDialog(QDialog* d) {
    auto* o = qobject_cast<OrderDialog*>(d);
    if (!o) qFatal("an order dialog was expected, got %s", qPrintable(d->objectName()));
    return o;
}

} // namespace

// The order commands as the main window reaches them: its toolbar, the list's keys and double click, its menus.
class TestOrderCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;

    ListView* list() { return w->recordList(); }
    // Shared data columns, so each data-driven test runs once per order kind, with the kind stored
    // as an int.
    static void kinds() {
        QTest::addColumn<int>("kind");
        QTest::newRow("sales") << int(OrderKind::Sales);
        QTest::newRow("purchase") << int(OrderKind::Purchase);
    }
    void section(OrderKind kind) { w->goToSection(kind == OrderKind::Sales ? sections::sales : sections::purchases); }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        // Fixes today's date so that anything the window takes from the clock is the same on every
        // run; cleanup clears it.
        Clock::setToday(QDate(2024, 6, 29));
        const QString path = env->file("shop.hbd");
        auto file = makeDatabase(path);
        QVERIFY(file);
        {
            Transaction tx(*file);
            addRecord(*file, "Группы", {"Чай", ""});
            addRecord(*file, "Товары", {"Чай", "Чай черный", "", "", "упак.", "100", "150.5", "12", ""});
            addRecord(*file, "Покупатели", {"Альфа"});
            addRecord(*file, "Поставщики", {"Завод"});
            // Orders numbered 1 to 3 in both order tables, so the next new number in either is 4.
            for (const char* n : {"1", "2", "3"}) {
                addRecord(*file, "Расход", {n, "01.02.2024", "Альфа", "10", "0", "ДА", "ДА", n});
                addRecord(*file, "Приход", {n, "01.02.2024", "Завод", "10", "ДА", "ДА", n});
            }
            QVERIFY(tx.commit());
        }
        // Closes the file before the window opens the same path, which it finds through the bdname
        // setting.
        file.reset();
        Settings::set(Settings::Interface, "bdname", path);
        w = std::make_unique<MainWindow>();
        w->startUp();
        w->resize(900, 600);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() {
        w.reset();
        env.reset();
        Clock::setToday(QDate());
    }

    // Insert and the toolbar's first button open a new order with the next number; Enter and a double click open the
    // selected one; Delete asks about it.
    void keysMouseAndToolbar_data() { kinds(); }
    void keysMouseAndToolbar() {
        QFETCH(int, kind);
        const QString dialogName = OrderKind(kind) == OrderKind::Sales ? "OrderDialog" : "PrihDialog";
        section(OrderKind(kind));
        ScriptedUser user;
        QStringList numbers;
        // One handler for each of the four opening commands below; each records the number and
        // closes with Escape, so nothing is saved and the list keeps three rows.
        for (int i = 0; i < 4; ++i)
            user.dialogActions.push_back([&](QDialog* d) {
                numbers << orderDialog(d)->orderNumber();
                QTest::keyClick(d, Qt::Key_Escape);
                return d->result();
            });
        // The delete question is answered No, which is why the row count is still 3 at the end.
        user.messageAnswers = {QMessageBox::No};
        list()->setFocus();
        // The current row starts on the last order, 3, so Enter opens 3 while the double click on
        // row 1 opens 2.
        QCOMPARE(list()->text(list()->currentRow(), 0), QString("3"));
        QTest::keyClick(list(), Qt::Key_Insert);
        QTest::keyClick(list(), Qt::Key_Return);
        const QRect second = list()->visualRect(list()->model()->index(1, 0));
        // A real double click starts with a click of its own.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, second.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, second.center());
        w->toolbar()->actions().at(0)->trigger();
        QCOMPARE(user.dialogs, std::vector<QString>(4, dialogName));
        // Traced: Insert gives 4, Enter 3, the double click 2, and the toolbar 4 again, since the
        // first new order was never saved.
        QCOMPARE(numbers, (QStringList{"4", "3", "2", "4"}));

        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QString("Вы уверены что хотите удалить выбранный заказ?"));
        QCOMPARE(list()->rowCount(), 3);
    }

    // The count in the status bar is the list's after a delete.
    void countAfterDelete_data() { kinds(); }
    void countAfterDelete() {
        QFETCH(int, kind);
        section(OrderKind(kind));
        QCOMPARE(w->statusText(), QString("Всего заказов: 3"));
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::Yes};
        // Row 1 is the middle order; Yes confirms the delete, so the list, the status count and
        // the table all go from 3 to 2.
        list()->setCurrentRow(1);
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(list()->rowCount(), 2);
        QCOMPARE(w->statusText(), QString("Всего заказов: 2"));
        QCOMPARE(w->database()->countRows(OrderKind(kind) == OrderKind::Sales ? "Расход" : "Приход"), 2);
    }

    // "Сетка в таблице" cleared in the menu: the next order dialog's lines have no grid.
    void gridFollowsTheMenu() {
        section(OrderKind::Sales);
        ScriptedUser user;
        bool grid = true;
        user.dialogActions.push_back([&](QDialog* d) {
            grid = d->findChild<ListView*>("ListView1")->gridLines();
            return QDialog::Rejected;
        });
        // Clears the grid setting first; the handler then reads the line list of the new order
        // dialog and rejects it, so no order is added.
        w->findChild<QAction*>(QStringLiteral("mnuViewGrid"))->trigger();
        QTest::keyClick(list(), Qt::Key_Insert);
        QCOMPARE(user.dialogs, std::vector<QString>{"OrderDialog"});
        QVERIFY(!grid);
    }
};

// Generates main, which runs every private slot with init before it and cleanup after it.
QTEST_MAIN(TestOrderCommands)
#include "tst_ordercommands.moc"
