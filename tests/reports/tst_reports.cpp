// The journals' and reports' statements run on a small file of orders, and the pages they write, line by line.
#include "TestFiles.h"
#include "base/Paths.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "documents/Html.h"
#include "reports/Reports.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace reports;

// Lets StatusFilter and OrderKind be columns of the data-driven tests and be read back by QFETCH.
Q_DECLARE_METATYPE(reports::StatusFilter)
Q_DECLARE_METATYPE(OrderKind)

namespace {

// An order as typed into the record set: every field is a text, and the flags are "ДА" or "НЕТ".
struct Order {
    QString number;
    QString date;
    QString party;
    QString sum;
    QString paid;
    QString shipped;
};

// Sales: numbers 9 and 10 in one month, two flag groups on 10 March, a buyer whose name holds every sign a
// pattern knows, one without a name, the leap day, and February 2023.
const std::vector<Order> sales = {
    {"1", "10.03.2024", "Альфа", "100.00", "ДА", "ДА"},
    {"2", "10.03.2024", "Альфа", "200.50", "ДА", "НЕТ"},
    {"9", "11.03.2024", "Бета", "50.25", "НЕТ", "ДА"},
    {"10", "05.03.2024", "O'Brien [*?]", "30.00", "НЕТ", "НЕТ"},
    {"11", "20.03.2024", "O'Brien [1]x", "4.00", "НЕТ", "НЕТ"},
    {"12", "01.04.2024", "", "7.00", "ДА", "ДА"},
    {"13", "29.02.2024", "Бета", "1.50", "ДА", "ДА"},
    {"14", "28.02.2023", "Бета", "3.00", "ДА", "ДА"},
};
// Two purchases in March 2024 with opposite flags. paid and shipped stand here for "Оплачен" and
// "Получен".
const std::vector<Order> purchases = {
    {"1", "10.03.2024", "Поставщик А", "70.00", "ДА", "НЕТ"},
    {"2", "11.03.2024", "Поставщик Б", "80.00", "НЕТ", "ДА"},
};

// Each order gets its own record set. Sales have a discount, always "5", at field 5, which moves
// the paid and shipped flags from fields 5 and 6 to fields 6 and 7. An empty party is left unset
// instead of written as an empty text.
void addOrders(Database& db, OrderKind kind, const std::vector<Order>& orders) {
    const bool s = kind == OrderKind::Sales;
    for (const Order& o : orders) {
        Recordset rs(db, s ? QStringLiteral("Расход") : QStringLiteral("Приход"));
        QVERIFY(rs.addNew());
        QVERIFY(rs.setField(1, o.number));
        QVERIFY(rs.setField(2, o.date));
        if (!o.party.isEmpty()) QVERIFY(rs.setField(3, o.party));
        QVERIFY(rs.setField(4, o.sum));
        if (s) QVERIFY(rs.setField(5, QStringLiteral("5")));
        QVERIFY(rs.setField(s ? 6 : 5, o.paid));
        QVERIFY(rs.setField(s ? 7 : 6, o.shipped));
        QVERIFY(rs.update());
    }
}

// fields[i] goes to field i + 1. Empty entries are skipped, so those fields stay unset.
void addClient(Database& db, const QString& table, const QStringList& fields) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        if (!fields[i].isEmpty()) QVERIFY(rs.setField(i + 1, fields[i]));
    QVERIFY(rs.update());
}

// The orders' numbers in the order the journal gives them, so a test can check both its choice and
// its sort.
QStringList numbers(const std::vector<JournalRow>& rows) {
    QStringList out;
    for (const JournalRow& r : rows)
        out << r.number;
    return out;
}

// The page's lines after the head and its "<body>".
QStringList body(const QString& page) {
    QStringList lines = page.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    while (!lines.isEmpty() && !lines.first().endsWith(QStringLiteral("</head><body>")))
        lines.removeFirst();
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
}

QStringList body(const QByteArray& page) {
    return body(QString::fromUtf8(page));
}

// An unreadable file gives an empty text, so body gives no lines and the checks fail on values
// instead of reading a missing page.
QString readPage(const QString& path) {
    QString text;
    return documents::readTextFile(path, &text) ? text : QString();
}

// Each group as "name|sum", the sum to its last bit.
QStringList described(const std::vector<SumRow>& rows) {
    QStringList out;
    for (const SumRow& r : rows)
        out << QString::fromUtf8(r.text) + QLatin1Char('|') + QString::number(r.sum, 'g', 17);
    return out;
}

