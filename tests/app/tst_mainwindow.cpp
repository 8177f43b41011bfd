/*
 * Builds a small shop database in a temporary file for each test and drives the main window opened
 * on it: switching sections by keys, menu and navigation pane, the dispatcher that maps operation
 * numbers to menu commands, and the lists' rows, formats, filter, sorting and column widths. The
 * chosen filter, sort keys, widths and splitter place are read back through Settings and, for the
 * filter, kept across a restart. ScriptedUser stands in for the person at the keyboard: it answers
 * file dialogs and questions from queued answers and records the dialogs and messages shown.
 * cleanup destroys the window before the environment that holds its file.
 */
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/NavigationPane.h"
#include "app/SectionModel.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QWebEngineView>

namespace {

// A menu or menu item of the main window by the name the program gives it; a missing one ends the test run.
template <typename T = QAction> T* item(const QObject& window, const QString& name) {
    // Thin wrapper over child<T> so each lookup reads as a menu item by name.
    return child<T>(window, name);
}

// The items of "Вид" → "Перейти", from "Главная" to "Покупатели".
const char* const goItems[] = {"mnuGoHome", "mnuGoProducts", "mnuGoPrih", "mnuGoSales", "mnuGoPost", "mnuGoClients"};
// Fields are written by position. Every table except "Фирма" skips field 0, so fields[0] goes to
// field 1. A null QString leaves its field unset, while "" writes empty text. Sale 12's QString()
// therefore leaves its shipped flag empty.
void add(Database& db, const QString& table, const QStringList& fields) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        if (!fields[i].isNull())
            QVERIFY2(rs.setField(i + (rs.table() == "Фирма" ? 0 : 1), fields[i]), qPrintable(fields[i]));
    QVERIFY(rs.update());
}

// Types each letter as a key of its own into whatever has the focus then, as a keyboard does.
void typeLetters(const QString& letters) {
    // Each letter is sent to whatever has the focus at that moment, so if the first letter moves
    // the focus, the rest follow it.
    for (QChar c : letters)
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Texts of one column for every row, group rows included.
QStringList column(const ListView* list, int col) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, col);
    return out;
}
} // namespace

