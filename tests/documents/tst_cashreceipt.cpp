/*
 * Checks the cash receipt order form. The form has an order part and a receipt part, and each
 * receipt field carries the same value broken over narrower lines. The pure helpers are tested
 * directly: line wrapping, splitting money, the VAT line, loading, changing the sum and editing
 * one field. The Print_Prih dialog is tested as opened from the sales list or from an open order.
 * Every test function gets a new TestEnvironment and ScriptedUser in init. Dialog tests also build
 * a workspace database through openWorkspace before anything else. ScriptedUser replays queued
 * dialog actions and answers, and records the dialogs, input boxes and messages that appear, so
 * the tests assert on those records.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "data/Database.h"
#include "data/OwnRecords.h"
#include "data/Recordset.h"
#include "documents/CashReceipt.h"
#include "documents/CashReceiptDialog.h"
#include "documents/OrderSource.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using documents::CashReceipt;
using documents::PrihField;
using F = documents::PrihField;

// Registering PrihField lets it be used as a QTest data column in edit_data.
Q_DECLARE_METATYPE(documents::PrihField)

namespace {

// Words for 1234.56; a sum edit that is refused or cancelled must leave them in place.
const QString words1234 = QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек");

// Copies the default currency forms field by field. openWorkspace writes the same values to the
// currency table, so loaded forms and stored forms agree.
ownrecords::CurrencyForms roubles() {
    ownrecords::CurrencyForms forms;
    const QStringList defaults = ownrecords::currencyDefaults();
    for (int i = 0; i < ownrecords::CurrencyForms::FieldCount; ++i)
        forms.fields[size_t(i)] = defaults[i];
    return forms;
}

// Only the name, OKPO code, accountant and cashier are set, and the other firm fields stay
// default-constructed. These four are the values that loadedForm and the PDF check expect on both
// parts.
ownrecords::FirmDetails firm() {
    ownrecords::FirmDetails f;
    f.fields[ownrecords::FirmDetails::Name] = QStringLiteral("ООО \"Ромашка\"");
    f.fields[ownrecords::FirmDetails::Okpo] = QStringLiteral("12345678");
    f.fields[ownrecords::FirmDetails::Accountant] = QStringLiteral("Иванова А.П.");
    f.fields[ownrecords::FirmDetails::Cashier] = QStringLiteral("Петров С.С.");
    return f;
}

// No lines: its VAT is the VAT contained in the sum.
const documents::PrihSource order15{QStringLiteral("15"),
                                    QStringLiteral("12.03.2026"),
                                    QStringLiteral("Сидоров И.И."),
                                    QStringLiteral("1234.56"),
                                    {},
                                    {}};

// An open order dialog as the document sees it.
class OpenOrder : public documents::OrderSource {
public:
    // Fixed answers stand for an order dialog that has not been saved to the database. With no
    // lines, the VAT is taken from the total.
    QString orderNumber() const override { return QStringLiteral("7"); }
    QDate orderDate() const override { return QDate(2026, 2, 1); }
    QString counterpartyText() const override { return QStringLiteral("Новый покупатель"); }
    QString discountText() const override { return QStringLiteral("0"); }
    QString totalCaption() const override { return QStringLiteral("250.00"); }
    std::vector<documents::SourceLine> sourceLines() const override { return {}; }
};

// qFatal ends the whole run if some other dialog came up first, because every later step would be
// working on the wrong window.
documents::Print_Prih* prih(QDialog* d) {
    auto* p = qobject_cast<documents::Print_Prih*>(d);
    if (!p) qFatal("the cash receipt order was expected, got %s", qPrintable(d->objectName()));
    return p;
}

// Runs the pdftotext tool with -layout, writing to standard output ("-"). If the tool cannot be
// started, the text comes back empty and the content checks in printedAndSaved fail.
QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestCashReceipt : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedUser> user;
    // The workspace uses a file inside env's directory, so cleanup destroys it before the
    // environment.
    std::unique_ptr<TestWorkspace> ws;

    // A file with the own firm, roubles and order 15 for 1234.56, listed in the sales section.
    void openWorkspace() {
        // makeDatabase must succeed before TestWorkspace opens the file. QVERIFY returns from this
        // helper on failure, so callers go on against a workspace that was never set up.
        const QString path = env->file(QStringLiteral("shop.hbd"));
        QVERIFY(makeDatabase(path));
        ws = std::make_unique<TestWorkspace>(path);
        Database& db = *ws->database();
        const ownrecords::FirmDetails f = firm();
        // Firm fields are written by index in FirmDetails order, so each column gets the field of
        // the same number.
        Recordset rs(db, ownrecords::firmTable);
        QVERIFY(rs.addNew());
        for (int i = 0; i < ownrecords::FirmDetails::FieldCount; ++i)
            QVERIFY(rs.setField(i, f[i]));
        QVERIFY(rs.update());
        Recordset money(db, ownrecords::currencyTable);
        QVERIFY(money.addNew());
        for (int i = 0; i < ownrecords::CurrencyForms::FieldCount; ++i)
            QVERIFY(money.setField(i, ownrecords::currencyDefaults()[i]));
        QVERIFY(money.update());
        // Order 15 is inserted directly, with its date in ISO form. The form later shows it as
        // 12.03.2026.
        QVERIFY(db.exec(QStringLiteral("INSERT INTO Расход (N, Дата, Покупатель, Сумма, Скидка, Оплачен, Отгружен) "
                                       "VALUES ('15', '2026-03-12', 'Сидоров И.И.', 1234.56, 0, 'ДА', 'НЕТ')")));
        // The sales list gets ten columns with the ID in column 8. The selected row is read from
        // these columns, so the query's Сумма and Скидка are placed to match the captions.
        ws->setFill(sections::sales, [](ListView& list, Database& db) {
            for (const char* caption :
                 {"N", "Дата", "Покупатель", "Скидка %", "Сумма", "Оплачен", "Отгружен", "Комментарий", "", ""})
                list.addColumn(QString::fromUtf8(caption), 1000);
            Recordset rs(db, QStringLiteral("SELECT Расход.ID, Расход.N, Расход.Дата, Расход.Покупатель, "
                                            "Расход.Сумма, Расход.Скидка From Расход;"));
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
                list.addRow({rs.text(1), rs.text(2), rs.text(3), rs.text(5), rs.text(4), "", "", "", rs.text(0), ""});
            return QString();
        });
        // Going to the section fills the list, so the print command has order 15 as its row.
        ws->goToSection(sections::sales);
    }

    // Opens the order from the list; what the dialog does is step's, which returns how the dialog ends.
    void openFromList(std::function<int(documents::Print_Prih*)> step) {
        // The action is queued before the command runs. ScriptedUser calls it when Print_Prih
        // opens, and the returned int becomes the dialog's result.
        user->dialogActions.push_back([step](QDialog* d) { return step(prih(d)); });
        documents::mnuSalesPrintPko(*ws);
    }

private slots:
    // QTest runs init before each test function and each data row, so no answers or records carry
    // over.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
    }
    // The order is workspace, then user, then environment. The workspace must close its database
    // before the environment's files go away.
    void cleanup() {
        ws.reset();
        user.reset();
        env.reset();
    }

    void wrapCaption_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("next");
        // The text is 46 characters against a limit of 45. The last space within the limit is
        // after "рубля", so the first 41 characters are kept, trailing space included, and "ровно"
        // moves on.
        QTest::newRow("after the last space within the limit")
            << QStringLiteral("Одна тысяча двести тридцать четыре рубля ровно") << 45
            << QStringLiteral("Одна тысяча двести тридцать четыре рубля ") << QStringLiteral("ровно");
        // Breaking at the last space would leave a figure at the end of the kept part apart from
        // the word after it. Instead the break moves back to the space before the figure. Here
        // "188.32 руб." goes to the next line together, and row 451 keeps "76 копеек" together the
        // same way.
        QTest::newRow("VAT line on the receipt: the amount keeps its unit")
            << QStringLiteral("НДС: 188.32 руб.") << 15 << QStringLiteral("НДС: ") << QStringLiteral("188.32 руб.");
        QTest::newRow("kopecks keep their word")
            << QStringLiteral("Семьдесят шесть рублей 76 копеек") << 28 << QStringLiteral("Семьдесят шесть рублей ")
            << QStringLiteral("76 копеек");
        // Text exactly as long as the limit is not wrapped, and the next line is not touched, so
        // "old" stays.
        QTest::newRow("as long as the limit: untouched")
            << QStringLiteral("четыре рубля 56 копеек") << 22 << QStringLiteral("четыре рубля 56 копеек")
            << QStringLiteral("old");
        // With no space to break at, the text is cut at the limit, 15 characters.
        QTest::newRow("no space: cut at the limit")
            << QStringLiteral("ИндивидуальныйПредприниматель") << 15 << QStringLiteral("ИндивидуальныйП")
            << QStringLiteral("редприниматель");
        // A space at position 0 still counts as a break, so only that space is kept.
        QTest::newRow("space only in the first place")
            << QStringLiteral(" абвгдеёжзийклмн") << 15 << QStringLiteral(" ") << QStringLiteral("абвгдеёжзийклмн");
    }
    // WrapCaption shortens text in place and overwrites nextLine with the rest. Checking the
    // concatenation shows that no character is lost or doubled.
    void wrapCaption() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, kept);
        QFETCH(QString, next);
        QString nextLine = QStringLiteral("old");
        documents::WrapCaption(text, nextLine, limit);
        QCOMPARE(text, kept);
        QCOMPARE(nextLine, next);
        QCOMPARE(text + nextLine, kept + next); // nothing lost when the line is run on
    }

    // Units are not padded, while cents always have two digits. 2.675 rounds half away from zero
    // to 68.
    void splitMoney_data() {
        QTest::addColumn<QString>("money");
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("cents");
        QTest::newRow("order total") << "1234.56"
                                     << "1234"
                                     << "56";
        QTest::newRow("whole") << "100"
                               << "100"
                               << "00";
        QTest::newRow("kopecks only") << "0.05"
                                      << "0"
                                      << "05";
        QTest::newRow("rounded half away") << "2.675"
                                           << "2"
                                           << "68";
    }
    void splitMoney() {
        QFETCH(QString, money);
        const documents::MoneyParts parts = documents::splitMoney(money);
        QTEST(parts.units, "units");
        QTEST(parts.cents, "cents");
    }

    // The expected amounts match VAT contained in the sum, sum × rate / (100 + rate). For example,
    // 1234.56 × 18 / 118 = 188.322…, which gives 188.32. Rate 0 gives the "без налога" text. A
    // rate that is not a number, or -100 (where 100 + rate is zero), gives an empty line.
    void vatLine_data() {
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("line");
        QTest::newRow("18 %") << "1234.56"
                              << "18" << QStringLiteral("НДС: 188.32 руб.");
        QTest::newRow("22 %") << "1000.00"
                              << "22" << QStringLiteral("НДС: 180.33 руб.");
        QTest::newRow("10 %") << "1000.00"
                              << "10" << QStringLiteral("НДС: 90.91 руб.");
        QTest::newRow("rate 0") << "1234.56"
                                << "0" << QStringLiteral("без налога (НДС)");
        QTest::newRow("rate no number") << "1234.56"
                                        << "abc"
                                        << "";
        QTest::newRow("rate -100") << "1234.56"
                                   << "-100"
                                   << "";
    }
    void vatLine() {
        QFETCH(QString, sum);
        QFETCH(QString, rate);
        QTEST(documents::vatLine(sum, rate, QStringLiteral("руб.")), "line");
    }

    // The order and its receipt for 1234.56 at 18 %, every line as the ruled form carries it.
    void loadedForm() {
        CashReceipt r;
        r[F::Subdivision] = QStringLiteral("Касса"); // nothing loads it, so it stays
        // loadPrih overwrites every field it fills on both parts, using the order, the firm, the
        // rate text and the currency forms.
        documents::loadPrih(r, order15, firm(), QStringLiteral("18"), roubles());
        // The receipt lines are narrower, so the basis breaks after "Накладная N15 " and the words
        // run over three receipt lines. The order part keeps the words on two lines, with "56
        // копеек" kept together on the second.
        const QList<std::pair<PrihField, QString>> expected = {
            {F::Firm, QStringLiteral("ООО \"Ромашка\"")},
            {F::ReceiptFirm, QStringLiteral("ООО \"Ромашка\"")},
            {F::Okpo, QStringLiteral("12345678")},
            {F::Subdivision, QStringLiteral("Касса")},
            {F::Number, QStringLiteral("15")},
            {F::ReceiptNumber, QStringLiteral("15")},
            {F::Date, QStringLiteral("12.03.2026")},
            {F::ReceiptDate, QStringLiteral("12.03.2026")},
            {F::Sum, QStringLiteral("1234.56")},
            {F::ReceiptRoubles, QStringLiteral("1234")},
            {F::ReceiptKopecks, QStringLiteral("56")},
            {F::From, QStringLiteral("Сидоров И.И.")},
            {F::ReceiptFrom1, QStringLiteral("Сидоров И.И.")},
            {F::ReceiptFrom2, QString()},
            {F::Basis1, QStringLiteral("Накладная N15 от 12.03.2026")},
            {F::Basis2, QString()},
            {F::ReceiptBasis1, QStringLiteral("Накладная N15 ")},
            {F::ReceiptBasis2, QStringLiteral("от 12.03.2026")},
            {F::ReceiptBasis3, QString()},
            {F::Words1, QStringLiteral("Одна тысяча двести тридцать четыре рубля ")},
            {F::Words2, QStringLiteral("56 копеек")},
            {F::ReceiptWords1, QStringLiteral("Одна тысяча ")},
            {F::ReceiptWords2, QStringLiteral("двести тридцать ")},
            {F::ReceiptWords3, QStringLiteral("четыре рубля 56 копеек")},
            {F::ReceiptWords4, QString()},
            {F::ReceiptWords5, QString()},
            {F::Vat, QStringLiteral("НДС: 188.32 руб.")},
            {F::ReceiptVat1, QStringLiteral("НДС: ")},
            {F::ReceiptVat2, QStringLiteral("188.32 руб.")},
            {F::ReceiptVat3, QString()},
            {F::Accountant, QStringLiteral("Иванова А.П.")},
            {F::ReceiptAccountant, QStringLiteral("Иванова А.П.")},
            {F::Cashier, QStringLiteral("Петров С.С.")},
            {F::ReceiptCashier, QStringLiteral("Петров С.С.")},
        };
        // On a mismatch, the message gives the field's number and the text it actually holds.
        for (const auto& [field, text] : expected)
            QVERIFY2(r[field] == text, qPrintable(QString("field %1: %2").arg(int(field)).arg(r[field])));

        // Loading again at rate 0 says so on both parts and builds the same words.
        documents::loadPrih(r, order15, firm(), QStringLiteral("0"), roubles());
        // The same record is loaded again. The VAT fields, filled at 18 % before, must now hold
        // only the rate-0 text.
        QCOMPARE(r[F::Vat], QStringLiteral("без налога (НДС)"));
        QCOMPARE(r[F::ReceiptVat1] + r[F::ReceiptVat2], QStringLiteral("без налога (НДС)"));
        // The rate-0 text fits in the first two receipt VAT lines, so the third and fourth stay
        // empty.
        for (F f : {F::ReceiptVat3, F::ReceiptVat4})
            QVERIFY(r[f].isEmpty());
        // The rate does not change the amount in words.
        QCOMPARE(r[F::ReceiptWords3], QStringLiteral("четыре рубля 56 копеек"));
    }

    // A long name of who paid goes on over the lines under "Принято от", on the order and on the receipt, parting at
    // spaces; it is set smaller only when all the lines at full size cannot hold it, and then every line alike. Sum
    // changes and edits build the lines again from the whole name.
    void longPayer_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("fullSize"); // every line within what it holds at full size
        QTest::newRow("short") << 12 << true;
        QTest::newRow("over one line") << 60 << true;
        QTest::newRow("two lines and more") << 150 << false; // the receipt's four lines hold 81
        QTest::newRow("250 characters") << 250 << false;
    }
    // The name is built by appending numbered "филиал" words until it is long enough, then cut to
    // the length and trimmed. The cut can end inside a word.
    void longPayer() {
        QFETCH(int, length);
        QFETCH(bool, fullSize);
        QString name = QStringLiteral("Общество с ограниченной ответственностью «Торговый дом Северо-Западный ");
        for (int i = 1; name.size() < length; ++i)
            name += QStringLiteral("филиал %1 ").arg(i);
        name = name.left(length).trimmed();
        documents::PrihSource source = order15;
        source.buyer = name;
        // These are the character limits of each line. The order part holds 45 + 57 + 57 = 159,
        // and the receipt holds 15 + 22 + 22 + 22 = 81.
        const QList<std::pair<F, int>> order = {{F::From, 45}, {F::From2, 57}, {F::From3, 57}};
        const QList<std::pair<F, int>> receipt = {
            {F::ReceiptFrom1, 15}, {F::ReceiptFrom2, 22}, {F::ReceiptFrom3, 22}, {F::ReceiptFrom4, 22}};
        // Joining the lines must give back the name exactly. longest is the fullest line as a
        // percentage of its own limit.
        const auto check = [&](const CashReceipt& r, const QString& when) {
            for (const auto& lines : {order, receipt}) {
                QString joined;
                int longest = 0;
                for (const auto& [field, limit] : lines) {
                    joined += r[field];
                    longest = std::max(longest, int(r[field].size()) * 100 / limit);
                }
                QVERIFY2(joined == name, qPrintable(when + ": " + joined));
                if (fullSize) QVERIFY2(longest <= 100, qPrintable(when));
                // No line is left to take the rest alone: none is much fuller than the name over all the lines.
                int capacity = 0;
                for (const auto& line : lines)
                    capacity += line.second;
                // No line may be fuller than 130 % of the average fill, or 100 %, whichever is
                // larger. For 150 characters on the receipt: 150 × 100 × 13 / 10 / 81 = 240, so no
                // receipt line may exceed 240 % of its limit.
                QVERIFY2(longest <= std::max(100, int(name.size()) * 100 * 13 / 10 / capacity), qPrintable(when));
            }
        };
        CashReceipt r;
        documents::loadPrih(r, source, firm(), QStringLiteral("18"), roubles());
        check(r, "loaded");
        // A new sum rebuilds the payer lines from the whole name, not only the words and the VAT.
        documents::changeSum(r, QStringLiteral("100"), QStringLiteral("18"), roubles());
        check(r, "sum changed");
        // The short name is loaded first. The long name then comes only through editing From,
        // which must fill the continuation lines on both parts.
        documents::loadPrih(r, order15, firm(), QStringLiteral("18"), roubles());
        documents::editField(r, F::From, name);
        check(r, "typed");
        // The continuation lines cannot be edited themselves; they change only through From.
        QVERIFY(!documents::isEditable(F::From2) && !documents::isEditable(F::From3));
    }

    void edit_data() {
        QTest::addColumn<PrihField>("field");
        QTest::addColumn<QString>("answer"); // "" with no answer: the box is cancelled
        QTest::addColumn<QString>("shown");
        QTest::addColumn<PrihField>("receiptField");
        QTest::addColumn<QString>("receiptShown");
        // An edited Words1 takes the whole answer without wrapping, on both parts, and the other
        // word lines are emptied.
        QTest::newRow("words in one piece, further lines emptied")
            << F::Words1 << QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек ровно")
            << QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек ровно") << F::ReceiptWords1
            << QStringLiteral("Одна тысяча двести тридцать четыре рубля 56 копеек ровно");
        QTest::newRow("buyer") << F::From << QStringLiteral("Кузнецов") << QStringLiteral("Кузнецов") << F::ReceiptFrom1
                               << QStringLiteral("Кузнецов");
        QTest::newRow("number") << F::Number << QStringLiteral("16") << QStringLiteral("16") << F::ReceiptNumber
                                << QStringLiteral("16");
        // A receipt-only field changes alone. The receipt line before it keeps its loaded text.
        QTest::newRow("a field of the receipt alone")
            << F::ReceiptWords4 << QStringLiteral("ровно") << QStringLiteral("ровно") << F::ReceiptWords3
            << QStringLiteral("четыре рубля 56 копеек");
        // With no answer queued the box is cancelled, and the field keeps the text loaded from the
        // order.
        QTest::newRow("cancelled") << F::From << QString() << QStringLiteral("Сидоров И.И.") << F::ReceiptFrom1
                                   << QStringLiteral("Сидоров И.И.");
    }
    // A click on a field of the form opens "Редактор" with the field's text; the answer goes where the form says.
    void edit() {
        QFETCH(PrihField, field);
        QFETCH(QString, answer);
        QFETCH(PrihField, receiptField);
        openWorkspace();
        // The rate is stored before the dialog opens, so the form loads at 18 %.
        Settings::set(Settings::Values, QStringLiteral("NDS"), QStringLiteral("18"));
        if (!answer.isEmpty()) user->inputAnswers = {answer};
        CashReceipt before, after;
        openFromList([&](documents::Print_Prih* d) {
            before = d->receipt();
            auto* view = child<documents::PrihFormView>(d, "Picture1");
            // fieldArea gives the field's rectangle in the view, and the click goes to its centre.
            QTest::mouseClick(view, Qt::LeftButton, {}, view->fieldArea(field).center());
            after = d->receipt();
            // Rejected closes the dialog without printing anything.
            return int(QDialog::Rejected);
        });
        // Exactly one input box must appear, and it must open with the field's text as it was
        // before the click.
        QCOMPARE(user->dialogs, std::vector<QString>{QStringLiteral("Print_Prih")});
        QCOMPARE(user->inputs.size(), size_t(1));
        QCOMPARE(user->inputs[0].title, QStringLiteral("Редактор"));
        QCOMPARE(user->inputs[0].prompt, QStringLiteral("Введите текст:"));
        QCOMPARE(user->inputs[0].defaultText, before[field]);
        QTEST(after[field], "shown");
        QTEST(after[receiptField], "receiptShown");
        // Edits never build the words or the VAT line again.
        if (field != F::Words1) QCOMPARE(after[F::Words1], before[F::Words1]);
        QCOMPARE(after[F::Vat], before[F::Vat]);
        if (field == F::Words1) {
            QCOMPARE(after[F::Words2], QString());
            for (F f : {F::ReceiptWords2, F::ReceiptWords3, F::ReceiptWords4, F::ReceiptWords5})
                QCOMPARE(after[f], QString());
        }
    }

    // The sum cell is a number: it is asked for in a decimal box, so "2,5" typed or a grouped sum pasted is read as
    // meant. The words, the receipt's figures and the VAT line follow the new sum on both parts of the form: a
    // cashier refuses an order whose words and figures disagree.
    void sumCellEdited_data() {
        QTest::addColumn<QString>("feed"); // "keys", "paste" or "cancel"
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sum");
        QTest::addColumn<QString>("roubles");
        QTest::addColumn<QString>("kopecks");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("vat");
        // "2,5" reads as 2.50. The VAT is then 2.5 × 18 / 118 = 0.381…, which gives 0.38.
        QTest::newRow("typed with a comma")
            << "keys"
            << "2,5"
            << "2.50"
            << "2"
            << "50" << QStringLiteral("Два рубля 50 копеек") << QStringLiteral("НДС: 0.38 руб.");
        QTest::newRow("typed whole") << "keys"
                                     << "100"
                                     << "100.00"
                                     << "100"
                                     << "00" << QStringLiteral("Сто рублей 00 копеек")
                                     << QStringLiteral("НДС: 15.25 руб.");
        // A no-break space groups the thousands and a comma separates the decimals. 12500.50 × 18
        // / 118 = 1906.855…, which gives 1906.86.
        QTest::newRow("pasted in groups") << "paste"
                                          << "12\u00a0500,50"
                                          << "12500.50"
                                          << "12500"
                                          << "50" << QStringLiteral("Двенадцать тысяч пятьсот рублей 50 копеек")
                                          << QStringLiteral("НДС: 1906.86 руб.");
        // The box does not take the pasted "1e12", so OK leaves the sum and everything derived
        // from it as loaded.
        QTest::newRow("pasted exponent refused") << "paste"
                                                 << "1e12"
                                                 << "1234.56"
                                                 << "1234"
                                                 << "56" << words1234 << QStringLiteral("НДС: 188.32 руб.");
        QTest::newRow("cancelled") << "cancel"
                                   << "2,5"
                                   << "1234.56"
                                   << "1234"
                                   << "56" << words1234 << QStringLiteral("НДС: 188.32 руб.");
    }
    void sumCellEdited() {
        QFETCH(QString, feed);
        QFETCH(QString, text);
        openWorkspace();
        Settings::set(Settings::Values, QStringLiteral("NDS"), QStringLiteral("18"));
        CashReceipt before, after;
        QString title, prompt, start;
        // The second queued action answers the NumberPrompt that opens from inside the click. It
        // therefore runs before "after" is read.
        user->dialogActions.push_back([&](QDialog* d) {
            before = prih(d)->receipt();
            auto* view = child<documents::PrihFormView>(d, "Picture1");
            QTest::mouseClick(view, Qt::LeftButton, {}, view->fieldArea(F::Sum).center());
            after = prih(d)->receipt();
            return int(QDialog::Rejected);
        });
        user->dialogActions.push_back([&](QDialog* p) {
            title = p->windowTitle();
            // The first label found in the prompt is taken as its prompt text.
            prompt = p->findChild<QLabel*>()->text();
            showActive(p);
            auto* box = child<TextLineDecimal>(p, "TextLineDecimal1");
            start = box->text();
            // Selecting all makes the typed or pasted text replace the loaded sum instead of
            // adding to it.
            box->txtText()->setFocus();
            box->txtText()->selectAll();
            if (feed == "paste") {
                QApplication::clipboard()->setText(text);
                QTest::keyClick(box->txtText(), Qt::Key_V, Qt::ControlModifier);
            } else {
                QTest::keyClicks(box->txtText(), text);
            }
            // Command1 confirms and Command2 cancels. The "cancel" row types its text first, so
            // the test shows that the typed value is thrown away.
            QTest::mouseClick(child<QPushButton>(p, feed == "cancel" ? "Command2" : "Command1"), Qt::LeftButton);
            return p->result();
        });
        documents::mnuSalesPrintPko(*ws);
        // The sum is asked for in NumberPrompt. No text input box is used and no message appears.
        QCOMPARE(user->dialogs, (std::vector<QString>{QStringLiteral("Print_Prih"), QStringLiteral("NumberPrompt")}));
        QVERIFY(user->inputs.empty());
        QVERIFY(user->messages.empty());
        QCOMPARE(title, QStringLiteral("Редактор"));
        QCOMPARE(prompt, QStringLiteral("Введите сумму:"));
        QCOMPARE(start, before[F::Sum]);
        QTEST(after[F::Sum], "sum");
        QTEST(after[F::ReceiptRoubles], "roubles");
        QTEST(after[F::ReceiptKopecks], "kopecks");
        // The order part's words span two lines and the receipt's span five. Each set is joined
        // before it is compared with the full words.
        QTEST(after[F::Words1] + after[F::Words2], "words");
        QString receiptWords;
        for (F f : {F::ReceiptWords1, F::ReceiptWords2, F::ReceiptWords3, F::ReceiptWords4, F::ReceiptWords5})
            receiptWords += after[f];
        QTEST(receiptWords, "words");
        QTEST(after[F::Vat], "vat");
        QTEST(after[F::ReceiptVat1] + after[F::ReceiptVat2] + after[F::ReceiptVat3], "vat");
    }

    // The continuation of "Основание :" follows its first line only.
    void basisContinuationNotEdited() {
        // The workspace is opened only so that the dialog can be brought up from the sales list.
        openWorkspace();
        openFromList([&](documents::Print_Prih* d) {
            auto* view = child<documents::PrihFormView>(d, "Picture1");
            QTest::mouseClick(view, Qt::LeftButton, {}, view->fieldArea(F::Basis2).center());
            return int(QDialog::Rejected);
        });
        // A click on the continuation line opens no input box.
        QVERIFY(user->inputs.empty());
    }

    // The rate starts at the rate in force; leaving the box keeps the rate typed and loads the form again.
    void rateBox() {
        openWorkspace();
        QString first, vat;
        openFromList([&](documents::Print_Prih* d) {
            auto* rate = child<TextLineNumber>(d, "Text1");
            first = rate->text();
            rate->setText(QStringLiteral("0"));
            // The focus event has the default reason. This counts as leaving the box for another
            // control, so the rate is kept.
            QFocusEvent out(QEvent::FocusOut);
            QApplication::sendEvent(rate->txtText(), &out);
            vat = d->receipt()[F::Vat] + d->receipt()[F::ReceiptVat1];
            return int(QDialog::Rejected);
        });
        // No rate was stored in this test, so the box starts at 22.
        QCOMPARE(first, QStringLiteral("22"));
        // The receipt's first VAT line holds only "без налога ", the first part of the wrapped
        // rate-0 text.
        QCOMPARE(vat, QStringLiteral("без налога (НДС)без налога "));
        // The new rate is written to the settings.
        QCOMPARE(Settings::get(Settings::Values, QStringLiteral("NDS"), QString()), QStringLiteral("0"));
    }

    // The rate is kept, and the form loaded again, only when a new rate within its range is left for another control
    // of the window. The window going away (closed with Esc, another program brought up) keeps nothing, and nor does
    // a rate left as it was: a reload would throw away the fields the user rewrote.
    void rateKeptWhenLeft_data() {
        QTest::addColumn<QString>("typed"); // over the box's text; "<" steps left, "\b" is Backspace
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("vat");

        // 1234.56 × 22 / 122 = 222.626…, which gives 222.63. This is the VAT while the form keeps
        // its loaded rate of 22.
        const QString rate22 = QStringLiteral("НДС: 222.63 руб.");
        QTest::newRow("new rate, Tab") << "0" << int(Qt::TabFocusReason) << "0"
                                       << "без налога (НДС)";
        // 1234.56 × 10 / 110 = 112.232…, which gives 112.23.
        QTest::newRow("new rate, click elsewhere") << "10" << int(Qt::MouseFocusReason) << "10"
                                                   << "НДС: 112.23 руб.";
        // An empty stored value means no rate was written, and the form keeps its rate-22 VAT.
        QTest::newRow("new rate, window left") << "0" << int(Qt::ActiveWindowFocusReason) << "" << rate22;
        QTest::newRow("rate as it was") << "22" << int(Qt::TabFocusReason) << "" << rate22;
        // This row leaves a value outside the rate's range in the box, so nothing is stored or
        // reloaded.
        QTest::newRow("rate out of range") << "10,5<\b" << int(Qt::TabFocusReason) << "" << rate22;
    }
    void rateKeptWhenLeft() {
        QFETCH(QString, typed);
        QFETCH(int, reason);
        openWorkspace();
        QString vat;
        openFromList([&](documents::Print_Prih* d) {
            QLineEdit* rate = child<TextLineNumber>(d, "Text1")->txtText();
            rate->selectAll();
            // The rate text was selected first, so the typed keys replace it.
            typeKeys(rate, typed);
            // The focus reason decides whether the rate is kept. Only the window going away
            // (ActiveWindowFocusReason) keeps nothing when the rate has changed.
            QFocusEvent out(QEvent::FocusOut, Qt::FocusReason(reason));
            QApplication::sendEvent(rate, &out);
            vat = d->receipt()[F::Vat];
            return int(QDialog::Rejected);
        });
        QTEST(Settings::get(Settings::Values, QStringLiteral("NDS"), QString()), "stored");
        QTEST(vat, "vat");
    }

    // "Печать" puts the form on the printer chosen and closes; "Сохранить как PDF" writes the same page. Either way
    // the page carries the order's values and never the bottom strip.
    void printedAndSaved_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("printer") << "Command1";
        QTest::newRow("PDF file") << "Command3";
    }
    void printedAndSaved() {
        QFETCH(QString, button);
        openWorkspace();
        Settings::set(Settings::Values, QStringLiteral("NDS"), QStringLiteral("18"));
        const QString path = env->file(QStringLiteral("ko1.pdf"));
        // The answer has no suffix, and the saved file must still appear at ko1.pdf.
        user->fileAnswers = {env->file(QStringLiteral("ko1"))}; // the suffix is added
        bool closed = false;
        openFromList([&](documents::Print_Prih* d) {
            // If a print dialog comes up, its printer is switched to a PDF file at the same path.
            // Both buttons can then be checked by reading that one file.
            user->dialogActions.push_back([path](QDialog* printDialog) {
                auto* dialog = qobject_cast<QPrintDialog*>(printDialog);
                if (!dialog) return int(QDialog::Rejected);
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(path);
                return int(QDialog::Accepted);
            });
            QTest::mouseClick(child<QPushButton>(d, qPrintable(button)), Qt::LeftButton);
            closed = d->result() == QDialog::Accepted;
            return d->result();
        });
        // Only printing closes the dialog as accepted; saving a PDF leaves it open.
        QCOMPARE(closed, button == "Command1");
        QVERIFY(user->messages.empty());
        const QString text = pdfText(path);
        for (const QString& expected :
             {QStringLiteral("ПРИХОДНЫЙ КАССОВЫЙ ОРДЕР"), QStringLiteral("КВИТАНЦИЯ"), QStringLiteral("0310001"),
              QStringLiteral("ООО \"Ромашка\""), QStringLiteral("12345678"), QStringLiteral("12.03.2026"),
              QStringLiteral("Сидоров И.И."), QStringLiteral("Накладная N15 от 12.03.2026"), QStringLiteral("1234.56"),
              QStringLiteral("Одна тысяча двести тридцать четыре рубля"), QStringLiteral("56 копеек"),
              QStringLiteral("четыре рубля 56 копеек"), QStringLiteral("НДС: 188.32 руб."),
              QStringLiteral("Иванова А.П."), QStringLiteral("Петров С.С.")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // The receipt's sum in figures.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("1234\\s+руб\\.\\s+56\\s+коп\\."))));
        // The captions of the bottom strip must not reach the page.
        for (const QString& strip : {QStringLiteral("Печать"), QStringLiteral("Отмена"), QStringLiteral("PDF")})
            QVERIFY2(!text.contains(strip), qPrintable(strip));
    }

    // From the open order dialog: the order as it stands there, not as any list shows it.
    void fromOpenOrder() {
        openWorkspace();
        const OpenOrder order;
        CashReceipt r;
        user->dialogActions.push_back([&](QDialog* d) {
            r = prih(d)->receipt();
            return int(QDialog::Rejected);
        });
        // The form is built from the OrderSource, with the workspace window as parent.
        documents::printPrihFromOrder(*ws, order, ws->window());
        QCOMPARE(ws->edt(), QStringLiteral("1"));
        QCOMPARE(r[F::Number], QStringLiteral("7"));
        // The QDate from the order is shown as day.month.year.
        QCOMPARE(r[F::Date], QStringLiteral("01.02.2026"));
        QCOMPARE(r[F::From], QStringLiteral("Новый покупатель"));
        QCOMPARE(r[F::Sum], QStringLiteral("250.00"));
        // The total caption 250.00 is spelled in words like any other sum.
        QCOMPARE(r[F::Words1], QStringLiteral("Двести пятьдесят рублей 00 копеек"));
        QCOMPARE(r[F::Firm], QStringLiteral("ООО \"Ромашка\""));
    }

    // An order deleted behind the list's back is told about, and nothing is printed for it.
    void vanishedOrder() {
        openWorkspace();
        // The row is still in the list, but its order is gone from the table.
        QVERIFY(ws->database()->exec(QStringLiteral("DELETE FROM Расход")));
        documents::mnuSalesPrintPko(*ws);
        QVERIFY(user->dialogs.empty());
        // One message is shown, and no dialog opens.
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text,
                 QStringLiteral("Заказ № 15 не найден: возможно, он удален. Список заказов обновлен."));
        QCOMPARE(user->messages[0].title, QStringLiteral("Приходный кассовый ордер"));
        // The list has been refilled and is now empty.
        QCOMPARE(ws->recordList()->rowCount(), 0);
        // With the list now empty the entry does nothing.
        documents::mnuSalesPrintPko(*ws);
        // With no row to act on, no second message is shown.
        QCOMPARE(user->messages.size(), size_t(1));
        QVERIFY(user->dialogs.empty());
    }
};

// QTEST_MAIN creates the application object that the dialogs, focus events and clipboard need.
QTEST_MAIN(TestCashReceipt)
#include "tst_cashreceipt.moc"