// Orders whose names, flags and sums hold every kind of value the engine can keep in their columns.
std::unique_ptr<Database> edgeValuesFile(const QString& path) {
    std::unique_ptr<Database> d = makeDatabase(path);
    const bool filled =
        d &&
        d->exec("INSERT INTO Расход (N, Дата, Покупатель, Сумма, Оплачен, Отгружен) VALUES "
                "('1', '2024-03-01', NULL, 10.5, 'ДА', 'ДА'), ('2', '2024-03-02', NULL, 2, 'ДА', 'ДА'), "
                "('3', '2024-03-03', '', 7, 'ДА', 'НЕТ'), ('4', '2024-03-04', 'альфа', 1, 'ДА', 'ДА'), "
                "('5', '2024-03-05', 'Альфа', 2, 'ДА', 'ДА'), ('6', '2024-03-06', 'Альфа', 0.25, 'ДА', 'ДА'), "
                "('7', '2024-03-07', 'Альфа', 8, 'ДА', 'НЕТ'), ('8', '2024-03-08', 'Альфа', 16, 'НЕТ', 'НЕТ'), "
                "('9', '2024-03-09', 'АЛЬФА', 4, 'НЕТ', 'ДА'), ('10', '2024-03-10', 'Ёлка', 32, 'ДА', 'ДА'), "
                "('11', '2024-03-11', 'Елка', 64, 'ДА', 'ДА'), "
                "('12', '2024-03-12', 'O''Brien', NULL, 'НЕТ', 'НЕТ'), "
                "('13', '2024-03-13', 'O''Brien', 'abc', 'ДА', 'ДА'), "
                "('14', '2024-03-14', 'O''Brien', '12abc', 'ДА', 'ДА'), "
                "('15', '2024-03-15', 'O''Brien', X'3135', 'ДА', 'ДА'), "
                "('16', '2024-03-16', X'416C', 128, 'ДА', 'ДА'), ('17', '2024-03-17', 'Al', 256, 'ДА', 'ДА'), "
                "('18', '2024-03-18', 'Бета', 512, 'ДА', X'D094D090'), "
                "('19', '2024-03-19', 'Бета', 1024, 'ДА', 'ДА'), ('20', '2024-03-20', 'Бета', 2048, NULL, 'ДА'), "
                "('21', '2023-03-20', 'Бета', 4096, 'ДА', 'ДА'), ('22', '2024-03-21', 'al', 0.1, 'ДА', 'ДА'), "
                "('23', '2024-03-22', 'al', 0.2, 'ДА', 'ДА'), ('24', '2024-03-23', X'', 1, 'ДА', 'ДА')") &&
        d->exec("INSERT INTO Приход (N, Дата, Поставщик, Сумма, Оплачен, Получен) VALUES "
                "('1', '2024-03-01', 'Б', 1, 'ДА', 'ДА'), ('2', '2024-03-02', 'а', 2, 'ДА', 'ДА'), "
                "('3', '2024-03-03', 'а', 4, 'ДА', NULL)");
    return filled ? std::move(d) : nullptr;
}

// The bounds of March 2024, the period most tests use.
const QDate march1(2024, 3, 1);
const QDate march31(2024, 3, 31);
// The default filter, which statementsAsWritten shows as Like '*' on both flags.
const StatusFilter all;

} // namespace

// The databases are built once in initTestCase and shared by every test. Tests that need other
// orders make their own files.
class TestReports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database> edges_;

