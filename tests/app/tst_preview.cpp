/*
 * Checks the HTML cards the main window writes for the selected row of each section: into the work
 * file temp.htm, which the preview pane shows, and into out.htm for the print card commands. init
 * builds a small database whose product, buyer and order names hold &, <, > and ', so cases can
 * require the escaped form in each card and forbid the raw one. Tests first overwrite a work file
 * with stale text, so reading it afterwards proves the window either wrote it again or left it
 * alone. Write failures are forced by putting directories where the files go.
 */
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "documents/Html.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QWebEngineView>

namespace {

// Work files are named relative to the folder Paths gives; the tests reach the same files the
// window writes.
QString workPath(const char* name) {
    return Paths::workFile(QString::fromLatin1(name));
}

// Returns a marker instead of failing, so a missing file shows up as a mismatch in the caller's
// own check.
QString read(const char* name) {
    QString text;
    if (!documents::readTextFile(workPath(name), &text)) return QStringLiteral("(unreadable)");
    return text;
}

void write(const char* name, const QString& text) {
    // An empty result means the write succeeded; any returned message fails the current test.
    QVERIFY(documents::writeTextFile(workPath(name), text, true).isEmpty());
}

// Names holding each markup character, and the forms a card must show: & becomes &amp;, < and >
// become &lt; and &gt;, and ' becomes &#39;.
const QString product = QStringLiteral("A&B <Premium>; 'x'");
const QString productShown = QStringLiteral("A&amp;B &lt;Premium&gt;; &#39;x&#39;");
const QString buyer = QStringLiteral("Альфа & <Co>; 'Ltd'");
const QString buyerShown = QStringLiteral("Альфа &amp; &lt;Co&gt;; &#39;Ltd&#39;");

} // namespace

