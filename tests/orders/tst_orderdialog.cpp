/*
 * Drives the sales and purchase order dialogs, and the record menu's add, change and delete
 * commands, against a small shop database that init builds afresh for each case, with today fixed.
 * It checks both what the dialogs show and what ends up in the tables. A ScriptedUser plays the
 * person at the screen: expect queues one step for each modal dialog, in the order the dialogs
 * will open, and messageAnswers queues the answers to message boxes. Its dialogs and messages
 * record what was shown. The helpers in the anonymous namespace flatten tables and list rows into
 * '|'-joined strings, so a whole state compares in one go. Most cases run once per order kind
 * through the kinds data table.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Paths.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "catalogue/AddProduct.h"
#include "catalogue/AddProduct2.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "documents/Html.h"
#include "orders/OrderCommands.h"
#include "orders/OrderDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>

namespace {

// Reads every record of the table in the recordset's order and joins each record's field texts
// with '|', so a record compares as one string. Tests split it again with section; the create test
// shows that field 0 is the record's key.
QStringList rows(const QString& table, Database& db) {
    QStringList out;
    Recordset rs(db, table);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QStringList row;
        for (int f = 0; f < rs.fieldCount(); ++f)
            row << rs.text(f);
        out << row.join('|');
    }
    return out;
}

// Everything an order command could touch.
QStringList everything(Database& db) {
    // Concatenates the catalogue, both counterparty tables, and the order and line tables of both
    // kinds. One comparison then shows that a refused or cancelled command changed nothing
    // anywhere, including a counterparty it would have added.
    QStringList out;
    for (const char* t : {"Товары", "Покупатели", "Поставщики", "Расход", "Расход_Т", "Приход", "Приход_Т"})
        out << rows(t, db);
    return out;
}

// Reads the ninth field of the product's record, which the tests treat as stock on hand; init sets
// it to 12, 3.5 and 1. The name goes between single quotes as it stands, so callers pass only
// names without a quote in them.
QString stockOf(Database& db, const QString& product) {
    Recordset rs(db, QStringLiteral("SELECT * From Товары WHERE (((Товары.Наименование)='%1'));").arg(product));
    return rs.text(8);
}

// Narrows a dialog handed to a scripted step. PrihDialog passes as well, since dialog() converts
// it to OrderDialog. Anything else stops the whole run through qFatal, naming the object, instead
// of failing one case.
OrderDialog* orderDialog(QDialog* d) {
    auto* o = qobject_cast<OrderDialog*>(d);
    if (!o) qFatal("an order dialog was expected, got %s", qPrintable(d->objectName()));
    return o;
}

// Each line as "name|unit|quantity|price|sum".
QStringList lines(QWidget* dialog) {
    // Reads only the first five columns of each row. The sixth, shown by design as zero width and
    // without a caption, is left out, so line strings stay the same whatever it holds.
    const ListView* list = child<ListView>(dialog, "ListView1");
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < 5; ++col)
            cells << list->text(r, col);
        out << cells.join('|');
    }
    return out;
}

// A separator action has empty text, which is why the export list expected in design begins with
// an empty string.
QStringList menuTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << a->text();
    return out;
}

// Finds a top-level menu of the dialog's menu bar by its caption. A missing menu aborts the run
// through qFatal, so callers always get a menu to use.
QMenu* menu(QWidget* dialog, const QString& title) {
    for (QAction* a : child<QMenuBar>(dialog, "")->actions())
        if (a->text() == title) return a->menu();
    qFatal("no menu %s", qPrintable(title));
}

orders::Order sampleOrder(const QString& counterparty) {
    orders::Order o;
    o.number = "5";
    o.date = QDate(2024, 2, 1);
    o.counterparty = counterparty;
    o.discount = "0";
    o.lines = {{"Чай черный", "упак.", "3", "12.50"}, {"Кофе молотый", "кг", "1", "0.10"}};
    return o;
}

// The section's list as the main window shows it: number, date, counterparty, (discount,) sum, the flags, comment,
// the key, the sort key; highest number first.
QString fillOrders(ListView& list, Database& db, OrderKind kind) {
    // Sales lists get a discount column after the counterparty, so a sales row has ten cells and a
    // purchase row nine. The two trailing zero-width columns hold the record key and an empty sort
    // key.
    const bool sales = kind == OrderKind::Sales;
    list.addColumn("N", 650, ListView::SortInteger);
    for (const char* caption : {"Дата", "Контрагент"})
        list.addColumn(QString::fromUtf8(caption), 1000, ListView::SortText);
    if (sales) list.addColumn("Скидка %", 1000, ListView::SortDecimal);
    for (const char* caption : {"Сумма", "Оплачен", "Отгружен", "Комментарий"})
        list.addColumn(QString::fromUtf8(caption), 1000, ListView::SortText);
    list.addColumn(QString(), 0);
    list.addColumn(QString(), 0);
    const QString all = QStringLiteral("Like '*'");
    // Both filter arguments of the listing query get the same match-anything pattern, so every
    // stored order of the kind is listed.
    Recordset rs(db, orders::listQuery(kind, all, all));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        // A null sum is shown as an empty cell; any other sum is formatted as money from query
        // column 4.
        const QString sum = rs.isNull(4) ? QString() : conv::money(rs.number(4));
        // For sales, query column 5, the discount, goes before the sum, and 6 to 8 follow. A
        // purchase row takes its flags and comment from 5 to 7. Both put the key from column 0
        // into the second-last cell.
        if (sales)
            list.addRow({rs.text(1), rs.text(2), rs.text(3), rs.text(5), sum, rs.text(6), rs.text(7), rs.text(8),
                         rs.text(0), QString()});
        else
            list.addRow(
                {rs.text(1), rs.text(2), rs.text(3), sum, rs.text(5), rs.text(6), rs.text(7), rs.text(0), QString()});
    }
    // The sorter applies the sort saved for the list. The remove test relies on this for its
    // highest-number-first order.
    uSc_ListView_Xtended_Sort sorter;
    sorter.setUp(&list);
    sorter.applySaved(1, 1);
    // The caption counts the listed rows, for example "Всего заказов: 3" after three orders.
    return QStringLiteral("Всего заказов: ") + QString::number(list.rowCount());
}

} // namespace

// The order dialogs and the order commands on a real database file and record list.
class TestOrderDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Holds the queued dialog steps and message answers, and records each dialog name and message
    // shown. It is rebuilt in init, so no queue leaks from one case into the next.
    std::unique_ptr<ScriptedUser> user;
    // The workspace opened on the file init builds. It owns the database and the main window's
    // record list that db() and list() hand out.
    std::unique_ptr<TestWorkspace> w;

    Database& db() { return *w->database(); }
    ListView* list() { return w->recordList(); }

    // Queues a step for the next modal dialog that opens. The wrapper returns the dialog's result
    // as it stands after the step. A step that clicks OK therefore reports acceptance, while one
    // that leaves the dialog open reports whatever result the dialog then holds.
    void expect(std::function<void(QDialog*)> step) {
        user->dialogActions.push_back([step](QDialog* d) {
            step(d);
            return d->result();
        });
    }
    // The commands pick their sales or purchase variant from the current section, so this must run
    // before command() or dialog-driven cases.
    void section(OrderKind kind) { w->goToSection(kind == OrderKind::Sales ? sections::sales : sections::purchases); }
    // Builds a dialog directly, outside the commands, parented to the main window. Purchases get
    // PrihDialog, which converts to the OrderDialog pointer returned.
    std::unique_ptr<OrderDialog> dialog(OrderKind kind) {
        if (kind == OrderKind::Sales) return std::make_unique<OrderDialog>(*w, w->window());
        return std::make_unique<PrihDialog>(*w, w->window());
    }
    // The record menu's commands of the current section: 1 add, 2 change, 3 delete.
    void command(int operation) {
        // The variant follows the workspace's current section rather than a parameter, so callers
        // switch section first.
        const bool sales = w->section() == sections::sales;
        switch (operation) {
        case 1:
            return sales ? orders::mnuSalesAdd(*w) : orders::mnuPrihAdd(*w);
        case 2:
            return sales ? orders::mnuSalesEdit(*w) : orders::mnuPrihEdit(*w);
        case 3:
            return sales ? orders::mnuSalesDel(*w) : orders::mnuPrihDel(*w);
        default:
            // QFAIL records the failure and returns from this helper only; the calling test then
            // goes on.
            QFAIL("no such command");
        }
    }
    // Shared data table. Each test that uses it runs twice, once per order kind, with the kind
    // passed as an int and cast back.
    static void kinds() {
        QTest::addColumn<int>("kind");
        QTest::newRow("sales") << int(OrderKind::Sales);
        QTest::newRow("purchase") << int(OrderKind::Purchase);
    }
    // Selects the first row whose number cell matches and returns its index. If nothing matches it
    // returns -1 and leaves the selection as it was.
    int selectNumber(const QString& number) {
        for (int r = 0; r < list()->rowCount(); ++r)
            if (list()->text(r, 0) == number) {
                list()->setCurrentRow(r);
                return r;
            }
        return -1;
    }

private slots:
    // Fixes today at 29 June 2024, which design checks as a new order's date. It then builds the
    // file with two groups, three products, two customers and one supplier.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        Clock::setToday(QDate(2024, 6, 29));
        const QString path = env->file("shop.hbd");
        auto file = makeDatabase(path);
        QVERIFY(file);
        addRecord(*file, "Группы", {"Чай", ""});
        addRecord(*file, "Группы", {"Кофе", ""});
        // Product records hold group, name, two empty fields, unit, then numbers. The picker shows
        // 150.5 as this product's price, and stockOf reads 12 as its stock.
        addRecord(*file, "Товары", {"Чай", "Чай черный", "", "", "упак.", "100", "150.5", "12", ""});
        addRecord(*file, "Товары", {"Чай", "Чай зеленый", "", "", "упак.", "90", "140", "3.5", ""});
        addRecord(*file, "Товары", {"Кофе", "Кофе молотый", "", "", "кг", "500", "720", "1", ""});
        addRecord(*file, "Покупатели", {"Альфа"});
        addRecord(*file, "Покупатели", {"Бета"});
        addRecord(*file, "Поставщики", {"Завод"});
        // Destroys the builder before the workspace opens the same path.
        file.reset();
        w = std::make_unique<TestWorkspace>(path);
        QVERIFY(w->database());
        // The list the commands refresh is filled by fillOrders, so its columns are the ones
        // fillOrders lays out for each section.
        w->setFill(sections::sales, [](ListView& l, Database& db) { return fillOrders(l, db, OrderKind::Sales); });
        w->setFill(sections::purchases,
                   [](ListView& l, Database& db) { return fillOrders(l, db, OrderKind::Purchase); });
        w->setGridMarked(true); // "Сетка в таблице" is marked until the user clears it
        QVERIFY(w->show());
    }
    // Tears down in reverse order of init, workspace first, then clears the fixed date.
    void cleanup() {
        w.reset();
        user.reset();
        env.reset();
        Clock::setToday(QDate());
    }

    void design_data() { kinds(); }
    // Checks a freshly built dialog of each kind: visible labels, the discount box for sales only,
    // the second checkbox's caption, the initial values, the menus, and the lines list's columns.
    void design() {
        QFETCH(int, kind);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        section(OrderKind(kind));
        auto d = dialog(OrderKind(kind));
        QCOMPARE(d->objectName(), sales ? QString("OrderDialog") : QString("PrihDialog"));
        QCOMPARE(d->windowTitle(), sales ? QString("Расход") : QString("Приход"));
        QStringList labels;
        // Only labels not hidden count, so the discount label either is absent from a purchase
        // dialog or is hidden there.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->isHidden()) labels << l->text();
        for (const char* l : {"Номер:", "Дата:", "Сумма:", "Комментарий:"})
            QVERIFY2(labels.contains(QString::fromUtf8(l)), l);
        QVERIFY(labels.contains(sales ? "Покупатель:" : "Поставщик:"));
        QCOMPARE(labels.contains("Скидка %:"), sales);
        // The purchase dialog keeps the discount box but hides it.
        QCOMPARE(child<TextLineNumber>(d.get(), "TextLineNumber1")->isHidden(), !sales);
        QCOMPARE(child<QCheckBox>(d.get(), "Check2")->text(), sales ? QString("Отгружен") : QString("Получен"));
        QVERIFY(child<QCheckBox>(d.get(), "Check3")->isHidden());

        // A new order: number "0" until the command sets it, today, no discount, nothing to pay, both ticked.
        QCOMPARE(child<QLineEdit>(d.get(), "Text1")->text(), QString("0"));
        QCOMPARE(child<QDateEdit>(d.get(), "DTPicker1")->date(), QDate(2024, 6, 29));
        QCOMPARE(child<QComboBox>(d.get(), "Combo1")->currentText(), QString());
        QCOMPARE(child<TextLineNumber>(d.get(), "TextLineNumber1")->text(), QString("0"));
        QCOMPARE(child<QLabel>(d.get(), "Label7")->text(), QString("0.00"));
        QVERIFY(child<QCheckBox>(d.get(), "Check1")->isChecked());
        QVERIFY(child<QCheckBox>(d.get(), "Check2")->isChecked());
        QVERIFY(child<QComboBox>(d.get(), "Combo1")->isEditable());

        // The lines' export follows the printed documents, after a separator.
        const QStringList exports = {"", "Экспорт в Excel...", "Экспорт в CSV..."};
        // Purchases print only the waybill and the card. Both kinds end with a separator and the
        // two exports.
        QCOMPARE(menuTexts(menu(d.get(), "Печать")),
                 (sales ? QStringList({"Накладная (обычная)...", "Счет...", "Счет-фактура...",
                                       "Товарная накладная ТОРГ-12...", "УПД...", "Приходный кассовый ордер...",
                                       "Карточка заказа..."})
                        : QStringList({"Накладная (обычная)...", "Карточка заказа..."})) +
                     exports);
        QCOMPARE(menuTexts(menu(d.get(), "Товар")), QStringList({"Добавить...", "Изменить...", "Удалить"}));
        QCOMPARE(menuTexts(menu(d.get(), "Установки")), QStringList({"Оплачен", "Отгружен"}));

        const ListView* l = child<ListView>(d.get(), "ListView1");
        QCOMPARE(l->columnCount(), 6);
        const QStringList captions{"Наименование", "Ед.изм", "Кол-во", "Цена", "Сумма", ""};
        // Widths are in twips. The 16-twip tolerance absorbs rounding when widths are converted
        // for display.
        const QList<double> widths{3390, 1000, 1000, 1000, 1200, 0};
        const QList<int> types{1, 1, 4, 4, 4, 1};
        for (int col = 0; col < 6; ++col) {
            QCOMPARE(l->columnCaption(col), captions[col]);
            QVERIFY2(qAbs(l->columnWidthTwips(col) - widths[col]) < 16, qPrintable(QString::number(col)));
            QCOMPARE(l->sortType(col), types[col]);
        }
        // The grid is on because init marked the main window's grid setting; gridFollowsTheMark
        // checks the cleared state.
        QVERIFY(l->gridLines());
    }

    // A counterparty of 300 characters neither widens the dialog nor pushes OK and Отмена off the screen; the box
    // shows the name whole in its tooltip.
    void longNameKeepsTheWidth_data() { kinds(); }
    void longNameKeepsTheWidth() {
        QFETCH(int, kind);
        section(OrderKind(kind));
        // 280 repeated letters between a company prefix and a closing quote make a name far wider
        // than any screen.
        const QString longName = QStringLiteral("ООО «Торговый дом ") + QString(280, QChar(u'Ж')) + QStringLiteral("»");
        auto narrow = dialog(OrderKind(kind));
        narrow->setCounterparties({QStringLiteral("Альфа")});
        // The width hint of a dialog listing only a short name is the baseline that the long name
        // must not change.
        const int width = narrow->sizeHint().width();
        auto d = dialog(OrderKind(kind));
        d->setCounterparties({QStringLiteral("Альфа"), longName});
        child<QComboBox>(d.get(), "Combo1")->setEditText(longName);
        QCOMPARE(d->sizeHint().width(), width);
        // Shown and active so that frame geometry and global positions are real.
        showActive(d.get());
        const QRect screen = d->screen()->availableGeometry();
        QVERIFY(d->frameGeometry().width() <= screen.width());
        for (const char* button : {"Command1", "Command2"}) {
            const QWidget* b = child<QPushButton>(d.get(), button);
            // Each button's whole rectangle, mapped to screen coordinates, must lie inside the
            // screen's available area.
            QVERIFY2(screen.contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())), button);
        }
        QCOMPARE(child<QComboBox>(d.get(), "Combo1")->toolTip(), longName);
    }

    // The print entries show the document of the order as it stands in the dialog, not yet saved.
    void printEntries_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("title");
        QTest::newRow("waybill") << int(OrderKind::Sales) << "mnuPrintNakl"
                                 << "Print_Nakl"
                                 << "Накладная № 5 от 01.02.2024";
        QTest::newRow("invoice") << int(OrderKind::Sales) << "mnuPrintShet"
                                 << "Print_Shet"
                                 << "Счет № 5 от 01.02.2024";
        QTest::newRow("VAT invoice") << int(OrderKind::Sales) << "mnuPrintShFact"
                                     << "Print_Sh_fact"
                                     << "Счет-фактура № 5 от 01.02.2024";
        // The ТОРГ-12 keeps its number and date in the form's boxes.
        QTest::newRow("ТОРГ-12") << int(OrderKind::Sales) << "mnuPrintTorg12"
                                 << "Print_Torg12"
                                 << "5 от 01.02.2024";
        QTest::newRow("УПД") << int(OrderKind::Sales) << "mnuPrintUpd"
                             << "Print_Upd"
                             << "Счет-фактура № 5 от 01.02.2024";
        QTest::newRow("purchase waybill") << int(OrderKind::Purchase) << "mnuPrintNakl"
                                          << "Printpr_Nakl"
                                          << "Приходная накладная № 5 от 01.02.2024";
    }
    void printEntries() {
        QFETCH(int, kind);
        QFETCH(QString, entry);
        QFETCH(QString, title);
        section(OrderKind(kind));
        auto d = dialog(OrderKind(kind));
        // The second argument of setFields is the shipped state as stored, as the edit test shows
        // by passing storedShipped() there. Here it is true.
        d->setFields(sampleOrder(OrderKind(kind) == OrderKind::Sales ? "Альфа" : "Завод"), true);
        QString shown;
        // A document dialog either has one title box or keeps number and date in separate boxes.
        // The ТОРГ-12 row covers the second shape, so its expected title lacks a document name.
        expect([&](QDialog* doc) {
            if (auto* title = doc->findChild<QLineEdit*>("#документ"))
                shown = title->text();
            else
                shown = doc->findChild<QLineEdit*>("#номер_документа")->text() + " от " +
                        doc->findChild<QLineEdit*>("#дата_документа")->text();
        });
        child<QAction>(d.get(), qPrintable(entry))->trigger();
        QFETCH(QString, document);
        // Exactly one document dialog opened, and its name is the form given in the row.
        QCOMPARE(user->dialogs, std::vector<QString>{document});
        QCOMPARE(shown, title);
        QCOMPARE(w->edt(), QString("1"));
    }

    // "Карточка заказа..." prints the order as it stands in the dialog, over the dialog: its number without a date,
    // its lines, and the discount and total to pay, a purchase's too.
    void card_data() { kinds(); }
    void card() {
        QFETCH(int, kind);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        section(OrderKind(kind));
        auto d = dialog(OrderKind(kind));
        orders::Order order = sampleOrder(sales ? "Альфа" : "Завод");
        order.discount = "10";
        order.comment = "к <обеду> & 'чаю'";
        d->setFields(order, true);
        // With the discount at 10, sales come to 37.60 less 10 % = 33.84. The purchase dialog
        // drops the discount, so its card shows 0 % and 37.60.
        d->sumRefresh();
        QWidget* over = nullptr;
        // Records the report viewer's parent, to show it opens over the order dialog rather than
        // the main window.
        expect([&](QDialog* viewer) { over = viewer->parentWidget(); });
        child<QAction>(d.get(), "mnuPrintCard")->trigger();
        QCOMPARE(user->dialogs, std::vector<QString>{"report"});
        QCOMPARE(over, d.get());
        QString page;
        // The card is written to out.htm in the work folder and read back. The comment must come
        // out HTML-escaped, with the apostrophes as &#39;.
        QVERIFY(documents::readTextFile(Paths::workFile("out.htm"), &page));
        const QStringList shown = {"Заказ N 5</b>",
                                   sales ? "Покупатель: Альфа" : "Поставщик: Завод",
                                   "Комментарий: к &lt;обеду&gt; &amp; &#39;чаю&#39;",
                                   ">37.50&nbsp;",
                                   ">0.10&nbsp;",
                                   "Всего: 37.60<br>",
                                   sales ? "Скидка: 10%<br>" : "Скидка: 0%<br>",
                                   sales ? "Итого к оплате: 33.84" : "Итого к оплате: 37.60"};
        for (const QString& s : shown)
            QVERIFY2(page.contains(s), qPrintable(s + " not in\n" + page));
        // The card's heading has the number but no date, so " от " appears nowhere on the page.
        QVERIFY(!page.contains(" от "));
    }

    // The list's grid follows the main window's mark, read when the dialog loads.
    void gridFollowsTheMark() {
        // The mark is cleared before the dialog is built, because the dialog reads it when it
        // loads.
        w->setGridMarked(false);
        QVERIFY(!child<ListView>(dialog(OrderKind::Sales).get(), "ListView1")->gridLines());
    }

    // Checks both directions. Clicking a checkbox updates its menu action, triggering an action
    // flips its checkbox, and fields() reports the boxes. Paid is turned off by its box and back
    // on by action 0, so it ends true; action 1 leaves shipped false.
    void settingsMirrorCheckBoxes() {
        auto d = dialog(OrderKind::Purchase);
        QMenu* settings = menu(d.get(), "Установки");
        auto* paid = child<QCheckBox>(d.get(), "Check1");
        auto* received = child<QCheckBox>(d.get(), "Check2");
        for (QAction* a : settings->actions())
            QVERIFY(a->isChecked());
        paid->click();
        QVERIFY(!settings->actions()[0]->isChecked());
        settings->actions()[1]->trigger();
        QVERIFY(!received->isChecked());
        QVERIFY(!settings->actions()[1]->isChecked());
        settings->actions()[0]->trigger();
        QVERIFY(paid->isChecked());
        QVERIFY(!d->fields().shipped);
        QVERIFY(d->fields().paid);
    }

    // 3 × 12.50 and 1 × 0.10, the discount typed and left.
    void total_data() {
        // 10 % of 37.60 is 3.76, leaving 33.84; 100 % leaves 0.00.
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("total");
        QTest::newRow("none") << "0"
                              << "37.60";
        QTest::newRow("10 %") << "10"
                              << "33.84";
        QTest::newRow("100 %") << "100"
                               << "0.00";
    }
    void total() {
        QFETCH(QString, discount);
        QFETCH(QString, total);
        section(OrderKind::Sales);
        auto d = dialog(OrderKind::Sales);
        d->setFields(sampleOrder(""), false);
        d->sumRefresh();
        QCOMPARE(lines(d.get()), (QStringList{"Чай черный|упак.|3|12.50|37.50", "Кофе молотый|кг|1|0.10|0.10"}));
        QCOMPARE(d->totalCaption(), QString("37.60"));
        showActive(d.get());
        auto* box = child<TextLineNumber>(d.get(), "TextLineNumber1");
        // Focus goes into the box's inner line edit first, so that moving focus to Text2
        // afterwards counts as leaving the box.
        box->txtText()->setFocus();
        box->setText(discount);
        // Not while typing: only when the box is left.
        QCOMPARE(d->totalCaption(), QString("37.60"));
        child<QLineEdit>(d.get(), "Text2")->setFocus();
        QCOMPARE(d->totalCaption(), total);
        // The new total reaches the fields the order is saved from, not only the caption.
        QCOMPARE(d->fields().total, total);
        QCOMPARE(d->discountText(), discount);
    }

    // The purchase dialog has no discount: the total is the sum of the lines whatever the order said.
    void purchaseHasNoDiscount() {
        // Even with the order's discount at 10, the purchase dialog reads it back as 0 and adds
        // nothing off the 37.60.
        auto d = dialog(OrderKind::Purchase);
        orders::Order o = sampleOrder("");
        o.discount = "10";
        d->setFields(o, false);
        d->sumRefresh();
        QCOMPARE(d->discountText(), QString("0"));
        QCOMPARE(d->totalCaption(), QString("37.60"));
    }

    // Insert opens the picker; the chosen product becomes a selected line at the picker's price.
    void addLineThroughThePicker() {
        section(OrderKind::Sales);
        auto d = dialog(OrderKind::Sales);
        showActive(d.get());
        // First step: in the product picker, select Чай черный and confirm.
        expect([](QDialog* p) {
            auto* picker = qobject_cast<AddProduct*>(p);
            QVERIFY(picker);
            for (int r = 0; r < child<ListView>(picker, "ListView1")->rowCount(); ++r)
                if (child<ListView>(picker, "ListView1")->text(r, 0) == "Чай черный")
                    child<ListView>(picker, "ListView1")->setCurrentRow(r);
            child<QPushButton>(picker, "Command1")->click();
        });
        // Second step: the quantity and price prompt opens with the catalogue price 150.5 shown as
        // 150.50. Quantity 3 makes 3 × 150.50 = 451.50.
        expect([](QDialog* p) {
            auto* prompt = qobject_cast<AddProduct2*>(p);
            QVERIFY(prompt);
            QCOMPARE(child<TextLineDecimal>(prompt, "TextLineDecimal1")->text(), QString("150.50"));
            child<TextLineNumber>(prompt, "TextLineNumber1")->setText("3");
            child<QPushButton>(prompt, "Command1")->click();
        });
        auto* l = child<ListView>(d.get(), "ListView1");
        l->setFocus();
        // Insert on the focused list opens the picker and then the prompt, one after the other.
        QTest::keyClick(l, Qt::Key_Insert);
        QCOMPARE(user->dialogs, (std::vector<QString>{"AddProduct", "AddProduct2"}));
        QCOMPARE(lines(d.get()), QStringList{"Чай черный|упак.|3|150.50|451.50"});
        QCOMPARE(l->currentRow(), 0);
        QCOMPARE(d->totalCaption(), QString("451.50"));
        QVERIFY(d->hasProduct("Чай черный"));
        // hasProduct compares names with case taken into account.
        QVERIFY(!d->hasProduct("чай черный"));

        // The picker cancelled: no line.
        child<QPushButton>(d.get(), "Command4")->click();
        QCOMPARE(lines(d.get()).size(), 1);
    }

    // Delete and double click change a line through the prompt; neither removes it.
    void deleteKeyOpensThePrompt() {
        auto d = dialog(OrderKind::Sales);
        d->setFields(sampleOrder(""), false);
        d->sumRefresh();
        showActive(d.get());
        auto* l = child<ListView>(d.get(), "ListView1");
        l->setFocus();
        l->setCurrentRow(0);
        // Delete with no step queued opens the prompt. Left untouched, the prompt neither removes
        // nor changes the line.
        QTest::keyClick(l, Qt::Key_Delete);
        QCOMPARE(user->dialogs, std::vector<QString>{"AddProduct2"});
        QCOMPARE(lines(d.get()).size(), 2);

        expect([](QDialog* p) {
            auto* prompt = qobject_cast<AddProduct2*>(p);
            QCOMPARE(child<TextLineNumber>(prompt, "TextLineNumber1")->text(), QString("3"));
            QCOMPARE(child<TextLineDecimal>(prompt, "TextLineDecimal1")->text(), QString("12.50"));
            child<TextLineNumber>(prompt, "TextLineNumber1")->setText("2");
            child<QPushButton>(prompt, "Command1")->click();
        });
        // A single click selects the first row, then the double click opens the prompt on it.
        const QRect r = l->visualRect(l->model()->index(0, 0));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(user->dialogs.size(), size_t(2));
        // The changed line comes back at the end of the list, after Кофе молотый. 2 × 12.50 =
        // 25.00, and with 0.10 the total is 25.10.
        QCOMPARE(lines(d.get()), (QStringList{"Кофе молотый|кг|1|0.10|0.10", "Чай черный|упак.|2|12.50|25.00"}));
        QCOMPARE(d->totalCaption(), QString("25.10"));
    }

    // The lines are 37.50, 2.00 and 0.10 in the order Чай черный, Чай зеленый, Кофе молотый.
    // Removing the last leaves 39.50, the middle 37.60, the first 2.10, and the line that takes
    // the removed one's place is selected.
    void removeLine_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("total");
        QTest::newRow("the last of three: the new last") << 2 << "Чай зеленый"
                                                         << "39.50";
        QTest::newRow("the middle: the one after it") << 1 << "Кофе молотый"
                                                      << "37.60";
        QTest::newRow("the first: the new first") << 0 << "Чай зеленый"
                                                  << "2.10";
    }
    void removeLine() {
        QFETCH(int, row);
        QFETCH(QString, selected);
        QFETCH(QString, total);
        auto d = dialog(OrderKind::Sales);
        orders::Order o = sampleOrder("");
        o.lines.insert(o.lines.begin() + 1, {"Чай зеленый", "упак.", "2", "1.00"});
        // In the saved sort, by name descending: Чай черный, Чай зеленый, Кофе молотый.
        Settings::setInt(Settings::Interface, "OrderDialogSortOrder", 1);
        d->setFields(o, false);
        // refrlist applies the sort just saved, which puts Чай черный first, as the next check
        // shows.
        d->refrlist();
        d->sumRefresh();
        auto* l = child<ListView>(d.get(), "ListView1");
        QCOMPARE(l->text(0, 0), QString("Чай черный"));
        l->setCurrentRow(row);
        // The third action of Товар is Удалить, per design. It removes the current line without
        // any message.
        menu(d.get(), "Товар")->actions()[2]->trigger();
        QCOMPARE(l->rowCount(), 2);
        QCOMPARE(l->text(l->currentRow(), 0), selected);
        QCOMPARE(d->totalCaption(), total);
        QVERIFY(user->messages.empty());
    }

    // A header click sorts and is remembered, and so are the widths when the list is left; the next dialog of the
    // kind opens with both.
    void sortAndWidthsAreSaved() {
        auto d = dialog(OrderKind::Purchase);
        d->setFields(sampleOrder(""), false);
        d->refrlist();
        auto* l = child<ListView>(d.get(), "ListView1");
        // Before any header click the lines are ordered by name, so Кофе молотый comes first.
        QCOMPARE(l->text(0, 0), QString("Кофе молотый"));
        // Two clicks on the sum column, index 4, leave it descending. The settings store the
        // column one-based as 5 and the order as 1, and Чай черный at 37.50 moves to the top.
        emit l->headerClicked(4);
        emit l->headerClicked(4);
        QCOMPARE(Settings::get(Settings::Interface, "PrihDialogSortColumn"), QString("5"));
        QCOMPARE(Settings::get(Settings::Interface, "PrihDialogSortOrder"), QString("1"));
        QCOMPARE(l->text(0, 0), QString("Чай черный"));
        // Sort settings are kept per dialog kind, so the sales keys stay unwritten.
        QVERIFY(!Settings::contains(Settings::Interface, "OrderDialogSortColumn"));

        auto again = dialog(OrderKind::Purchase);
        orders::Order o = sampleOrder("");
        o.lines.push_back({"Чай зеленый", "упак.", "100", "1.00"});
        again->setFields(o, false);
        again->refrlist();
        // The new dialog applies the saved descending sum sort, so the 100 × 1.00 line at 100.00
        // comes first.
        QCOMPARE(lines(again.get()).first(), QString("Чай зеленый|упак.|100|1.00|100.00"));

        showActive(again.get());
        auto* widths = child<ListView>(again.get(), "ListView1");
        widths->setFocus();
        // Column 1 is widened while the list has focus. Moving focus away saves every width under
        // one-based keys, so column 1 becomes Width2 and the zero-width sixth column Width6.
        widths->setColumnWidthTwips(1, 2000);
        child<QLineEdit>(again.get(), "Text2")->setFocus();
        QVERIFY(qAbs(Settings::get(Settings::Interface, "PrihDialogColumnWidth2").toDouble() - 2000) < 16);
        QVERIFY(qAbs(Settings::get(Settings::Interface, "PrihDialogColumnWidth5").toDouble() - 1200) < 16);
        QCOMPARE(Settings::get(Settings::Interface, "PrihDialogColumnWidth6"), QString("0"));
        // A new purchase dialog picks up the 2000 twips, while a sales dialog keeps its 1000.
        QVERIFY(qAbs(child<ListView>(dialog(OrderKind::Purchase).get(), "ListView1")->columnWidthTwips(1) - 2000) < 16);
        QVERIFY(qAbs(child<ListView>(dialog(OrderKind::Sales).get(), "ListView1")->columnWidthTwips(1) - 1000) < 16);
    }

    // OK needs a line; Esc and the close box cancel; only the caller's unload closes the dialog.
    void closeProtocol() {
        auto d = dialog(OrderKind::Sales);
        showActive(d.get());
        // OK with no lines gives one information message and leaves the dialog visible.
        child<QPushButton>(d.get(), "Command1")->click();
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text, QString("Вы не добавили товары в заказ"));
        QCOMPARE(user->messages[0].title, QString("Нет товаров в списке"));
        QCOMPARE(user->messages[0].icon, QMessageBox::Information);
        QCOMPARE(user->messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(d->isVisible());

        d->setFields(sampleOrder(""), false);
        // Once a line exists, Return in Text2 acts as OK: the dialog hides without being
        // cancelled.
        QTest::keyClick(child<QLineEdit>(d.get(), "Text2"), Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QVERIFY(!d->cancelled());
        // Enter in the counterparty box is "OK" too, and leaves the typed name alone.
        showActive(d.get());
        auto* combo = child<QComboBox>(d.get(), "Combo1");
        combo->setFocus();
        combo->setEditText("Гамма");
        QTest::keyClick(combo, Qt::Key_Return);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->counterpartyText(), QString("Гамма"));

        d->show();
        user->messageAnswers = {QMessageBox::No}; // the order was changed: not saved
        // Esc, with the save question answered No, marks the dialog cancelled and sets the number
        // to the "-cancel-" marker, which the other tests check for a cancel.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QVERIFY(d->cancelled());
        QCOMPARE(d->orderNumber(), QString("-cancel-"));
        // The number is reset so the close box can be seen to set the marker again.
        d->setNumber("5");
        d->show();
        user->messageAnswers = {QMessageBox::No};
        // close() returns false yet the dialog is hidden; it stays alive until the caller's
        // unload, which sets "-unload-".
        QVERIFY(!d->close());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->orderNumber(), QString("-cancel-"));
        d->unload();
        QCOMPARE(d->orderNumber(), QString("-unload-"));
    }

    // What a document reads from the open dialog.
    void orderSource() {
        // The dialog is read through its OrderSource base, the interface documents use. The total
        // it gives is the discounted 33.84.
        auto d = dialog(OrderKind::Sales);
        orders::Order o = sampleOrder("Альфа");
        o.discount = "10";
        d->setFields(o, false);
        d->sumRefresh();
        const documents::OrderSource& source = *d;
        QCOMPARE(source.orderNumber(), QString("5"));
        QCOMPARE(source.orderDate(), QDate(2024, 2, 1));
        QCOMPARE(source.counterpartyText(), QString("Альфа"));
        QCOMPARE(source.discountText(), QString("10"));
        QCOMPARE(source.totalCaption(), QString("33.84"));
        const auto l = source.sourceLines();
        QCOMPARE(l.size(), size_t(2));
        QCOMPARE(QStringList({l[0].name, l[0].unit, l[0].quantity, l[0].price, l[0].sum}),
                 QStringList({"Чай черный", "упак.", "3", "12.50", "37.50"}));
    }

    // Create from the record menu: the proposed number, the counterparties, the order written and selected, stock.
    void create_data() { kinds(); }
    void create() {
        QFETCH(int, kind);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        section(OrderKind(kind));
        if (sales) {
            // Sales orders 9 and 10 stored directly make the proposed number 11. With no purchases
            // stored, the purchase dialog proposes 1.
            addRecord(db(), "Расход", {"9", "01.02.2024", "", "1", "0", "ДА", "ДА", ""});
            addRecord(db(), "Расход", {"10", "01.02.2024", "", "1", "0", "ДА", "ДА", ""});
            w->OrderRefresh();
        }
        expect([&](QDialog* dlg) {
            OrderDialog* d = orderDialog(dlg);
            QCOMPARE(d->orderNumber(), sales ? QString("11") : QString("1"));
            auto* combo = child<QComboBox>(d, "Combo1");
            QStringList names;
            for (int i = 0; i < combo->count(); ++i)
                names << combo->itemText(i);
            QCOMPARE(names, sales ? QStringList({"Альфа", "Бета"}) : QStringList({"Завод"}));
            QCOMPARE(d->counterpartyText(), QString());
            orders::Order o = sampleOrder(names.first());
            o.number = d->orderNumber();
            o.discount = "10";
            o.comment = "к обеду";
            d->setFields(o, false);
            // The click leaves paid stored as НЕТ while shipped stays ДА.
            child<QCheckBox>(d, "Check1")->click();
            d->sumRefresh();
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        QVERIFY(user->messages.empty());
        const QString number = sales ? "11" : "1";
        QCOMPARE(list()->text(list()->currentRow(), 0), number);
        QVERIFY(list()->hasFocus());
        const QStringList stored = rows(sales ? "Расход" : "Приход", db());
        QCOMPARE(stored.size(), sales ? 3 : 1);
        // The selected row's key is the new record's key, which is the first field of the stored
        // row.
        const QString id = QString::number(*list()->keyOf(list()->currentRow()));
        // Sales store the discounted sum 33.84 and the discount 10. Purchases store the plain 37.6
        // and have no discount field.
        QCOMPARE(stored.last(), sales ? QString("%1|11|01.02.2024|Альфа|33.84|10|НЕТ|ДА|к обеду").arg(id)
                                      : QString("%1|1|01.02.2024|Завод|37.6|НЕТ|ДА|к обеду").arg(id));
        QStringList linesStored = rows(sales ? "Расход_Т" : "Приход_Т", db());
        QCOMPARE(linesStored.size(), 2);
        // In the list's order.
        QVERIFY2(linesStored[0].endsWith(QString("|%1|Чай черный|упак.|3|12.5").arg(id)), qPrintable(linesStored[0]));
        QVERIFY2(linesStored[1].endsWith(QString("|%1|Кофе молотый|кг|1|0.1").arg(id)), qPrintable(linesStored[1]));
        // A shipped sale takes 3 and 1 off 12 and 1, leaving 9 and 0; a purchase adds them, giving
        // 15 and 2. The product not ordered stays at 3.5.
        QCOMPARE(stockOf(db(), "Чай черный"), sales ? QString("9") : QString("15"));
        QCOMPARE(stockOf(db(), "Кофе молотый"), sales ? QString("0") : QString("2"));
        QCOMPARE(stockOf(db(), "Чай зеленый"), QString("3.5"));
    }

    // The date typed the way people type it, dots and all, is the date the order is written with; "OK" is pressed
    // with the keyboard still in the date box.
    void typedDate_data() { kinds(); }
    void typedDate() {
        QFETCH(int, kind);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        section(OrderKind(kind));
        bool typed = false;
        expect([&](QDialog* dlg) {
            OrderDialog* d = orderDialog(dlg);
            d->setFields(sampleOrder(sales ? "Альфа" : "Завод"), false);
            showActive(d);
            // The typed text must reach the dialog's date before OK, and the stored row's date
            // field after it.
            typed = typeDate(child<QDateEdit>(d, "DTPicker1"), "05.11.2026");
            QCOMPARE(d->orderDate(), QDate(2026, 11, 5));
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        QVERIFY(typed);
        QVERIFY(user->messages.empty());
        const QStringList stored = rows(sales ? "Расход" : "Приход", db());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().section('|', 2, 2), QString("05.11.2026"));
    }

    // Cancelled create and edit write nothing.
    void cancelWritesNothing_data() { kinds(); }
    void cancelWritesNothing() {
        QFETCH(int, kind);
        section(OrderKind(kind));
        expect([](QDialog* d) {
            orderDialog(d)->setFields(sampleOrder("Новый"), false);
            QTest::keyClick(d, Qt::Key_Escape);
        });
        user->messageAnswers = {QMessageBox::No}; // "Сохранить изменения?"
        command(1);
        // The only message is the save question, and nothing reached the list or the table.
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(list()->rowCount(), 0);
        QCOMPARE(db().countRows(OrderKind(kind) == OrderKind::Sales ? "Расход" : "Приход"), 0);

        // This second create stores an order so that the following edit has one to open. Its first
        // OK, with no lines, adds the second message.
        expect([](QDialog* d) {
            child<QPushButton>(d, "Command1")->click(); // a line is needed
            orderDialog(d)->setFields(sampleOrder(""), false);
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        const QStringList before = everything(db());
        expect([](QDialog* d) {
            OrderDialog* o = orderDialog(d);
            // The edit changes the counterparty, then leaves through the close box, with the save
            // question answered No.
            o->setFields(sampleOrder("Новый"), true);
            o->close();
        });
        user->messageAnswers = {QMessageBox::No};
        command(2);
        QCOMPARE(everything(db()), before);
        // Three order dialogs in all: the cancelled create, the stored create and the cancelled
        // edit.
        QCOMPARE(user->dialogs.size(), size_t(3));
        QStringList texts;
        for (const Modal::Message& m : user->messages)
            texts << m.text;
        QCOMPARE(texts, (QStringList{"Сохранить изменения?", "Вы не добавили товары в заказ", "Сохранить изменения?"}));
    }

    // Leaving an order with changes asks whether to save them: "Да" saves as "OK" does, "Нет" leaves, "Отмена" goes
    // back to the order as it was typed. An order left unchanged goes at once.
    void saveChangesQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("cancel") << int(QMessageBox::Cancel);
    }
    void saveChangesQuestion() {
        QFETCH(int, answer);
        section(OrderKind::Sales);
        QStringList kept;
        bool stayed = false;
        expect([&](QDialog* d) {
            orderDialog(d)->setFields(sampleOrder("Альфа"), false);
            QTest::keyClick(d, Qt::Key_Escape);
            // The dialog stayed only if it is neither cancelled nor accepted, which is what the
            // Cancel answer leads to.
            stayed = orderDialog(d)->orderNumber() != "-cancel-" && d->result() != QDialog::Accepted;
            kept = lines(d);
            if (stayed) { // the user leaves for good this time, without saving
                user->messageAnswers = {QMessageBox::No};
                child<QPushButton>(d, "Command2")->click();
            }
        });
        // The queued answer is used by the question that Esc raises inside the step.
        user->messageAnswers = {QMessageBox::StandardButton(answer)};
        command(1);
        const Modal::Message& m = user->messages.at(0);
        QCOMPARE(m.text, QString("Сохранить изменения?"));
        QCOMPARE(m.title, QString("Расход"));
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(stayed, answer == QMessageBox::Cancel);
        QCOMPARE(kept.size(), 2);
        // Only Yes writes the order, saving it as OK would.
        QCOMPARE(db().countRows("Расход"), answer == QMessageBox::Yes ? 1 : 0);
        if (answer != QMessageBox::Yes) return;

        // The saved order, opened and left unchanged: no question.
        user->messages.clear();
        list()->setCurrentRow(0);
        // Opening the saved order and pressing Esc at once must ask nothing, since nothing
        // changed.
        expect([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
        command(2);
        QVERIFY(user->messages.empty());
    }

    // The unlisted counterparty: asked about, added on Yes only, and the order keeps the name as typed.
    void unlistedCounterparty_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("yes");
        QTest::newRow("sales, yes") << int(OrderKind::Sales) << true;
        QTest::newRow("sales, no") << int(OrderKind::Sales) << false;
        QTest::newRow("purchase, yes") << int(OrderKind::Purchase) << true;
        QTest::newRow("purchase, no") << int(OrderKind::Purchase) << false;
    }
    void unlistedCounterparty() {
        QFETCH(int, kind);
        QFETCH(bool, yes);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        const QString table = sales ? "Покупатели" : "Поставщики";
        const QStringList before = rows(table, db());
        section(OrderKind(kind));
        expect([](QDialog* d) {
            // A name with an apostrophe, which must reach the list and the counterparty table
            // whole.
            orders::Order o = sampleOrder("Д'Артаньян");
            o.shipped = false; // moves no stock, so only the counterparty is asked about
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
        });
        user->messageAnswers = {yes ? QMessageBox::Yes : QMessageBox::No};
        command(1);
        QCOMPARE(user->messages.size(), size_t(1));
        const Modal::Message& m = user->messages[0];
        QCOMPARE(m.text, sales ? QString("Указанный в заказе покупатель не найден в списке покупателей.\nЖелаете "
                                         "добавить его в список?")
                               : QString("Указанный в заказе поставщик не найден в списке поставщиков.\nЖелаете "
                                         "добавить его в список?"));
        QCOMPARE(m.title, sales ? QString("Покупатель не найден в списке") : QString("Поставщик не найден в списке"));
        QCOMPARE(m.icon, QMessageBox::NoIcon);
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(list()->text(list()->currentRow(), 2), QString("Д'Артаньян"));
        const QStringList after = rows(table, db());
        // Yes adds one row whose first field after the key is the name and whose other fields are
        // empty. No adds nothing, yet the order is still saved under the typed name.
        QCOMPARE(after.size(), before.size() + (yes ? 1 : 0));
        if (yes) {
            const QStringList added = after.last().split('|');
            QCOMPARE(added.value(1), QString("Д'Артаньян"));
            QCOMPARE(added.mid(2).join(QString()), QString());
        }

        // Listed now (or still not): asked again only when it is not.
        user->messages.clear();
        expect([](QDialog* d) {
            orders::Order o = sampleOrder("Д'Артаньян");
            o.shipped = false; // moves no stock, so only the counterparty is asked about
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
        });
        user->messageAnswers = {QMessageBox::No};
        command(1);
        // After Yes the name is listed and the second save asks nothing; after No the question
        // comes again.
        QCOMPARE(user->messages.size(), size_t(yes ? 0 : 1));
    }

    // "Отмена" on the unlisted counterparty goes back to the order, everything as typed, to mend the name there.
    void unlistedCounterpartyCancel() {
        section(OrderKind::Sales);
        QString typed;
        bool stayed = false;
        expect([&](QDialog* d) {
            OrderDialog* o = orderDialog(d);
            o->setFields(sampleOrder("Альфв"), false);
            // The answer is queued inside the step because the question arises only when OK is
            // clicked there.
            user->messageAnswers = {QMessageBox::Cancel};
            child<QPushButton>(d, "Command1")->click();
            stayed = o->orderNumber() != "-cancel-" && d->result() != QDialog::Accepted;
            typed = o->counterpartyText();
            // The mended name is listed, so the second OK saves with no further question: one
            // message in all.
            child<QComboBox>(d, "Combo1")->setEditText("Альфа"); // mended: listed, so no question
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        QVERIFY(stayed);
        QCOMPARE(typed, QString("Альфв"));
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(rows("Покупатели", db()).size(), 2);
        QCOMPARE(rows("Расход", db()).size(), 1);
        QCOMPARE(rows("Расход", db()).first().section('|', 3, 3), QString("Альфа"));
    }

    // Edit fills the dialog from the stored order, keeps the number, gives a new key, and moves stock by the change.
    void edit() {
        section(OrderKind::Sales);
        expect([](QDialog* d) {
            orders::Order o = sampleOrder("Бета");
            o.number = "7";
            o.discount = "10";
            o.lines = {{"Чай черный", "упак.", "5", "12.5"}};
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        // Shipping 5 from 12 leaves 7.
        QCOMPARE(stockOf(db(), "Чай черный"), QString("7"));
        // The key is read now, to show afterwards that editing writes the order under a new key.
        const qlonglong oldId = *list()->keyOf(list()->currentRow());
        expect([](QDialog* dlg) {
            OrderDialog* d = orderDialog(dlg);
            QCOMPARE(d->orderNumber(), QString("7"));
            QCOMPARE(d->orderDate(), QDate(2024, 2, 1));
            QCOMPARE(d->counterpartyText(), QString("Бета"));
            QCOMPARE(d->discountText(), QString("10"));
            QCOMPARE(lines(d), QStringList{"Чай черный|упак.|5|12.50|62.50"});
            // 5 × 12.5 = 62.50, less 10 % gives 56.25.
            QCOMPARE(d->totalCaption(), QString("56.25"));
            QVERIFY(d->storedShipped());
            QVERIFY(child<QCheckBox>(d, "Check2")->isChecked());
            auto* l = child<ListView>(d, "ListView1");
            l->setCurrentRow(0);
            // keyDelete, invoked by name, opens the quantity prompt as the Delete key does. The
            // next queued step sets 3 there before this step's OK.
            QVERIFY(QMetaObject::invokeMethod(l, "keyDelete"));
            child<QPushButton>(d, "Command1")->click();
        });
        expect([](QDialog* p) {
            child<TextLineNumber>(p, "TextLineNumber1")->setText("3");
            child<QPushButton>(p, "Command1")->click();
        });
        command(2);
        QCOMPARE(user->dialogs, (std::vector<QString>{"OrderDialog", "OrderDialog", "AddProduct2"}));
        const int row = list()->currentRow();
        QCOMPARE(list()->text(row, 0), QString("7"));
        QVERIFY(*list()->keyOf(row) != oldId);
        // 3 × 12.50 = 37.50, less 10 % gives 33.75.
        QCOMPARE(list()->text(row, 4), QString("33.75"));
        // Stock moves by the change: 7 + 5 given back − 3 taken = 9.
        QCOMPARE(stockOf(db(), "Чай черный"), QString("9"));
        QCOMPARE(rows("Расход_Т", db()).size(), 1);
        QVERIFY(rows("Расход_Т", db()).first().contains(QString("|%1|Чай черный|").arg(*list()->keyOf(row))));

        // Shipped cleared: the 3 that left the shelf come back, whatever the edited quantity.
        expect([](QDialog* dlg) {
            OrderDialog* d = orderDialog(dlg);
            orders::Order o = d->fields();
            o.lines[0].quantity = "1";
            o.shipped = false;
            // Passing storedShipped() keeps the stored state, true here, while the order itself
            // now says not shipped.
            d->setFields(o, d->storedShipped());
            child<QPushButton>(d, "Command1")->click();
        });
        command(2);
        // No longer shipped, so the 3 come back, 9 + 3 = 12, even though the edit set the quantity
        // to 1.
        QCOMPARE(stockOf(db(), "Чай черный"), QString("12"));
    }

    // Delete asks first, gives stock back, and selects the row that took the deleted one's place.
    void remove() {
        section(OrderKind::Purchase);
        // Orders 1 to 3 are written directly with no lines, so deleting them moves no stock.
        for (const char* n : {"1", "2", "3"})
            addRecord(db(), "Приход", {n, "01.02.2024", "Завод", "1", "ДА", "НЕТ", ""});
        expect([](QDialog* d) {
            orders::Order o = sampleOrder("Завод");
            o.number = "4";
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        // The purchase adds 3 to the 12.
        QCOMPARE(stockOf(db(), "Чай черный"), QString("15"));
        // Highest number first: 4, 3, 2, 1.
        QCOMPARE(selectNumber("4"), 0);
        // The first delete is answered No, and nothing is removed.
        user->messageAnswers = {QMessageBox::No};
        command(3);
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text, QString("Вы уверены что хотите удалить выбранный заказ?"));
        QCOMPARE(user->messages[0].title, QString("Удаление заказа"));
        QCOMPARE(user->messages[0].icon, QMessageBox::Question);
        QCOMPARE(user->messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(list()->rowCount(), 4);

        // The second delete has no answer queued and is expected to go ahead.
        command(3);
        QCOMPARE(list()->rowCount(), 3);
        // Row 0 was deleted, so order 3, which moved up into its place, is selected.
        QCOMPARE(list()->text(list()->currentRow(), 0), QString("3"));
        // The purchase's stock is given back: 15 − 3 = 12 and 2 − 1 = 1.
        QCOMPARE(stockOf(db(), "Чай черный"), QString("12"));
        QCOMPARE(stockOf(db(), "Кофе молотый"), QString("1"));
        QCOMPARE(db().countRows("Приход_Т"), 0);

        selectNumber("1");
        command(3);
        // Deleting the last row, order 1, selects the new last row, order 2.
        QCOMPARE(list()->text(list()->currentRow(), 0), QString("2"));
        QCOMPARE(db().countRows("Приход"), 2);
    }

    // With no products, both add and edit stop at a message before any dialog opens. An order is
    // stored first so that edit has one to open.
    void emptyCatalogue() {
        QVERIFY(db().exec("DELETE FROM Товары"));
        section(OrderKind::Sales);
        addRecord(db(), "Расход", {"1", "01.02.2024", "", "1", "0", "ДА", "ДА", ""});
        w->OrderRefresh();
        command(1);
        command(2);
        QCOMPARE(user->messages.size(), size_t(2));
        for (const Modal::Message& m : user->messages) {
            QCOMPARE(m.text, QString("Перед созданиеи заказа необходимо добавить товары в каталог"));
            QCOMPARE(m.title, QString("В каталоге нет товаров"));
        }
        QVERIFY(user->dialogs.empty());
    }

    // A shipped sale that takes products below zero is saved only when the user says so, once for all of them; "Нет"
    // (the default) goes back to the dialog with every line as typed. Edits count what the stored order took.
    void stockQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void stockQuestion() {
        QFETCH(bool, yes);
        section(OrderKind::Sales);
        orders::Order o = sampleOrder("Альфа");
        // Against stock of 12, 3.5 and 1, Чай черный fits, Чай зеленый is 1.5 short and Кофе
        // молотый 1 short. The message lists only the short ones, in line order.
        o.lines = {{"Чай черный", "упак.", "1", "150.5"},
                   {"Чай зеленый", "упак.", "5", "140"},
                   {"Кофе молотый", "кг", "2", "720"}};
        QStringList shown;
        bool stayed = false;
        expect([&](QDialog* d) {
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
            shown = lines(d);
            stayed = d->result() != QDialog::Accepted;
        });
        user->messageAnswers = {yes ? QMessageBox::Yes : QMessageBox::No};
        command(1);
        QCOMPARE(user->messages.size(), size_t(1));
        const Modal::Message& m = user->messages[0];
        QCOMPARE(m.text, QString("На складе «Чай зеленый» 3.5, в заказе 5.\nНа складе «Кофе молотый» 1, в заказе 2.\n"
                                 "Сохранить заказ?"));
        QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
        // No is the default button, so a plain Enter keeps the order unsaved.
        QCOMPARE(m.defaultButton, QMessageBox::No);
        QCOMPARE(stayed, !yes);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(db().countRows("Расход"), yes ? 1 : 0);
        // Yes gives 3.5 − 5 = −1.5, 1 − 2 = −1 and 12 − 1 = 11. No writes nothing and leaves stock
        // unchanged.
        QCOMPARE(stockOf(db(), "Чай зеленый"), yes ? QString("-1.5") : QString("3.5"));
        QCOMPARE(stockOf(db(), "Кофе молотый"), yes ? QString("-1") : QString("1"));
        QCOMPARE(stockOf(db(), "Чай черный"), yes ? QString("11") : QString("12"));
        if (!yes) return;

        // Editing the order: what it took is in stock for it again, so taking one less of each asks nothing...
        user->messages.clear();
        // The saved order carries sampleOrder's number 5.
        selectNumber("5");
        expect([&](QDialog* d) {
            orders::Order less = o;
            // What the stored order took counts as available again: −1.5 + 5 = 3.5 and −1 + 2 = 1.
            // These lines take exactly that, so nothing is asked.
            less.lines = {{"Чай зеленый", "упак.", "3.5", "140"}, {"Кофе молотый", "кг", "1", "720"}};
            orderDialog(d)->setFields(less, true);
            child<QPushButton>(d, "Command1")->click();
        });
        command(2);
        QVERIFY(user->messages.empty());
        // 3.5 − 3.5 leaves 0.
        QCOMPARE(stockOf(db(), "Чай зеленый"), QString("0"));
        // ...while an order that is not shipped takes nothing and asks nothing either.
        selectNumber("5");
        expect([&](QDialog* d) {
            orders::Order more = o;
            more.shipped = false;
            // Stored as shipped but now not, so the 3.5 this order took comes back: 0 + 3.5.
            orderDialog(d)->setFields(more, true);
            child<QPushButton>(d, "Command1")->click();
        });
        command(2);
        QVERIFY(user->messages.empty());
        QCOMPARE(stockOf(db(), "Чай зеленый"), QString("3.5"));
    }

    // A write refused halfway: one message, and the file as it was.
    // The number proposed when the dialog opened was saved by another computer before "OK": the user is told, the
    // dialog stays with the next number in place of it, and the next "OK" saves the order under that one.
    void proposedNumberTaken_data() { kinds(); }
    void proposedNumberTaken() {
        QFETCH(int, kind);
        const bool sales = OrderKind(kind) == OrderKind::Sales;
        section(OrderKind(kind));
        QString shownAfter;
        expect([&](QDialog* dlg) {
            OrderDialog* d = orderDialog(dlg);
            QCOMPARE(d->orderNumber(), QString("1"));
            orders::Order other = sampleOrder(sales ? "Бета" : "Завод");
            other.number = "1";
            other.lines.clear();
            other.total = "0.00";
            // Another writer takes number 1 while the dialog is open. That order is created
            // straight in the database, with no lines and a total of 0.00.
            QVERIFY(orders::createOrder(db(), OrderKind(kind), other, false));
            orders::Order o = sampleOrder(sales ? "Альфа" : "Завод");
            o.number = d->orderNumber();
            d->setFields(o, false);
            d->sumRefresh();
            child<QPushButton>(d, "Command1")->click();
            // The first OK leaves the dialog open and Rejected, shows one message, and puts 2 in
            // the number box.
            QCOMPARE(d->result(), int(QDialog::Rejected));
            shownAfter = d->orderNumber();
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        QCOMPARE(shownAfter, QString("2"));
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text,
                 QString("Заказ № 1 уже сохранён на другом компьютере. Этому заказу дан следующий номер: 2."));
        QCOMPARE(user->messages[0].title, QString("Номер заказа занят"));
        QCOMPARE(user->messages[0].icon, QMessageBox::Information);
        const QStringList stored = rows(sales ? "Расход" : "Приход", db());
        QCOMPARE(stored.size(), 2);
        QCOMPARE(stored[0].section('|', 1, 1), QString("1"));
        QCOMPARE(stored[1].section('|', 1, 1), QString("2"));
        // The list selects the order saved under 2.
        QCOMPARE(list()->text(list()->currentRow(), 0), QString("2"));
        // Only the order saved in the end moved stock, once.
        QCOMPARE(stockOf(db(), "Чай черный"), sales ? QString("9") : QString("15"));
    }

    void failedWrite() {
        section(OrderKind::Sales);
        expect([](QDialog* d) {
            orderDialog(d)->setFields(sampleOrder("Альфа"), false);
            child<QPushButton>(d, "Command1")->click();
        });
        command(1);
        const QStringList before = everything(db());
        // A trigger aborts every insert into the sales line table, so any sales save that writes
        // lines fails partway.
        QVERIFY(db().exec("CREATE TRIGGER refuse BEFORE INSERT ON Расход_Т BEGIN SELECT RAISE(ABORT, 'нет места'); "
                          "END"));
        QStringList kept;
        expect([&](QDialog* d) {
            orders::Order o = sampleOrder("Новый");
            o.number = "2";
            // Not shipped, so there is no stock question. The unlisted name Новый still brings the
            // counterparty question.
            o.shipped = false;
            orderDialog(d)->setFields(o, false);
            child<QPushButton>(d, "Command1")->click();
            // Still open, with what was typed, for another try or "Отмена".
            QCOMPARE(d->result(), int(QDialog::Rejected));
            kept = lines(d);
        });
        // Yes answers the counterparty question; the refused write then adds a Critical message.
        user->messageAnswers = {QMessageBox::Yes};
        command(1);
        QCOMPARE(kept, (QStringList{"Чай черный|упак.|3|12.50|37.50", "Кофе молотый|кг|1|0.10|0.10"}));
        // An edit of order 5 confirmed with OK rewrites its lines and fails the same way.
        expect([](QDialog* d) { child<QPushButton>(d, "Command1")->click(); });
        command(2);
        // No table changed, not even by the customer that the Yes would have added.
        QCOMPARE(everything(db()), before);
        // Three messages: the counterparty question and one failure for each save.
        QCOMPARE(user->messages.size(), size_t(3));
        for (size_t i : {1, 2}) {
            QVERIFY2(user->messages[i].text.startsWith("Изменения не сохранены: "), qPrintable(user->messages[i].text));
            QCOMPARE(user->messages[i].icon, QMessageBox::Critical);
        }
        // Order 5 is still the only row and stays selected.
        QCOMPARE(list()->rowCount(), 1);
        QCOMPARE(list()->currentRow(), 0);
    }
};

// Creates the QApplication and runs each private slot as a test, with init before and cleanup
// after each.
QTEST_MAIN(TestOrderDialog)
#include "tst_orderdialog.moc"