private slots:
    // reports.hbd gets the eight sales, the two purchases, and two buyers. Бета has all thirteen
    // fields and Альфа only the first eight, with its four middle fields left empty.
    void initTestCase() {
        env_ = std::make_unique<TestEnvironment>();
        db_ = makeDatabase(env_->file(QStringLiteral("reports.hbd")));
        QVERIFY(db_);
        addOrders(*db_, OrderKind::Sales, sales);
        addOrders(*db_, OrderKind::Purchase, purchases);
        addClient(*db_, QStringLiteral("Покупатели"),
                  {"Бета", "7701", "7702", "ОК-1", "51.1", "Москва", "Тверь <центр>", "111", "222", "4070", "3010",
                   "Банк & Ко", "0445"});
        addClient(*db_, QStringLiteral("Покупатели"), {"Альфа", "", "", "", "", "", "Рязань", "333"});
        edges_ = edgeValuesFile(env_->file(QStringLiteral("edges.hbd")));
    }

    // The statements are compared as whole texts. A party is compared with = and its quote
    // doubled, as in 'O''B', while the default filter gives Like '*'. The month query's Between
    // runs from the month's last day to its first.
    void statementsAsWritten() {
        // {false, true, false} asks for paid and not shipped (for purchases, not received): the
        // statement checks Оплачен='ДА' and the other flag ='НЕТ'.
        const StatusFilter paidOnly{false, true, false};
        QCOMPARE(journalQuery(OrderKind::Sales, march1, march31, std::nullopt, all),
                 QStringLiteral("SELECT Расход.N, Расход.Дата, Расход.Покупатель, Расход.Сумма, Расход.Скидка, "
                                "Расход.Отгружен, Расход.Оплачен From Расход WHERE (((Расход.Дата) Between "
                                "DateValue('01.03.2024') And DateValue(('31.03.2024'))) AND ((Расход.Покупатель) Like "
                                "'*') AND ((Расход.Отгружен) Like '*') AND ((Расход.Оплачен) Like '*')) ORDER BY "
                                "cdbl(Расход.N) DESC, Расход.N DESC;"));
        QCOMPARE(
            journalQuery(OrderKind::Purchase, march1, march31, QStringLiteral("O'B"), paidOnly),
            QStringLiteral("SELECT Приход.N, Приход.Дата, Приход.Поставщик, Приход.Сумма, Приход.Получен, "
                           "Приход.Оплачен From Приход WHERE (((Приход.Дата) Between DateValue('01.03.2024') And "
                           "DateValue(('31.03.2024'))) AND ((Приход.Поставщик)='O''B') AND ((Приход.Получен)='НЕТ') "
                           "AND ((Приход.Оплачен)='ДА')) ORDER BY cdbl(Приход.N) DESC, Приход.N DESC;"));
        QCOMPARE(monthQuery(OrderKind::Sales, 3, 2024, paidOnly),
                 QStringLiteral("SELECT Расход.Дата, Sum(Расход.Сумма) AS [Sum-Сумма], Расход.Отгружен, Расход.Оплачен "
                                "From Расход GROUP BY Расход.Дата, Расход.Отгружен, Расход.Оплачен HAVING "
                                "(((Расход.Дата) Between DateValue('31.3.2024') And DateValue(('01.3.2024'))) AND "
                                "((Расход.Отгружен)='НЕТ') AND ((Расход.Оплачен)='ДА'));"));
        QCOMPARE(yearQuery(OrderKind::Purchase, 2024, all),
                 QStringLiteral("SELECT Month([Дата]) AS Месяц, Sum(Приход.Сумма) AS [Sum-Сумма], Приход.Получен, "
                                "Приход.Оплачен From Приход GROUP BY Month([Дата]), Year([Дата]), Приход.Получен, "
                                "Приход.Оплачен Having (((Year([Дата])) = 2024) And ((Приход.Получен)  Like '*') And "
                                "((Приход.Оплачен)  Like '*')) ORDER BY Month([Дата]);"));
        QCOMPARE(partiesQuery(OrderKind::Sales, march1, march31, all),
                 QStringLiteral("SELECT Расход.Покупатель, Sum(Расход.Сумма) AS [Sum-Сумма] From Расход WHERE "
                                "(((Расход.Дата) Between DateValue('01.03.2024') And DateValue(('31.03.2024')))) GROUP "
                                "BY Расход.Покупатель, Расход.Отгружен, Расход.Оплачен HAVING (((Расход.Отгружен) Like "
                                "'*') AND ((Расход.Оплачен) Like '*')) ORDER BY Расход.Покупатель;"));
        QCOMPARE(directoryQuery(true), QStringLiteral("SELECT * FROM Поставщики ORDER BY Поставщики.Наименование;"));
    }

    // The orders a journal lists, by state, counterparty and period, in its order: the latest number first.
    void journalRows_data() {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("party"); // "" for "Все"
        QTest::addColumn<StatusFilter>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("statusLine");
        const auto row = [](const char* name, QDate from, QDate to, const QString& party, StatusFilter status,
                            const QStringList& expected, const QString& line, OrderKind kind = OrderKind::Sales) {
            QTest::newRow(name) << kind << from << to << party << status << expected << line;
        };
        row("every state", march1, march31, {}, all, {"11", "10", "9", "2", "1"}, "Все");
        row("paid, not shipped", march1, march31, {}, {false, true, false}, {"2"}, "Оплачен, Не отгружен");
        row("paid and shipped", march1, march31, {}, {false, true, true}, {"1"}, "Оплачен, Отгружен");
        row("shipped, not paid", march1, march31, {}, {false, false, true}, {"9"}, "Не оплачен, Отгружен");
        row("neither", march1, march31, {}, {false, false, false}, {"11", "10"}, "Не оплачен, Не отгружен");
        row("period reversed", march31, march1, {}, all, {"11", "10", "9", "2", "1"}, "Все");
        row("one day", QDate(2024, 3, 10), QDate(2024, 3, 10), {}, all, {"2", "1"}, "Все");
        row("one buyer", march1, march31, "Альфа", all, {"2", "1"}, "Все");
        row("name with signs", march1, march31, "O'Brien [*?]", all, {"10"}, "Все");
        row("purchases received", march1, march31, {}, {false, false, true}, {"2"}, "Не оплачен, Отгружен",
            OrderKind::Purchase);
    }
    void journalRows() {
        QFETCH(OrderKind, kind);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QString, party);
        QFETCH(StatusFilter, status);
        QFETCH(QStringList, expected);
        QFETCH(QString, statusLine);
        // An empty party in the data means no party was chosen.
        const std::optional<QString> chosen = party.isEmpty() ? std::nullopt : std::optional<QString>(party);
        QCOMPARE(numbers(readJournal(*db_, kind, journalQuery(kind, from, to, chosen, status))), expected);

        const QString path = Paths::workFile(QStringLiteral("journal.htm"));
        const Outcome out = writeJournal(*db_, {kind, from, to, chosen, status, defaultJournalColumns()}, path);
        QVERIFY(out.written);
        const QStringList lines = body(readPage(path));
        QCOMPARE(lines.value(3), QStringLiteral("<br>Статус: ") + statusLine);
        QCOMPARE(lines.value(2),
                 (kind == OrderKind::Sales ? QStringLiteral("<br>Покупатель: ") : QStringLiteral("<br>Поставщик: ")) +
                     documents::htmlEscape(party.isEmpty() ? QStringLiteral("Все") : party));
        QCOMPARE(lines.count(QStringLiteral("<TR>")), expected.size());
    }

    // Numbers are kept as texts; the journal still lists them as numbers, with those that are none after them.
    void journalNumbersAsNumbers_data() {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1, 2, 10") << OrderKind::Sales << QStringList{"1", "10", "2"} << QStringList{"10", "2", "1"};
        QTest::newRow("past a digit") << OrderKind::Sales << QStringList{"6", "59", "60", "61", "7", "8", "9"}
                                      << QStringList{"61", "60", "59", "9", "8", "7", "6"};
        QTest::newRow("not numbers last") << OrderKind::Purchase << QStringList{"б/н", "3", "А-7", "12", "", "4.5"}
                                          << QStringList{"12", "4.5", "3", "б/н", "А-7", ""};
    }
    void journalNumbersAsNumbers() {
        QFETCH(OrderKind, kind);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        // The data tag names the file, so each row starts on an empty database of its own.
        const QString path = env_->file(QStringLiteral("numbers-%1.hbd").arg(QTest::currentDataTag()));
        std::unique_ptr<Database> db = makeDatabase(path);
        QVERIFY(db);
        std::vector<Order> orders;
        for (const QString& n : stored)
            orders.push_back({n, "10.03.2024", "Альфа", "1.00", "ДА", "ДА"});
        addOrders(*db, kind, orders);
        QCOMPARE(numbers(readJournal(*db, kind, journalQuery(kind, march1, march31, std::nullopt, all))), expected);
    }

    // Builds the page straight from rows, with no database. The total 80.25 is 50.25 + 30. The sum
    // 30 is written as "30.00". An empty buyer gives an empty cell, and "&", "<" and ">" are
    // escaped.
    void journalPageLines() {
        const std::vector<JournalRow> rows = {{"9", "11.03.2024", "A&B <x>", "5", "ДА", "НЕТ", 50.25},
                                              {"10", "05.03.2024", "", "0", "НЕТ", "ДА", 30}};
        const JournalHeading heading{OrderKind::Sales, march1, march31, QStringLiteral("Все"), {false, true, false}};
        const QString page = QString::fromUtf8(journalPage(heading, defaultJournalColumns(), rows));
        const QStringList head = documents::withDocumentHead({QStringLiteral("<html><body>")});
        QVERIFY(page.startsWith(documents::joinLines(head)));
        QVERIFY(page.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        const QString cellStart = QStringLiteral("<TD VALIGN=TOP ALIGN=LEFT>");
        const auto header = [&](const char* h) {
            return QStringList{cellStart, QStringLiteral("<FONT FACE=Arial SIZE=2><b>%1</FONT></B></TD>").arg(h)};
        };
        const auto value = [&](const QString& v) {
            return QStringList{cellStart, QStringLiteral("<FONT FACE=Arial SIZE=2>") + v};
        };
        QStringList expected = {
            "<font face=Arial size=3><b>Журнал расхода</b><HR>", "<font size=2>За период: с 01.03.2024 по 31.03.2024",
            "<br>Покупатель: Все", "<br>Статус: Оплачен, Не отгружен",
            "<br><br><TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 cellspacing=0 "
            "cellpadding=2 BORDER=1 WIDTH=100%>"};
        expected << header("Номер") << header("Дата") << header("Покупатель") << header("Сумма") << header("Скидка %");
        expected << "<TR>" << value("9</FONT></TD>") << value("&nbsp;11.03.2024</FONT></B></TD>")
                 << value("A&amp;B &lt;x&gt;</FONT></B></TD>") << value("50.25</FONT></B></TD>")
                 << value("5&nbsp;</FONT></B></TD>");
        expected << "<TR>" << value("10</FONT></TD>") << value("&nbsp;05.03.2024</FONT></B></TD>")
                 << value("</FONT></B></TD>") << value("30.00</FONT></B></TD>") << value("0&nbsp;</FONT></B></TD>");
        expected << "</table></center><br>"
                 << "Итого на сумму: 80.25<br>";
        QCOMPARE(body(page), expected);

        // Only "Оплачен": one header cell and one value cell per order; the total stays without the sum column.
        JournalColumns paidOnly{};
        paidOnly[colPaid] = true;
        const QStringList lines = body(journalPage(heading, paidOnly, rows));
        QCOMPARE(lines.mid(5), QStringList() << header("Оплачен") << "<TR>" << value("НЕТ&nbsp;</FONT></B></TD>")
                                             << "<TR>" << value("ДА&nbsp;</FONT></B></TD>") << "</table></center><br>"
                                             << "Итого на сумму: 80.25<br>");

        // Purchases have no discount column, even with its box ticked; the flag's header is "Получен".
        const JournalHeading purchase{OrderKind::Purchase, march1, march31, QStringLiteral("O'B"), all};
        const QStringList p = body(journalPage(purchase, {true, true, true, true, true, true, true}, rows));
        QCOMPARE(p.value(0), QStringLiteral("<font face=Arial size=3><b>Журнал прихода</b><HR>"));
        QCOMPARE(p.value(2), QStringLiteral("<br>Поставщик: O&#39;B"));
        QCOMPARE(p.mid(5, 12), QStringList() << header("Номер") << header("Дата") << header("Поставщик")
                                             << header("Сумма") << header("Получен") << header("Оплачен"));
        QVERIFY(!p.join(QString()).contains(QStringLiteral("Скидка")));
        QCOMPARE(p.count(cellStart), 6 + 2 * 6);

        // Every sign of markup in a value, at its start, its end and side by side, with letters of two bytes between.
        const std::vector<JournalRow> signs = {{"1", "01.03.2024", "'Ёж' & \"Ко\"<>", "", "", "", 1}};
        QCOMPARE(body(journalPage(heading, defaultJournalColumns(), signs)).value(21),
                 QStringLiteral("<FONT FACE=Arial SIZE=2>&#39;Ёж&#39; &amp; &quot;Ко&quot;&lt;&gt;</FONT></B></TD>"));
    }

    // A month's table keeps a row per group in date order; the day's bar is the day's total; "Итого" counts all.
    void monthReport() {
        const QString path = Paths::workFile(QStringLiteral("report.htm"));
        BarChart chart;
        const Outcome out = writePeriodReport(*db_, {OrderKind::Sales, false, 3, 2024, all}, path, &chart);
        QVERIFY(out.written);
        const QStringList lines = body(readPage(path));
        QCOMPARE(lines.value(0), QStringLiteral("<font face=Arial size=3><b>Отчет по расходу</b><HR>"));
        QCOMPARE(lines.value(1), QStringLiteral("<font size=2>Период: Март 2024 год"));
        QCOMPARE(lines.value(4), QStringLiteral("<FONT FACE=Arial SIZE=2><b>Дата</FONT></B></TD>"));
        QStringList keys, sums;
        // After each "<TR>", cells take two lines each: the key's value is at i + 2 and the sum's
        // at i + 8.
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i] != QStringLiteral("<TR>")) continue;
            keys << lines.value(i + 2);
            sums << lines.value(i + 8);
        }
        const auto key = [](const char* d) {
            return QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;%1</FONT></B></TD>").arg(d);
        };
        QCOMPARE(keys.size(), 5);
        QCOMPARE(keys[0], key("05.03.2024"));
        QCOMPARE(keys[1], key("10.03.2024"));
        QCOMPARE(keys[2], key("10.03.2024"));
        QCOMPARE(keys[3], key("11.03.2024"));
        QCOMPARE(keys[4], key("20.03.2024"));
        QVERIFY(sums.contains(QStringLiteral("<FONT FACE=Arial SIZE=2>200.50</FONT></B></TD>")));
        QCOMPARE(lines.mid(lines.size() - 5), QStringList()
                                                  << "<tr><TD COLSPAN=3 VALIGN=TOP ALIGN=LEFT>"
                                                  << "<FONT FACE=Arial SIZE=2>&nbsp;<b>Итого</b></FONT></B></TD>"
                                                  << "<TD width=20% VALIGN=TOP ALIGN=RIGHT>"
                                                  << "<FONT FACE=Arial SIZE=2><b>384.75</b></FONT></B></TD></tr>"
                                                  << "</table></center>");
        QCOMPARE(chart.title, QStringLiteral("График: Расход за Март 2024 год"));
        QCOMPARE(chart.bars.size(), size_t(31));
        QCOMPARE(chart.bars[9], 300.5);
        QCOMPARE(chart.bars[4], 30.0);
        QCOMPARE(chart.bars[0], 0.0);
    }

    // A key repeats once per pair of flags; each of its rows says which pair, so no two rows of a key read alike.
    void reportRowsShowTheirFlags_data() {
        QTest::addColumn<int>("report"); // 0 month, 1 year, 2 counterparties
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QStringList>("expected"); // key|paid|shipped|sum
        QTest::newRow("month") << 0 << OrderKind::Sales << QStringList{"Дата", "Оплачен", "Отгружен", "Сумма заказов"}
                               << QStringList{"05.03.2024|НЕТ|НЕТ|30.00", "10.03.2024|ДА|ДА|100.00",
                                              "10.03.2024|ДА|НЕТ|200.50", "11.03.2024|НЕТ|ДА|50.25",
                                              "20.03.2024|НЕТ|НЕТ|4.00"};
        QTest::newRow("year") << 1 << OrderKind::Sales << QStringList{"Месяц", "Оплачен", "Отгружен", "Сумма заказов"}
                              << QStringList{"Февраль|ДА|ДА|1.50", "Март|ДА|ДА|100.00",  "Март|НЕТ|ДА|50.25",
                                             "Март|ДА|НЕТ|200.50", "Март|НЕТ|НЕТ|34.00", "Апрель|ДА|ДА|7.00"};
        QTest::newRow("buyers") << 2 << OrderKind::Sales
                                << QStringList{"Наименование", "Оплачен", "Отгружен", "Сумма заказов"}
                                << QStringList{"Альфа|ДА|ДА|100.00", "Альфа|ДА|НЕТ|200.50", "Бета|НЕТ|ДА|50.25",
                                               "O&#39;Brien [*?]|НЕТ|НЕТ|30.00", "O&#39;Brien [1]x|НЕТ|НЕТ|4.00"};
        QTest::newRow("suppliers") << 2 << OrderKind::Purchase
                                   << QStringList{"Наименование", "Оплачен", "Получен", "Сумма заказов"}
                                   << QStringList{"Поставщик А|ДА|НЕТ|70.00", "Поставщик Б|НЕТ|ДА|80.00"};
    }
    // Report 2 is the counterparties' report. The others are the period report for March 2024, by
    // year when report is 1.
    void reportRowsShowTheirFlags() {
        QFETCH(int, report);
        QFETCH(OrderKind, kind);
        QFETCH(QStringList, headers);
        QFETCH(QStringList, expected);
        const QString path = Paths::workFile(QStringLiteral("flags.htm"));
        if (report == 2)
            QVERIFY(writePartiesReport(*db_, {kind, march1, march31, all}, path).written);
        else
            QVERIFY(writePeriodReport(*db_, {kind, report == 1, 3, 2024, all}, path, nullptr).written);
        const QStringList lines = body(readPage(path));
        const auto inside = [](QString line) {
            line.remove(QStringLiteral("<FONT FACE=Arial SIZE=2>")).remove(QStringLiteral("<b>"));
            line.remove(QStringLiteral("&nbsp;")).remove(QStringLiteral("</FONT></B></TD>"));
            return line;
        };
        QStringList shownHeaders;
        for (int i = 4; i < 12; i += 2)
            shownHeaders << inside(lines.value(i));
        QCOMPARE(shownHeaders, headers);
        QStringList rows;
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i] == QStringLiteral("<TR>"))
                rows << QStringList{inside(lines.value(i + 2)), inside(lines.value(i + 4)), inside(lines.value(i + 6)),
                                    inside(lines.value(i + 8))}
                            .join(QLatin1Char('|'));
        QCOMPARE(rows, expected);
    }

    // February 2024 has 29 days and 2023 has 28. The last bar holds the order of that last day:
    // sale 13 (1.5) on the leap day and sale 14 (3.0) on 28 February 2023. The month statement
    // names that day as the period's bound, e.g. DateValue('29.2.2024').
    void monthDaysOfFebruary_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("leap") << 2024 << 29;
        QTest::newRow("2023") << 2023 << 28;
    }
    void monthDaysOfFebruary() {
        QFETCH(int, year);
        QFETCH(int, days);
        BarChart chart;
        QVERIFY(writePeriodReport(*db_, {OrderKind::Sales, false, 2, year, all}, Paths::workFile("r1.htm"), &chart)
                    .written);
        QCOMPARE(int(chart.bars.size()), days);
        QCOMPARE(chart.bars[size_t(days - 1)], year == 2024 ? 1.5 : 3.0);
        QVERIFY(monthQuery(OrderKind::Sales, 2, year, all)
                    .contains(QStringLiteral("DateValue('%1.2.%2')").arg(days).arg(year)));
    }

    // The month 7 is passed, but the yearly flag makes the period line show only the year. March's
    // four flag groups give four rows. The bars are indexed by month − 1: February 1.5, March
    // 384.75, April 7.
    void yearReport() {
        const QString path = Paths::workFile(QStringLiteral("year.htm"));
        BarChart chart;
        QVERIFY(writePeriodReport(*db_, {OrderKind::Sales, true, 7, 2024, all}, path, &chart).written);
        const QStringList lines = body(readPage(path));
        QCOMPARE(lines.value(1), QStringLiteral("<font size=2>Период: 2024 год"));
        QCOMPARE(lines.value(4), QStringLiteral("<FONT FACE=Arial SIZE=2><b>Месяц</FONT></B></TD>"));
        QCOMPARE(lines.count(QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;Февраль</FONT></B></TD>")), 1);
        QCOMPARE(lines.count(QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;Март</FONT></B></TD>")), 4);
        QCOMPARE(lines.count(QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;Апрель</FONT></B></TD>")), 1);
        QCOMPARE(chart.title, QStringLiteral("График: Заказы за 2024 год"));
        QCOMPARE(chart.bars, (std::vector<double>{0, 1.5, 384.75, 7, 0, 0, 0, 0, 0, 0, 0, 0}));

        // The same chart object is reused. Its title must now show the purchases' month.
        QVERIFY(writePeriodReport(*db_, {OrderKind::Purchase, false, 3, 2024, all}, path, &chart).written);
        QCOMPARE(body(readPage(path)).value(0), QStringLiteral("<font face=Arial size=3><b>Отчет по приходу</b><HR>"));
        QCOMPARE(chart.title, QStringLiteral("График: Приход за Март 2024 год"));
    }

    // Orders without a counterparty make a row "---"; a buyer's flag groups stand next to each other.
    void partiesReport() {
        const QString path = Paths::workFile(QStringLiteral("parties.htm"));
        QVERIFY(writePartiesReport(*db_, {OrderKind::Sales, march1, QDate(2024, 4, 30), all}, path).written);
        QStringList names;
        const QStringList lines = body(readPage(path));
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i] == QStringLiteral("<TR>")) names << lines.value(i + 2);
        const auto name = [](const QString& n) {
            return QStringLiteral("<FONT FACE=Arial SIZE=2>&nbsp;") + n + QStringLiteral("</FONT></B></TD>");
        };
        QCOMPARE(names, QStringList() << name("---") << name("Альфа") << name("Альфа") << name("Бета")
                                      << name("O&#39;Brien [*?]") << name("O&#39;Brien [1]x"));
        QCOMPARE(lines.value(0), QStringLiteral("<font face=Arial size=3><b>Отчет по покупателям</b><HR>"));
        QCOMPARE(lines.value(1), QStringLiteral("<font size=2>Период: с 01.03.2024 по 30.04.2024"));
        QCOMPARE(lines.value(4), QStringLiteral("<FONT FACE=Arial SIZE=2><b>Наименование</FONT></B></TD>"));
        QVERIFY(lines.contains(QStringLiteral("<FONT FACE=Arial SIZE=2><b>391.75</b></FONT></B></TD></tr>")));

        // Only Поставщик А is paid and not received, so one row remains.
        QVERIFY(writePartiesReport(*db_, {OrderKind::Purchase, march1, march31, {false, true, false}}, path).written);
        const QStringList p = body(readPage(path));
        QCOMPARE(p.value(0), QStringLiteral("<font face=Arial size=3><b>Отчет по поставщикам</b><HR>"));
        QCOMPARE(p.count(QStringLiteral("<TR>")), 1);
        QVERIFY(p.contains(name("Поставщик А")));
    }

    // The groups made in the program are the rows of the report's own statement, in its order, on every value the
    // engine can hold there: names null, empty, alike but for case or Ё, quoted, stored as blobs; flags of both states
    // and a blob flag; sums of integers, fractions, nulls, texts and blobs.
    void groupsAsTheStatement_data() {
        QTest::addColumn<OrderKind>("kind");
        QTest::addColumn<StatusFilter>("status");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("every state") << OrderKind::Sales << all
                                     << QStringList{"---|12.5",
                                                    "---|7",
                                                    "АЛЬФА|4",
                                                    "Альфа|2.25",
                                                    "Альфа|8",
                                                    "Альфа|16",
                                                    "альфа|1",
                                                    "Бета|1024",
                                                    "Бета|512",
                                                    "Елка|64",
                                                    "Ёлка|32",
                                                    "Al|256",
                                                    "al|0.30000000000000004",
                                                    "O'Brien|27",
                                                    "O'Brien|0",
                                                    "---|1",
                                                    "Al|128"};
        QTest::newRow("paid, not shipped")
            << OrderKind::Sales << StatusFilter{false, true, false} << QStringList{"---|7", "Альфа|8"};
        QTest::newRow("neither") << OrderKind::Sales << StatusFilter{false, false, false}
                                 << QStringList{"Альфа|16", "O'Brien|0"};
        QTest::newRow("purchases") << OrderKind::Purchase << all << QStringList{"а|2", "Б|1"};
    }
    // theirs groups in the report's own statement, while ours groups in the program from the rows
    // statement. Both must give the same groups and sums, in the same order, as the expected list.
    void groupsAsTheStatement() {
        QFETCH(OrderKind, kind);
        QFETCH(StatusFilter, status);
        QFETCH(QStringList, expected);
        QVERIFY(edges_);
        const std::vector<SumRow> theirs = readParties(*edges_, partiesQuery(kind, march1, march31, status));
        // The program's statement takes the period backwards, which gives the same orders.
        const std::vector<SumRow> ours = groupParties(*edges_, partiesRowsQuery(kind, march31, march1, status));
        QCOMPARE(described(ours), described(theirs));
        QCOMPARE(described(ours), expected);
    }

    // Names written by another tool as text that is no UTF-8, among names alike but for case, Ё or a byte: the
    // groups still stand in the statement's order, byte for byte.
    void namesOfNoUtf8InTheStatementsOrder() {
        const auto d = makeDatabase(env_->file(QStringLiteral("bytes.hbd")));
        QVERIFY(d);
        QVERIFY(d->exec(
            "INSERT INTO Расход (N, Дата, Покупатель, Сумма, Оплачен, Отгружен) VALUES "
            "('1', '2024-03-01', CAST(X'D0' AS TEXT), 1, 'ДА', 'ДА'), "
            "('2', '2024-03-02', CAST(X'D0B0FF' AS TEXT), 2, 'ДА', 'ДА'), "
            "('3', '2024-03-03', 'а', 4, 'ДА', 'ДА'), ('4', '2024-03-04', 'А', 8, 'ДА', 'ДА'), "
            "('5', '2024-03-05', CAST(X'D090FE' AS TEXT), 16, 'ДА', 'ДА'), "
            "('6', '2024-03-06', 'аб', 32, 'ДА', 'ДА'), ('7', '2024-03-07', CAST(X'C0AF' AS TEXT), 64, 'ДА', 'ДА'), "
            "('8', '2024-03-08', 'ё', 128, 'ДА', 'ДА'), ('9', '2024-03-09', 'е', 256, 'ДА', 'ДА'), "
            "('10', '2024-03-10', CAST(X'D191' AS TEXT), 512, 'НЕТ', 'ДА'), ('11', '2024-03-11', 'z', 1024, 'ДА', "
            "'ДА'), ('12', '2024-03-12', CAST(X'7AFF' AS TEXT), 2048, 'ДА', 'ДА')"));
        const auto bytes = [](const std::vector<SumRow>& rows) {
            QList<QByteArray> out;
            for (const SumRow& r : rows)
                out << r.text + '|' + QByteArray::number(r.sum);
            return out;
        };
        const std::vector<SumRow> ours = groupParties(*d, partiesRowsQuery(OrderKind::Sales, march1, march31, all));
        QCOMPARE(ours.size(), size_t(12));
        QCOMPARE(bytes(ours), bytes(readParties(*d, partiesQuery(OrderKind::Sales, march1, march31, all))));
    }

    // Thousands of names, enough for their keys to be made on two threads, mixed so that the halves interleave: the
    // groups stand in the statement's order.
    void manyNamesInTheStatementsOrder() {
        const auto d = makeDatabase(env_->file(QStringLiteral("many.hbd")));
        QVERIFY(d);
        QVERIFY(d->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                        "INSERT INTO Расход (N, Дата, Покупатель, Сумма, Оплачен, Отгружен) "
                        "SELECT i, '2024-03-' || printf('%02d', 1 + i % 28), "
                        "substr('аБвЁеёЯя', 1 + i % 7, 2) || ' ' || ((i * 7919) % 5000), i, "
                        "CASE WHEN i % 3 THEN 'ДА' ELSE 'НЕТ' END, 'ДА' FROM n"));
        const std::vector<SumRow> ours = groupParties(*d, partiesRowsQuery(OrderKind::Sales, march1, march31, all));
        QVERIFY(ours.size() > 5000);
        QCOMPARE(described(ours), described(readParties(*d, partiesQuery(OrderKind::Sales, march1, march31, all))));
    }

    // Nothing to list: the message, and no file; a file that cannot be written: its message.
    void nothingWritten() {
        const QString path = Paths::workFile(QStringLiteral("none.htm"));
        const std::vector<Outcome> empty = {
            writeJournal(*db_, {OrderKind::Sales, QDate(2020, 1, 1), QDate(2020, 1, 31), std::nullopt, all, {}}, path),
            writeJournal(*db_, {OrderKind::Sales, march1, march31, QStringLiteral("O'Brien [*"), all, {}}, path),
            writePeriodReport(*db_, {OrderKind::Sales, false, 5, 2024, all}, path, nullptr),
            writePeriodReport(*db_, {OrderKind::Purchase, true, 1, 2023, all}, path, nullptr),
            writePartiesReport(*db_, {OrderKind::Sales, QDate(2020, 1, 1), QDate(2020, 12, 31), all}, path),
            writeDirectory(*db_, true, defaultDirectoryColumns(), path)};
        for (const Outcome& out : empty) {
            QVERIFY(!out.written);
            QVERIFY(!out.found);
            QCOMPARE(out.message, QStringLiteral("По вашему запросу заказов не найдено. Попробуйте настроить фильтр"));
        }
        QVERIFY(!QFile::exists(path));

        // A directory stands at the path, so writing fails. The buyers exist, so found stays true
        // and the message names the path.
        const QString blocked = Paths::workFile(QStringLiteral("blocked"));
        QVERIFY(QDir().mkpath(blocked));
        const Outcome out = writeDirectory(*db_, false, defaultDirectoryColumns(), blocked);
        QVERIFY(!out.written);
        QVERIFY(out.found);
        QCOMPARE(out.message, documents::cannotWriteMessage(blocked));
    }

    // The default columns are name, address, phone and fax. Альфа comes before Бета although it
    // was added later. Альфа's empty fax still gets a "&nbsp;" cell, and "<центр>" is escaped.
    void directoryPages() {
        const QString path = Paths::workFile(QStringLiteral("clients.htm"));
        QVERIFY(writeDirectory(*db_, false, defaultDirectoryColumns(), path).written);
        const QStringList lines = body(readPage(path));
        const auto header = [](const char* h) {
            return QStringList{"<TD VALIGN=TOP ALIGN=LEFT>",
                               QStringLiteral("<FONT FACE=Arial SIZE=2><b>%1</FONT></B></TD>").arg(h)};
        };
        const auto value = [](const QString& v) {
            return QStringList{"<TD VALIGN=TOP ALIGN=LEFT>", QStringLiteral("<FONT FACE=Arial SIZE=2>") + v};
        };
        QStringList expected = {"<font face=Arial size=3><b>Журнал покупателей</b><HR>",
                                "<TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>"};
        expected << header("Наименование") << header("Физ.адрес") << header("Телефон") << header("Факс");
        expected << "<TR>" << value("&nbsp;Альфа</FONT></B></TD>") << value("Рязань&nbsp;</FONT></B></TD>")
                 << value("333&nbsp;</FONT></B></TD>") << value("&nbsp;</FONT></B></TD>");
        expected << "<TR>" << value("&nbsp;Бета</FONT></B></TD>") << value("Тверь &lt;центр&gt;&nbsp;</FONT></B></TD>")
                 << value("111&nbsp;</FONT></B></TD>") << value("222&nbsp;</FONT></B></TD>");
        expected << "</table></center>";
        QCOMPARE(lines, expected);

        // Every box: the tax numbers plain, the rest before a blank.
        DirectoryColumns every;
        every.fill(true);
        // Buyers' rows under the suppliers' flag: the title follows the flag passed to
        // directoryPage, not the rows. 13 headers plus 2 rows × 13 gives 39 cells. Tax numbers
        // such as 7701 carry no trailing blank.
        const QStringList full = body(directoryPage(true, every, readDirectory(*db_, directoryQuery(false))));
        QCOMPARE(full.value(0), QStringLiteral("<font face=Arial size=3><b>Журнал поставщиков</b><HR>"));
        QCOMPARE(full.count(QStringLiteral("<TD VALIGN=TOP ALIGN=LEFT>")), 13 * 3);
        QVERIFY(full.contains(QStringLiteral("<FONT FACE=Arial SIZE=2>7701</FONT></B></TD>")));
        QVERIFY(full.contains(QStringLiteral("<FONT FACE=Arial SIZE=2>Банк &amp; Ко&nbsp;</FONT></B></TD>")));

        // No box: no cells, a row line per counterparty.
        const QStringList none =
            body(directoryPage(false, DirectoryColumns{}, readDirectory(*db_, directoryQuery(false))));
        QCOMPARE(none.mid(2), QStringList() << "<TR>"
                                            << "<TR>"
                                            << "</table></center>");
    }

    // With today in 2025, "24" becomes 2024 and "98" becomes 1998. A text that is no year, the
    // empty one included, gives today's year. When today is 29 February, 2023 has no such day and
    // gives today's year 2024, while the leap year 2028 is kept.
    void yearRepair_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("repaired");
        const QDate spring(2025, 3, 15), leapDay(2024, 2, 29);
        QTest::newRow("two digits") << "24" << spring << "2024";
        QTest::newRow("last century") << "98" << spring << "1998";
        QTest::newRow("four digits") << "2031" << spring << "2031";
        QTest::newRow("blanks around") << " 2022 " << spring << "2022";
        QTest::newRow("no year") << "20x4" << spring << "2025";
        QTest::newRow("empty") << "" << spring << "2025";
        QTest::newRow("29 February, not leap") << "2023" << leapDay << "2024";
        QTest::newRow("29 February, leap") << "2028" << leapDay << "2028";
    }
    void yearRepair() {
        QFETCH(QString, typed);
        QFETCH(QDate, today);
        QFETCH(QString, repaired);
        QCOMPARE(repairYear(typed, today), repaired);
    }

    // Three bars for keys 1 to 3. Key 3 adds 10 + 2.5 = 12.5, key 2 has no group so it stays 0,
    // and keys 0 and 40 lie outside the range and are dropped.
    void barsSumGroupsOfOneKey() {
        const std::vector<SumRow> rows = {{3, "", 10}, {3, "", 2.5}, {1, "", 4}, {40, "", 99}, {0, "", 99}};
        QCOMPARE(chartBars(rows, 3), (std::vector<double>{4, 0, 12.5}));
    }
};

// No application with widgets is started, since these tests only read and write pages.
QTEST_GUILESS_MAIN(TestReports)
#include "tst_reports.moc"
