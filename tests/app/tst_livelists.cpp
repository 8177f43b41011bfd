// The main window on a shared server database while another program writes to it: the list shown gains and loses
// the other's records on its own, with the same record selected and the list where the user had scrolled it, the
// keyboard left where it was; a dialog open meanwhile is not pulled from under, and the dashboard counts the other's
// orders.

#include "TestSupport.h"
#include "app/Dashboard.h"
#include "app/LiveRefresh.h"
#include "app/MainWindow.h"
#include "base/Sections.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Tables.h"
#include "orders/OrderRecords.h"
#include "parties/ClientRecords.h"

#include <QDialog>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <functional>

namespace {

constexpr int orderCount = 60; // more than the list shows at once, so that it scrolls

orders::Order order(int number) {
    orders::Order o;
    o.number = QString::number(number);
    o.date = QDate(2026, 11, 5);
    o.counterparty = QStringLiteral("Покупатель %1").arg(number);
    o.total = QStringLiteral("10.00");
    o.discount = QStringLiteral("0");
    o.paid = false;
    o.shipped = false;
    return o;
}

catalogue::ProductFields product(const QString& group, const QString& name) {
    return {group, name, {}, {}, QStringLiteral("шт."), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5"),
            {}};
}

QStringList clientFields(const QString& name) {
    QStringList fields(parties::clientFieldCount);
    fields[0] = name;
    return fields;
}

// A key of the other program's records, found by a field's text.
qlonglong keyOf(Database& db, const QString& table, const QString& field, const QString& value) {
    Recordset rs(db, QStringLiteral("SELECT ID FROM [%1] WHERE [%2] = '%3'").arg(table, field, value));
    return rs.atEnd() ? -1 : rs.text(0).toLongLong();
}

using OtherWrite = std::function<bool(Database&)>;

// Where the selected row is shown when the other program writes. In the middle, one row more or less above leaves it
// in sight and the list where it was; scrolled away by the user, the list stays where the user put it; on the last
// line shown, a row added above would push it out of sight, and the list moves just enough to keep it.
enum Place { Middle, ScrolledAway, LastShown };

} // namespace

class TestLiveLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<Database> other; // the other computer's program
    ServerAddress address;

    ListView& list() { return *w->recordList(); }

    // The key the selected row shows.
    qlonglong selectedKey() {
        const int row = list().currentRow();
        return row < 0 ? -1 : list().keyOf(row).value_or(-1);
    }
    void select(qlonglong key) {
        for (int r = 0; r < list().rowCount(); ++r)
            if (list().keyOf(r) == key && !list().isGroupRow(r)) return list().setCurrentRow(r);
        QFAIL("no row has the key");
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        {
            Database db;
            QVERIFY2(db.createOnServer(address), qPrintable(db.error()));
            Transaction tx(db);
            for (int n = 1; n <= orderCount; ++n)
                QVERIFY(orders::createOrder(db, OrderKind::Sales, order(n), false));
            for (const char* name : {"Бета", "Гамма", "Дельта"})
                QVERIFY(parties::addClient(db, tables::buyers, clientFields(QString::fromUtf8(name))));
            QVERIFY(catalogue::addGroup(db, QStringLiteral("Чай"), {}));
            for (const char* name : {"Чай зелёный", "Чай чёрный"})
                QVERIFY(catalogue::addProduct(db, product(QStringLiteral("Чай"), QString::fromUtf8(name))));
            QVERIFY(tx.commit());
        }
        w = std::make_unique<MainWindow>();
        w->startUp();
        w->resize(900, 600);
        showActive(w.get());
        QVERIFY(w->openServer(address));
        QVERIFY(w->findChild<LiveRefresh*>()->listening());
        other = std::make_unique<Database>();
        QVERIFY2(other->connect(address), qPrintable(other->error()));
    }
    void cleanup() {
        other.reset();
        w.reset();
        user.reset();
        env.reset();
    }

    // Each case selects a record that the other's write moves to another row, or takes away.
    void listFollowsOthers_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("selected"); // the record selected: its table, field and value
        QTest::addColumn<OtherWrite>("write");
        QTest::addColumn<int>("rowsAdded");
        QTest::addColumn<bool>("selectedGone"); // the row below takes the place of a record deleted
        QTest::addColumn<int>("place");
        using namespace orders;
        const QString sale = QStringLiteral("Расход|N|30");
        QTest::newRow("an order added above the selected one")
            << sections::sales << sale
            << OtherWrite([](Database& db) { return createOrder(db, OrderKind::Sales, order(61), false).has_value(); })
            << 1 << false << int(Middle);
        QTest::newRow("an order added out of sight of the selected one")
            << sections::sales << sale
            << OtherWrite([](Database& db) { return createOrder(db, OrderKind::Sales, order(61), false).has_value(); })
            << 1 << false << int(ScrolledAway);
        QTest::newRow("an order added above the selected one on the last line shown")
            << sections::sales << sale
            << OtherWrite([](Database& db) { return createOrder(db, OrderKind::Sales, order(61), false).has_value(); })
            << 1 << false << int(LastShown);
        QTest::newRow("an order deleted above the selected one")
            << sections::sales << sale << OtherWrite([](Database& db) {
                   return deleteOrder(db, OrderKind::Sales, keyOf(db, tables::sales, "N", "60"), "60");
               })
            << -1 << false << int(Middle);
        QTest::newRow("the selected order deleted") << sections::sales << sale << OtherWrite([](Database& db) {
            return deleteOrder(db, OrderKind::Sales, keyOf(db, tables::sales, "N", "30"), "30");
        }) << -1 << true << int(Middle);
        QTest::newRow("a buyer added above the selected one")
            << sections::buyers << QStringLiteral("Покупатели|Наименование|Гамма")
            << OtherWrite([](Database& db) { return parties::addClient(db, tables::buyers, clientFields("Альфа")); })
            << 1 << false << int(Middle);
        QTest::newRow("a product added above the selected one")
            << sections::products << QStringLiteral("Товары|Наименование|Чай чёрный") << OtherWrite([](Database& db) {
                   return catalogue::addProduct(db, product(QStringLiteral("Чай"), QStringLiteral("Чай белый")));
               })
            << 1 << false << int(Middle);
    }
    void listFollowsOthers() {
        QFETCH(QString, section);
        QFETCH(QString, selected);
        QFETCH(OtherWrite, write);
        QFETCH(int, rowsAdded);
        QFETCH(bool, selectedGone);
        QFETCH(int, place);
        w->goToSection(section);
        const QStringList where = selected.split('|');
        const qlonglong key = keyOf(*other, where[0], where[1], where[2]);
        select(key);
        const int row = list().currentRow();
        list().scrollTo(list().model()->index(row, 0),
                        place == LastShown ? QAbstractItemView::PositionAtBottom : QAbstractItemView::PositionAtCenter);
        if (place == ScrolledAway) list().scrollToTop();
        const int rows = list().rowCount();
        const int scrolled = list().verticalScrollBar()->value();
        // The keyboard is in the search box, where the user is about to type.
        w->searchBox()->setFocus();
        QVERIFY(w->searchBox()->hasFocus());

        QVERIFY2(write(*other), qPrintable(other->error()));
        QTRY_COMPARE(list().rowCount(), rows + rowsAdded);
        if (selectedGone) {
            QCOMPARE(list().currentRow(), row);
        } else {
            QCOMPARE(selectedKey(), key);
            QCOMPARE(list().currentRow(), row + rowsAdded);
        }
        if (place == LastShown) {
            QVERIFY(list().verticalScrollBar()->value() > scrolled);
            const QRect shown = list().visualRect(list().model()->index(list().currentRow(), 0));
            QVERIFY(list().viewport()->rect().contains(shown));
        } else {
            QCOMPARE(list().verticalScrollBar()->value(), scrolled);
        }
        QVERIFY(w->searchBox()->hasFocus());
        QCOMPARE(w->statusText().section(' ', -1).toInt(), rows + rowsAdded);
    }

    // The dialog the user has open works on the list as it was; the list follows once it closes.
    void waitsForTheDialog() {
        w->goToSection(sections::sales);
        QDialog dialog(w.get());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        LiveRefresh* live = w->findChild<LiveRefresh*>();
        QVERIFY(orders::createOrder(*other, OrderKind::Sales, order(61), false));
        QTRY_VERIFY(live->waiting());
        QCOMPARE(list().rowCount(), orderCount);
        dialog.close();
        QTRY_COMPARE(list().rowCount(), orderCount + 1);
        QVERIFY(!live->waiting());
    }

    void dashboardCountsOthersOrders() {
        w->goHome();
        QVERIFY(w->homePanelShown());
        QCOMPARE(w->dashboard()->figures().total, orderCount);
        QVERIFY(orders::createOrder(*other, OrderKind::Sales, order(61), false));
        QTRY_COMPARE(w->dashboard()->figures().total, orderCount + 1);
        QCOMPARE(w->dashboard()->figures().unpaid, orderCount + 1);
    }
};

QTEST_MAIN(TestLiveLists)
#include "tst_livelists.moc"