// The preview pane and the card commands of the main window, on a small file whose names hold markup characters.
class TestPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;

    ListView* list() { return w->recordList(); }
    // Linear search on the first column; qFatal ends the run when no row matches, so there is no
    // row to return on that path.
    int rowOf(const QString& text) {
        for (int r = 0; r < list()->rowCount(); ++r)
            if (list()->text(r, 0) == text) return r;
        qFatal("no row %s", qPrintable(text));
    }
    // Clicks the centre of the row's first cell in the viewport, as a user would, so the window's
    // own click handling runs rather than a plain change of current row.
    void clickRow(int row) {
        const QRect rect = list()->visualRect(list()->model()->index(row, 0));
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QAction* item(const char* name) {
        auto* found = w->findChild<QAction*>(QString::fromLatin1(name));
        if (!found) qFatal("no %s", name);
        return found;
    }

    // The section, the row's own text, what its card shows and what it must not; with commands, the card command
    // of the section.
    static void cases(bool commands) {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("absent");
        if (commands) QTest::addColumn<QString>("command");
        // Appends the command only when its column was declared, so the same rows serve both
        // data-driven tests.
        const auto row = [commands](const char* name, const QString& section, const QString& text,
                                    const QStringList& shown, const QStringList& absent, const char* command) {
            QTestData& r = QTest::newRow(name) << section << text << shown << absent;
            if (commands) r << QString::fromLatin1(command);
        };
        // Prices are shown with two decimals: 100 becomes 100.00 and 150.5 becomes 150.50; the raw
        // product name must not appear anywhere.
        row("product", "Товары", product,
            {"<b>" + productShown + "</b>", "Группа товара:</b></td><td><font size=2>Чай</td>",
             "N декларации:</b></td><td><font size=2>10/200</td>", "Цена_закупа:</b></td><td><font size=2>100.00</td>",
             "Цена_продажи:</b></td><td><font size=2>150.50</td>",
             "Кол-во на складе:</b></td><td><font size=2>12</td>"},
            {product}, "mnuProductsPrintCard");
        // The group row in the product list gets no card at all: no font or body tag, and not even
        // the name, which a product card would carry as its group.
        row("group", "Товары", "Чай", {}, {"<font", "<body", "Чай"}, "mnuProductsPrintCard");
        row("buyer", "Покупатели", buyer,
            {"<b>" + buyerShown + "</b>", "ИНН:</b></td><td><font size=2>7701</td>",
             "Банк:</b></td><td><font size=2>Банк &lt;Б&gt;</td>",
             "Комментарий:</b></td><td><font size=2>к&#39;ом</td>"},
            {buyer}, "mnuClientPrintCard");
        row("supplier", "Поставщики", "Завод", {"<b>Завод</b>", "ИНН:</b></td><td><font size=2>5001</td>"}, {"7701"},
            "mnuClientPrintCard");
        // Traced from the order's lines: 2 × 10.5 = 21.00 plus 1 × 3.25 gives 24.25, and the 20%
        // discount leaves 19.40 to pay; a sales card has no supplier line.
        row("sales order", "Расход", "9",
            {"Заказ N 9 от 28.12.2004</b>", "Покупатель: " + buyerShown, "Комментарий: срочно",
             "Чай &amp; &lt;сахар&gt;", ">21.00&nbsp;", ">3.25&nbsp;", "Всего: 24.25<br>", "Скидка: 20%<br>",
             "Итого к оплате: 19.40"},
            {buyer, "Поставщик"}, "mnuSalesPrintCard");
        // One line of 3 × 100 gives 300.00; a purchase card has neither a discount nor an amount
        // to pay.
        row("purchase order", "Приход", "1",
            {"Заказ N 1 от 01.02.2005</b>", "Поставщик: Завод", "Комментарий: входящий", "Всего: 300.00<br>"},
            {"Скидка", "Итого к оплате"}, "mnuPrihPrintCard");
    }
    // Reads the current data row's lists; each failure prints the missing or unwanted text
    // together with the whole page.
    static void check(const QString& page) {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, absent);
        for (const QString& s : shown)
            QVERIFY2(page.contains(s), qPrintable(s + " not in\n" + page));
        for (const QString& s : absent)
            QVERIFY2(!page.contains(s), qPrintable(s + " in\n" + page));
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString path = env->file("shop.hbd");
        auto db = makeDatabase(path);
        QVERIFY(db);
        Transaction tx(*db);
        addRecord(*db, "Группы", {"Чай", ""});
        addRecord(*db, "Товары", {"Чай", product, "Индия", "10/200", "упак.", "100", "150.5", "12", "хит"});
        // Fourteen fields; the card checks only the second, the twelfth with its markup, and the
        // last with its apostrophe.
        addRecord(*db, "Покупатели",
                  {buyer, "7701", "7702", "11", "22", "Москва", "Тверь", "111", "222", "4070", "3010", "Банк <Б>",
                   "044", "к'ом"});
        // A second buyer, so the key test has a row below the first one to move to.
        addRecord(*db, "Покупатели", {"Бета", "8801"});
        addRecord(*db, "Поставщики", {"Завод", "5001"});
        addRecord(*db, "Расход", {"9", "28.12.2004", buyer, "19.40", "20", "ДА", "ДА", "срочно"});
        addRecord(*db, "Расход_Т", {"1", "Чай & <сахар>", "упак.", "2", "10.5"});
        addRecord(*db, "Расход_Т", {"1", "Кофе", "кг", "1", "3.25"});
        addRecord(*db, "Приход", {"1", "01.02.2005", "Завод", "300", "ДА", "НЕТ", "входящий"});
        addRecord(*db, "Приход_Т", {"1", "Чай", "кг", "3", "100"});
        QVERIFY(tx.commit());
        // Closes the database before the window opens the same path through the bdname setting.
        db.reset();
        Settings::set(Settings::Interface, "bdname", path);
        w = std::make_unique<MainWindow>();
        w->startUp();
        w->resize(1100, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() {
        w.reset();
        env.reset();
    }

    // A click on a row writes its card, read afresh from the file, and points the pane at it.
    void previewShowsTheClickedRow_data() { cases(false); }
    void previewShowsTheClickedRow() {
        QFETCH(QString, section);
        QFETCH(QString, row);
        w->goToSection(section);
        // Stale file text and a blank pane, so both the file and the pane's url have to change for
        // the checks to pass.
        write("temp.htm", "stale");
        w->previewPane()->setUrl(QUrl("about:blank"));
        clickRow(rowOf(row));
        const QString page = read("temp.htm");
        QVERIFY(!page.contains("stale"));
        check(page);
        QCOMPARE(w->previewPane()->url(), QUrl::fromLocalFile(workPath("temp.htm")));
    }

    // Moving with the keys shows each row, and so does finding one with the search box.
    void keysAndSearchPreview() {
        w->goToSection("Покупатели");
        // Entering the section already writes the card of its current row, the first buyer.
        QVERIFY(read("temp.htm").contains(buyerShown));
        w->activateWindow();
        list()->setFocus();
        // Key presses reach only the focused widget, and focus arrives once the window is active,
        // hence the wait.
        QVERIFY(QTest::qWaitFor([this] { return list()->hasFocus(); }));
        QTest::keyClick(list(), Qt::Key_Down);
        QVERIFY(read("temp.htm").contains("<b>Бета</b>"));
        w->searchBox()->setFocus();
        // Typing in the search box alone moves the current row to the match and writes its card,
        // without a key press in the list.
        w->searchBox()->setText("Аль");
        QCOMPARE(list()->currentRow(), rowOf(buyer));
        QVERIFY(read("temp.htm").contains(buyerShown));
        QCOMPARE(w->previewPane()->url(), QUrl::fromLocalFile(workPath("temp.htm")));
    }

    // A refresh that leaves the same card chosen keeps it in the pane without loading it again; a pane pointed
    // elsewhere meanwhile gets the card back.
    void sameCardKeptOrShownAgain() {
        w->goToSection("Покупатели");
        QWebEngineView* pane = w->previewPane();
        const QUrl card = QUrl::fromLocalFile(workPath("temp.htm"));
        QCOMPARE(pane->url(), card);
        // A refresh with the same buyer still chosen leaves the pane on the card's url and the
        // card's content in place.
        w->ClientRefresh();
        QCOMPARE(pane->url(), card);
        QVERIFY(read("temp.htm").contains(buyerShown));
        // Pointing the pane elsewhere in between shows that the next refresh brings the card back.
        pane->setUrl(QUrl("about:blank"));
        w->ClientRefresh();
        QCOMPARE(pane->url(), card);
        QVERIFY(read("temp.htm").contains(buyerShown));
    }

    // An order list without rows shows an empty page; its card entry is grey and prints nothing.
    void emptyOrderList() {
        ScriptedUser user;
        w->goToSection("Расход");
        item("mnuViewOrders3")->trigger(); // not paid: none
        QCOMPARE(list()->rowCount(), 0);
        write("temp.htm", "stale");
        // A click on the empty viewport hits no row; the card written is then a bare html page.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(read("temp.htm"), QStringLiteral("<html></html>"));
        write("out.htm", "stale");
        // A disabled action does nothing when triggered, so out.htm keeps its stale text and no
        // report dialog opens.
        QVERIFY(!item("mnuSalesPrintCard")->isEnabled());
        item("mnuSalesPrintCard")->trigger();
        QCOMPARE(read("out.htm"), QStringLiteral("stale"));
        QVERIFY(user.dialogs.empty());
    }

    // Each card command prints the selected row's card, built afresh: the preview pane being off changes nothing.
    void cardCommands_data() { cases(true); }
    void cardCommands() {
        QFETCH(QString, section);
        QFETCH(QString, row);
        QFETCH(QString, command);
        ScriptedUser user;
        // Turns the preview off; temp.htm still holding its stale text at the end shows no preview
        // card was written.
        item("mnuViewAutoView")->trigger();
        w->goToSection(section);
        write("temp.htm", "stale");
        list()->setCurrentRow(rowOf(row));
        item(qPrintable(command))->trigger();
        // The command opens one report dialog, and the card it prints is checked in out.htm
        // against the same lists as the preview.
        QCOMPARE(user.dialogs, std::vector<QString>{"report"});
        check(read("out.htm"));
        QCOMPARE(read("temp.htm"), QStringLiteral("stale"));
    }

    // A card that cannot be written is told, and neither the pane nor a viewer shows an older page instead.
    void writeFailuresAreTold() {
        ScriptedUser user;
        w->goToSection("Поставщики");
        QCOMPARE(w->previewPane()->url(), QUrl::fromLocalFile(workPath("temp.htm")));
        for (const char* name : {"temp.htm", "out.htm"}) {
            // Removes the file if present, then makes a directory with its name, so writing either
            // card must fail.
            QVERIFY(QFile::remove(workPath(name)) || !QFile::exists(workPath(name)));
            QVERIFY(QDir().mkpath(workPath(name)));
        }
        clickRow(0);
        item("mnuClientPrintCard")->trigger();
        // Two messages, in order: the preview card on the click, then the printed card on the
        // command.
        QCOMPARE(user.messages.size(), size_t(2));
        for (int i = 0; i < 2; ++i)
            QCOMPARE(user.messages[i].text, QStringLiteral("Не удалось записать файл «%1».")
                                                .arg(QDir::toNativeSeparators(workPath(i ? "out.htm" : "temp.htm"))));
        // The pane ends up blank rather than on the older card, and no report dialog opens for the
        // failed print.
        QCOMPARE(w->previewPane()->url(), QUrl("about:blank"));
        QVERIFY(user.dialogs.empty());
    }
};

// Generates main, which runs every private slot with init before it and cleanup after it.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
