/*
 * Tests the product picker and its quantity-and-price prompt by driving them through a scripted
 * user. Each test queues steps with expect, then calls pickProduct or askQuantityPrice, which show
 * the dialogs. The queued steps run in the order the dialogs open; they inspect widgets and click
 * or type, and the test then checks the returned pick and the dialog names and messages the
 * ScriptedUser recorded. A click in the picker that opens the prompt runs the prompt's step before
 * the picker's step goes on, so the picker's step sees the prompt's outcome. init builds a new
 * database for every test, with groups and products whose names hold quotes, and Lines plays the
 * order so that products already in it are refused.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Conventions.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "catalogue/AddProduct.h"
#include "catalogue/AddProduct2.h"
#include "catalogue/OrderLines.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// The order's side of the picker: the names of its lines.
class Lines : public OrderLines {
public:
    // The names of the order's lines; a test sets them before opening the picker, and init clears
    // them so no test inherits another's lines.
    QStringList names;
    // An exact, case-sensitive match on the whole name: this is all the picker's duplicate check
    // sees of the order.
    bool hasProduct(const QString& name) const override { return names.contains(name); }
};

// Each row as "name|unit|price|stock|comment", group rows marked "#".
QStringList rows(const ListView* list) {
    // Joins each row's cells with '|', so the group "Чай" with the comment "листовой" and empty
    // middle cells becomes "#Чай||||листовой".
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int col = 0; col < list->columnCount(); ++col)
            cells << list->text(r, col);
        out << (list->isGroupRow(r) ? "#" : "") + cells.join('|');
    }
    return out;
}

// Matches the first cell of group and product rows alike, so rowOf(list, "Чай") finds the group
// row; -1 when no row matches.
int rowOf(const ListView* list, const QString& name) {
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->text(r, 0) == name) return r;
    return -1;
}

// The search test's "no match at all" case expects "" here when no row is current.
QString selected(const ListView* list) {
    return list->text(list->currentRow(), 0);
}

// Types text the way a keyboard does, Cyrillic included (QTest::keyClicks only knows Latin-1).
void type(QWidget* w, const QString& text) {
    // Each character is sent as one click, with the upper-case form as key code and the character
    // itself as text, so the box receives "чАй Ч" exactly as typed.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(ch.toUpper().unicode()), QString(ch), {});
}

// qFatal stops the whole run with the name of the dialog that was shown instead, rather than
// letting the step dereference a null picker.
AddProduct* picker(QDialog* d) {
    auto* p = qobject_cast<AddProduct*>(d);
    if (!p) qFatal("the picker was expected, got %s", qPrintable(d->objectName()));
    return p;
}

// Same guard for the prompt, which must come second in every choosing sequence.
AddProduct2* prompt(QDialog* d) {
    auto* p = qobject_cast<AddProduct2*>(d);
    if (!p) qFatal("the prompt was expected, got %s", qPrintable(d->objectName()));
    return p;
}

// Aims at the centre of the row's first cell; the single click comes first, as with a real double
// click.
void doubleClickRow(ListView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
}

// The catalogue as the purchase section shows it.
const QStringList purchaseRows{
    "#Кофе||||",
    "Кофе молотый|кг|500.00|1|",
    "#Пустая||||",
    "#Чай||||листовой",
    "Чай зеленый|упак.|90.00|3.5|",
    "Чай черный|упак.|100.00|12|хит",
    "#Ягоды' OR '1'='1||||кавычки",
    "O'Brien|шт.|2.50|0|",
    "x' OR '1'='1|шт.|1.00|7|",
};

} // namespace

class TstPicker : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Records each dialog shown and each message box; dialogActions holds one queued step per
    // expected dialog.
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<Database> db;
    // Kept so fromTheWorkspace can reopen the same file through TestWorkspace after db has been
    // released.
    QString path;
    // One instance shared by every test; init clears its names.
    Lines lines;

    // Runs the step for the next dialog shown; exec gives what the dialog's own result is by then.
    void expect(std::function<void(QDialog*)> step) {
        // A failed QVERIFY inside the step only leaves the step; the dialog's result is still
        // returned, e.g. Rejected after a click on Command2.
        user->dialogActions.push_back([step](QDialog* d) {
            step(d);
            return d->result();
        });
    }

private slots:
    // A new environment and database for each test, so stored column widths and files from one
    // test never reach the next.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        lines.names.clear();
        path = env->file("shop.hbd");
        db = makeDatabase(path);
        QVERIFY(db);
        Transaction tx(*db); // one write to the disk for the whole fixture
        addRecord(*db, "Группы", {"Чай", "листовой"});
        addRecord(*db, "Группы", {"Кофе", ""});
        addRecord(*db, "Группы", {"Пустая", ""});
        // A group name that would list every product if it reached the query unescaped.
        addRecord(*db, "Группы", {"Ягоды' OR '1'='1", "кавычки"});
        // Fields are group, name, country, an unused field here, unit, purchase price, sale price,
        // stock, comment: "100" shows as "100.00" under "Приход", "150.5" as "150.50" under
        // "Расход".
        addRecord(*db, "Товары", {"Чай", "Чай черный", "Индия", "", "упак.", "100", "150.5", "12", "хит"});
        addRecord(*db, "Товары", {"Чай", "Чай зеленый", "Китай", "", "упак.", "90", "140", "3.5", ""});
        addRecord(*db, "Товары", {"Кофе", "Кофе молотый", "Бразилия", "", "кг", "500", "720", "1", ""});
        // Group and product names that carry quotes; the expected rows list them under their own
        // group only, and no other products.
        addRecord(*db, "Товары", {"Ягоды' OR '1'='1", "x' OR '1'='1", "", "", "шт.", "1", "1.99", "7", ""});
        addRecord(*db, "Товары", {"Ягоды' OR '1'='1", "O'Brien", "Ирландия", "", "шт.", "2.5", "3", "0", ""});
        // Its group does not exist: never offered.
        addRecord(*db, "Товары", {"Сладости", "Шоколад", "Россия", "", "шт.", "50", "80", "10", ""});
        // Only the commit writes; a failure here fails init, and the test body does not run.
        QVERIFY(tx.commit());
    }
    // The scripted user goes first, then the database is released before the environment that
    // holds its file.
    void cleanup() {
        user.reset();
        db.reset();
        env.reset();
    }

    // The section chooses the price column: "Приход" shows purchase prices, "Расход" sale prices,
    // any other section only the groups.
    void listBySection_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("emptyCatalogue");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("purchase prices") << "Приход" << false << purchaseRows;
        QTest::newRow("sale prices") << "Расход" << false
                                     << QStringList{"#Кофе||||",
                                                    "Кофе молотый|кг|720.00|1|",
                                                    "#Пустая||||",
                                                    "#Чай||||листовой",
                                                    "Чай зеленый|упак.|140.00|3.5|",
                                                    "Чай черный|упак.|150.50|12|хит",
                                                    "#Ягоды' OR '1'='1||||кавычки",
                                                    "O'Brien|шт.|3.00|0|",
                                                    "x' OR '1'='1|шт.|1.99|7|"};
        // "Товары" is neither purchase nor sale: group rows only, still in name order.
        QTest::newRow("other section: groups only")
            << "Товары" << false
            << QStringList{"#Кофе||||", "#Пустая||||", "#Чай||||листовой", "#Ягоды' OR '1'='1||||кавычки"};
        // A new database with no groups or products gives an empty list, not an error.
        QTest::newRow("empty catalogue") << "Расход" << true << QStringList{};
    }
    void listBySection() {
        QFETCH(QString, section);
        QFETCH(bool, emptyCatalogue);
        QFETCH(QStringList, expected);
        // Replaces the filled database for this row; the fixture built in init is released by the
        // assignment.
        if (emptyCatalogue) {
            db = makeDatabase(env->file("empty.hbd"));
            QVERIFY(db);
        }
        // After checking title, captions and rows the step clicks Command2, so pickProduct returns
        // nothing.
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            QCOMPARE(w->windowTitle(), QStringLiteral("Выбрать товар"));
            QCOMPARE(child<ListView>(w, "ListView1")->columnCount(), 5);
            QStringList captions;
            for (int col = 0; col < 5; ++col)
                captions << child<ListView>(w, "ListView1")->columnCaption(col);
            QCOMPARE(captions, (QStringList{"Наименование", "Ед.изм", "Цена", "На складе", "Комментарий"}));
            QCOMPARE(rows(child<ListView>(w, "ListView1")), expected);
            QTest::mouseClick(child<QPushButton>(w, "Command2"), Qt::LeftButton);
        });
        QVERIFY(!pickProduct(db.get(), section, nullptr, lines));
        // Cancelling the picker never opens the prompt: one dialog only.
        QCOMPARE(user->dialogs, std::vector<QString>{"AddProduct"});
    }

    // The workspace tells the picker its database and section.
    void fromTheWorkspace() {
        // Released so the workspace opens the file itself.
        db.reset();
        TestWorkspace main(path);
        QVERIFY(main.database());
        // Each section with the expected price of "Чай черный": purchase "100" shown as "100.00",
        // sale "150.5" as "150.50".
        for (const auto& sectionPrice : {std::pair{"Приход", "100.00"}, std::pair{"Расход", "150.50"}}) {
            const QString section = sectionPrice.first, price = sectionPrice.second;
            main.goToSection(section);
            QCOMPARE(main.section(), section);
            // The step captures section and price by reference; this is sound because pickProduct
            // runs it within the same loop pass.
            expect([&](QDialog* d) {
                const ListView* list = child<ListView>(picker(d), "ListView1");
                QCOMPARE(list->text(rowOf(list, "Чай черный"), 2), price);
                d->reject();
            });
            QVERIFY(!pickProduct(main, main.window(), lines));
        }
        // One picker per section, nothing else.
        QCOMPARE(user->dialogs.size(), size_t(2));
    }

    void choosing_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("quantity"); // typed into the prompt; "" leaves the start text
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("enterInPrompt"); // else a click on "OK"
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("startPrice");
        QTest::addColumn<QString>("finalQuantity");
        QTest::addColumn<QString>("finalPrice");
        // clang-format off
        QTest::newRow("OK button, offered sale price kept")
            << "Расход" << "ok" << "Чай черный" << "" << "" << false << "упак." << "150.50" << "1" << "150.50";
        // The search types "Кофе м" (six characters), which selects the product; "1.50" typed as
        // quantity comes back as "1.5".
        QTest::newRow("Enter in the search box, quantity left by Enter")
            << "Приход" << "search" << "Кофе молотый" << "1.50" << "" << true << "кг" << "500.00" << "1.5" << "500.00";
        // "007" typed as quantity comes back as "7", and "12" typed as price as "12.00".
        QTest::newRow("Enter in the list, price left by Enter")
            << "Приход" << "list" << "O'Brien" << "007" << "12" << true << "шт." << "2.50" << "7" << "12.00";
        // A zero price is accepted and formatted "0.00"; the offered sale price "1.99" is
        // replaced.
        QTest::newRow("double click, zero price")
            << "Расход" << "double" << "x' OR '1'='1" << "3" << "0" << false << "шт." << "1.99" << "3" << "0.00";
        // clang-format on
    }
    void choosing() {
        QFETCH(QString, section);
        QFETCH(QString, how);
        QFETCH(QString, product);
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(bool, enterInPrompt);
        QFETCH(QString, unit);
        QFETCH(QString, startPrice);
        QFETCH(QString, finalQuantity);
        QFETCH(QString, finalPrice);
        // "Чай зеленый" is already in the order, but none of the products chosen here is, so no
        // message may appear.
        lines.names = {"Чай зеленый"};
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            ListView* list = child<ListView>(w, "ListView1");
            if (how == "search") {
                // product.left(6) is enough to select the whole name, checked before Return
                // confirms from the search box.
                type(child<QLineEdit>(w, "Text1"), product.left(6));
                QCOMPARE(selected(list), product);
                QTest::keyClick(child<QLineEdit>(w, "Text1"), Qt::Key_Return);
            } else {
                // For the other ways the row is selected directly, then confirmed by button,
                // Return in the list or a double click.
                list->setCurrentRow(rowOf(list, product));
                if (how == "ok") QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
                if (how == "list") QTest::keyClick(list, Qt::Key_Return);
                if (how == "double") doubleClickRow(list, rowOf(list, product));
            }
            // The prompt's step has already run inside the click or key above, so both dialogs are
            // counted here.
            QCOMPARE(user->dialogs.size(), size_t(2));
            // The prompt has answered: the picker holds the answer and has hidden itself.
            QVERIFY(!w->isVisible());
            // Labels "c" and "p" carry the answer back to pickProduct, e.g. typed "1.50" as "1.5".
            QCOMPARE(child<QLabel>(w, "c")->text(), finalQuantity);
            QCOMPARE(child<QLabel>(w, "p")->text(), finalPrice);
            // "-cancel-" in Text1 marks a cancelled dialog (see cancelling); a chosen product must
            // not carry it.
            QVERIFY(child<QLineEdit>(w, "Text1")->text() != "-cancel-");
        });
        expect([&](QDialog* d) {
            AddProduct2* q = prompt(d);
            QCOMPARE(q->windowTitle(), QStringLiteral("Товар"));
            // The prompt starts with quantity "1" and the section's price of the product.
            QCOMPARE(child<TextLineNumber>(q, "TextLineNumber1")->text(), QStringLiteral("1"));
            QCOMPARE(child<TextLineDecimal>(q, "TextLineDecimal1")->text(), startPrice);
            showActive(q);
            // Focus starts in the quantity box; typed digits replace the start text, since "1.50"
            // ends as "1.5", not "11.5".
            QVERIFY(child<TextLineNumber>(q, "TextLineNumber1")->txtText()->hasFocus());
            if (!quantity.isEmpty()) QTest::keyClicks(child<TextLineNumber>(q, "TextLineNumber1")->txtText(), quantity);
            if (!price.isEmpty()) {
                // Tab moves to the price box, where "12" likewise replaces "2.50" and ends as
                // "12.00".
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QVERIFY(child<TextLineDecimal>(q, "TextLineDecimal1")->txtText()->hasFocus());
                QTest::keyClicks(child<TextLineDecimal>(q, "TextLineDecimal1")->txtText(), price);
            }
            if (enterInPrompt)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            else
                QTest::mouseClick(child<QPushButton>(q, "Command1"), Qt::LeftButton);
            // OK or Return hides the prompt without the cancel marker in its Text1.
            QVERIFY(!q->isVisible());
            QCOMPARE(child<QLineEdit>(q, "Text1")->text(), QString());
        });
        // The result carries name, unit, quantity and price as text.
        const auto picked = pickProduct(db.get(), section, nullptr, lines);
        QVERIFY(picked);
        QCOMPARE(picked->name, product);
        QCOMPARE(picked->unit, unit);
        QCOMPARE(picked->quantity, finalQuantity);
        QCOMPARE(picked->price, finalPrice);
        QVERIFY(user->messages.empty());
    }

    // Group rows, the empty group and products already in the order never reach the prompt; only a
    // product not in the order does.
    void nothingButAProductNotInTheOrderIsChosen() {
        lines.names = {"Чай черный", "O'Brien"};
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            ListView* list = child<ListView>(w, "ListView1");
            // No row is current at first, so the first click on Command1 has nothing to choose.
            QCOMPARE(list->currentRow(), -1);
            QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton); // no row selected
            // A group row, by button or double click, neither opens the prompt nor shows a
            // message.
            list->setCurrentRow(rowOf(list, "Чай"));
            QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
            doubleClickRow(list, rowOf(list, "Пустая"));
            QVERIFY(user->messages.empty());
            QCOMPARE(user->dialogs.size(), size_t(1));

            // Each product already in the order gives its own message; the picker stays open with
            // that product still selected.
            list->setCurrentRow(rowOf(list, "Чай черный"));
            QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
            // The list needs the focus for Return to act on its current row.
            list->setFocus();
            list->setCurrentRow(rowOf(list, "O'Brien"));
            QTest::keyClick(list, Qt::Key_Return);
            QCOMPARE(user->messages.size(), size_t(2));
            for (const Modal::Message& m : user->messages) {
                QCOMPARE(m.text, QStringLiteral("Такой товар уже присутствует в заказе"));
                QCOMPARE(m.title, QStringLiteral("Товар уже присутствует"));
                QCOMPARE(m.icon, QMessageBox::NoIcon);
                QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            }
            QCOMPARE(user->dialogs.size(), size_t(1));
            QVERIFY(w->isVisible());
            QCOMPARE(selected(list), QStringLiteral("O'Brien"));

            doubleClickRow(list, rowOf(list, "Чай зеленый"));
        });
        // OK keeps the start values, so the price is the purchase price "90.00".
        expect([](QDialog* d) { QTest::mouseClick(child<QPushButton>(prompt(d), "Command1"), Qt::LeftButton); });
        const auto picked = pickProduct(db.get(), "Приход", nullptr, lines);
        QVERIFY(picked);
        QCOMPARE(picked->name, QStringLiteral("Чай зеленый"));
        QCOMPARE(picked->price, QStringLiteral("90.00"));
    }

    void cancelling_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Отмена") << "button";
        QTest::newRow("Esc") << "escape";
        QTest::newRow("close box") << "close";
    }
    // The prompt is cancelled first from inside the picker's step, then the picker itself, in the
    // same way each time.
    void cancelling() {
        QFETCH(QString, how);
        auto cancel = [&](QDialog* d, QPushButton* button, QLineEdit* marker) {
            QVERIFY(d->isVisible());
            if (how == "button") QTest::mouseClick(button, Qt::LeftButton);
            if (how == "escape") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // close() returns false because the dialog refuses, yet it is hidden and marked as
            // cancelled like the other two ways.
            if (how == "close") QVERIFY(!d->close()); // refused: only the caller closes it for good
            QVERIFY(!d->isVisible());
            QCOMPARE(marker->text(), QStringLiteral("-cancel-"));
        };
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            // Neither dialog can be minimized, maximized or resized: its minimum and maximum sizes
            // are equal.
            QVERIFY(!(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(w->minimumSize(), w->maximumSize());
            child<ListView>(w, "ListView1")->setCurrentRow(rowOf(child<ListView>(w, "ListView1"), "Чай черный"));
            // Opens the prompt; its step below runs and cancels inside this click.
            QTest::mouseClick(child<QPushButton>(w, "Command1"), Qt::LeftButton);
            // The prompt was cancelled: the picker is still open with its selection, and has no answer.
            QCOMPARE(user->dialogs.size(), size_t(2));
            QVERIFY(w->isVisible());
            QCOMPARE(selected(child<ListView>(w, "ListView1")), QStringLiteral("Чай черный"));
            // A cancelled prompt leaves no quantity in "c".
            QCOMPARE(child<QLabel>(w, "c")->text(), QString());
            showActive(w);
            child<ListView>(w, "ListView1")->setFocus();
            cancel(w, child<QPushButton>(w, "Command2"), child<QLineEdit>(w, "Text1"));
        });
        expect([&](QDialog* d) {
            AddProduct2* q = prompt(d);
            showActive(q);
            QVERIFY(!(q->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(q->minimumSize(), q->maximumSize());
            // The quantity typed before cancelling is dropped: pickProduct returns nothing.
            QTest::keyClicks(child<TextLineNumber>(q, "TextLineNumber1")->txtText(), "5");
            cancel(q, child<QPushButton>(q, "Command2"), child<QLineEdit>(q, "Text1"));
        });
        QVERIFY(!pickProduct(db.get(), "Расход", nullptr, lines));
        QCOMPARE(user->dialogs.size(), size_t(2));
    }

    void search_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("selection");
        // clang-format off
        QTest::newRow("a group comes before its products") << "ЧАЙ" << "Чай";
        // "чАй Ч" matches "Чай черный" but not "Чай зеленый".
        QTest::newRow("letter case ignored") << "чАй Ч" << "Чай черный";
        // "ча" selects "Чай"; the added "z" matches nothing and the selection stays.
        QTest::newRow("no match keeps the selection") << "чаz" << "Чай";
        // An apostrophe is matched as an ordinary character.
        QTest::newRow("apostrophe") << "o'b" << "O'Brien";
        // With no match at all no row is current.
        QTest::newRow("no match at all") << "q" << "";
        // clang-format on
    }
    void search() {
        QFETCH(QString, typed);
        QFETCH(QString, selection);
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            // The search box has the focus when the picker opens, so typing needs no click.
            QVERIFY(child<QLineEdit>(w, "Text1")->hasFocus());
            type(child<QLineEdit>(w, "Text1"), typed);
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), typed);
            QCOMPARE(selected(child<ListView>(w, "ListView1")), selection);
            // Searching only moves the selection; the rows are never filtered.
            QCOMPARE(rows(child<ListView>(w, "ListView1")), purchaseRows);
            w->reject();
        });
        QVERIFY(!pickProduct(db.get(), "Приход", nullptr, lines));
    }

    void searchAndListShareTheKeyboard() {
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            ListView* list = child<ListView>(w, "ListView1");
            type(child<QLineEdit>(w, "Text1"), "ч");
            // Down moves the focus to the list and keeps the search text and selection.
            QTest::keyClick(child<QLineEdit>(w, "Text1"), Qt::Key_Down);
            QVERIFY(list->hasFocus());
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QStringLiteral("ч"));
            QCOMPARE(selected(list), QStringLiteral("Чай"));

            // Typing in the list starts a new search.
            type(list, "к");
            // A letter typed in the list returns the focus to the box and starts a new search with
            // "к" alone.
            QVERIFY(child<QLineEdit>(w, "Text1")->hasFocus());
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QStringLiteral("к"));
            QCOMPARE(selected(list), QStringLiteral("Кофе"));
            type(child<QLineEdit>(w, "Text1"), "офе м");
            QCOMPARE(selected(list), QStringLiteral("Кофе молотый"));

            QTest::keyClick(child<QLineEdit>(w, "Text1"), Qt::Key_Up);
            QVERIFY(list->hasFocus());
            // The Latin "o" after Up selects "O'Brien" the same way.
            type(list, "o");
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QStringLiteral("o"));
            QCOMPARE(selected(list), QStringLiteral("O'Brien"));

            // An emptied search box hands the keyboard to the list.
            QTest::keyClick(child<QLineEdit>(w, "Text1"), Qt::Key_Backspace);
            QCOMPARE(child<QLineEdit>(w, "Text1")->text(), QString());
            QVERIFY(list->hasFocus());
            // Emptying the box keeps the last selection.
            QCOMPARE(selected(list), QStringLiteral("O'Brien"));
            w->reject();
        });
        QVERIFY(!pickProduct(db.get(), "Приход", nullptr, lines));
    }

    // Two names that start alike are told apart: the name column shows each whole, and the picker still fits the
    // screen with a name far too long to show.
    void longNamesShowWhole() {
        // Both names start with "Аптечка автомобильная", so a cut-off column would show them the
        // same.
        const QString first = QStringLiteral("Аптечка автомобильная первой помощи по приказу 1080н");
        const QString second = QStringLiteral("Аптечка автомобильная для грузовиков и автобусов");
        addRecord(*db, "Товары", {"Кофе", first, "", "", "шт.", "1", "2", "3", ""});
        addRecord(*db, "Товары", {"Кофе", second, "", "", "шт.", "1", "2", "3", ""});
        // 300 letters: too long for any column, yet the dialog must still fit the screen.
        addRecord(*db, "Товары", {"Кофе", QString(300, QChar(u'Ж')), "", "", "шт.", "1", "2", "3", ""});
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            ListView* list = child<ListView>(w, "ListView1");
            // The delegate's preferred width for each name must fit column 0, so neither name is
            // cut off.
            for (const QString& name : {first, second}) {
                const QModelIndex cell = list->model()->index(rowOf(list, name), 0);
                QStyleOptionViewItem option;
                option.initFrom(list);
                option.font = list->font();
                QVERIFY2(list->itemDelegateForIndex(cell)->sizeHint(option, cell).width() <=
                             list->header()->sectionSize(0),
                         qPrintable(name));
            }
            QVERIFY(w->frameGeometry().width() <= w->screen()->availableGeometry().width());
            d->reject();
        });
        QVERIFY(!pickProduct(db.get(), "Расход", nullptr, lines));
    }

    void columnWidthsAreKept() {
        // Widths are stored in twips and shown in pixels; px converts the stored value.
        auto px = [](double twips) { return Twips::toPixelsX(twips); };
        auto stored = [](int n) {
            return Settings::get(Settings::Interface, "AddProductColumnWidth" + QString::number(n));
        };
        // Keys are numbered from 1: key 1 is column 0, so widening column 2 ("Цена") later writes
        // key 3.
        Settings::set(Settings::Interface, "AddProductColumnWidth1", "3000");
        expect([&](QDialog* d) {
            AddProduct* w = picker(d);
            showActive(w);
            QHeaderView* header = child<ListView>(w, "ListView1")->header();
            // Column 0 takes the stored 3000; the other columns start at 1000, 1200, 1200 and 2000
            // twips.
            const std::vector<double> widths{3000, 1000, 1200, 1200, 2000};
            for (int col = 0; col < 5; ++col)
                QCOMPARE(header->sectionSize(col), px(widths[size_t(col)]));

            // The user widens "Цена"; the list losing the focus stores every width.
            child<ListView>(w, "ListView1")->setFocus();
            header->resizeSection(2, 150);
            // Resizing alone stores nothing while the list keeps the focus.
            QVERIFY(!Settings::contains(Settings::Interface, "AddProductColumnWidth3"));
            // Losing the focus writes every column, not only the one that changed.
            child<QLineEdit>(w, "Text1")->setFocus();
            QCOMPARE(stored(3), conv::twips(Twips::fromPixelsX(150)));
            // The value written is the pixel width converted back to twips, not the original 3000.
            QCOMPARE(stored(1), conv::twips(Twips::fromPixelsX(px(3000))));
            QCOMPARE(stored(4), conv::twips(Twips::fromPixelsX(px(1200))));

            // Then "Комментарий", and a product is chosen while the list still has the focus.
            child<ListView>(w, "ListView1")->setFocus();
            // Choosing a product while the list still has the focus must store the widths too.
            header->resizeSection(4, 90);
            child<ListView>(w, "ListView1")->setCurrentRow(rowOf(child<ListView>(w, "ListView1"), "Кофе молотый"));
            QTest::keyClick(child<ListView>(w, "ListView1"), Qt::Key_Return);
        });
        expect([](QDialog* d) { QTest::mouseClick(child<QPushButton>(prompt(d), "Command1"), Qt::LeftButton); });
        QVERIFY(pickProduct(db.get(), "Приход", nullptr, lines));
        // Key 5 holds column 4's 90 pixels, written during the choice.
        QCOMPARE(stored(5), conv::twips(Twips::fromPixelsX(90)));

        // The next opening shows the stored widths: 150 and 90 pixels as set, the others as
        // before.
        expect([&](QDialog* d) {
            QHeaderView* header = child<ListView>(picker(d), "ListView1")->header();
            const std::vector<int> widths{px(3000), px(1000), 150, px(1200), 90};
            for (int col = 0; col < 5; ++col)
                QCOMPARE(header->sectionSize(col), widths[size_t(col)]);
            d->reject();
        });
        QVERIFY(!pickProduct(db.get(), "Приход", nullptr, lines));
    }

    // The order dialog's "Изменить": the prompt alone, with the line's quantity and price.
    void changingALine_data() {
        QTest::addColumn<QString>("quantity"); // typed over the line's quantity; "" types nothing
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("finalQuantity");
        // "kept" types nothing and gets the line's "3"; "changed" gets "2.5" from "2.50".
        QTest::newRow("kept") << "" << false << "3";
        QTest::newRow("changed") << "2.50" << false << "2.5";
        // Escape after typing gives no answer at all.
        QTest::newRow("cancelled") << "2" << true << "";
    }
    // Only the prompt opens, seeded with the line's quantity "3" and price "12.50" instead of a
    // product's.
    void changingALine() {
        QFETCH(QString, quantity);
        QFETCH(bool, cancel);
        QFETCH(QString, finalQuantity);
        expect([&](QDialog* d) {
            AddProduct2* q = prompt(d);
            QCOMPARE(child<TextLineNumber>(q, "TextLineNumber1")->text(), QStringLiteral("3"));
            QCOMPARE(child<TextLineDecimal>(q, "TextLineDecimal1")->text(), QStringLiteral("12.50"));
            showActive(q);
            if (!quantity.isEmpty()) QTest::keyClicks(child<TextLineNumber>(q, "TextLineNumber1")->txtText(), quantity);
            // Return accepts whatever is in the boxes; Escape cancels.
            QTest::keyClick(QApplication::focusWidget(), cancel ? Qt::Key_Escape : Qt::Key_Return);
        });
        const auto answer = askQuantityPrice(nullptr, "3", "12.50");
        QCOMPARE(answer.has_value(), !cancel);
        if (answer) {
            QCOMPARE(answer->quantity, finalQuantity);
            // The price is untouched and stays "12.50".
            QCOMPARE(answer->price, QStringLiteral("12.50"));
        }
    }
};

// A full application object, because the dialogs are real widgets shown on screen.
QTEST_MAIN(TstPicker)
#include "tst_picker.moc"