// The main window on a small database: sections, lists, filter, sorting, widths, search and the dispatcher.
class TestMainWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;
    // Kept so that tests can damage the file or reopen it.
    QString path;

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        path = env->file("shop.hbd");
        auto db = makeDatabase(path);
        QVERIFY(db);
        // One write to the disk for the whole fixture, not one a row.
        Transaction tx(*db);
        // Three groups. "Пустая" has no products but is still listed as a group row.
        add(*db, "Группы", {"Чай", "листовой"});
        add(*db, "Группы", {"Кофе", ""});
        add(*db, "Группы", {"Пустая", ""});
        add(*db, "Товары", {"Чай", "Чай черный", "Индия", "", "упак.", "100", "150.5", "12", "хит"});
        add(*db, "Товары", {"Чай", "Чай зеленый", "Китай", "", "упак.", "90", "140", "3.5", ""});
        add(*db, "Товары", {"Кофе", "Кофе молотый", "Бразилия", "", "кг", "500", "720", "1", ""});
        // "Сладости" has no row in "Группы", and this product is missing from the products list.
        // The list counts 6 rows: 3 groups and 3 products.
        add(*db, "Товары", {"Сладости", "Шоколад", "Россия", "", "шт.", "50", "80", "10", ""});
        add(*db, "Покупатели", {"Альфа", "", "", "", "", "", "Москва", "111", "", "", "", "", "", "первый"});
        // Lower-case first letter, used by the case-insensitive buyers sort.
        add(*db, "Покупатели", {"абвгд торг"});
        add(*db, "Покупатели", {"Бета", "", "", "", "", "", "Тверь", "333"});
        add(*db, "Поставщики", {"Поставщик 1", "", "", "", "", "", "Тула", "555"});
        // Sales: numbers 9 and 10, one with an empty shipped flag.
        add(*db, "Расход", {"9", "28.12.2004", "Альфа", "9999.99", "0", "ДА", "ДА", ""});
        add(*db, "Расход", {"10", "05.01.2005", "Бета", "10000", "5", "НЕТ", "ДА", ""});
        add(*db, "Расход", {"11", "06.01.2005", "Бета", "50", "0", "ДА", "НЕТ", ""});
        // With its shipped flag left empty, this order is not listed under any filter, so the
        // sales count is 3.
        add(*db, "Расход", {"12", "07.01.2005", "Бета", "70", "0", "ДА", QString(), ""});
        add(*db, "Приход", {"1", "01.02.2005", "Поставщик 1", "300", "ДА", "НЕТ", ""});
        // Purchase 2 is the only unpaid one, as the "Не оплаченные" filter shows.
        add(*db, "Приход", {"2", "02.02.2005", "Поставщик 1", "400", "НЕТ", "ДА", ""});
        QVERIFY(tx.commit());
        // Closes the fixture's connection before the window opens the file through the "bdname"
        // setting.
        db.reset();
        Settings::set(Settings::Interface, "bdname", path);
        w = std::make_unique<MainWindow>();
        w->startUp();
        // A fixed size gives the width checks the same room in every run.
        w->resize(1280, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() {
        w.reset();
        env.reset();
    }

    // The entries that print or show the selected order go grey once the list has no row, and the count keeps
    // saying which filter it counts under.
    void recordEntriesGreyOnEmptyList() {
        w->goToSection("Приход");
        // Leaves only purchase 2 in the list.
        item(*w, "mnuViewOrders3")->trigger(); // "Не оплаченные"
        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 1 (фильтр: Не оплаченные)"));
        QVERIFY(item(*w, "mnuPrihPrintNakl")->isEnabled());
        QVERIFY(item(*w, "mnuPrihPrintCard")->isEnabled());
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::Yes};
        // Selects the single row so that Delete has a record to act on. The queued Yes confirms
        // it.
        w->recordList()->setCurrentRow(0);
        QTest::keyClick(w->recordList(), Qt::Key_Delete);
        QCOMPARE(w->recordList()->rowCount(), 0);
        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 0 (фильтр: Не оплаченные)"));
        QVERIFY(!item(*w, "mnuPrihPrintNakl")->isEnabled());
        QVERIFY(!item(*w, "mnuPrihPrintCard")->isEnabled());
        // Under "Все" purchase 1 is listed again, so the record entries come back.
        item(*w, "mnuViewOrders1")->trigger(); // "Все"
        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 1"));
        QVERIFY(item(*w, "mnuPrihPrintCard")->isEnabled());
    }

    void sectionsByKeysMenuAndPane_data() {
        QTest::addColumn<int>("entry"); // index of the "Перейти" item and of the pane entry
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("menu");
        // Top of the pane's highlight in twips, compared after conversion to pixels.
        QTest::addColumn<int>("highlightTop");
        QTest::addColumn<QString>("status");
        // The counts follow from init: 3 groups plus 3 listed products, 2 purchases, 3 listed
        // sales, 1 supplier and 3 buyers.
        QTest::newRow("Товары F4") << 1 << "Товары"
                                   << "mnuProducts" << 570 << "Всего записей: 6";
        QTest::newRow("Приход F5") << 2 << "Приход"
                                   << "mnuPrih" << 1650 << "Всего заказов: 2";
        QTest::newRow("Расход F6") << 3 << "Расход"
                                   << "mnuSales" << 2520 << "Всего заказов: 3";
        QTest::newRow("Поставщики F7") << 4 << "Поставщики"
                                       << "mnuClient" << 3600 << "Всего клиентов: 1";
        QTest::newRow("Покупатели F8") << 5 << "Покупатели"
                                       << "mnuClient" << 4470 << "Всего клиентов: 3";
    }
    void sectionsByKeysMenuAndPane() {
        QFETCH(int, entry);
        QFETCH(QString, section);
        QFETCH(QString, menu);
        QFETCH(int, highlightTop);
        QFETCH(QString, status);
        auto check = [&](const char* how) {
            QVERIFY2(w->section() == section, how);
            QCOMPARE(w->headerText(), section);
            QVERIFY(w->recordMenu());
            QCOMPARE(w->recordMenu()->objectName(), menu);
            QCOMPARE(w->navigationPane()->highlightRect().top(), Twips::toPixelsY(highlightTop));
            QCOMPARE(w->navigationPane()->highlightRect().height(), Twips::toPixelsY(885));
            QCOMPARE(w->statusText(), status);
            QVERIFY(!w->homePanelShown());
            QVERIFY(w->recordList()->isVisible());
        };
        // Key codes F3 to F8 are consecutive, so entry 1 gives F4 and entry 5 gives F8.
        QTest::keyClick(w.get(), Qt::Key(Qt::Key_F3 + entry));
        check("key");
        // F3 goes home: no record menu, the home panel, and the highlight back at 90 twips.
        QTest::keyClick(w.get(), Qt::Key_F3);
        QCOMPARE(w->section(), QStringLiteral("Kamora"));
        QVERIFY(!w->recordMenu());
        QVERIFY(w->homePanelShown());
        QCOMPARE(w->navigationPane()->highlightRect().top(), Twips::toPixelsY(90));
        // goItems is indexed like the pane's entries, so one entry number drives the key, the menu
        // item, the label and the icon.
        item(*w, QString::fromLatin1(goItems[entry]))->trigger();
        check("menu");
        w->goHome();
        QTest::mouseClick(w->navigationPane()->label(entry), Qt::LeftButton);
        check("pane label");
        w->goHome();
        QTest::mouseClick(w->navigationPane()->icon(entry), Qt::LeftButton);
        check("pane icon");
    }

    void dispatcher_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("command");
        // Operation 1 adds, 2 changes, 3 deletes and 5 prints; 4 is a separator and triggers
        // nothing, and at home no operation does anything.
        QTest::newRow("products add") << "Товары" << 1 << "mnuProductsAdd";
        QTest::newRow("products print") << "Товары" << 5 << "mnuProductsPrintPriceList";
        QTest::newRow("sales change") << "Расход" << 2 << "mnuSalesEdit";
        QTest::newRow("sales print") << "Расход" << 5 << "mnuSalesPrint1";
        QTest::newRow("purchases delete") << "Приход" << 3 << "mnuPrihDel";
        QTest::newRow("buyers add") << "Покупатели" << 1 << "mnuClientAdd";
        QTest::newRow("suppliers journal") << "Поставщики" << 5 << "mnuClientPrint1";
        QTest::newRow("separator does nothing") << "Расход" << 4 << "";
        QTest::newRow("home does nothing") << "Kamora" << 1 << "";
    }
    void dispatcher() {
        QFETCH(QString, section);
        QFETCH(int, operation);
        QFETCH(QString, command);
        ScriptedUser user; // the commands' windows are cancelled, their questions answered No
        user.messageAnswers = {QMessageBox::No};
        w->goToSection(section);
        std::vector<std::unique_ptr<QSignalSpy>> spies;
        QStringList names;
        // Navigation and view items are left out, so only record commands are counted.
        for (QAction* a : w->findChildren<QAction*>())
            if (a->objectName().startsWith("mnu") && !a->objectName().startsWith("mnuGo") &&
                !a->objectName().startsWith("mnuView")) {
                spies.push_back(std::make_unique<QSignalSpy>(a, &QAction::triggered));
                names << a->objectName();
            }
        // Runs the operation as the dispatcher would on a double click, with the given number.
        w->recDblClick(operation);
        QStringList fired;
        for (size_t i = 0; i < spies.size(); ++i)
            if (spies[i]->count()) fired << names[int(i)];
        // Exactly the expected command fired, or none when none is expected.
        QCOMPARE(fired, command.isEmpty() ? QStringList() : QStringList{command});
    }

    // Every command built so far answers its menu item with its own window.
    void commandsAreConnected_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::newRow("add product") << "Товары"
                                     << "mnuProductsAdd"
                                     << "ProductDialog";
        QTest::newRow("change product") << "Товары"
                                        << "mnuProductsEdit"
                                        << "ProductDialog";
        QTest::newRow("add buyer") << "Покупатели"
                                   << "mnuClientAdd"
                                   << "ClientDialog";
        QTest::newRow("change supplier") << "Поставщики"
                                         << "mnuClientEdit"
                                         << "ClientDialog";
        QTest::newRow("firm") << "Товары"
                              << "mnuSettingsFirm"
                              << "FirmDialog";
        QTest::newRow("currency") << "Товары"
                                  << "mnuSettingsCurrency"
                                  << "CurrencyDialog";
        QTest::newRow("about") << "Kamora"
                               << "mnuHelpAbout"
                               << "AboutBox";
    }
    void commandsAreConnected() {
        QFETCH(QString, section);
        QFETCH(QString, item);
        QFETCH(QString, window);
        ScriptedUser user;
        w->goToSection(section);
        w->findChild<QAction*>(item)->trigger();
        QVERIFY(!user.dialogs.empty());
        // The first dialog opened is the command's own window.
        QCOMPARE(user.dialogs.front(), window);
    }

    void keysAndMouseReachTheDispatcher() {
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::No};
        w->goToSection("Покупатели");
        QAction* add = w->findChild<QAction*>("mnuClientAdd");
        QAction* edit = w->findChild<QAction*>("mnuClientEdit");
        QAction* del = w->findChild<QAction*>("mnuClientDel");
        QSignalSpy a(add, &QAction::triggered), e(edit, &QAction::triggered), d(del, &QAction::triggered);
        ListView* list = w->recordList();
        // Insert adds, Return changes and Delete deletes. The queued No keeps the buyer.
        QTest::keyClick(list, Qt::Key_Insert);
        QTest::keyClick(list, Qt::Key_Return);
        QTest::keyClick(list, Qt::Key_Delete);
        const QRect first = list->visualRect(list->model()->index(0, 0));
        // A real double click starts with a click of its own.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
        // The toolbar's first button adds too, so the tally is add 2, change 2 (Return and the
        // double click), delete 1.
        w->toolbar()->actions().at(0)->trigger();
        QCOMPARE(a.count(), 2);
        QCOMPARE(e.count(), 2);
        QCOMPARE(d.count(), 1);
    }

    void productsList() {
        w->goToSection("Товары");
        const ListView* list = w->recordList();
        // Eight columns: the shown ones, then the group's key in column 6 and column 7.
        QCOMPARE(list->columnCount(), 8);
        QCOMPARE(column(list, 0), (QStringList{"Кофе", "Кофе молотый", "Пустая", "Чай", "Чай зеленый", "Чай черный"}));
        QVERIFY(list->isGroupRow(0));
        QVERIFY(!list->isGroupRow(1));
        QVERIFY(list->isGroupRow(2));
        QCOMPARE(list->text(5, 1), QStringLiteral("упак."));
        // Prices take two decimals, so "150.5" becomes "150.50". Column 4 shows its value as
        // stored, "3.5".
        QCOMPARE(list->text(5, 2), QStringLiteral("100.00"));
        QCOMPARE(list->text(5, 3), QStringLiteral("150.50"));
        QCOMPARE(list->text(4, 4), QStringLiteral("3.5"));
        // A group row shows the group's description in column 5.
        QCOMPARE(list->text(3, 5), QStringLiteral("листовой"));
        // "Кофе" was the second group added, so its key is 2.
        QCOMPARE(list->text(0, 6), QStringLiteral("2")); // the group's key
        QCOMPARE(list->text(5, 7), QString());
        // The key column has zero width, which keeps it out of sight.
        QCOMPARE(list->columnWidthTwips(6), 0.0);
        // The catalogue keeps its order: a header click neither sorts nor stores.
        emit w->recordList()->headerClicked(0);
        QCOMPARE(column(list, 0).first(), QStringLiteral("Кофе"));
        QVERIFY(!Settings::contains(Settings::Interface, "ProductsSortColumn"));
    }

    void orderFilter() {
        w->goToSection("Расход");
        const ListView* list = w->recordList();
        // Highest number first by default; an order whose shipped flag is empty is not listed even under "Все".
        QCOMPARE(column(list, 0), (QStringList{"11", "10", "9"}));
        // Sale 10's sum is shown with two decimals, its discount as stored.
        QCOMPARE(list->text(1, 4), QStringLiteral("10000.00"));
        QCOMPARE(list->text(1, 3), QStringLiteral("5"));
        QCOMPARE(list->text(2, 1), QStringLiteral("28.12.2004"));
        QCOMPARE(list->currentRow(), 0);

        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 3"));
        // Filter 4 keeps shipped orders, which leaves 10 and 9.
        item(*w, "mnuViewOrders4")->trigger();
        QCOMPARE(item(*w, "mnuViewOrders4")->text(), QStringLiteral("Отгруженные/полученные"));
        QCOMPARE(item(*w, "mnuViewOrders5")->text(), QStringLiteral("Не отгруженные/не полученные"));
        QCOMPARE(column(list, 0), (QStringList{"10", "9"}));
        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 2 (фильтр: Отгруженные/полученные)"));
        // Each filter item stores its own "True" or "False" text.
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders4"), QStringLiteral("True"));
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders1"), QStringLiteral("False"));
        // Only item 4 (index 3) is checked.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(item(*w, QStringLiteral("mnuViewOrders%1").arg(i + 1))->isChecked(), i == 3);
        // The marked item again: nothing changes, nothing is written.
        Settings::set(Settings::Interface, "ViewOrders4", "marker");
        item(*w, "mnuViewOrders4")->trigger();
        QVERIFY(item(*w, "mnuViewOrders4")->isChecked());
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders4"), QStringLiteral("marker"));

        item(*w, "mnuViewOrders3")->trigger(); // "Не оплаченные"
        QCOMPARE(column(list, 0), QStringList{"10"});
        // The filter also holds for purchases: only unpaid purchase 2 is left.
        w->goToSection("Приход");
        QCOMPARE(column(list, 0), QStringList{"2"});
        QCOMPARE(w->statusText(), QStringLiteral("Всего заказов: 1 (фильтр: Не оплаченные)"));

        // Still in force after a restart.
        w.reset();
        w = std::make_unique<MainWindow>();
        // A new window reads the stored filter at start up.
        w->startUp();
        QVERIFY(item(*w, "mnuViewOrders3")->isChecked());
        w->goToSection("Расход");
        QCOMPARE(column(w->recordList(), 0), QStringList{"10"});
    }

    void sortingIsKeptPerSection() {
        w->goToSection("Расход");
        ListView* list = w->recordList();
        // An integer sort puts 9 before 10; a text sort would put "10" first.
        emit list->headerClicked(0); // "N": integer sort, ascending first
        QCOMPARE(column(list, 0), (QStringList{"9", "10", "11"}));
        // A second click on the same column reverses the order.
        emit list->headerClicked(4); // "Сумма" ascending, then descending
        QCOMPARE(column(list, 4), (QStringList{"50.00", "9999.99", "10000.00"}));
        emit list->headerClicked(4);
        QCOMPARE(column(list, 4), (QStringList{"10000.00", "9999.99", "50.00"}));
        // Stored one-based: list column 4 is saved as 5, and order "1" is descending.
        QCOMPARE(Settings::get(Settings::Interface, "OrdersSortColumn"), QStringLiteral("5"));
        QCOMPARE(Settings::get(Settings::Interface, "OrdersSortOrder"), QStringLiteral("1"));

        w->goToSection("Поставщики");
        // Going through suppliers into buyers loads the buyers' own sort.
        w->goToSection("Покупатели");
        // Buyers sort by name ignoring case; their own keys are untouched by the sales sort.
        QCOMPARE(column(list, 0), (QStringList{"абвгд торг", "Альфа", "Бета"}));
        emit list->headerClicked(2); // "Телефон"
        emit list->headerClicked(2);
        // Descending by telephone, the empty one comes last.
        QCOMPARE(column(list, 2), (QStringList{"333", "111", ""}));
        w->goToSection("Расход");
        QCOMPARE(column(list, 4), (QStringList{"10000.00", "9999.99", "50.00"}));
        w->goToSection("Покупатели");
        QCOMPARE(column(list, 2), (QStringList{"333", "111", ""}));
        QCOMPARE(Settings::get(Settings::Interface, "ClientsSortColumn"), QStringLiteral("3"));
        // Suppliers and buyers share the "Clients" keys; no "Post" sort key is written.
        QVERIFY(!Settings::contains(Settings::Interface, "PostSortColumn"));
    }

    void widthsAreKeptPerSection() {
        w->goToSection("Товары");
        ListView* list = w->recordList();
        // Widths pass through whole pixels, so a default of 800 twips is compared after the same
        // round trip.
        QCOMPARE(list->columnWidthTwips(1), Twips::fromPixelsX(Twips::toPixelsX(800)));
        list->setColumnWidthTwips(1, 1500);
        w->goToSection("Расход"); // leaving stores every width of the list shown
        QCOMPARE(Settings::getTwips(Settings::Interface, "ProductsColumnWidth2", 0),
                 list->columnWidthTwips(1) * 0 + Twips::fromPixelsX(Twips::toPixelsX(1500)));
        QVERIFY(Settings::contains(Settings::Interface, "ProductsColumnWidth8"));
        w->goToSection("Товары");
        QCOMPARE(list->columnWidthTwips(1), Twips::fromPixelsX(Twips::toPixelsX(1500)));
        // An untouched column comes back at its 2500-twip default.
        QCOMPARE(list->columnWidthTwips(0), Twips::fromPixelsX(Twips::toPixelsX(2500)));
        // The sales list never touched keeps its own defaults.
        w->goToSection("Расход");
        QCOMPARE(list->columnWidthTwips(1), Twips::fromPixelsX(Twips::toPixelsX(1000)));
    }

    // Until the user sets a width of a section, its columns share the list's room and leaving stores nothing; a
    // stored width ends the sharing and is drawn as stored.
    void firstUseWidthsShareTheRoom() {
        w->goToSection("Товары");
        ListView* list = w->recordList();
        // While no width is stored, the columns stretch over the room; the first one is drawn
        // wider than its 2500-twip default.
        QVERIFY(list->widthsSpread());
        QVERIFY(list->header()->sectionSize(0) > Twips::toPixelsX(2500));
        QVERIFY(list->header()->sectionSize(1) >= Twips::toPixelsX(800));
        // The reported width is still the default, not the stretched one.
        QCOMPARE(list->columnWidthTwips(0), Twips::fromPixelsX(Twips::toPixelsX(2500)));
        w->goToSection("Покупатели");
        // Leaving while the widths are spread writes none of the eight products widths.
        for (int col = 1; col <= 8; ++col)
            QVERIFY(!Settings::contains(Settings::Interface, QString("ProductsColumnWidth%1").arg(col)));

        // A stored width for buyers' column 3 (list column 2) is enough to end the spreading.
        Settings::setTwips(Settings::Interface, "ClientsColumnWidth3", 1200);
        // Going again to the section already shown reloads its widths from the settings.
        w->goToSection("Покупатели");
        QVERIFY(!list->widthsSpread());
        // Column 0 is drawn at its 2000-twip default once spreading ends.
        QCOMPARE(list->header()->sectionSize(0), Twips::toPixelsX(2000));
        QCOMPARE(list->header()->sectionSize(2), Twips::toPixelsX(1200));
    }

    void searchAndTyping() {
        w->goToSection("Покупатели");
        ListView* list = w->recordList();
        list->setFocus();
        // Keys go where the focus is: the first one to the list, which hands the typing to the search box.
        for (const QString letter : {"А", "Б", "В"})
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, letter, Qt::NoModifier);
        QCOMPARE(w->searchBox()->text(), QStringLiteral("АБВ"));
        // "АБВ" matches the start of "абвгд торг" regardless of case.
        QCOMPARE(list->text(list->currentRow(), 0), QStringLiteral("абвгд торг"));
        w->searchBox()->setText("бе");
        QCOMPARE(list->text(list->currentRow(), 0), QStringLiteral("Бета"));
        w->searchBox()->setText("нет такого");
        // A search with no match leaves the previous selection in place.
        QCOMPARE(list->text(list->currentRow(), 0), QStringLiteral("Бета"));
        // Down hands the focus from the search box to the list.
        QTest::keyClick(w->searchBox(), Qt::Key_Down);
        QVERIFY(list->hasFocus());
        w->searchBox()->setFocus();
        w->searchBox()->clear();
        // Emptying the search box also sends the focus back to the list.
        QVERIFY(list->hasFocus());
    }

    void autoViewHidesThePreview() {
        w->goToSection("Расход");
        QVERIFY(w->previewPane()->isVisible());
        const int withPreview = w->recordList()->height();
        item(*w, "mnuViewAutoView")->trigger();
        // The toggle is stored as "False", and the list takes the preview's room.
        QCOMPARE(Settings::get(Settings::Interface, "AutoView"), QStringLiteral("False"));
        QVERIFY(!w->previewPane()->isVisible());
        QVERIFY(!w->horizontalSplitter()->isVisible());
        QVERIFY(w->recordList()->height() > withPreview);
        item(*w, "mnuViewAutoView")->trigger();
        QVERIFY(w->previewPane()->isVisible());
        // Turning it back on restores the list's earlier height exactly.
        QCOMPARE(w->recordList()->height(), withPreview);
    }

    void splittersAreStoredOnRelease() {
        w->goToSection("Расход");
        QWidget* v = w->verticalSplitter();
        QTest::mousePress(v, Qt::LeftButton, {}, QPoint(2, 50));
        QTest::mouseMove(v, QPoint(-2000, 50)); // far left: stops at 1950 and the drag ends
        QTest::mouseMove(v, QPoint(300, 50));
        QTest::mouseRelease(v, Qt::LeftButton, {}, QPoint(300, 50));
        // The drag ended at the clamp, so the later move to 300 and the release leave the stored
        // 1950.
        QCOMPARE(Settings::getTwips(Settings::Interface, "Slider1", 0), 1950.0);
        QCOMPARE(w->verticalSplitter()->x(), Twips::toPixelsX(1950));
    }

    void hoverPaintsOneLabelBlue() {
        w->goToSection("Расход");
        NavigationPane* pane = w->navigationPane();
        // Hover follows mouse-move events, so one is sent straight to the widget, with no real
        // cursor.
        auto moveOver = [](QWidget* target) {
            QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), target->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
        };
        moveOver(pane->label(5));
        QCOMPARE(pane->hovered(), QStringLiteral("Покупатели"));
        // The hovered label's style sheet carries the blue "#0000FF"; the others don't.
        QVERIFY(pane->label(5)->styleSheet().contains("#0000FF"));
        QVERIFY(!pane->label(1)->styleSheet().contains("#0000FF"));
        moveOver(pane->icon(1));
        QCOMPARE(pane->hovered(), QStringLiteral("Товары"));
        // Moving over any other widget clears the hover and repaints every label without blue.
        moveOver(w->recordList()->viewport());
        QCOMPARE(pane->hovered(), QString());
        for (int i = 0; i < 6; ++i)
            QVERIFY(!pane->label(i)->styleSheet().contains("#0000FF"));
    }

    // A delete takes its row out of the list and the count with it.
    void countAfterDelete_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("buyer") << "Покупатели" << 1 << "Всего клиентов: 3"
                               << "Всего клиентов: 2";
        // Row 4 is the product "Чай зеленый", not a group row.
        QTest::newRow("product") << "Товары" << 4 << "Всего записей: 6"
                                 << "Всего записей: 5";
    }
    void countAfterDelete() {
        QFETCH(QString, section);
        QFETCH(int, row);
        QFETCH(QString, before);
        QFETCH(QString, after);
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::Yes};
        w->goToSection(section);
        QCOMPARE(w->statusText(), before);
        ListView* list = w->recordList();
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Delete);
        // Exactly one question, the delete confirmation, was asked.
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(w->statusText(), after);
        // The number after the last space is the list's row count, for example "Всего клиентов: "
        // followed by 2.
        QCOMPARE(w->statusText(), before.left(before.lastIndexOf(' ') + 1) + QString::number(list->rowCount()));
    }

    // The search box, the status bar and the heading belong to what is shown now.
    void nothingStaleAfterSectionOrFileChanges() {
        w->goToSection("Покупатели");
        typeLetters("Бе");
        QCOMPARE(w->searchBox()->text(), QStringLiteral("Бе"));
        w->goToSection("Поставщики");
        // Changing section empties the search box.
        QCOMPARE(w->searchBox()->text(), QString());
        typeLetters("По");
        // Going home with F3 clears both the search box and the status text.
        QTest::keyClick(w.get(), Qt::Key_F3);
        QCOMPARE(w->searchBox()->text(), QString());
        QCOMPARE(w->statusText(), QString());

        w->goToSection("Покупатели");
        typeLetters("Бе");
        // Closing the file shows the welcome panel with the search, status and heading all empty.
        w->closeFile();
        QVERIFY(w->welcomeShown());
        QCOMPARE(w->searchBox()->text(), QString());
        QCOMPARE(w->statusText(), QString());
        QCOMPARE(w->headerText(), QString());
        // Keys typed over the welcome panel reach no hidden search box.
        QVERIFY(!w->searchBox()->isVisible());
        QWidget* focus = QApplication::focusWidget();
        // The focus sits on a visible widget, so the letters below can't land in the hidden search
        // box.
        QVERIFY(focus && focus->isVisible());
        typeLetters("абв");
        QCOMPARE(w->searchBox()->text(), QString());

        // Reopening starts at home with an empty search.
        QVERIFY(w->openfile(path));
        QCOMPARE(w->headerText(), QStringLiteral("Kamora"));
        QVERIFY(w->homePanelShown());
        QCOMPARE(w->searchBox()->text(), QString());
    }

    // Money and quantities line up on the right, texts on the left.
    void moneyRightAligned_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QList<int>>("right");
        QTest::newRow("products") << "Товары" << QList<int>{2, 3, 4};
        QTest::newRow("sales") << "Расход" << QList<int>{3, 4};
        QTest::newRow("purchases") << "Приход" << QList<int>{3};
        QTest::newRow("buyers") << "Покупатели" << QList<int>{};
    }
    void moneyRightAligned() {
        QFETCH(QString, section);
        QFETCH(QList<int>, right);
        w->goToSection(section);
        const ListView* list = w->recordList();
        // Row 0 is checked in each column, whatever kind of row it is. The last two columns are
        // left out.
        for (int col = 0; col < list->columnCount() - 2; ++col) {
            const auto align = Qt::Alignment(list->model()->index(0, col).data(Qt::TextAlignmentRole).toInt());
            QCOMPARE(bool(align & Qt::AlignRight), right.contains(col));
        }
    }

    // A file that cannot be read any more (here damaged behind the program's back; a lock of another program does
    // the same) is said so once, not shown as an empty list.
    void unreadableFileSaidOnce_data() {
        QTest::addColumn<QString>("section");
        QTest::newRow("products") << "Товары";
        QTest::newRow("buyers") << "Покупатели";
        QTest::newRow("sales") << "Расход";
    }
    void unreadableFileSaidOnce() {
        QFETCH(QString, section);
        ScriptedUser user;
        {
            QFile f(path);
            // ReadWrite without Truncate overwrites the first 100 bytes in place. The block closes
            // the file before the section is shown.
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, 'x'));
        }
        w->goToSection(section);
        // One warning only, not one for each read that fails.
        QCOMPARE(user.messages.size(), size_t(1));
        QVERIFY2(user.messages[0].text.startsWith(QStringLiteral("Не удалось прочитать данные: ")),
                 qPrintable(user.messages[0].text));
        QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
        QCOMPARE(w->recordList()->rowCount(), 0);
    }

    void emptyFileShowsZeros() {
        const QString empty = env->file("empty.hbd");
        // The database made here is not kept; only its file is opened below.
        QVERIFY(makeDatabase(empty));
        QVERIFY(w->openfile(empty));
        for (const QString s : {"Товары", "Покупатели", "Поставщики", "Приход", "Расход"}) {
            w->goToSection(s);
            QCOMPARE(w->recordList()->rowCount(), 0);
            // Each section's count reads zero.
            QVERIFY(w->statusText().endsWith(": 0"));
        }
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
