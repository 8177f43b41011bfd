// The waybill, the invoice for payment, the VAT invoice and the purchase waybill: their figures, what they load from
// the list and from an open order, the rate box, the data file they write and the pages they print.
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Paths.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "data/Database.h"
#include "data/OwnRecords.h"
#include "data/Recordset.h"
#include "documents/CashReceipt.h"
#include "documents/CashReceiptDialog.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentDialog.h"
#include "documents/DocumentRows.h"
#include "documents/Html.h"
#include "documents/HtmlPane.h"
#include "documents/OrderSource.h"
#include "documents/PaymentQr.h"
#include "documents/ReportWindow.h"
#include "documents/Torg12.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

using documents::Document;
using documents::DocumentDialog;

namespace {

// Milliseconds allowed for an external tool to finish and for the viewer to load or save a page.
constexpr int patience = 60000;

// The names carry characters each output must handle: a "|" in the firm's name, which the payment
// code turns into "/", guillemets, double quotes, an apostrophe and a degree sign, which the page
// must escape.
const QString firmName = QStringLiteral("ООО «Альфа | Трейд»");
const QString buyerName = QStringLiteral("Д'Артаньян и К°");
const QString supplierName = QStringLiteral("ООО \"Гамма\"");
const QString tea = QStringLiteral("Чай «Ассам»");

// Sets fields from index first onward; the order and line tables start at 1, leaving field 0, the
// ID the list reads and missingOrder deletes by, to the database, while the firm and currency
// records start at 0.
void add(Database& db, const QString& table, const QStringList& fields, int first = 1) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(rs.setField(first + i, fields[i]), qPrintable(table + ": " + fields[i]));
    QVERIFY(rs.update());
}

QStringList firmFields() {
    // Positions matter: the expected data files use index 1 as ИНН, 2 as КПП, 3 as ОКПО, 4 as
    // ОКВЭД, 5 as the registered address, 6 as the warehouse address, 9 to 12 as account,
    // correspondent account, bank and БИК, and 13 and 14 as head and accountant.
    return {firmName,
            "7701234567",
            "770101001",
            "12345678",
            "46.90",
            "Москва, ул. Юридическая, 1",
            "Москва, ул. Складская, 5",
            "",
            "",
            "40702810900000000001",
            "30101810400000000225",
            "ПАО Сбербанк",
            "044525225",
            "Иванов И. И.",
            "Петрова А. А.",
            "Сидорова Е. В.",
            ""};
}

// One order of each kind with the figures worked by hand, and one of twenty lines of each kind for the pages.
void fillDatabase(Database& db) {
    // Everything goes in one transaction, committed at the end. Order 5 sells 2 × 118 less 10 %,
    // stored as 212.4; purchase 3 buys 3 × 59 = 177. Order 6 and purchase 4 get twenty lines of i
    // units, i from 1 to 20, at 150.5 and at 100: 210 units make the stored 31605 and 21000.
    Transaction t(db);
    add(db, ownrecords::firmTable, firmFields(), 0);
    add(db, ownrecords::currencyTable, ownrecords::currencyDefaults(), 0);
    // The catalogue entry gives the tea the origin and customs number that the VAT invoice rows
    // carry.
    add(db, "Товары", {"Чай", tea, "Индия", "10130010/010426/0001234", "упак.", "59", "118", "10", ""});
    add(db, "Покупатели",
        {buyerName, "7705000001", "770501001", "", "", "", "Москва, ул. Гасконская, 3", "", "", "", "", "", "", ""});
    add(db, "Расход", {"5", "01.04.2026", buyerName, "212.4", "10", "ДА", "ДА", ""});
    add(db, "Расход_Т", {"1", tea, "упак.", "2", "118"});
    add(db, "Приход", {"3", "02.04.2026", supplierName, "177", "ДА", "ДА", ""});
    add(db, "Приход_Т", {"1", tea, "упак.", "3", "59"});
    add(db, "Расход", {"6", "03.04.2026", buyerName, "31605", "0", "ДА", "ДА", ""});
    add(db, "Приход", {"4", "03.04.2026", supplierName, "21000", "ДА", "ДА", ""});
    for (int i = 1; i <= 20; ++i) {
        const QString name = QStringLiteral("Товар %1: кабель медный ВВГнг-LS 3×2,5 в бухте").arg(i);
        add(db, "Товары", {"Кабель", name, "Россия", "", "м", "100", "150.5", "1000", ""});
        add(db, "Расход_Т", {"2", name, "м", QString::number(i), "150.5"});
        add(db, "Приход_Т", {"2", name, "м", QString::number(i), "100"});
    }
    QVERIFY(t.commit());
}

