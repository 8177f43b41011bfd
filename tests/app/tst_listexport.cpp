// The main window's lists to Excel and CSV as they are shown: visible columns in order, the filter's rows in the
// sorted order, the kinds of the cells; then the offer to open the file.

#include "TableReader.h"
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"

#include <QAction>
#include <QDesktopServices>
#include <QFile>
#include <QTest>
#include <QUrl>

// Stands for the desktop's default application: records what it was asked to open.
class Opener : public QObject {
    Q_OBJECT
public:
    // URLs in the order they were asked for; cleanup empties the list so each test sees only its
    // own requests.
    QList<QUrl> opened;
public slots:
    // Qt reaches this slot by the name "open" given to QDesktopServices::setUrlHandler, so
    // renaming it cuts the export's open request off from the test.
    void open(const QUrl& url) { opened << url; }
};

// Each test starts from a new environment with a small database file, a main window opened on it,
// and file URLs handed to the opener instead of the desktop.
class TestListExport : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;
    Opener opener;

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString path = env->file("shop.hbd");
        auto db = makeDatabase(path);
        QVERIFY(db);
        // A buyer whose name starts with '=' shows how the CSV export keeps such a name as text.
        addRecord(*db, "Покупатели", {"=1+2"});
        addRecord(*db, "Покупатели", {"Бета"});
        addRecord(*db, "Товары", {"Чай", "Чай черный", "Индия", "", "упак.", "100", "150.5", "12.5", "хит"});
        // Sale fields are stored as number, date, buyer, sum, discount, paid, shipped, comment.
        // The list shows discount before sum, so in the sheet sale 11's stored 50 lands in column
        // E and its 2.5 in column D.
        addRecord(*db, "Расход", {"9", "28.12.2004", "=1+2", "9999.99", "0", "ДА", "ДА", "первый"});
        addRecord(*db, "Расход", {"10", "05.01.2005", "Бета", "10000", "5", "НЕТ", "ДА", ""});
        addRecord(*db, "Расход", {"11", "06.01.2005", "Бета", "50", "2.5", "НЕТ", "НЕТ", "007"});
        // Closes the fixture's own connection before the window opens the same file.
        db.reset();
        // The window opens the file named by this setting when it starts up.
        Settings::set(Settings::Interface, "bdname", path);
        // A fixed today gives the sheet its "на 01.02.2005" line.
        Clock::setToday(QDate(2005, 2, 1));
        w = std::make_unique<MainWindow>();
        w->startUp();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Registered only once the window is up; from here a file URL goes to the opener, not to a
        // desktop application.
        QDesktopServices::setUrlHandler("file", &opener, "open");
    }
    void cleanup() {
        // Gives file URLs back to the desktop before the next test registers the opener again.
        QDesktopServices::unsetUrlHandler("file");
        opener.opened.clear();
        w.reset();
        // Clears the date fixed in init.
        Clock::setToday(QDate());
        env.reset();
    }

    // "Не оплаченные", sorted by number descending: orders 11 and 10, hidden key columns left out.
    void salesListAsShown() {
        w->goToSection("Расход");
        child<QAction>(*w, "mnuViewOrders3")->trigger(); // "Не оплаченные"
        // Descending on the number column puts order 11 in sheet row 5 and order 10 in row 6.
        w->recordList()->sortRows(0, Qt::DescendingOrder);
        ScriptedUser user;
        const QString xlsx = env->file("Расход.xlsx");
        // The save dialog returns this path, and the question that follows is answered Yes.
        user.fileAnswers = {xlsx};
        user.messageAnswers = {QMessageBox::Yes};
        child<QAction>(*w, "mnuExportExcel")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        // The dialog offers the section's name as the file name.
        QCOMPARE(user.fileRequests[0].fileName, "Расход.xlsx");
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, "Файл \"Расход.xlsx\" сохранен.\nОткрыть его?");
        // Yes leads to exactly one request, for the saved file.
        QCOMPARE(opener.opened, QList<QUrl>{QUrl::fromLocalFile(xlsx)});

        const QJsonObject book = table_reader::read("xlsx", xlsx);
        QCOMPARE(book.value("sheets").toArray(), QJsonArray{"Расход"});
        // Title in row 1, date in row 2, header in row 4, the two unpaid orders in rows 5 and 6,
        // across the eight columns A to H.
        QCOMPARE(book.value("filter").toString(), "A4:H6");
        const auto cells = table_reader::cells(book);
        const QStringList header = {"N",     "Дата",    "Покупатель", "Скидка %",
                                    "Сумма", "Оплачен", "Отгружен",   "Комментарий"};
        for (int c = 0; c < header.size(); ++c)
            QCOMPARE(cells.value(QChar('A' + c) + QString("4")).value("value").toString(), header[c]);
        // No ninth column: the hidden key columns are not written.
        QVERIFY(!cells.contains("I4"));
        QCOMPARE(cells.value("A1").value("value").toString(), "Расход");
        QCOMPARE(cells.value("A2").value("value").toString(), "на 01.02.2005");
        struct Expected {
            const char* cell;
            const char* kind;
            QVariant value;
        };
        // Numbers stay numbers and dates stay dates, while the comment "007" stays text with its
        // zeros.
        const Expected expected[] = {
            {"A5", "number", 11},    {"A6", "number", 10},  {"B5", "date", "06.01.2005"},
            {"C6", "text", "Бета"},  {"D5", "number", 2.5}, {"E5", "number", 50},
            {"E6", "number", 10000}, {"F5", "text", "НЕТ"}, {"H5", "text", "007"},
        };
        for (const Expected& e : expected) {
            QCOMPARE(cells.value(e.cell).value("kind").toString(), QString(e.kind));
            QCOMPARE(cells.value(e.cell).value("value").toVariant(), e.value);
        }
        // Sums carry a two-decimal format with thousands grouping.
        QCOMPARE(cells.value("E5").value("format").toString(), "#,##0.00");
    }

    // The buyers' list to CSV: a name that a spreadsheet would evaluate stays text; "Нет" leaves the file unopened.
    void buyersToCsv() {
        w->goToSection("Покупатели");
        ScriptedUser user;
        // The export appends ".csv", which is why the read below uses csv + ".csv".
        const QString csv = env->file("покупатели"); // the suffix is added
        user.fileAnswers = {csv};
        // No means the file is written but never opened.
        user.messageAnswers = {QMessageBox::No};
        child<QAction>(*w, "mnuExportCsv")->trigger();
        QVERIFY(opener.opened.isEmpty());
        const QJsonObject read = table_reader::read("csv", csv + ".csv");
        const QJsonArray rows = read.value("rows").toArray();
        // One header row and the two buyers.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toArray().size(), 5); // name, address, telephone, fax, comment
        QStringList names;
        for (int r = 1; r < rows.size(); ++r)
            names << rows[r].toArray()[0].toObject().value("text").toString();
        // The leading apostrophe keeps "=1+2" as text; "Бета" needs none and is written as it is.
        QCOMPARE(names, QStringList({"'=1+2", "Бета"}));
    }

    // Cancelling the file dialog writes nothing and asks nothing more.
    void cancelWritesNothing() {
        w->goToSection("Товары");
        ScriptedUser user;
        // With no file answer queued the dialog comes back cancelled.
        child<QAction>(*w, "mnuExportExcel")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QVERIFY(user.messages.empty());
        // The environment's folder holds no workbook afterwards.
        QCOMPARE(QDir(env->dir()).entryList({"*.xlsx"}), QStringList());
    }
};

QTEST_MAIN(TestListExport)
#include "tst_listexport.moc"
