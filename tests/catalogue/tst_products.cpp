/*
 * Tests the catalogue section's add, change and delete commands and the group/product dialog on a
 * database file made fresh for each test. init writes a fixture of three groups and three products
 * in one transaction, and start opens a workspace on that file, fills its record list with
 * fillCatalogue and goes to the products section. Each showing of the dialog is handled by a
 * callback queued through onDialog before the command that opens it, and the messages the user is
 * shown are collected for later checks. Results are read both from the visible list and by SQL
 * through rows and catalogueRows.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Conventions.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "catalogue/ProductCommands.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

using catalogue::ProductDialog;

namespace {

// Returns the texts of one column from top to bottom, so whole list orders can be compared in one
// QCOMPARE.
QStringList column(const ListView* list, int col = 0) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, col);
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

QStringList tabCaptions(const QTabBar* tabs) {
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i);
    return out;
}

// Finds a button by its visible caption, so it returns nullptr if no button carries exactly that
// text.
QPushButton* button(QDialog& d, const QString& caption) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// These helpers find widgets by object name, so the tests depend on the dialog's object names and
// not on its layout.
QLineEdit* line(QDialog& d, const char* name) {
    return d.findChild<QLineEdit*>(QLatin1String(name));
}
QComboBox* combo(QDialog& d, const char* name) {
    return d.findChild<QComboBox*>(QLatin1String(name));
}
TextLineDecimal* decimal(QDialog& d, const char* name) {
    return d.findChild<TextLineDecimal*>(QLatin1String(name));
}
TextLineNumber* number(QDialog& d, const char* name) {
    return d.findChild<TextLineNumber*>(QLatin1String(name));
}
QTabBar* tabBar(QDialog& d) {
    return d.findChild<QTabBar*>();
}

// Types text key by key; QTest's own keyClicks takes ASCII only.
void type(QWidget* box, const QString& text) {
    // ASCII goes through keyClick; any other character is sent as a click of Qt::Key_unknown
    // carrying the character as its text, which is what a line edit inserts.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Types over whatever the box holds, as a user does after selecting it all.
void retype(QLineEdit* box, const QString& text) {
    // The old text is removed with a key press rather than setText, so the box receives the same
    // editing events a user's keys would send.
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    type(box, text);
}

// The tab is clicked at the centre of its rectangle, so the switch goes through the tab bar's own
// mouse handling. If no tab has the caption, the QCOMPARE fails; inside a helper that returns only
// from the helper, but the test is still marked failed.
void chooseTab(QDialog& d, const QString& caption) {
    QTabBar* tabs = tabBar(d);
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
    QCOMPARE(tabs->tabText(tabs->currentIndex()), caption);
}

// Combo1 is the non-editable group list, so the group is picked by index; the QVERIFY fails if the
// group is not among its items.
void chooseGroup(QDialog& d, const QString& group) {
    QComboBox* box = combo(d, "Combo1");
    const int i = box->findText(group);
    QVERIFY(i >= 0);
    box->setCurrentIndex(i);
}

// The catalogue list as the main window shows it: every group, its products under it, from the records' queries.
QString fillCatalogue(ListView& list, Database& db) {
    using namespace catalogue;
    // Six visible columns, then two of width zero. The seventh holds the record ID (field 0 of a
    // group, ProductId of a product), and the eighth is left empty.
    for (const char* caption : {"Наименование", "Ед.изм.", "Цена закупа", "Цена продажи", "Склад", "Комментарий"})
        list.addColumn(QString::fromUtf8(caption), 1000);
    list.addColumn(QString(), 0);
    list.addColumn(QString(), 0);
    Recordset groups(db, groupsQuery());
    for (groups.moveFirst(); !groups.atEnd(); groups.moveNext()) {
        // A group row has its name in the first column and its comment in the sixth; the trailing
        // true is passed only for group rows, and the tests check those rows with isGroupRow.
        list.addRow({groups.text(1), {}, {}, {}, {}, groups.text(2), groups.text(0), {}}, true);
        // Products are read group by group, so each product row follows its own group's row.
        Recordset p(db, groupProductsQuery(groups.text(1)));
        for (p.moveFirst(); !p.atEnd(); p.moveNext())
            list.addRow({p.text(ProductName),
                         p.text(ProductUnit),
                         conv::money(p.number(ProductPurchasePrice)),
                         conv::money(p.number(ProductSalePrice)),
                         p.text(ProductStock),
                         p.text(ProductComment),
                         p.text(ProductId),
                         {}});
    }
    // The status text counts every row, groups included: the fixture gives 6 rows, and adding one
    // group makes "Всего записей: 7".
    return QStringLiteral("Всего записей: ") + QString::number(list.rowCount());
}

// The defaults match a plain notice with only an OK button.
void messageIs(const Modal::Message& m, const QString& text, const QString& title,
               QMessageBox::Icon icon = QMessageBox::Information,
               QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    QCOMPARE(m.text, text);
    QCOMPARE(m.title, title);
    QCOMPARE(m.icon, icon);
    QCOMPARE(m.buttons, buttons);
}

} // namespace

// Adding, changing and deleting groups and products from the catalogue section, on a real file and record list.
class TestProducts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Records each dialog the commands show, the messages they raise and the answers queued for
    // questions; it is recreated in init, so every test starts with empty lists.
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<TestWorkspace> w;
    QString path;

    // The list after goToSection: 0 Кофе, 1 Кофе молотый, 2 Пустая, 3 Чай, 4 Чай зеленый, 5 Чай черный.
    void makeCatalogue(Database& db) {
        // IDs follow insertion order: groups 1 Чай, 2 Кофе, 3 Пустая; products 1 Чай черный, 2 Чай
        // зеленый, 3 Кофе молотый. The tests query ID=1, and ID=4 for the next record added.
        // Product fields run group, name, country, declaration, unit, purchase price, sale price,
        // stock, comment.
        addRecord(db, "Группы", {"Чай", "листовой"});
        addRecord(db, "Группы", {"Кофе", ""});
        addRecord(db, "Группы", {"Пустая", ""});
        addRecord(db, "Товары", {"Чай", "Чай черный", "Индия", "D-1", "упак.", "100", "150.5", "12", "хит"});
        addRecord(db, "Товары", {"Чай", "Чай зеленый", "Китай", "", "упак.", "90", "140", "3.5", ""});
        addRecord(db, "Товары", {"Кофе", "Кофе молотый", "Бразилия", "", "кг", "500", "720", "1", ""});
    }

    void start() {
        // A QVERIFY failing here returns only from start, so a test that calls it goes on and then
        // fails on its own checks.
        w = std::make_unique<TestWorkspace>(path);
        QVERIFY(w->database());
        w->setFill(sections::products, fillCatalogue);
        QVERIFY(w->show());
        w->goToSection(sections::products);
    }

    ListView* list() const { return w->recordList(); }
    Database& db() const { return *w->database(); }

    // Every row of the query, its fields joined by "|".
    QStringList rows(const QString& query) const {
        // Stored values come back as text, so numbers read as the file holds them: 150.5 shows as
        // "150.5" and 100 as "100".
        QStringList out;
        Recordset rs(db(), query);
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << rs.text(i);
            out << fields.join('|');
        }
        return out;
    }
    QStringList catalogueRows() const {
        // Groups first, then products, each in ID order. It serves as a before-and-after snapshot
        // and leaves out countries, declarations and prices.
        return rows("SELECT Группы.Наименование, Группы.Комментарий From Группы ORDER BY Группы.ID;") +
               rows("SELECT Товары.Группа, Товары.Наименование, Товары.Склад, Товары.Комментарий From Товары ORDER BY "
                    "Товары.ID;");
    }

    // One showing of the dialog: shown as exec would show it, then handled by the user's steps.
    void onDialog(std::function<void(ProductDialog&)> steps) {
        // steps is captured by value, so the queued action stays valid after onDialog returns. The
        // dialog is shown first so that focus and visibility behave as under exec, and its result
        // stands in for what exec would return. If a different dialog arrives, the test fails and
        // that showing counts as rejected.
        user->dialogActions.push_back([steps](QDialog* d) {
            auto* p = qobject_cast<ProductDialog*>(d);
            if (!p) {
                QTest::qFail("not the product dialog", __FILE__, __LINE__);
                return int(QDialog::Rejected);
            }
            p->show();
            steps(*p);
            return p->result();
        });
    }
    void cancelNext() {
        // Queued where a refusal is expected to show the dialog a second time; if nothing is
        // refused, this action is never used.
        onDialog([](ProductDialog& d) { button(d, "Отмена")->click(); });
    }

    void select(const QString& text) {
        // Takes the first row whose first column matches, so with duplicate texts the upper row is
        // selected.
        const int row = column(list()).indexOf(text);
        QVERIFY2(row >= 0, qPrintable(text));
        list()->setCurrentRow(row);
    }
    QString selectedText() const { return list()->text(list()->currentRow(), 0); }

private slots:
    void init() {
        // QTest runs init before every test function, so each test gets a new directory, a new
        // user and a new copy of the fixture.
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        path = env->file("shop.hbd");
        auto base = makeDatabase(path);
        QVERIFY(base);
        Transaction tx(*base); // one write to the disk for the whole fixture
        makeCatalogue(*base);
        QVERIFY(tx.commit());
    }
    void cleanup() {
        // The workspace is released first, so it lets go of the file before the environment that
        // supplied the path is destroyed.
        w.reset();
        user.reset();
        env.reset();
    }

    void dialogLooksAsItShould() {
        // Built without a workspace, so only the dialog's own layout, captions, object names and
        // default values are checked.
        ProductDialog d(nullptr, nullptr);
        QCOMPARE(d.windowTitle(), QStringLiteral("Группа/Товар"));
        // Together with the fixed-size layout this keeps the dialog from being minimised,
        // maximised or resized.
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QCOMPARE(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
        QCOMPARE(tabCaptions(tabBar(d)), (QStringList{"Группа", "Товар"}));
        QVERIFY(button(d, "OK") && button(d, "OK")->isDefault());
        QVERIFY(button(d, "Отмена"));
        for (const char* name : {"Text9", "Text8", "Text1", "Text3", "Text6"})
            QVERIFY2(line(d, name), name);
        QVERIFY(combo(d, "Combo1") && !combo(d, "Combo1")->isEditable());
        QVERIFY(combo(d, "Text2")->isEditable() && combo(d, "Text4")->isEditable());
        QCOMPARE(decimal(d, "Text5")->text(), QStringLiteral("0"));
        QCOMPARE(decimal(d, "TextLineDecimal1")->text(), QStringLiteral("0"));
        QCOMPARE(number(d, "Text7")->text(), QStringLiteral("0"));
        QStringList labels;
        for (QLabel* l : d.findChildren<QLabel*>())
            labels << l->text();
        for (const char* caption :
             {"  Наименование:", "  Комментарий:", "  Группа:", "  Страна:", "  N декларации:", "  Единица измерения:",
              "  Цена закупа", "  Цена продажи", "  На складе:", "- Обязательные поля"})
            QVERIFY2(labels.contains(QString::fromUtf8(caption)), caption);
        QCOMPARE(labels.count("*"), 6); // two names, two prices, the stock, and the legend's
    }

    // The stock box is a number box: typed over its whole text, as entering it leaves it.
    void stockBoxOnLeaving_data() {
        // Traced from a box holding "12" with its whole text selected: a comma turns into a point;
        // a second comma is dropped while the digit after it is kept ("5,5,5" shows as "5.55");
        // leading zeros stay while typing and go on leaving ("007" becomes "7"); letters are
        // refused, so "12" stays; at most three decimals and nine whole digits are taken.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        QTest::newRow("comma") << "5,5"
                               << "5.5"
                               << "5.5";
        QTest::newRow("second comma") << "5,5,5"
                                      << "5.55"
                                      << "5.55";
        QTest::newRow("leading zeros") << "007"
                                       << "007"
                                       << "7";
        QTest::newRow("letters refused") << "много"
                                         << "12"
                                         << "12";
        QTest::newRow("fourth decimal refused") << "1,2345"
                                                << "1.234"
                                                << "1.234";
        QTest::newRow("tenth whole digit refused") << "1234567890"
                                                   << "123456789"
                                                   << "123456789";
    }
    void stockBoxOnLeaving() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        ProductDialog d(nullptr, nullptr);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        d.selectTab(ProductDialog::productTab);
        TextLineNumber* box = number(d, "Text7");
        // Focusing the box is expected to select all of "12", so the first typed key replaces it,
        // as the QCOMPARE below checks.
        box->setText("12");
        QLineEdit* stock = box->txtText();
        stock->setFocus();
        QVERIFY(stock->hasFocus());
        QCOMPARE(stock->selectedText(), QStringLiteral("12"));
        type(stock, typed);
        QCOMPARE(stock->text(), shown);
        // Tab moves the focus out, and only then is the text tidied (leading zeros dropped).
        QTest::keyClick(stock, Qt::Key_Tab);
        QVERIFY(!stock->hasFocus());
        QCOMPARE(stock->text(), left);
    }

    void addGroup() {
        start();
        select("Кофе молотый");
        onDialog([](ProductDialog& d) {
            // Product is selected and no tab has been stored yet.
            QCOMPARE(tabBar(d)->currentIndex(), 1); // "ProductTab" defaults to the product tab
            chooseTab(d, "Группа");
            type(line(d, "Text9"), "Напитки");
            type(line(d, "Text8"), "холодные");
            QTest::mouseClick(button(d, "OK"), Qt::LeftButton);
            QVERIFY(!d.isVisible());
        });
        catalogue::mnuProductsAdd(*w);
        QVERIFY(user->messages.empty());
        // Three groups existed, so the new group gets ID 4.
        QCOMPARE(rows("SELECT Группы.Наименование, Группы.Комментарий From Группы WHERE Группы.ID=4;"),
                 QStringList{"Напитки|холодные"});
        // The list is rebuilt sorted by name, so the new group lands between Кофе and Пустая, and
        // it is the selected row.
        QCOMPARE(column(list()),
                 (QStringList{"Кофе", "Кофе молотый", "Напитки", "Пустая", "Чай", "Чай зеленый", "Чай черный"}));
        QCOMPARE(selectedText(), QStringLiteral("Напитки"));
        QVERIFY(list()->isGroupRow(list()->currentRow()));
        QVERIFY(list()->hasFocus());
        QCOMPARE(w->statusText(), QStringLiteral("Всего записей: 7"));
        // The stored value is the 1-based position of the tab the dialog closed on among the tabs
        // shown: the group tab, first of two, gives "1"; the product tab in the next test gives
        // "2".
        QCOMPARE(Settings::get(Settings::Interface, "ProductTab"), QStringLiteral("1"));

        // The next add opens on the tab the last one closed on.
        onDialog([](ProductDialog& d) {
            QCOMPARE(tabCaptions(tabBar(d)), (QStringList{"Группа", "Товар"}));
            QCOMPARE(tabBar(d)->currentIndex(), 0);
            QCOMPARE(d.focusWidget(), line(d, "Text9")); // the name of the tab it opens on
            QCOMPARE(d.findChild<QStackedWidget*>()->currentWidget(), line(d, "Text9")->parentWidget());
            button(d, "Отмена")->click();
        });
        catalogue::mnuProductsAdd(*w);
        // Each showing is recorded, so the cancelled second add makes two.
        QCOMPARE(user->dialogs.size(), size_t(2));
    }

    void addProductTypedAndConfirmedWithEnter() {
        start();
        select("Чай зеленый");
        onDialog([](ProductDialog& d) {
            // The dialog is made the active window so that QApplication::focusWidget reports the
            // dialog's focus.
            QApplication::setActiveWindow(&d);
            QCOMPARE(QApplication::activeWindow(), &d);
            QCOMPARE(QApplication::focusWidget(), line(d, "Text1")); // the first keys typed go into the name
            QCOMPARE(tabBar(d)->currentIndex(), 1);
            QCOMPARE(d.findChild<QStackedWidget*>()->currentWidget(), line(d, "Text1")->parentWidget());
            // Groups are listed in ID order and preset to the group of the selected product.
            QCOMPARE(items(combo(d, "Combo1")), (QStringList{"Чай", "Кофе", "Пустая"}));
            QCOMPARE(combo(d, "Combo1")->currentText(), QStringLiteral("Чай")); // the selected product's group
            // Countries and units are offered as the distinct values already stored, in sorted
            // order: three different countries, and two units from "упак.", "упак." and "кг".
            QCOMPARE(items(combo(d, "Text2")), (QStringList{"Бразилия", "Индия", "Китай"}));
            QCOMPARE(items(combo(d, "Text4")), (QStringList{"кг", "упак."}));
            QCOMPARE(combo(d, "Text2")->currentText(), QString());
            type(line(d, "Text1"), "Чай красный");
            type(combo(d, "Text2")->lineEdit(), "Кения");
            type(line(d, "Text3"), "10130010/1");
            combo(d, "Text4")->setCurrentIndex(0);
            TextLineDecimal* buy = decimal(d, "Text5");
            buy->txtText()->setFocus();
            type(buy->txtText(), "120.5");
            TextLineDecimal* sell = decimal(d, "TextLineDecimal1");
            sell->txtText()->setFocus();
            // Leaving the price box formats it: "120.5" becomes "120.50".
            QCOMPARE(buy->text(), QStringLiteral("120.50"));
            type(sell->txtText(), "200");
            type(line(d, "Text6"), "новинка");
            QLineEdit* stock = number(d, "Text7")->txtText();
            stock->setFocus();
            type(stock, "5,5");
            // Enter takes the default button while the stock box keeps the focus.
            QTest::keyClick(stock, Qt::Key_Return);
            QVERIFY(!d.isVisible());
            // Enter closes the dialog before the focus leaves the stock box, yet the comma has
            // already turned into a point as it was typed.
            QCOMPARE(stock->text(), QStringLiteral("5.5"));
        });
        catalogue::mnuProductsAdd(*w);
        QVERIFY(user->messages.empty());
        QCOMPARE(rows("SELECT * From Товары WHERE Товары.ID=4;"),
                 QStringList{"4|Чай|Чай красный|Кения|10130010/1|кг|120.5|200|5.5|новинка"});
        QCOMPARE(selectedText(), QStringLiteral("Чай красный"));
        QCOMPARE(list()->text(list()->currentRow(), 4), QStringLiteral("5.5"));
        QCOMPARE(Settings::get(Settings::Interface, "ProductTab"), QStringLiteral("2"));
    }

    void emptyNameIsRefused_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("tab");
        // For a change, the selected row decides which single tab is shown: a group row gives only
        // the group tab and a product row only the product tab.
        QTest::newRow("new group") << false << "Чай"
                                   << "Группа";
        QTest::newRow("new product") << false << "Чай"
                                     << "Товар";
        QTest::newRow("changed group") << true << "Чай"
                                       << "Группа";
        QTest::newRow("changed product") << true << "Чай черный"
                                         << "Товар";
    }
    void emptyNameIsRefused() {
        QFETCH(bool, change);
        QFETCH(QString, row);
        QFETCH(QString, tab);
        start();
        select(row);
        const QStringList before = catalogueRows();
        onDialog([&](ProductDialog& d) {
            chooseTab(d, tab);
            QLineEdit* name = line(d, tab == "Группа" ? "Text9" : "Text1");
            name->clear();
            line(d, tab == "Группа" ? "Text8" : "Text6")->setText("оставлено");
            button(d, "OK")->click();
            // Unlike a duplicate name, an empty name is refused inside the same showing: the
            // dialog stays open, the other box keeps its text, and only one showing is recorded
            // below.
            QVERIFY(d.isVisible());
            QCOMPARE(user->messages.size(), size_t(1));
            messageIs(user->messages[0], "Заполните поле 'Наименование'", "Не заполнено поле");
            QCOMPARE(line(d, tab == "Группа" ? "Text8" : "Text6")->text(), QStringLiteral("оставлено"));
            button(d, "Отмена")->click();
        });
        change ? catalogue::mnuProductsEdit(*w) : catalogue::mnuProductsAdd(*w);
        QCOMPARE(user->dialogs.size(), size_t(1));
        QCOMPARE(catalogueRows(), before);
    }

    void duplicateNames_data() {
        QTest::addColumn<bool>("change");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("name");
        // The titles differ between adding and changing, while the texts differ between a group
        // and a product being changed.
        QTest::addColumn<QString>("text"); // "" when the name is taken
        QTest::addColumn<QString>("title");
        const QString addTitle = "Не возможно добавить группу/товар", changeTitle = "Не возможно добавить товар";
        const QString exists = "Такой товар или группа уже существует";
        QTest::newRow("new group, a product's name") << false << "Чай"
                                                     << "Группа"
                                                     << "Кофе молотый" << exists << addTitle;
        QTest::newRow("new group, a group's name") << false << "Чай"
                                                   << "Группа"
                                                   << "Пустая" << exists << addTitle;
        QTest::newRow("new product, a group's name") << false << "Чай"
                                                     << "Товар"
                                                     << "Кофе" << exists << addTitle;
        QTest::newRow("new product, another group's product") << false << "Чай"
                                                              << "Товар"
                                                              << "Кофе молотый" << exists << addTitle;
        // Names are compared with letter case, so "кофе" is accepted next to the group "Кофе".
        QTest::newRow("letter case differs") << false << "Чай"
                                             << "Группа"
                                             << "кофе"
                                             << ""
                                             << "";
        QTest::newRow("group renamed as a product") << true << "Пустая"
                                                    << "Группа"
                                                    << "Чай черный"
                                                    << "Такая группа уже существует" << changeTitle;
        QTest::newRow("product renamed as a group") << true << "Чай черный"
                                                    << "Товар"
                                                    << "Кофе"
                                                    << "Такай товар уже существует" << changeTitle;
        QTest::newRow("product renamed as another group's product") << true << "Чай черный"
                                                                    << "Товар"
                                                                    << "Кофе молотый"
                                                                    << "Такай товар уже существует" << changeTitle;
        // A record keeping its own name does not clash with itself.
        QTest::newRow("group keeps its name") << true << "Чай"
                                              << "Группа"
                                              << "Чай"
                                              << ""
                                              << "";
        QTest::newRow("product keeps its name") << true << "Чай черный"
                                                << "Товар"
                                                << "Чай черный"
                                                << ""
                                                << "";
        // "Молоко " and "Молоко" are one name.
        QTest::newRow("spaces around a product's name") << false << "Чай"
                                                        << "Товар"
                                                        << "Кофе молотый " << exists << addTitle;
        QTest::newRow("spaces around a group's name") << false << "Чай"
                                                      << "Группа"
                                                      << "  Пустая" << exists << addTitle;
        QTest::newRow("product renamed as a group, with spaces") << true << "Чай черный"
                                                                 << "Товар"
                                                                 << " Кофе "
                                                                 << "Такай товар уже существует" << changeTitle;
        // The new name is stored trimmed, so "Напитки" is expected in the list.
        QTest::newRow("new group with spaces") << false << "Чай"
                                               << "Группа"
                                               << " Напитки  "
                                               << ""
                                               << "";
        QTest::newRow("product keeps its name, with spaces") << true << "Чай черный"
                                                             << "Товар"
                                                             << "Чай черный "
                                                             << ""
                                                             << "";
    }
    void duplicateNames() {
        QFETCH(bool, change);
        QFETCH(QString, row);
        QFETCH(QString, tab);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, title);
        start();
        select(row);
        const QStringList before = catalogueRows();
        onDialog([&](ProductDialog& d) {
            chooseTab(d, tab);
            QLineEdit* box = line(d, tab == "Группа" ? "Text9" : "Text1");
            box->setText(name);
            line(d, tab == "Группа" ? "Text8" : "Text6")->setText("изменено");
            button(d, "OK")->click();
        });
        // A refused name shows the dialog once more; this queued cancel closes that second
        // showing.
        cancelNext();
        change ? catalogue::mnuProductsEdit(*w) : catalogue::mnuProductsAdd(*w);
        if (text.isEmpty()) {
            QVERIFY(user->messages.empty());
            QCOMPARE(user->dialogs.size(), size_t(1));
            QVERIFY(catalogueRows() != before);
            // Stored without the spaces at either end.
            QCOMPARE(selectedText(), name.trimmed());
            // count is case-sensitive, so in the "кофе" row the group "Кофе" is not counted.
            QCOMPARE(column(list()).count(name.trimmed()), 1);
        } else {
            QCOMPARE(user->messages.size(), size_t(1));
            messageIs(user->messages[0], text, title);
            QCOMPARE(user->dialogs.size(), size_t(2)); // shown again, then cancelled
            QCOMPARE(catalogueRows(), before);
        }
    }

    void addShownAgainAfterRefusal() {
        start();
        select("Чай зеленый");
        onDialog([](ProductDialog& d) {
            chooseGroup(d, "Кофе");
            type(line(d, "Text1"), "Чай новый");
            type(line(d, "Text3"), "D-7");
            decimal(d, "Text5")->setText("15.00");
            // The group tab is current when OK is clicked, so the command tries to add a group
            // named "Чай черный", which clashes with the existing product.
            chooseTab(d, "Группа");
            type(line(d, "Text9"), "Чай черный");
            line(d, "Text8")->setFocus();
            button(d, "OK")->click();
        });
        onDialog([](ProductDialog& d) {
            // The showing after the refusal opens on the product tab, as stored before, not on the
            // group tab that was current at OK. The typed values on both tabs are kept, but the
            // group list is preset again, so Кофе becomes Чай.
            QCOMPARE(tabBar(d)->tabText(tabBar(d)->currentIndex()), QStringLiteral("Товар")); // the stored tab
            QCOMPARE(d.focusWidget(), line(d, "Text1"));
            QCOMPARE(d.findChild<QStackedWidget*>()->currentWidget(), line(d, "Text1")->parentWidget());
            QCOMPARE(items(combo(d, "Combo1")), (QStringList{"Чай", "Кофе", "Пустая"}));
            QCOMPARE(combo(d, "Combo1")->currentText(), QStringLiteral("Чай")); // preset again
            QCOMPARE(line(d, "Text1")->text(), QStringLiteral("Чай новый"));
            QCOMPARE(line(d, "Text3")->text(), QStringLiteral("D-7"));
            QCOMPARE(decimal(d, "Text5")->text(), QStringLiteral("15.00"));
            QCOMPARE(line(d, "Text9")->text(), QStringLiteral("Чай черный"));
            // Now the product tab is current, so a product is added; its purchase price "15.00" is
            // stored as 15, and no fourth group appears.
            button(d, "OK")->click();
        });
        catalogue::mnuProductsAdd(*w);
        QCOMPARE(user->messages.size(), size_t(1));
        messageIs(user->messages[0], "Такой товар или группа уже существует", "Не возможно добавить группу/товар");
        QCOMPARE(rows("SELECT Товары.Группа, Товары.Наименование, Товары.[N декларации], Товары.Цена_закупа From "
                      "Товары WHERE Товары.ID=4;"),
                 QStringList{"Чай|Чай новый|D-7|15"});
        QCOMPARE(rows("SELECT Группы.ID From Группы;").size(), 3);
        QCOMPARE(selectedText(), QStringLiteral("Чай новый"));
    }

    void changeShowsStoredValuesAgainAfterRefusal() {
        start();
        select("Чай черный");
        onDialog([](ProductDialog& d) {
            // Changing a product shows only the product tab.
            QCOMPARE(tabCaptions(tabBar(d)), QStringList{"Товар"});
            chooseGroup(d, "Кофе");
            line(d, "Text1")->setText("Кофе молотый");
            line(d, "Text6")->setText("забыто");
            button(d, "OK")->click();
        });
        onDialog([](ProductDialog& d) {
            // On a change, the showing after the refusal takes the stored record again and drops
            // what was typed, unlike an add, which keeps the typed values.
            QCOMPARE(items(combo(d, "Combo1")), (QStringList{"Чай", "Кофе", "Пустая"}));
            QCOMPARE(combo(d, "Combo1")->currentText(), QStringLiteral("Чай"));
            QCOMPARE(line(d, "Text1")->text(), QStringLiteral("Чай черный"));
            QCOMPARE(line(d, "Text6")->text(), QStringLiteral("хит"));
            button(d, "Отмена")->click();
        });
        catalogue::mnuProductsEdit(*w);
        QCOMPARE(user->dialogs.size(), size_t(2));
        QCOMPARE(user->messages.size(), size_t(1));
    }

    void changeProduct() {
        start();
        select("Чай черный");
        onDialog([](ProductDialog& d) {
            QCOMPARE(tabCaptions(tabBar(d)), QStringList{"Товар"});
            QCOMPARE(d.findChild<QStackedWidget*>()->currentWidget(), line(d, "Text1")->parentWidget());
            QCOMPARE(combo(d, "Combo1")->currentText(), QStringLiteral("Чай"));
            QCOMPARE(line(d, "Text1")->text(), QStringLiteral("Чай черный"));
            QCOMPARE(combo(d, "Text2")->currentText(), QStringLiteral("Индия"));
            QCOMPARE(line(d, "Text3")->text(), QStringLiteral("D-1"));
            QCOMPARE(combo(d, "Text4")->currentText(), QStringLiteral("упак."));
            // Prices are shown with two decimals, so the stored 100 appears as "100.00".
            QCOMPARE(decimal(d, "Text5")->text(), QStringLiteral("100.00"));
            QCOMPARE(decimal(d, "TextLineDecimal1")->text(), QStringLiteral("150.50"));
            QCOMPARE(number(d, "Text7")->text(), QStringLiteral("12"));
            QCOMPARE(line(d, "Text6")->text(), QStringLiteral("хит"));
            chooseGroup(d, "Кофе");
            retype(line(d, "Text1"), "Кофе в зернах");
            decimal(d, "TextLineDecimal1")->setText("99.90");
            // The stock typed as "007" is stored as 7, as the row below shows.
            number(d, "Text7")->setText("007");
            button(d, "OK")->click();
        });
        catalogue::mnuProductsEdit(*w);
        QVERIFY(user->messages.empty());
        QCOMPARE(rows("SELECT * From Товары WHERE Товары.ID=1;"),
                 QStringList{"1|Кофе|Кофе в зернах|Индия|D-1|упак.|100|99.9|7|хит"});
        // Moved to group Кофе and renamed, the product now sorts under Кофе as row 1 and stays
        // selected there.
        QCOMPARE(column(list()),
                 (QStringList{"Кофе", "Кофе в зернах", "Кофе молотый", "Пустая", "Чай", "Чай зеленый"}));
        QCOMPARE(list()->currentRow(), 1);
        QVERIFY(list()->hasFocus());
        // One tab was present when the dialog closed.
        QCOMPARE(Settings::get(Settings::Interface, "ProductTab"), QStringLiteral("1"));
    }

    void renameGroupCarriesItsProducts() {
        start();
        select("Чай");
        onDialog([](ProductDialog& d) {
            QCOMPARE(tabCaptions(tabBar(d)), QStringList{"Группа"});
            QCOMPARE(line(d, "Text9")->text(), QStringLiteral("Чай"));
            QCOMPARE(line(d, "Text8")->text(), QStringLiteral("листовой"));
            retype(line(d, "Text9"), "Напитки");
            button(d, "OK")->click();
        });
        catalogue::mnuProductsEdit(*w);
        QVERIFY(user->messages.empty());
        // Renaming a group rewrites the group field of its products, so both teas follow it to
        // Напитки, while their IDs and other fields stay as they were.
        QCOMPARE(catalogueRows(), (QStringList{"Напитки|листовой", "Кофе|", "Пустая|", "Напитки|Чай черный|12|хит",
                                               "Напитки|Чай зеленый|3.5|", "Кофе|Кофе молотый|1|"}));
        // Groups sort by name, with each group's products sorted under it, so Напитки and its
        // products now come before Пустая.
        QCOMPARE(column(list()),
                 (QStringList{"Кофе", "Кофе молотый", "Напитки", "Чай зеленый", "Чай черный", "Пустая"}));
        QCOMPARE(selectedText(), QStringLiteral("Напитки"));
        QCOMPARE(Settings::get(Settings::Interface, "ProductTab"), QStringLiteral("1"));
    }

    void cancelled_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
        QTest::newRow("product named -cancel-") << "name";
    }
    void cancelled() {
        QFETCH(QString, how);
        start();
        select("Чай");
        const QStringList before = catalogueRows();
        onDialog([&](ProductDialog& d) {
            type(line(d, "Text1"), "Новый товар");
            // Each route is expected to leave "-cancel-" in the name box, and the last data row
            // shows that typing that name and pressing OK also ends without a change.
            if (how == "button") QTest::mouseClick(button(d, "Отмена"), Qt::LeftButton);
            if (how == "escape") QTest::keyClick(line(d, "Text1"), Qt::Key_Escape);
            if (how == "close") QVERIFY(!d.close()); // refused: hidden, not unloaded
            if (how == "name") {
                retype(line(d, "Text1"), "-cancel-");
                button(d, "OK")->click();
            }
            QVERIFY(!d.isVisible());
            QCOMPARE(line(d, "Text1")->text(), QStringLiteral("-cancel-"));
        });
        catalogue::mnuProductsAdd(*w);
        // A cancel is not followed by another showing.
        QCOMPARE(user->dialogs.size(), size_t(1));
        QVERIFY(user->messages.empty());
        QCOMPARE(catalogueRows(), before);
    }

    void emptyCatalogue() {
        // Making the database again over the same path is expected to leave it without records, so
        // the list starts empty.
        auto base = makeDatabase(path);
        base.reset();
        start();
        // With no row to act on, change and delete show neither a dialog nor a message.
        catalogue::mnuProductsEdit(*w);
        catalogue::mnuProductsDel(*w);
        QVERIFY(user->dialogs.empty());
        QVERIFY(user->messages.empty());
        onDialog([](ProductDialog& d) {
            // With no groups, an add offers only the group tab, and closing on it stores "1".
            QCOMPARE(tabCaptions(tabBar(d)), QStringList{"Группа"});
            QCOMPARE(d.findChild<QStackedWidget*>()->currentWidget(), line(d, "Text9")->parentWidget());
            type(line(d, "Text9"), "Первая");
            button(d, "OK")->click();
        });
        catalogue::mnuProductsAdd(*w);
        QCOMPARE(column(list()), QStringList{"Первая"});
        QCOMPARE(list()->currentRow(), 0);
        QCOMPARE(Settings::get(Settings::Interface, "ProductTab"), QStringLiteral("1"));
    }

    void pasteCut_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("limit");
        QTest::newRow("group name") << "Text9" << 255;
        QTest::newRow("group comment") << "Text8" << 2000;
        QTest::newRow("product name") << "Text1" << 255;
        QTest::newRow("country") << "Text2" << 255;
        QTest::newRow("declaration") << "Text3" << 50;
        QTest::newRow("unit") << "Text4" << 50;
        QTest::newRow("product comment") << "Text6" << 2000;
    }
    // A paste longer than the box takes is cut at the limit, and the user is told.
    void pasteCut() {
        QFETCH(QString, box);
        QFETCH(int, limit);
        ProductDialog d(nullptr, nullptr);
        d.show();
        // Country and unit are editable combo boxes, so their line edits are found through the
        // combo; the other names are plain line edits.
        QComboBox* choice = d.findChild<QComboBox*>(box);
        QLineEdit* edit = choice ? choice->lineEdit() : d.findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // The clipboard holds twice the limit, so exactly half of it is expected to remain after
        // the paste.
        QApplication::clipboard()->setText(QString(limit * 2, QChar(u'ж')));
        edit->paste();
        QCOMPARE(edit->text(), QString(limit, QChar(u'ж')));
        // The dialog has no workspace here, yet the message is expected to reach the scripted
        // user.
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text, QString("Вставленный текст длиннее %1 знаков и обрезан.").arg(limit));
    }

    void deleteAndSelection_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("what"); // the question's second line: what goes
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("products");
        // After a delete, the row that took the deleted one's place is selected, or the one above
        // when nothing follows. Кофе молотый at 1 leaves Пустая at 1; Чай черный at 5, the last,
        // leaves 4; deleting Чай at 3 with its two products leaves Пустая at 2.
        QTest::newRow("product in the middle")
            << "Кофе молотый" << QMessageBox::Yes << "«Кофе молотый»"
            << QStringList{"Кофе", "Пустая", "Чай", "Чай зеленый", "Чай черный"} << 1 << 2;
        QTest::newRow("last row") << "Чай черный" << QMessageBox::Yes << "«Чай черный»"
                                  << QStringList{"Кофе", "Кофе молотый", "Пустая", "Чай", "Чай зеленый"} << 4 << 2;
        QTest::newRow("group with its products") << "Чай" << QMessageBox::Yes << "«Чай», товаров в группе: 2"
                                                 << QStringList{"Кофе", "Кофе молотый", "Пустая"} << 2 << 1;
        QTest::newRow("group without products")
            << "Пустая" << QMessageBox::Yes << "«Пустая», товаров в группе: 0"
            << QStringList{"Кофе", "Кофе молотый", "Чай", "Чай зеленый", "Чай черный"} << 2 << 3;
        // With No nothing is deleted, and Чай stays selected at row 3.
        QTest::newRow("answered No") << "Чай" << QMessageBox::No << "«Чай», товаров в группе: 2"
                                     << QStringList{"Кофе", "Кофе молотый", "Пустая",
                                                    "Чай",  "Чай зеленый",  "Чай черный"}
                                     << 3 << 3;
    }
    void deleteAndSelection() {
        QFETCH(QString, row);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, what);
        QFETCH(QStringList, after);
        QFETCH(int, selected);
        QFETCH(int, products);
        start();
        select(row);
        const bool group = list()->isGroupRow(list()->currentRow());
        user->messageAnswers = {answer};
        catalogue::mnuProductsDel(*w);
        QCOMPARE(user->messages.size(), size_t(1));
        messageIs(user->messages[0],
                  (group ? "Вы уверены что хотите удалить выбранную группу товаров?"
                         : "Вы уверены что хотите удалить выбранный товар?") +
                      QStringLiteral("\n") + what,
                  "Удаление группы товаров", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No);
        // Both answers are offered, so a plain Enter answers No.
        QCOMPARE(user->messages[0].defaultButton, QMessageBox::No); // Enter keeps the catalogue as it is
        QCOMPARE(column(list()), after);
        QCOMPARE(list()->currentRow(), selected);
        QCOMPARE(rows("SELECT Товары.ID From Товары;").size(), products);
        // Only a confirmed group delete removes a group record.
        QCOMPARE(rows("SELECT Группы.ID From Группы;").size(), group && answer == QMessageBox::Yes ? 2 : 3);
    }

    void deleteOnlyRow() {
        auto base = makeDatabase(path);
        addRecord(*base, "Группы", {"Одна", ""});
        base.reset();
        start();
        // No answer is queued here, yet the expected result is the only row deleted and no current
        // row left.
        list()->setCurrentRow(0);
        catalogue::mnuProductsDel(*w);
        QCOMPARE(list()->rowCount(), 0);
        QCOMPARE(list()->currentRow(), -1);
        QVERIFY(rows("SELECT Группы.ID From Группы;").isEmpty());
    }

    void namesWithApostrophes_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("O'Brien") << "O'Brien";
        QTest::newRow("quote trick") << "x' OR '1'='1";
    }
    void namesWithApostrophes() {
        QFETCH(QString, name);
        start();
        const QStringList others = catalogueRows();
        const QString product = name + " чай";

        // The name holds quotes, and it goes through every command: add a group, add a product
        // under it, preset the group from a selected product, rename both, then delete the group
        // with its product.
        select("Чай");
        onDialog([&](ProductDialog& d) {
            chooseTab(d, "Группа");
            type(line(d, "Text9"), name);
            button(d, "OK")->click();
        });
        catalogue::mnuProductsAdd(*w);
        QCOMPARE(selectedText(), name);

        onDialog([&](ProductDialog& d) { // the new group is selected, so it is preset
            chooseTab(d, "Товар");
            QCOMPARE(combo(d, "Combo1")->currentText(), name);
            type(line(d, "Text1"), product);
            button(d, "OK")->click();
        });
        catalogue::mnuProductsAdd(*w);
        QCOMPARE(selectedText(), product);

        onDialog([&](ProductDialog& d) { // a product is selected: its group is found by its name
            QCOMPARE(combo(d, "Combo1")->currentText(), name);
            button(d, "Отмена")->click();
        });
        catalogue::mnuProductsAdd(*w);

        select(name);
        onDialog([&](ProductDialog& d) {
            QCOMPARE(line(d, "Text9")->text(), name);
            line(d, "Text9")->setText(name + "2");
            button(d, "OK")->click();
        });
        catalogue::mnuProductsEdit(*w);
        // The product is ID 4, and renaming its group rewrote its group field to the new name.
        QCOMPARE(rows("SELECT Товары.Группа From Товары WHERE Товары.ID=4;"), QStringList{name + "2"});
        QVERIFY(user->messages.empty());

        select(product);
        onDialog([&](ProductDialog& d) {
            QCOMPARE(line(d, "Text1")->text(), product);
            line(d, "Text1")->setText(product + "2");
            button(d, "OK")->click();
        });
        catalogue::mnuProductsEdit(*w);
        QCOMPARE(rows("SELECT Товары.Наименование From Товары WHERE Товары.ID=4;"), QStringList{product + "2"});
        // The added group sits at index 3 (the fourth group) and its product at index 7 (fourth
        // group plus fourth product); dropping both leaves the fixture rows unchanged.
        QCOMPARE(catalogueRows().mid(0, 3) + catalogueRows().mid(4, 3), others);

        select(name + "2");
        catalogue::mnuProductsDel(*w);
        // Deleting the group takes its product with it, so the file is back to the fixture.
        QCOMPARE(catalogueRows(), others);
        QCOMPARE(column(list()), (QStringList{"Кофе", "Кофе молотый", "Пустая", "Чай", "Чай зеленый", "Чай черный"}));
    }

    void failedWriteChangesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("refused"); // the table and the write a trigger refuses, as the file would
        QTest::newRow("rename refused by a product") << "rename"
                                                     << "UPDATE ON Товары";
        QTest::newRow("group delete refused by the group") << "delete"
                                                           << "DELETE ON Группы";
        QTest::newRow("product delete refused") << "delete product"
                                                << "DELETE ON Товары";
        QTest::newRow("add refused") << "add"
                                     << "INSERT ON Группы";
    }
    void failedWriteChangesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, refused);
        start();
        const QStringList before = catalogueRows();
        const QStringList shown = column(list());
        // The trigger aborts the chosen kind of write on one table, so the command fails at that
        // statement.
        QVERIFY(db().exec("CREATE TRIGGER refuse BEFORE " + refused + " BEGIN SELECT RAISE(ABORT, 'нет места'); END;"));

        // A rename or add goes through the dialog, while a delete goes straight to the question,
        // which is expected to be answered so that the write is tried.
        select(command == "delete product" ? "Чай черный" : "Чай");
        if (command == "rename" || command == "add")
            onDialog([&](ProductDialog& d) {
                chooseTab(d, "Группа");
                line(d, "Text9")->setText("Напитки");
                button(d, "OK")->click();
            });
        if (command == "rename")
            catalogue::mnuProductsEdit(*w);
        else if (command == "add")
            catalogue::mnuProductsAdd(*w);
        else
            catalogue::mnuProductsDel(*w);

        // No transaction may be left open after the failure.
        QVERIFY(!db().inTransaction());
        const Modal::Message& failure = user->messages.back();
        QVERIFY2(failure.text.startsWith("Изменения не сохранены: "), qPrintable(failure.text));
        QCOMPARE(failure.title, QStringLiteral("Kamora"));
        QCOMPARE(failure.icon, QMessageBox::Critical);
        // A delete shows its question first, so the failure is the second message.
        QCOMPARE(user->messages.size(), size_t(command.startsWith("delete") ? 2 : 1)); // after the question
        // Whatever the command wrote before the refused statement is rolled back: a group rename
        // refused on its products leaves the group's old name too.
        QCOMPARE(catalogueRows(), before);
        // The list and its selection are left as they were, not rebuilt.
        QCOMPARE(column(list()), shown);
        QCOMPARE(selectedText(), command == "delete product" ? QStringLiteral("Чай черный") : QStringLiteral("Чай"));
    }
};

// The tests show widgets, so this needs the full application object rather than the GUI-less main.
QTEST_MAIN(TestProducts)
#include "tst_products.moc"