// The order lists as the main window fills them: number, date, counterparty, (discount,) sum, flags, comment, then
// the key and the sort key in hidden columns.
QString fillList(ListView& list, Database& db, bool sales) {
    // The sales list puts the discount before the sum, so it reads field 5 before field 4; both
    // lists end with the key and an empty sort key in columns of width 0.
    const QStringList captions =
        sales ? QStringList{"N", "Дата", "Покупатель", "Скидка %", "Сумма", "Оплачен", "Отгружен", "Комментарий"}
              : QStringList{"N", "Дата", "Поставщик", "Сумма", "Оплачен", "Получен", "Комментарий"};
    for (const QString& c : captions)
        list.addColumn(c, 1000);
    list.addColumn(QStringLiteral("ID"), 0);
    list.addColumn(QString(), 0);
    Recordset rs(db, sales ? QStringLiteral("Расход") : QStringLiteral("Приход"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QStringList cells;
        for (int f : sales ? std::vector<int>{1, 2, 3, 5, 4, 6, 7, 8} : std::vector<int>{1, 2, 3, 4, 5, 6, 7})
            cells << rs.text(f);
        // The "ID" column gets field 0, by which the commands find the selected order.
        cells << rs.text(0) << QString();
        list.addRow(cells);
    }
    return QString();
}

// An open order dialog as the documents see it.
struct OpenOrder : documents::OrderSource {
    // The defaults match order 5 at 18 %: lines of 236.00 and 10.00 make 246.00, and less 10 %
    // that is 221.40, the total label's text.
    QString number = "7";
    QDate date{2026, 4, 3};
    QString counterparty = buyerName;
    QString discount = "10";
    QString total = "221.40";
    // The second line names a product the catalogue lacks, so its origin and customs cells stay
    // empty.
    std::vector<documents::SourceLine> lines = {{tea, "упак.", "2", "118.00", "236.00"},
                                                {"Товар, которого нет в каталоге", "шт", "1", "10.00", "10.00"}};
    // Each override hands the document what the test set, so a test can change a field and print
    // again.
    QString orderNumber() const override { return number; }
    QDate orderDate() const override { return date; }
    QString counterpartyText() const override { return counterparty; }
    QString discountText() const override { return discount; }
    QString totalCaption() const override { return total; }
    std::vector<documents::SourceLine> sourceLines() const override { return lines; }
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // An empty string when the program cannot start, runs past patience or exits non-zero, so a
    // missing tool makes the following checks fail.
    if (!p.waitForFinished(patience) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF, from one run of pdftotext: it ends every page with a form feed.
QStringList pageTexts(const QString& pdf, QStringList options = {}) {
    // "-" sends the text to standard output; splitting on form feeds gives one piece per page plus
    // an empty piece after the last.
    QStringList pages =
        run(QStringLiteral("pdftotext"), options << pdf << QStringLiteral("-")).split(QLatin1Char('\f'));
    // Drops that trailing empty piece, so the count equals the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // simplified() folds line breaks and runs of spaces into single spaces, so text wrapped in the
    // layout still matches as one phrase.
    for (QString& page : pages)
        page = page.simplified();
    return pages;
}

// The text of the QR code in a picture, as a reader app gets it.
QString decodeQr(const QString& picture) {
    // --raw prints only the decoded text and -q drops the summary line; the trailing line break is
    // trimmed.
    return run(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), picture}).trimmed();
}

QStringList dataFileLines() {
    QString text;
    // An empty list when the data file cannot be read; the split is on CR LF because the data file
    // ends each line that way.
    if (!documents::readTextFile(Paths::workFile("out.dat"), &text)) return {};
    return text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Focus moves as the user's Tab would move it, so the box that is left gets its focus-out.
void focusInto(QWidget* w) {
    // Waiting until focus has arrived matters because the rate box acts when it loses focus.
    w->setFocus(Qt::TabFocusReason);
    QVERIFY(QTest::qWaitFor([w] { return w->hasFocus(); }));
}

// Shows the dialog the script was handed and waits until it has the keyboard; false when it never gets it.
bool shownActive(QDialog* d) {
    d->show();
    d->activateWindow();
    // Typing needs the dialog to be the active window; qWaitFor gives up after its default wait.
    return QTest::qWaitFor([d] { return QApplication::activeWindow() == d; });
}

QLineEdit* box(QWidget* dialog, const QString& key) {
    // Fields are found by object name, which is the key they fill; a missing field ends the whole
    // run through qFatal, since callers use the result at once.
    auto* b = dialog->findChild<QLineEdit*>(key);
    if (!b) qFatal("no field %s", qPrintable(key));
    return b;
}

// Presses "Печать".
int print(QDialog* d) {
    // "Command1" is the object name of the print button; the dialog's result after the click is
    // handed back to the scripted user.
    QTest::mouseClick(d->findChild<QPushButton*>("Command1"), Qt::LeftButton);
    return d->result();
}

// Answers the viewer by saving its page as PDF.
std::function<int(QDialog*)> saveAsPdf(ScriptedUser& user, const QString& path, bool* saved) {
    // Meant as the second dialog action: the first prints, and the report window that follows
    // arrives here.
    return [&user, path, saved](QDialog* d) {
        auto* window = qobject_cast<documents::ReportWindow*>(d);
        // Any other dialog is rejected at once.
        if (!window) return int(QDialog::Rejected);
        // The spy exists before show, so an early loadFinished is not missed.
        QSignalSpy loaded(window->pane()->view(), &QWebEngineView::loadFinished);
        window->show();
        if (!loaded.wait(patience)) return int(QDialog::Rejected);
        // Answers the file dialog that saving opens with path.
        user.fileAnswers = {path};
        QSignalSpy done(window->pane(), &documents::HtmlPane::saved);
        QTest::mouseClick(window->findChild<QPushButton*>("cmdSavePdf"), Qt::LeftButton);
        *saved = done.wait(patience) && done.first().at(1).toBool();
        window->hide();
        // Rejecting closes the viewer; the test then reads the PDF.
        return int(QDialog::Rejected);
    };
}

} // namespace

class TestSalesDocs : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TestWorkspace> ws;
    // Filled once in initTestCase; each test works on its own copy.
    QTemporaryDir filled; // the database every test starts from

    // Shows the list of the section with the row of the order selected.
    void selectOrder(const QString& section, int row) {
        // goToSection loads the list through the fill set in init; row 0 is the first order
        // stored, row 1 the second.
        ws->goToSection(section);
        ws->recordList()->setCurrentRow(row);
    }

    void command(Document document) {
        // Runs the menu command behind each document; every command reads the selected order of
        // the current list.
        switch (document) {
        case Document::Waybill:
            return documents::mnuSalesPrintNakl(*ws);
        case Document::Invoice:
            return documents::mnuSalesPrintShet(*ws);
        case Document::VatInvoice:
            return documents::mnuSalesPrintShFact(*ws);
        case Document::Torg12:
            return documents::mnuSalesPrintTorg12(*ws);
        case Document::Upd:
            return documents::mnuSalesPrintUpd(*ws);
        case Document::PurchaseWaybill:
            return documents::mnuPrihPrintNakl(*ws);
        }
    }

    static QString sectionOf(Document document) {
        // Only the purchase waybill reads the purchases list.
        return document == Document::PurchaseWaybill ? sections::purchases : sections::sales;
    }

private slots:
    void initTestCase() {
        QVERIFY(filled.isValid());
        // The database is built and filled once for the run, leaving each test's setup at a file
        // copy.
        auto db = makeDatabase(filled.filePath("docs.hbd"));
        QVERIFY(db);
        fillDatabase(*db);
    }
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString path = env->file("docs.hbd");
        // Each test gets its own copy, so orders one test adds or deletes never reach the next.
        QVERIFY(QFile::copy(filled.filePath("docs.hbd"), path));
        // Owner read and write permission, so the workspace can change the copy.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        ws = std::make_unique<TestWorkspace>(path);
        QVERIFY(ws->database());
        ws->setFill(sections::sales, [](ListView& l, Database& db) { return fillList(l, db, true); });
        ws->setFill(sections::purchases, [](ListView& l, Database& db) { return fillList(l, db, false); });
    }
    void cleanup() {
        // The workspace goes first, while the folder holding its database still exists.
        ws.reset();
        env.reset();
    }

    // Every amount is rounded where it is shown, and the next step works on the rounded value; a total adds up the
    // rounded amounts. Per VAT row, the VAT comes from the amount with VAT, the cost is what is left of it, and the
    // price is the cost over the quantity.
    void rowsAndTotals_data() {
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("plainAmount");
        QTest::addColumn<QStringList>("vatCells"); // price, cost, VAT, amount with VAT
        // 2 × 118 = 236.00, less 10 % is 212.40; at 18 % the VAT is 212.40 × 18 / 118 = 32.40, the
        // cost 180.00 and the price 180.00 / 2 = 90.00.
        QTest::newRow("10 % discount at 18 %") << "2"
                                               << "118"
                                               << "10"
                                               << "18"
                                               << "236.00" << QStringList{"90.00", "180.00", "32.40", "212.40"};
        // At rate 0 the VAT is 0.00 and all 212.40 is cost, 106.20 apiece.
        QTest::newRow("rate 0") << "2"
                                << "118"
                                << "10"
                                << "0"
                                << "236.00" << QStringList{"106.20", "212.40", "0.00", "212.40"};
        // 3 × 59 = 177.00 with VAT 177 × 18 / 118 = 27.00, cost 150.00 and price 50.00.
        QTest::newRow("purchase at 18 %") << "3"
                                          << "59"
                                          << "0"
                                          << "18"
                                          << "177.00" << QStringList{"50.00", "150.00", "27.00", "177.00"};
        // 1.05 × 22 / 122 = 0.189 gives VAT 0.19 and cost 0.86; the price is that cost over 3,
        // 0.287, shown 0.29, not taken from 0.35.
        QTest::newRow("price from the cost") << "3"
                                             << "0.35"
                                             << "0"
                                             << "22"
                                             << "1.05" << QStringList{"0.29", "0.86", "0.19", "1.05"};
        // 0.125 rounds up to 0.13; its VAT, 0.023, rounds to 0.02, leaving 0.11.
        QTest::newRow("half a kopeck away from zero") << "1"
                                                      << "0.125"
                                                      << "0"
                                                      << "22"
                                                      << "0.13" << QStringList{"0.11", "0.11", "0.02", "0.13"};
        // The price without VAT alone would be 58.325, printed 58.33; the row's cost is 69.99 less 11.67.
        QTest::newRow("one at 69.99, 20 %") << "1"
                                            << "69.99"
                                            << "0"
                                            << "20"
                                            << "69.99" << QStringList{"58.32", "58.32", "11.67", "69.99"};
        // 20.13 / 6 = 3.355 rounds to 3.36; the cost 16.77 over 11 is 1.5245, shown 1.52.
        QTest::newRow("11 x 1.83 at 20 %") << "11"
                                           << "1.83"
                                           << "0"
                                           << "20"
                                           << "20.13" << QStringList{"1.52", "16.77", "3.36", "20.13"};
        // 14202.45 / 6 = 2367.075 rounds to 2367.08; the cost 11835.37 over 45 is 263.008, shown
        // 263.01.
        QTest::newRow("45 x 315.61 at 20 %") << "45"
                                             << "315.61"
                                             << "0"
                                             << "20"
                                             << "14202.45" << QStringList{"263.01", "11835.37", "2367.08", "14202.45"};
        // The plain amount 0.225 shows as 0.23, yet with 10 % off the amount is 0.20, with VAT
        // 0.03, cost 0.17 and price 0.17 / 1.5 = 0.113, shown 0.11.
        QTest::newRow("1.5 x 0.15, 10 % off") << "1.5"
                                              << "0.15"
                                              << "10"
                                              << "20"
                                              << "0.23" << QStringList{"0.11", "0.17", "0.03", "0.20"};
    }
    void rowsAndTotals() {
        QFETCH(QString, quantity);
        QFETCH(QString, price);
        QFETCH(QString, discount);
        QFETCH(QString, rate);
        QFETCH(QStringList, vatCells);
        // The first line carries an origin and a customs number and the second none, so both cases
        // of those cells are checked.
        const std::vector<documents::DocumentLine> lines = {{"x", "шт", quantity, price, "Индия", "ДТ 1"},
                                                            {"y", "шт", quantity, price, "", ""}};
        // plainRows numbers the lines from 1 and adds the rounded amounts into sum, so two equal
        // lines make twice one row's amount.
        const documents::PlainTable plain = documents::plainRows(lines);
        QCOMPARE(plain.rows.size(), 2);
        QCOMPARE(plain.rows[1].mid(0, 4), (QStringList{"2", "y", "шт", quantity}));
        QTEST(plain.rows[0][5], "plainAmount");
        QCOMPARE(documents::kopecksOf(plain.sum), 2 * documents::kopecksOf(plain.rows[0][5]));

        const documents::VatTable vat = documents::vatRows(lines, discount, rate);
        // The cells compared run up to cOkei: name, unit, quantity, price, cost, an empty cell,
        // the rate as given, VAT, amount, origin and customs number.
        QCOMPARE(vat.rows[0].mid(0, documents::cOkei), (QStringList{"x", "шт", quantity, vatCells[0], vatCells[1], "",
                                                                    rate, vatCells[2], vatCells[3], "Индия", "ДТ 1"}));
        // Cells 9 and 10, origin and customs number, stay empty when the line has none.
        QCOMPARE(vat.rows[1].mid(9, 2), (QStringList{"", ""}));
        // The totals add the rounded cells, so each is twice the single row's value.
        QCOMPARE(documents::kopecksOf(vat.net), 2 * documents::kopecksOf(vatCells[1]));
        QCOMPARE(documents::kopecksOf(vat.vat), 2 * documents::kopecksOf(vatCells[2]));
        QCOMPARE(documents::kopecksOf(vat.total), 2 * documents::kopecksOf(vatCells[3]));
    }

    // The rows add up to the order's stored total: what rounding each row leaves over goes to the largest amount.
    // A total further off than rounding can be is not forced on the rows.
    void rowsAddUpToTheOrder_data() {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("vat");
        // 0.35, 0.35 and 2 x 0.35, less 10 %: 0.315 -> 0.32 twice and 0.63, together 1.27; the order's 1.40 less
        // 10 % is 1.26.
        QTest::newRow("a kopeck off the largest") << "1.26" << QStringList{"0.32", "0.32", "0.62"} << "0.20";
        // No stored total: each row keeps its own rounding, 1.27 in all; 0.63 / 6 = 0.105 gives
        // 0.11, so 0.05 + 0.05 + 0.11 = 0.21.
        QTest::newRow("no total given") << "" << QStringList{"0.32", "0.32", "0.63"} << "0.21";
        QTest::newRow("already equal") << "1.27" << QStringList{"0.32", "0.32", "0.63"} << "0.21";
        // 1.28 is a kopeck over, which goes onto the largest: 0.64, whose VAT 0.107 still rounds
        // to 0.11.
        QTest::newRow("a kopeck onto the largest") << "1.28" << QStringList{"0.32", "0.32", "0.64"} << "0.21";
        // 1.20 is seven kopecks below 1.27, so the rows stay as computed.
        QTest::newRow("beyond rounding") << "1.20" << QStringList{"0.32", "0.32", "0.63"} << "0.21";
    }
    void rowsAddUpToTheOrder() {
        QFETCH(QString, total);
        QFETCH(QStringList, amounts);
        const std::vector<documents::DocumentLine> lines = {
            {"a", "шт", "1", "0.35", "", ""}, {"b", "шт", "1", "0.35", "", ""}, {"c", "шт", "2", "0.35", "", ""}};
        // The fourth argument is the order's stored total as text; an empty string means none.
        const documents::VatTable table = documents::vatRows(lines, "10", "20", total);
        QStringList got;
        qint64 sum = 0;
        for (const QStringList& row : table.rows) {
            // Cell 8 is the amount with VAT, cell 4 the cost and cell 7 the VAT.
            got << row[8];
            sum += documents::kopecksOf(row[8]);
            // cost + VAT = amount, exactly, on every row.
            QCOMPARE(documents::kopecksOf(row[4]) + documents::kopecksOf(row[7]), documents::kopecksOf(row[8]));
        }
        QCOMPARE(got, amounts);
        // The table's total is the sum of the adjusted amounts, not the computed 1.27.
        QCOMPARE(documents::kopecksOf(table.total), sum);
        QTEST(table.vat, "vat");
    }

    // Every document of an order states one total to pay and one VAT: the VAT its VAT invoice's rows add up to, with
    // the rows adding up to the stored total. Order 6 has twenty lines; order 8 leaves a kopeck of rounding over.
    void oneTotalOnEveryDocument() {
        // Rate 20 stored, so every dialog loads at 20 %.
        Settings::set(Settings::Values, "NDS", "20");
        // Order 8 takes the tea at 0.35 in quantities 1, 1 and 2, less 10 %, with 1.26 stored: the
        // case where a kopeck of rounding is taken back.
        add(*ws->database(), "Расход", {"8", "05.04.2026", buyerName, "1.26", "10", "ДА", "ДА", ""});
        for (const char* quantity : {"1", "1", "2"})
            add(*ws->database(), "Расход_Т", {"3", tea, "упак.", quantity, "0.35"});
        // The list is read again so order 8 shows as row 2, after orders 5 and 6.
        ws->OrderRefresh();
        for (int row : {1, 2}) {
            QStringList seen;
            QList<QStringList> vatRows;
            for (Document d : {Document::Waybill, Document::Invoice, Document::VatInvoice}) {
                selectOrder(sections::sales, row);
                ScriptedUser user;
                // Each dialog is only read, then rejected, so nothing is printed.
                user.dialogActions = {[&](QDialog* dialog) {
                    seen << box(dialog, "#итого_к_оплате")->text() + " / " + box(dialog, "#ндс")->text();
                    // Keeps the VAT invoice's rows, from which the expected total and VAT are
                    // added up below.
                    if (d == Document::VatInvoice) vatRows = qobject_cast<DocumentDialog*>(dialog)->rows();
                    return int(QDialog::Rejected);
                }};
                command(d);
            }
            selectOrder(sections::sales, row);
            ScriptedUser user;
            user.dialogActions = {[&](QDialog* dialog) {
                // The cash receipt dialog states the sum and the VAT through its receipt fields.
                const documents::CashReceipt& r = qobject_cast<documents::Print_Prih*>(dialog)->receipt();
                seen << r[documents::PrihField::Sum] + " / " + r[documents::PrihField::Vat];
                return int(QDialog::Rejected);
            }};
            documents::mnuSalesPrintPko(*ws);
            qint64 total = 0, vat = 0;
            for (const QStringList& r : vatRows) {
                QCOMPARE(documents::kopecksOf(r[4]) + documents::kopecksOf(r[7]), documents::kopecksOf(r[8]));
                total += documents::kopecksOf(r[8]);
                vat += documents::kopecksOf(r[7]);
            }
            // Formats kopecks as rubles with two decimals: 126 and 20 give "1.26 / 0.20".
            const QString stated = QStringLiteral("%1.%2 / %3.%4")
                                       .arg(total / 100)
                                       .arg(total % 100, 2, 10, QLatin1Char('0'))
                                       .arg(vat / 100)
                                       .arg(vat % 100, 2, 10, QLatin1Char('0'));
            // The three documents show the same pair; the receipt writes its VAT as "НДС: … руб.".
            QCOMPARE(seen,
                     (QStringList{stated, stated, stated,
                                  stated.section(" / ", 0, 0) + " / НДС: " + stated.section(" / ", 1) + " руб."}));
            // Order 8's figures match rowsAddUpToTheOrder: 1.26 to pay, 0.20 VAT.
            if (row == 2) QCOMPARE(stated, QStringLiteral("1.26 / 0.20"));
        }
    }

    // Each document of the worked order, printed from the list at 18 %: its data file, key by key in order.
    void dataFileFromList_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("expected");
        const QStringList firm = firmFields();
        // 212.40 in words, shared by the waybill, the invoice and the VAT invoice of order 5.
        const QString words = "Двести двенадцать рублей 40 копеек";
        QTest::newRow("waybill") << int(Document::Waybill)
                                 << QStringList{"#документ:Накладная № 5 от 01.04.2026",
                                                "#продавец_название:" + firmName,
                                                "#покупатель_название:" + buyerName,
                                                "#через_кого:",
                                                "#довереность_номер:",
                                                "#основание:",
                                                "#всего_сумма:236.00",
                                                "#всего_сумма_вал:236.00 руб.",
                                                "#скидка:10%",
                                                "#итого_к_оплате:212.40 руб.",
                                                "#ндс:32.40 руб.",
                                                "#наименований:1",
                                                "#продавец_руководитель:" + firm[13],
                                                "#продавец_бухгалтер:" + firm[14],
                                                "#отпустил:",
                                                "#получил:",
                                                "#сумма_прописью:" + words,
                                                "#в_том_числе_ндс:В том числе НДС 18%: 32.40 руб.",
                                                "%1;" + tea + ";упак.;2;118.00;236.00;"};
        // The payment code goes in as a PNG data URI, of which only the prefix is compared.
        QTest::newRow("invoice") << int(Document::Invoice)
                                 << QStringList{"#документ:Счет № 5 от 01.04.2026",
                                                "#продавец_название:" + firmName,
                                                "#продавец_адрес:" + firm[6],
                                                "#продавец_инн:" + firm[1],
                                                "#продавец_рс:" + firm[9],
                                                "#продавец_кс:" + firm[10],
                                                "#продавец_банк:" + firm[11],
                                                "#продавец_бик:" + firm[12],
                                                "#продавец_окпо:" + firm[3],
                                                "#продавец_оквэд:" + firm[4],
                                                "#покупатель_название:" + buyerName,
                                                "#покупатель_адрес:Москва, ул. Гасконская, 3",
                                                "#всего_сумма:236.00",
                                                "#всего_сумма_вал:236.00 руб.",
                                                "#скидка:10%",
                                                "#итого_к_оплате:212.40 руб.",
                                                "#ндс:32.40 руб.",
                                                "#наименований:1",
                                                "#продавец_руководитель:" + firm[13],
                                                "#продавец_бухгалтер:" + firm[14],
                                                "#сумма_прописью:" + words,
                                                "#оплата_qr:data:image/png;base64,",
                                                "#продавец_кпп:" + firm[2],
                                                "#покупатель_инн:7705000001",
                                                "#покупатель_кпп:770501001",
                                                "#в_том_числе_ндс:В том числе НДС 18%: 32.40 руб.",
                                                "#покупатель_реквизиты:ИНН 7705000001, КПП 770501001",
                                                "%1;" + tea + ";упак.;2;118.00;236.00;"};
        // The VAT invoice row holds a cell "18%", written as 18%25 because a percent sign in a
        // cell is coded in the data file.
        QTest::newRow("VAT invoice")
            << int(Document::VatInvoice)
            << QStringList{"#документ:Счет-фактура № 5 от 01.04.2026", "#продавец_название:" + firmName,
                           // The address of the firm's registration, not its warehouse.
                           "#продавец_адрес:" + firm[5], "#продавец_инн:" + firm[1], "#продавец_кпп:" + firm[2],
                           "#грузоотправитель:" + firmName + ", " + firm[6],
                           "#грузополучатель:" + buyerName + ", Москва, ул. Гасконская, 3",
                           // The order is no payment document: none is named.
                           "#к_док_номер:", "#к_док_дата:", "#покупатель_название:" + buyerName,
                           "#покупатель_адрес:Москва, ул. Гасконская, 3", "#покупатель_инн:7705000001",
                           "#покупатель_кпп:770501001", "#основание:", "#итого_к_оплате:212.40", "#ндс:32.40",
                           "#продавец_руководитель:" + firm[13], "#продавец_бухгалтер:" + firm[14],
                           "#продавец_ип:", "#сумма_прописью:" + words, "#всего_без_ндс:180.00",
                           "#платежный_документ:—", "#документ_об_отгрузке:№ п/п 1 № 5 от 01.04.2026",
                           "#счет_на_аванс:—", "#продавец_инн_кпп:7701234567/770101001",
                           "#покупатель_инн_кпп:7705000001/770501001", "#ндс_итог:32.40",
                           "%" + tea +
                               ";упак.;2;90.00;180.00;;18;32.40;212.40;Индия;10130010/010426/"
                               "0001234;778;356;18%25;32.40;"};
        // The supplier is the seller and the firm the buyer; the sums carry no currency word.
        QTest::newRow("purchase waybill")
            << int(Document::PurchaseWaybill)
            << QStringList{
                   "#документ:Приходная накладная № 3 от 02.04.2026",
                   "#продавец_название:" + supplierName,
                   "#покупатель_название:" + firmName,
                   "#основание:",
                   "#итого_к_оплате:177.00",
                   "#ндс:27.00",
                   "#сумма_прописью:Сто семьдесят семь рублей 00 копеек",
                   "#ндс_прописью:Двадцать семь рублей 00 копеек",
                   "#всего_без_ндс:150.00",
                   "#в_том_числе_ндс:В том числе НДС 18%: 27.00",
                   "#ндс_итог:27.00",
                   "%" + tea +
                       ";упак.;3;50.00;150.00;;18;27.00;177.00;Индия;10130010/010426/0001234;778;356;18%25;27.00;"};
    }
    void dataFileFromList() {
        QFETCH(int, document);
        QFETCH(QStringList, expected);
        // Rate 18 stored, so the box starts at 18 whatever the default.
        Settings::set(Settings::Values, "NDS", "18");
        selectOrder(sectionOf(Document(document)), 0);
        ScriptedUser user;
        QString rate;
        user.dialogActions = {[&](QDialog* d) {
            rate = qobject_cast<DocumentDialog*>(d)->rateText();
            return print(d);
        }};
        command(Document(document));
        QCOMPARE(rate, QStringLiteral("18"));
        // Two dialogs are expected: the document's own, whatever its name, then the report viewer.
        QCOMPARE(user.dialogs, (std::vector<QString>{user.dialogs.front(), "report"}));
        // edt() reads "0" after printing from the list; printing from an open order gives "1".
        QCOMPARE(ws->edt(), QStringLiteral("0"));
        QStringList lines = dataFileLines();
        // The count is compared first, so a missing or extra key is reported before the line by
        // line check.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            // The code's picture is checked by reading it back, elsewhere.
            if (expected[i].startsWith("#оплата_qr:")) lines[i] = lines[i].left(expected[i].size());
            QCOMPARE(lines[i], expected[i]);
        }
        // The viewer's page file exists once printing went through.
        QVERIFY(QFile::exists(documents::ReportWindow::pagePath()));
    }

    // With no rate stored the box starts at 22 %. Leaving the box stores its rate for every document and loads the
    // dialog again: what loading fills is filled anew, what it leaves alone keeps the user's text.
    void rateChange() {
        selectOrder(sections::sales, 0);
        ScriptedUser user;
        QStringList seen;
        user.dialogActions = {[&](QDialog* d) {
            if (!shownActive(d)) return int(QDialog::Rejected);
            // txtNDS is the rate box; its text is the rate the dialog loaded with.
            auto* rate = d->findChild<TextLineNumber*>("txtNDS");
            // With no rate stored, the VAT at 22 % is 212.40 × 22 / 122 = 38.30.
            seen << rate->text() << box(d, "#ндс")->text();
            // Loading leaves #через_кого alone but fills #продавец_название, so the two show both
            // outcomes of a reload.
            box(d, "#через_кого")->setText("Курьер Петров");
            box(d, "#продавец_название")->setText("Исправленный продавец");
            focusInto(rate->txtText());
            // Selecting all first makes the typed 18 replace the old rate.
            rate->txtText()->selectAll();
            QTest::keyClicks(rate->txtText(), "18");
            // Leaving the box is what stores the rate and loads again.
            focusInto(box(d, "#основание"));
            seen << Settings::get(Settings::Values, "NDS", "") << box(d, "#ндс")->text()
                 << box(d, "#через_кого")->text() << box(d, "#продавец_название")->text()
                 << box(d, "#итого_к_оплате")->text();
            return print(d);
        }};
        documents::mnuSalesPrintNakl(*ws);
        // After the reload: 18 stored, VAT 32.40, the courier kept, the seller's name filled from
        // the firm record again, the total unchanged.
        QCOMPARE(seen, (QStringList{"22", "38.30", "18", "32.40", "Курьер Петров", firmName, "212.40"}));
        QVERIFY(dataFileLines().contains("#ндс:32.40 руб."));
        QVERIFY(dataFileLines().contains("#через_кого:Курьер Петров"));

        // Enter in the rate box prints at the rate typed there.
        user.dialogActions = {[&](QDialog* d) {
            if (!shownActive(d)) return int(QDialog::Rejected);
            QLineEdit* rate = d->findChild<TextLineNumber*>("txtNDS")->txtText();
            focusInto(rate);
            rate->selectAll();
            QTest::keyClicks(rate, "0");
            // Return in the rate box prints; the dialog's result is passed on.
            QTest::keyClick(rate, Qt::Key_Return);
            return d->result();
        }};
        documents::mnuSalesPrintNakl(*ws);
        QVERIFY(dataFileLines().contains("#ндс:0.00 руб."));
        // The rate typed before Return was stored as well.
        QCOMPARE(Settings::get(Settings::Values, "NDS", ""), QStringLiteral("0"));
    }

    // Passing through the rate box without changing the rate loads nothing again: the fields the user corrected keep
    // his text, and the rate is not stored on his behalf.
    void rateUnchangedKeepsCorrections() {
        selectOrder(sections::sales, 0);
        ScriptedUser user;
        QStringList seen;
        user.dialogActions = {[&](QDialog* d) {
            if (!shownActive(d)) return int(QDialog::Rejected);
            box(d, "#продавец_название")->setText("Исправленный продавец");
            // Focus enters the rate box and leaves it without any typing.
            focusInto(d->findChild<TextLineNumber*>("txtNDS")->txtText());
            focusInto(box(d, "#основание"));
            seen << box(d, "#продавец_название")->text() << Settings::get(Settings::Values, "NDS", "");
            return int(QDialog::Rejected);
        }};
        documents::mnuSalesPrintNakl(*ws);
        // An empty setting means no rate was stored.
        QCOMPARE(seen, (QStringList{"Исправленный продавец", ""}));
    }

    // From an open order the documents read the order as it stands there: its number, date, counterparty, discount,
    // total and lines, each line's origin looked up in the catalogue. The VAT invoice keeps the form's "он же" for
    // the consignor only: the consignee is the buyer. No payment document is named until the user gives one.
    void fromOrderDialog() {
        Settings::set(Settings::Values, "NDS", "18");
        OpenOrder order;
        ScriptedUser user;
        QMap<QString, QString> fields;
        QString paymentDate;
        QList<QStringList> rows;
        // Collects every line edit named with a leading '#', which are the dialog's key fields.
        const auto read = [&](QDialog* d) {
            auto* dialog = qobject_cast<DocumentDialog*>(d);
            for (auto* b : d->findChildren<QLineEdit*>())
                if (b->objectName().startsWith('#')) fields[b->objectName()] = b->text();
            // The payment date is a date box, not a line edit, so it is read apart.
            if (auto* date = d->findChild<QDateEdit*>("#к_док_дата")) paymentDate = date->text();
            rows = dialog->rows();
            return int(QDialog::Rejected);
        };
        user.dialogActions = {read};
        // Printing from an open order hands the order object over instead of the list's selection.
        documents::printFromOrder(*ws, Document::VatInvoice, order, ws->window());
        QCOMPARE(ws->edt(), QStringLiteral("1"));
        // Print_Sh_fact is the VAT invoice dialog's name.
        QCOMPARE(user.dialogs, std::vector<QString>{"Print_Sh_fact"});
        QCOMPARE(fields["#грузоотправитель"], QStringLiteral("он же"));
        QCOMPARE(fields["#грузополучатель"], buyerName + ", Москва, ул. Гасконская, 3");
        QCOMPARE(fields["#документ"], QStringLiteral("Счет-фактура № 7 от 03.04.2026"));
        QCOMPARE(fields["#к_док_номер"], QString());
        QCOMPARE(paymentDate.trimmed(), QString());
        // "1–2" spans both lines of the order.
        QCOMPARE(fields["#документ_об_отгрузке"], QStringLiteral("№ п/п 1–2 № 7 от 03.04.2026"));
        QCOMPARE(fields["#покупатель_инн"], QStringLiteral("7705000001"));
        QCOMPARE(fields["#продавец_кпп"], QStringLiteral("770101001"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0], (QStringList{tea, "упак.", "2", "90.00", "180.00", "", "18", "32.40", "212.40", "Индия",
                                       "10130010/010426/0001234", "778", "356", "18%", "32.40"}));
        // 10.00 less 10 % is 9.00, of which 18/118 is 1.37; a product the catalogue lacks has no origin.
        QCOMPARE(rows[1].mid(7), (QStringList{"1.37", "9.00", "", "", "796", "—", "18%", "1.37"}));
        // The total comes from the label, 221.40; the VAT is 32.40 + 1.37 = 33.77.
        QCOMPARE(fields["#итого_к_оплате"], QStringLiteral("221.40"));
        QCOMPARE(fields["#ндс"], QStringLiteral("33.77"));

        // The waybill takes the total to pay from the order's total label, not from its lines.
        order.total = "200";
        fields.clear();
        user.dialogActions = {read};
        documents::printFromOrder(*ws, Document::Waybill, order, ws->window());
        // The lines' 236.00 + 10.00 = 246.00; the discount shows as given.
        QCOMPARE(fields["#всего_сумма"], QStringLiteral("246.00"));
        QCOMPARE(fields["#скидка"], QStringLiteral("10"));
        // The label's "200" shows as 200.00, and the VAT is 200 × 18 / 118 = 30.508, shown 30.51.
        QCOMPARE(fields["#итого_к_оплате"], QStringLiteral("200.00"));
        QCOMPARE(fields["#ндс"], QStringLiteral("30.51"));
        QCOMPARE(rows.size(), 2);
        // The waybill's row is number, name, unit, quantity, price and amount, with no VAT cells.
        QCOMPARE(rows[1], (QStringList{"2", "Товар, которого нет в каталоге", "шт", "1", "10.00", "10.00"}));
    }

    // The payment date typed the way people type dates is the one the invoice is printed with.
    void typedPaymentDate() {
        selectOrder(sections::sales, 0);
        ScriptedUser user;
        bool typed = false;
        user.dialogActions = {[&](QDialog* d) {
            showActive(d);
            // typed records whether the box took the text; it is checked once the dialog has
            // closed.
            typed = typeDate(child<QDateEdit>(d, "#к_док_дата"), QStringLiteral("05.11.2026"));
            return print(d);
        }};
        command(Document::VatInvoice);
        QVERIFY(typed);
        QVERIFY(dataFileLines().contains(QStringLiteral("#к_док_дата:05.11.2026")));
    }

    // An order gone from the database since the list was read is told, and nothing is printed; an empty list
    // prints nothing either.
    void missingOrder_data() {
        QTest::addColumn<int>("document");
        // Rows are named by the document's enum value.
        for (Document d : {Document::Waybill, Document::Invoice, Document::VatInvoice, Document::PurchaseWaybill})
            QTest::newRow(QByteArray::number(int(d))) << int(d);
    }
    void missingOrder() {
        QFETCH(int, document);
        const QString section = sectionOf(Document(document));
        // The list is read first and then its first order deleted, so the selection points at a
        // row the database no longer has.
        selectOrder(section, 0);
        // The section names double as table names here.
        QVERIFY(ws->database()->exec(QStringLiteral("DELETE FROM %1 WHERE ID = 1").arg(section)));
        ScriptedUser user;
        command(Document(document));
        // No dialog opens; one warning is shown.
        QCOMPARE(user.dialogs.size(), size_t(0));
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Выбранного заказа больше нет в базе данных. Документ не будет напечатан."));
        QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
        // Neither working file is written.
        QVERIFY(!QFile::exists(Paths::workFile("out.dat")));
        QVERIFY(!QFile::exists(documents::ReportWindow::pagePath()));

        // After the table is emptied and the list reloaded nothing is selected; the command opens
        // no dialog and adds no message, so the count stays at one.
        QVERIFY(ws->database()->exec(QStringLiteral("DELETE FROM %1").arg(section)));
        ws->goToSection(section);
        command(Document(document));
        QCOMPARE(user.dialogs.size(), size_t(0));
        QCOMPARE(user.messages.size(), size_t(1));
    }

    // The payment code carries the payee's details and the sum in kopecks; a "|" inside a value cannot end its field
    // early; without an account or a БИК there is no code.
    void paymentPayload_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("bik");
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<QString>("expected");
        // The fields after the account, in their fixed order.
        const QString tail = "|BankName=ПАО Сбербанк|BIC=044525225|CorrespAcc=30101810400000000225|PayeeINN=7701234567";
        // The sum in kopecks: 212.40 gives 21240.
        const QString end = "|Sum=21240|Purpose=Оплата по счету № 5 от 01.04.2026";
        QTest::newRow("all details") << "ООО «Альфа»"
                                     << "40702810900000000001"
                                     << "044525225"
                                     << "770101001"
                                     << "ST00012|Name=ООО «Альфа»|PersonalAcc=40702810900000000001" + tail +
                                            "|KPP=770101001" + end;
        // The "|" in the name becomes "/", and the empty КПП drops its field.
        QTest::newRow("| in the name, no КПП")
            << "ИП Иванов | Склад"
            << "40802810900000000002"
            << "044525225"
            << ""
            << "ST00012|Name=ИП Иванов / Склад|PersonalAcc=40802810900000000002" + tail + end;
        // An empty account gives an empty payload.
        QTest::newRow("no account") << "ООО «Альфа»"
                                    << ""
                                    << "044525225"
                                    << "770101001"
                                    << "";
        // A БИК of one space counts as none.
        QTest::newRow("no БИК") << "ООО «Альфа»"
                                << "40702810900000000001"
                                << " "
                                << "770101001"
                                << "";
    }
    void paymentPayload() {
        QFETCH(QString, name);
        QFETCH(QString, account);
        QFETCH(QString, bik);
        QFETCH(QString, kpp);
        const documents::PaymentDetails details{name,
                                                account,
                                                "ПАО Сбербанк",
                                                bik,
                                                "30101810400000000225",
                                                "7701234567",
                                                kpp,
                                                "212.40",
                                                "Оплата по счету № 5 от 01.04.2026"};
        const QString payload = documents::paymentPayload(details);
        QTEST(payload, "expected");
        // Ten fields with a КПП, nine without; an empty payload splits into one empty piece.
        QCOMPARE(payload.split('|').size(), payload.isEmpty() ? 1 : 10 - int(kpp.isEmpty()));
        // No data URI without a payload, and one whenever there is a payload.
        QCOMPARE(documents::qrDataUri(payload).isEmpty(), payload.isEmpty());
    }

    // The drawn code reads back as the payload, Cyrillic and all.
    void paymentCodeDecodes() {
        const QString payload = documents::paymentPayload({firmName, "40702810900000000001", "ПАО Сбербанк",
                                                           "044525225", "30101810400000000225", "7701234567",
                                                           "770101001", "212.40", "Оплата по счету № 5 от 01.04.2026"});
        const QString png = env->file("code.png");
        // Saves the drawn image as PNG for zbarimg to read back.
        QVERIFY(documents::qrImage(payload).save(png));
        QCOMPARE(decodeQr(png), payload);
    }

    // Twenty lines of each document printed to PDF through the viewer: one A4 page, every value where the template
    // puts it, no key or cell left as written. The invoice's payment code reads back from the printed page.
    void printedPage_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("expected");
        // Order 6: 150.5 × 210 units = 31605.00.
        const QString sales = "31605.00", words = "Тридцать одна тысяча шестьсот пять рублей 00 копеек";
        QTest::newRow("waybill") << int(Document::Waybill)
                                 << QStringList{"Накладная № 6 от 03.04.2026", "Поставщик: " + firmName,
                                                "Покупатель: " + buyerName, "Товар 20: кабель", words, sales + " руб.",
                                                // The VAT invoice's rows add up to this, and so the waybill says it.
                                                "5699.27 руб."};
        QTest::newRow("invoice")
            << int(Document::Invoice)
            << QStringList{"Счет № 6 от 03.04.2026",    "ПАО Сбербанк",     "044525225", "40702810900000000001",
                           "Москва, ул. Гасконская, 3", "Товар 20: кабель", words,       "Всего наименований 20"};
        // At the default 22 % the rows' VATs add up to 5699.27, a kopeck above 31605 × 22 / 122 =
        // 5699.26, leaving 25905.73 net.
        QTest::newRow("VAT invoice") << int(Document::VatInvoice)
                                     << QStringList{"Счет-фактура № 6 от 03.04.2026",
                                                    "7701234567/770101001",
                                                    "7705000001/770501001",
                                                    "Российский рубль, 643",
                                                    "Товар 20: кабель",
                                                    words,
                                                    sales,
                                                    "25905.73",
                                                    "5699.27"};
        // 21000 at 22 %: VAT 3786.885, shown 3786.89, net 17213.11.
        QTest::newRow("purchase waybill") << int(Document::PurchaseWaybill)
                                          << QStringList{"Приходная накладная № 4 от 03.04.2026",
                                                         "Поставщик: " + supplierName,
                                                         "Покупатель: " + firmName,
                                                         "Товар 20: кабель",
                                                         "Двадцать одна тысяча рублей 00 копеек",
                                                         "21000.00",
                                                         "17213.11",
                                                         "3786.89",
                                                         "Три тысячи семьсот восемьдесят шесть рублей 89 копеек"};
    }
    void printedPage() {
        QFETCH(int, document);
        QFETCH(QStringList, expected);
        // Row 1 is order 6 or purchase 4, the twenty-line orders.
        selectOrder(sectionOf(Document(document)), 1);
        ScriptedUser user;
        const QString pdf = env->file("page.pdf");
        bool saved = false;
        // The first action prints; the second saves the viewer's page as PDF.
        user.dialogActions = {print, saveAsPdf(user, pdf, &saved)};
        command(Document(document));
        QVERIFY(saved);
        // pdfinfo's "Pages:" line gives the page count.
        QCOMPARE(run("pdfinfo", {pdf}).section("Pages:", 1).section('\n', 0, 0).trimmed(), QStringLiteral("1"));
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        for (const QString& value : expected)
            QVERIFY2(text.contains(value), qPrintable(value));
        // A '#' left over would be a key or cell placeholder the merge did not fill.
        QVERIFY2(!text.contains('#'), qPrintable(text));

        if (Document(document) != Document::Invoice) return;
        // Drawn at 150 dots an inch as a plain grey picture: a PNG of the page took the encoder a second.
        run("pdftoppm", {"-gray", "-r", "150", "-singlefile", pdf, env->file("page")});
        const QString payload = decodeQr(env->file("page.pgm"));
        // The "|" in the firm's name comes out as "/".
        QVERIFY2(payload.startsWith("ST00012|Name=ООО «Альфа / Трейд»|PersonalAcc=40702810900000000001|"),
                 qPrintable(payload));
        // Sum 31605.00 in kopecks is 3160500; the purpose names the VAT at 22 % and its amount.
        QVERIFY2(
            payload.endsWith("|Sum=3160500|Purpose=Оплата по счету № 6 от 03.04.2026, в т.ч. НДС 22% 5699.27 руб."),
            qPrintable(payload));
    }

    // At rate 0 the invoice and the VAT invoice say there is no VAT; the invoice carries the seller's КПП in its
    // bank block and the buyer's ИНН and КПП; the VAT invoice names the payment document the user types, the
    // registered addresses, the ОКЕИ code and a dash for goods of Russian origin.
    void printedWithoutVat_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("invoice") << int(Document::Invoice)
                                 << QStringList{"Без налога (НДС)", "ИНН 7701234567 КПП 770101001",
                                                "ИНН 7705000001, КПП 770501001"};
        QTest::newRow("VAT invoice") << int(Document::VatInvoice)
                                     << QStringList{"№ 12 от 05.11.2026",
                                                    "№ п/п 1–20 № 6 от 03.04.2026",
                                                    "Адрес: Москва, ул. Юридическая, 1",
                                                    "7701234567/770101001",
                                                    "без НДС",
                                                    "006 м",
                                                    "— Россия"};
    }
    void printedWithoutVat() {
        QFETCH(int, document);
        QFETCH(QStringList, expected);
        // Rate 0 stored before the dialogs load.
        Settings::set(Settings::Values, "NDS", "0");
        selectOrder(sections::sales, 1);
        ScriptedUser user;
        const QString pdf = env->file("page.pdf");
        bool saved = false;
        QDate typed;
        const auto fill = [&typed](QDialog* d) -> int {
            // Only the VAT invoice dialog has the payment date box; the invoice just prints.
            if (auto* date = d->findChild<QDateEdit*>("#к_док_дата")) {
                box(d, "#к_док_номер")->setText("12");
                // Typing a date into the box is the date box's own concern.
                date->setDate(QDate(2026, 11, 5));
                typed = date->date();
            }
            return print(d);
        };
        user.dialogActions = {fill, saveAsPdf(user, pdf, &saved)};
        command(Document(document));
        QVERIFY(saved);
        const QString text = run("pdftotext", {pdf, "-"}).simplified();
        for (const QString& value : expected)
            QVERIFY2(text.contains(value), qPrintable(value + " in " + text));
        // Rate 0 must never show as "НДС 0".
        QVERIFY2(!text.contains("НДС 0") && !text.contains('#'), qPrintable(text));
        if (Document(document) != Document::VatInvoice) return;
        QCOMPARE(typed, QDate(2026, 11, 5));
        // The typed number and date are written together as one value.
        QVERIFY(dataFileLines().contains(QStringLiteral("#платежный_документ:№ 12 от 05.11.2026")));
    }

    // A forty-line order printed to PDF: every page after the first opens with the title, "Страница N из M" and the
    // table's header; each row lies whole on one page; the totals and the signatures close the last page beside
    // some rows. Every fifth name runs over several lines of its cell.
    void longOrderPages_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("lastPage");
        // Forty lines of i × 10: 820 units, 8200.00.
        QTest::newRow("waybill") << int(Document::Waybill) << "Накладная № 9 от 04.04.2026"
                                 << "Наименование товара"
                                 << QStringList{"8200.00 руб.", "Восемь тысяч двести рублей 00 копеек", "Получил"};
        QTest::newRow("VAT invoice") << int(Document::VatInvoice) << "Счет-фактура № 9 от 04.04.2026"
                                     << "Наименование товара (описание"
                                     << QStringList{"Всего к оплате (9)", "8200.00", "Восемь тысяч двести рублей 00",
                                                    "(ОГРНИП и дата присвоения)"};
        // 6721.30 + 1478.70 = 8200.00; "Сорок" is the count of rows in words.
        QTest::newRow("ТОРГ-12") << int(Document::Torg12) << "Товарная накладная № 9 от 04.04.2026"
                                 << "Номер по порядку"
                                 << QStringList{"Всего по накладной 820 Х 6721.30 Х 1478.70 8200.00", "Сорок",
                                                "Восемь тысяч двести рублей 00 копеек", "Груз получил грузополучатель"};
        QTest::newRow("УПД") << int(Document::Upd) << "Счет-фактура № 9 от 04.04.2026"
                             << "Код товара/ работ, услуг"
                             << QStringList{"Всего к оплате (9)", "8200.00", "Заказ № 9 от 04.04.2026", "[19]"};
    }
    void longOrderPages() {
        QFETCH(int, document);
        QFETCH(QString, title);
        QFETCH(QString, header);
        QFETCH(QStringList, lastPage);
        Database& db = *ws->database();
        add(db, "Расход", {"9", "04.04.2026", buyerName, "8200", "0", "ДА", "ДА", ""});
        // Every fifth name gets filler so it wraps; "конец" and the number mark its end, so a
        // split row would show.
        const auto nameOf = [](int i) {
            const QString filler = i % 5 == 0 ? QStringLiteral(" провод монтажный многожильный в двойной изоляции, "
                                                               "бухта по сто метров, цвет по выбору покупателя, ")
                                              : QStringLiteral(" ");
            return QStringLiteral("Позиция %1:%2конец%1").arg(i).arg(filler);
        };
        for (int i = 1; i <= 40; ++i) {
            // Each name gets a catalogue entry too.
            add(db, "Товары", {"Провод", nameOf(i), "Германия", "", "шт", "5", "10", "100", ""});
            add(db, "Расход_Т", {"3", nameOf(i), "шт", QString::number(i), "10"});
        }
        ws->OrderRefresh();
        // Order 9 is stored third, so it is row 2.
        selectOrder(sections::sales, 2);
        ScriptedUser user;
        const QString pdf = env->file("long.pdf");
        bool saved = false;
        user.dialogActions = {print, saveAsPdf(user, pdf, &saved)};
        command(Document(document));
        QVERIFY(saved);
        const int pages = run("pdfinfo", {pdf}).section("Pages:", 1).section('\n', 0, 0).trimmed().toInt();
        const QStringList texts = pageTexts(pdf);
        QCOMPARE(texts.size(), pages);
        // At least two pages, so the repeated title and header are checked.
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        for (int p = 1; p <= pages; ++p) {
            const QString& text = texts[p - 1];
            QVERIFY2(text.contains(header), qPrintable(QString("page %1: %2").arg(p).arg(text)));
            QVERIFY2(text.contains("Позиция"), qPrintable(QString("no rows on page %1").arg(p)));
            if (p > 1)
                QVERIFY2(text.contains(QStringLiteral("%1 — Страница %2 из %3").arg(title).arg(p).arg(pages)),
                         qPrintable(QString("page %1: %2").arg(p).arg(text)));
        }
        // A row cut in two would leave its start on one page and its end on the next.
        for (int i = 1; i <= 40; ++i) {
            int onPages = 0;
            for (const QString& text : texts) {
                const bool start = text.contains(QStringLiteral("Позиция %1:").arg(i));
                // \b keeps "конец1" from matching inside "конец10" to "конец19".
                QCOMPARE(start, text.contains(QRegularExpression(QStringLiteral("конец%1\\b").arg(i))));
                onPages += start;
            }
            QVERIFY2(onPages == 1, qPrintable(QString("row %1 on %2 pages").arg(i).arg(onPages)));
        }
        for (const QString& value : lastPage)
            QVERIFY2(texts.last().contains(value), qPrintable(value + " in " + texts.last()));
        QVERIFY(!texts.join(' ').contains('#'));
        if (Document(document) != Document::Torg12) return;
        // Each page's "Итого" adds up its own rows, and the pages' sums make the waybill's.
        static const QRegularExpression pageSums(QStringLiteral("Итого (\\d+) Х ([\\d.]+) Х ([\\d.]+) ([\\d.]+)"));
        qint64 quantity = 0, net = 0, vat = 0, total = 0;
        // Laid out, a row's cells stay on one line of text.
        const QStringList laidOut = pageTexts(pdf, {"-layout"});
        QCOMPARE(laidOut.size(), pages);
        for (const QString& text : laidOut) {
            const QRegularExpressionMatch m = pageSums.match(text);
            QVERIFY2(m.hasMatch(), qPrintable(text));
            quantity += m.captured(1).toLongLong();
            net += documents::kopecksOf(m.captured(2));
            vat += documents::kopecksOf(m.captured(3));
            total += documents::kopecksOf(m.captured(4));
        }
        // The page sums add up to the whole: 820 units and, in kopecks, 6721.30, 1478.70 and
        // 8200.00.
        QCOMPARE(quantity, 820);
        QCOMPARE(net, 672130);
        QCOMPARE(vat, 147870);
        QCOMPARE(total, 820000);
    }

    // The ТОРГ-12's count of rows in words: masculine units ("номер"), feminine thousands, no zero groups.
    void countInWords_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("words");
        QTest::newRow("0") << 0 << "Ноль";
        QTest::newRow("1") << 1 << "Один";
        QTest::newRow("2") << 2 << "Два";
        QTest::newRow("12") << 12 << "Двенадцать";
        QTest::newRow("40") << 40 << "Сорок";
        QTest::newRow("121") << 121 << "Сто двадцать один";
        // Thousands are feminine: "Одна тысяча".
        QTest::newRow("1000") << 1000 << "Одна тысяча";
        // The empty hundreds and tens of 2002 are not spoken.
        QTest::newRow("2002") << 2002 << "Две тысячи два";
    }
    void countInWords() {
        QFETCH(int, count);
        QTEST(documents::Print_Torg12::countInWords(count), "words");
    }

    // A fifteen-line order prints the ТОРГ-12 and the УПД on one landscape page each, with the form's parts in place.
    // At rate 0 the УПД is a transfer document alone (status 2) and says "без НДС".
    void newFormsOnOnePage_data() {
        QTest::addColumn<int>("document");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QStringList>("expected");
        // Fifteen lines of i × 10: 120 units and 1200.00; "Пятнадцать" is the count of rows.
        const QStringList torg = {
            "Унифицированная форма № ТОРГ-12",
            "Форма по ОКУД 0330212",
            "ТОВАРНАЯ НАКЛАДНАЯ",
            "Грузополучатель Д'Артаньян и К°, ИНН 7705000001, КПП 770501001, Москва, ул. Гасконская, 3",
            "Плательщик Д'Артаньян и К°, ИНН 7705000001, КПП 770501001",
            "Страница 1",
            "шт 796",
            "Пятнадцать",
            "Всего отпущено на сумму",
            "Одна тысяча двести рублей 00 копеек",
            "Отпуск разрешил Руководитель",
            "Груз получил грузополучатель"};
        QTest::newRow("ТОРГ-12 at 22 %") << int(Document::Torg12) << "22" << (torg + QStringList{"22%", "1200.00"});
        QTest::newRow("УПД at 22 %") << int(Document::Upd) << "22"
                                     << QStringList{"Статус: 1",
                                                    "Счет-фактура № 9 от 04.04.2026",
                                                    "№ п/п 1–15 № 9 от 04.04.2026",
                                                    "А 1 1а 1б 2 2а",
                                                    "Всего к оплате (9)",
                                                    "1200.00",
                                                    "Документ составлен на 1 листах",
                                                    "Заказ № 9 от 04.04.2026 [8]",
                                                    "04.04.2026 [11]",
                                                    "ООО «Альфа | Трейд», ИНН 7701234567 [14]",
                                                    "Д'Артаньян и К°, ИНН 7705000001 [19]"};
        // At rate 0 the status is 2 and the form says "без НДС".
        QTest::newRow("УПД at 0 %") << int(Document::Upd) << "0"
                                    << QStringList{"Статус: 2", "без НДС", "Всего к оплате (9)", "1200.00"};
    }
    void newFormsOnOnePage() {
        QFETCH(int, document);
        QFETCH(QString, rate);
        QFETCH(QStringList, expected);
        Settings::set(Settings::Values, "NDS", rate);
        Database& db = *ws->database();
        // Order 9 is stored third, so it is row 2.
        add(db, "Расход", {"9", "04.04.2026", buyerName, "1200", "0", "ДА", "ДА", ""});
        for (int i = 1; i <= 15; ++i) {
            const QString name = QStringLiteral("Изделие %1: кабель медный ВВГнг-LS 3×2,5 в бухте").arg(i);
            add(db, "Товары", {"Кабель", name, "Россия", "", "шт", "5", "10", "100", ""});
            add(db, "Расход_Т", {"3", name, "шт", QString::number(i), "10"});
        }
        ws->OrderRefresh();
        selectOrder(sections::sales, 2);
        ScriptedUser user;
        const QString pdf = env->file("form.pdf");
        bool saved = false;
        user.dialogActions = {print, saveAsPdf(user, pdf, &saved)};
        command(Document(document));
        QVERIFY(saved);
        const QString info = run("pdfinfo", {pdf});
        QCOMPARE(info.section("Pages:", 1).section('\n', 0, 0).trimmed(), QStringLiteral("1"));
        // Landscape: wider than tall.
        const QStringList size = info.section("Page size:", 1).simplified().split(' ');
        QVERIFY2(size.value(0).toDouble() > size.value(2).toDouble(), qPrintable(info));
        // Laid out, what stands on one line of the form stays on one line of text.
        const QString text = run("pdftotext", {"-layout", pdf, "-"}).simplified();
        for (const QString& value : expected)
            QVERIFY2(text.contains(value), qPrintable(value + " in " + text));
        QVERIFY2(!text.contains('#'), qPrintable(text));
        // Every one of the fifteen items is on the single page.
        for (int i = 1; i <= 15; ++i)
            QVERIFY(text.contains(QStringLiteral("Изделие %1:").arg(i)));
    }

    // Without the firm's account or БИК the invoice has no payment code, and says nothing about it.
    void invoiceWithoutCode_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("no account") << "Расч_счет";
        QTest::newRow("no БИК") << "БИК";
    }
    void invoiceWithoutCode() {
        QFETCH(QString, field);
        // Blanks the field in the firm record.
        QVERIFY(ws->database()->exec(QStringLiteral("UPDATE Фирма SET %1 = ''").arg(field)));
        selectOrder(sections::sales, 0);
        ScriptedUser user;
        user.dialogActions = {print};
        documents::mnuSalesPrintShet(*ws);
        // No message is shown for the missing code.
        QVERIFY(user.messages.empty());
        // The key is written with an empty value.
        QVERIFY(dataFileLines().contains("#оплата_qr:"));
        QString page;
        QVERIFY(documents::readTextFile(documents::ReportWindow::pagePath(), &page));
        // The template's picture gets an empty source and alt text.
        QVERIFY(page.contains("<img src=\"\" alt=\"\">"));
    }
};

// QTEST_MAIN builds a full application object, which the dialogs and the web view need.
QTEST_MAIN(TestSalesDocs)
#include "tst_salesdocs.moc"
