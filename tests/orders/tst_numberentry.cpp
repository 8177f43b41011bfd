#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Conventions.h"
#include "base/Settings.h"
#include "catalogue/AddProduct2.h"
#include "catalogue/ProductDialog.h"
#include "controls/NumberBox.h"
#include "controls/NumberPrompt.h"
#include "data/Database.h"
#include "documents/CashReceiptDialog.h"
#include "documents/SalesDocuments.h"
#include "orders/OrderDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <memory>

// Every box of the program that takes a number, in the dialog it lives in: a comma is the point whether typed, typed
// on the numeric pad or pasted, and the limits of quantities, discounts and prices hold where they are typed and on
// "OK".
class TestNumberEntry : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<TestWorkspace> w;
    // The open order the documents are printed from.
    std::unique_ptr<OrderDialog> order;

    // The dialog by the name of its window's design, built as the program builds it.
    std::unique_ptr<QDialog> make(const QString& name) {
        QWidget* owner = w->window();
        if (name == "ProductDialog") {
            auto d = std::make_unique<catalogue::ProductDialog>(w->database(), owner);
            d->selectTab(catalogue::ProductDialog::productTab);
            return d;
        }
        if (name == "AddProduct2") return std::make_unique<AddProduct2>(owner);
        if (name == "OrderDialog") return std::make_unique<OrderDialog>(*w, owner);
        if (name == "Print_Nakl") {
            auto d = std::make_unique<documents::Print_Nakl>(*w, std::cref(*order), owner);
            d->load();
            return d;
        }
        if (name == "Print_Prih") {
            auto d = std::make_unique<documents::Print_Prih>(*w, order.get(), owner);
            d->load();
            return d;
        }
        if (name == "NumberPrompt")
            return std::make_unique<NumberPrompt>(owner, QStringLiteral("Редактор"), QStringLiteral("Введите сумму:"),
                                                  NumberLimits::sum());
        qFatal("no dialog %s", qPrintable(name));
    }

    static QPushButton* okButton(QDialog* d) { return child<QPushButton>(d, "Command1"); }

    // Shows the dialog with the focus in the box, its whole text selected as entering it leaves it.
    static NumberBox* enter(QDialog* d, const QString& boxName) {
        showActive(d);
        auto* box = child<NumberBox>(d, boxName);
        box->txtText()->setFocus(Qt::TabFocusReason);
        box->txtText()->selectAll();
        return box;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        const QString path = env->file("shop.hbd");
        auto file = makeDatabase(path);
        QVERIFY(file);
        addRecord(*file, "Группы", {"Чай", ""});
        addRecord(*file, "Товары", {"Чай", "Чай черный", "", "", "упак.", "100", "150.5", "12", ""});
        file.reset();
        w = std::make_unique<TestWorkspace>(path);
        QVERIFY(w->database());
        QVERIFY(w->show());
        w->setEdt(QStringLiteral("1"));
        order = std::make_unique<OrderDialog>(*w, w->window());
        orders::Order o;
        o.number = "7";
        o.date = QDate(2026, 2, 1);
        o.counterparty = "Альфа";
        o.discount = "0";
        o.lines = {{"Чай черный", "упак.", "2", "125.00"}};
        order->setFields(o, false);
    }
    void cleanup() {
        order.reset();
        w.reset();
        user.reset();
        env.reset();
    }

    void commaIsThePoint_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("left"); // the box's text once left

        const struct {
            const char* dialog;
            const char* box;
            const char* left;
        } boxes[] = {
            {"ProductDialog", "Text5", "2.50"},            // purchase price
            {"ProductDialog", "TextLineDecimal1", "2.50"}, // sale price
            {"ProductDialog", "Text7", "2.5"},             // stock
            {"AddProduct2", "TextLineNumber1", "2.5"},     // quantity
            {"AddProduct2", "TextLineDecimal1", "2.50"},   // price
            {"OrderDialog", "TextLineNumber1", "2.5"},     // discount
            {"Print_Nakl", "txtNDS", "2.5"},               // VAT rate of the document dialogs
            {"Print_Prih", "Text1", "2.5"},                // VAT rate of the cash receipt order
            {"NumberPrompt", "TextLineDecimal1", "2.50"},  // the cash receipt's "Сумма" cell
        };
        for (const auto& b : boxes)
            for (const char* feed : {"keys", "numeric pad", "paste"})
                QTest::addRow("%s %s, %s", b.dialog, b.box, feed) << b.dialog << b.box << b.left;
    }
    void commaIsThePoint() {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(QString, left);
        const QString feed = QString::fromUtf8(QTest::currentDataTag()).section(", ", -1);

        auto d = make(dialog);
        NumberBox* numberBox = enter(d.get(), box);
        QLineEdit* txt = numberBox->txtText();
        if (feed == "keys") {
            QTest::keyClicks(txt, "2,5");
        } else if (feed == "numeric pad") {
            for (char c : {'2', ',', '5'})
                QTest::keyClick(txt, c, Qt::KeypadModifier);
        } else {
            QApplication::clipboard()->setText("2,5");
            QTest::keyClick(txt, Qt::Key_V, Qt::ControlModifier);
        }
        QCOMPARE(numberBox->text(), QStringLiteral("2.5"));
        QTest::keyClick(txt, Qt::Key_Tab);
        QVERIFY(!txt->hasFocus());
        QCOMPARE(numberBox->text(), left);
        QVERIFY(user->messages.empty());
    }

    // The rate left in a document dialog is the rate every document prints with next.
    void rateKeptAsTyped() {
        auto d = make("Print_Nakl");
        QLineEdit* txt = enter(d.get(), "txtNDS")->txtText();
        QTest::keyClicks(txt, "7,5");
        QTest::keyClick(txt, Qt::Key_Tab);
        QCOMPARE(Settings::get(Settings::Values, QStringLiteral("NDS"), QString()), QStringLiteral("7.5"));
    }

    // "OK" with a number out of its range: the limits' message under the dialog's title, the focus back in the box,
    // the dialog open with what was typed.
    void refusedOnOk_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("keys"); // typed over the box's text; "<" steps left, "\b" is Backspace
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        // A point taken out of what the limits let through is how a number grows past them.
        QTest::newRow("discount 150") << "OrderDialog"
                                      << "TextLineNumber1"
                                      << "15,0<\b"
                                      << "150"
                                      << "Расход"
                                      << "Скидка должна быть от 0 до 100 %.";
        QTest::newRow("quantity 0") << "AddProduct2"
                                    << "TextLineNumber1"
                                    << "0"
                                    << "0"
                                    << "Товар"
                                    << "Количество должно быть больше 0 и не больше 999999999,999.";
        QTest::newRow("price of 13 digits") << "ProductDialog"
                                            << "TextLineDecimal1"
                                            << "999999999999,9<\b"
                                            << "9999999999999"
                                            << "Группа/Товар"
                                            << "Цена не может быть больше 999999999999,99.";
        QTest::newRow("VAT rate 105") << "Print_Nakl"
                                      << "txtNDS"
                                      << "10,5<\b"
                                      << "105"
                                      << "Накладная"
                                      << "Ставка НДС должна быть от 0 до 100 %.";
    }
    void refusedOnOk() {
        QFETCH(QString, dialog);
        QFETCH(QString, box);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        QFETCH(QString, title);
        QFETCH(QString, message);

        auto d = make(dialog);
        if (dialog == "ProductDialog") d->findChild<QLineEdit*>("Text1")->setText("Чай красный");
        NumberBox* numberBox = enter(d.get(), box);
        QLineEdit* txt = numberBox->txtText();
        typeKeys(txt, keys);
        QCOMPARE(numberBox->text(), kept);

        QTest::mouseClick(okButton(d.get()), Qt::LeftButton);
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text, message);
        QCOMPARE(user->messages[0].title, title);
        QCOMPARE(user->messages[0].icon, QMessageBox::Warning);
        QCOMPARE(user->messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(d->isVisible());
        QVERIFY(d->result() != QDialog::Accepted);
        QVERIFY(txt->hasFocus());
        QCOMPARE(conv::toNumber(numberBox->text()), conv::toNumber(kept)); // a price box left shows 9999999999999.00
    }

    // Limits refuse what is typed past them at once, with the message at the box; the dialog takes what is left.
    void refusedWhereTyped() {
        auto d = make("AddProduct2");
        NumberBox* quantity = enter(d.get(), "TextLineNumber1");
        QToolTip::hideText();
        QApplication::clipboard()->setText("1000000000000");
        QTest::keyClick(quantity->txtText(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        QCOMPARE(QToolTip::text(), QStringLiteral("Количество должно быть больше 0 и не больше 999999999,999."));
        QTest::keyClicks(quantity->txtText(), "1000000000000");
        QCOMPARE(quantity->text(), QStringLiteral("100000000"));

        QTest::mouseClick(okButton(d.get()), Qt::LeftButton);
        QVERIFY(user->messages.empty());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(static_cast<AddProduct2*>(d.get())->values().quantity, QStringLiteral("100000000"));
    }

    // A stored quantity of 0 or a stored discount past 100 is not the user's typing: the dialog takes it back as it
    // was, so old files still open and their orders still save.
    void storedValuesNotJudged() {
        auto prompt = make("AddProduct2");
        static_cast<AddProduct2*>(prompt.get())->setValues({"0", "1000000000000.00"});
        showActive(prompt.get());
        QTest::mouseClick(okButton(prompt.get()), Qt::LeftButton);
        QCOMPARE(prompt->result(), int(QDialog::Accepted));

        auto dialog = make("OrderDialog");
        orders::Order o = order->fields();
        o.discount = "150";
        static_cast<OrderDialog*>(dialog.get())->setFields(o, false);
        showActive(dialog.get());
        QTest::mouseClick(okButton(dialog.get()), Qt::LeftButton);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(user->messages.empty());
    }
};

QTEST_MAIN(TestNumberEntry)
#include "tst_numberentry.moc"
