/*
 * Checks the HTML card builders. productCard, counterpartyCard and orderCard each return the card
 * as a list of HTML lines, and cardPage joins such a list into one printable page. The tests
 * compare exact lines: user text must arrive escaped, money must be formatted to two decimals, and
 * order totals must be summed. One order fixture is shared, and each test adjusts it before
 * building a card.
 */
#include "documents/Cards.h"
#include "documents/Html.h"

#include <QTest>

using documents::OrderCard;
using documents::OrderCardLine;

namespace {

// The string holds each of &, <, > and ' at once. "&B;" looks like an entity, so the check also
// shows that such an ampersand is still escaped.
const QString tricky = QStringLiteral("A&B; <b>x</b> 'q'");
// An apostrophe becomes &#39;, and the other three characters become their named entities.
const QString trickyEscaped = QStringLiteral("A&amp;B; &lt;b&gt;x&lt;/b&gt; &#39;q&#39;");

// The fixture has two lines: 2 × 10.5 = 21.00 and 1 × 3.25 = 3.25, which sum to 24.25. The total
// 19.40 is given text and is printed as it stands; it is not worked out from the 20 % discount.
OrderCard salesOrder() {
    OrderCard order;
    order.number = "17";
    order.date = "05.03.2024";
    order.counterparty = "ООО «Ромашка»";
    order.comment = "срочно";
    // A line's fields are, in order: name, unit, quantity and price, as the table cells in
    // orderTable show.
    order.lines = {{"Гвозди", "кг", "2", "10.5"}, {"Шурупы", "шт", "1", "3.25"}};
    order.discount = "20";
    order.total = "19.40";
    return order;
}

} // namespace

class TestCards : public QObject {
    Q_OBJECT
private slots:
    // Field 2 becomes the escaped heading, and field 0 is not shown. Prices come out with two
    // decimals (12.5 becomes 12.50), and the comment is escaped rather than kept as markup.
    void product() {
        const QStringList card = documents::productCard(
            {"7", "Крепёж", tricky, "Россия", "10130010/1", "кг", "12.5", "20", "140", "<i>новинка</i>"});
        // Each field row uses this template, with the caption in %1 and the value in %2.
        const QString row = "<tr><td width=20%><b><font size=2>%1</b></td><td><font size=2>%2</td></tr>";
        QCOMPARE(card, QStringList({"<html><body>", "<font face=Arial size=3><b>" + trickyEscaped + "</b><HR>",
                                    "<table border=0 width=100%>", row.arg("Группа товара:", "Крепёж"),
                                    row.arg("Страна:", "Россия"), row.arg("N декларации:", "10130010/1"),
                                    row.arg("Ед.изм.:", "кг"), row.arg("Цена_закупа:", "12.50"),
                                    row.arg("Цена_продажи:", "20.00"), row.arg("Кол-во на складе:", "140"),
                                    row.arg("Комментарий:", "&lt;i&gt;новинка&lt;/i&gt;"), "<table></html></body>"}));
    }

    // Fields 2 to 14 each get one row. Add four fixed lines for the html opening, the heading, the
    // table opening and the close, and the card has 17 lines.
    void counterparty() {
        QStringList fields = {"3", tricky};
        for (int i = 2; i <= 14; ++i)
            fields << QStringLiteral("поле %1").arg(i);
        // Row i of the card shows field i − 1, so field 13 is the БИК row at card[14]. It gets
        // text that needs escaping.
        fields[13] = "O'Neil & Co";
        const QStringList card = documents::counterpartyCard(fields);
        QCOMPARE(card.size(), 17);
        QCOMPARE(card[1], "<font face=Arial size=3><b>" + trickyEscaped + "</b><HR>");
        QCOMPARE(card[3],
                 QStringLiteral("<tr><td width=1%><b><font size=2>ИНН:</b></td><td><font size=2>поле 2</td></tr>"));
        QCOMPARE(card[14], QStringLiteral("<tr><td width=1%><b><font size=2>БИК:</b></td><td><font size=2>O&#39;Neil "
                                          "&amp; Co</td></tr>"));
        QCOMPARE(card[15], QStringLiteral("<tr><td width=1%><b><font size=2>Комментарий:</b></td><td><font "
                                          "size=2>поле 14</td></tr>"));
        QCOMPARE(card.last(), QStringLiteral("<table></html></body>"));
    }

    // Prices are printed with two decimals. Amount cells carry a trailing &nbsp; and price cells
    // do not, which is how the three contains checks tell the cells apart.
    void salesOrderTotals() {
        const QStringList card = documents::orderCard(salesOrder());
        QCOMPARE(card[1], QStringLiteral("<font face=Arial size=3><b>Заказ N 17 от 05.03.2024</b><HR>"));
        QCOMPARE(card[2], QStringLiteral("<font size=2>Покупатель: ООО «Ромашка»"));
        QCOMPARE(card[3], QStringLiteral("<br>Комментарий: срочно"));
        QVERIFY(card.contains("<FONT FACE=Arial SIZE=2>10.50</FONT></B></TD>"));
        QVERIFY(card.contains("<FONT FACE=Arial SIZE=2>21.00&nbsp;</FONT></B></TD>"));
        QVERIFY(card.contains("<FONT FACE=Arial SIZE=2>3.25&nbsp;</FONT></B></TD>"));
        // The last four lines hold the close of the table, the sum of the line amounts, the
        // discount with %, and the given total.
        QCOMPARE(card.mid(card.size() - 4), QStringList({"</table></center><br>", "Всего: 24.25<br>", "Скидка: 20%<br>",
                                                         "Итого к оплате: 19.40"}));
    }

    // Each row of the table is one line of the order: ten lines that open a row and its five cells, after a head
    // that repeats on every printed page.
    void orderTable() {
        OrderCard order = salesOrder();
        // Quantity 3 at 0.335 prints the price as 0.34 and the amount 1.005 as 1.01. The unit cell
        // is prefixed with &nbsp; and escaped.
        order.lines = {{tricky, "<шт>", "3", "0.335"}, {"b", "", "3", "0.335"}, {"c", "", "3", "0.335"}};
        const QStringList card = documents::orderCard(order);
        // The head runs from this line to head + 11, which is twelve lines. The rows then follow
        // in blocks of ten.
        const qsizetype head = card.indexOf("<thead><tr>");
        QVERIFY(head > 0);
        QCOMPARE(card[head + 11], QStringLiteral("</tr></thead>"));
        // Cell head + 2 carries the first column title.
        QCOMPARE(card[head + 2], QStringLiteral("<FONT FACE=Arial SIZE=2><b>Наименование</FONT></B></TD>"));
        QCOMPARE(card.mid(head + 12, 10),
                 QStringList(
                     {"<TR><TD WIDTH=12% VALIGN=TOP ALIGN=LEFT>",
                      "<FONT FACE=Arial SIZE=2>" + trickyEscaped + "</FONT></TD>",
                      "<TD WIDTH=5% VALIGN=TOP ALIGN=LEFT>", "<FONT FACE=Arial SIZE=2>&nbsp;&lt;шт&gt;</FONT></B></TD>",
                      "<TD WIDTH=5% VALIGN=TOP ALIGN=LEFT>", "<FONT FACE=Arial SIZE=2>3</FONT></B></TD>",
                      "<TD WIDTH=6% VALIGN=TOP ALIGN=LEFT>", "<FONT FACE=Arial SIZE=2>0.34</FONT></B></TD>",
                      "<TD WIDTH=6% VALIGN=TOP ALIGN=LEFT>", "<FONT FACE=Arial SIZE=2>1.01&nbsp;</FONT></B></TD>"}));
        // Twelve head lines plus three rows of ten lines put the close of the table at head + 42.
        QCOMPARE(card[head + 42], QStringLiteral("</table></center><br>"));
        // The total adds the amounts as printed (1.01 three times), not the unrounded products (3.015).
        QCOMPARE(card[head + 43], QStringLiteral("Всего: 3.03<br>"));
    }

    // A purchase labels the counterparty "Поставщик" instead of "Покупатель". Without totals the
    // card ends at the sum line, with no discount or total to pay.
    void purchaseOrderFromTheList() {
        OrderCard order = salesOrder();
        order.purchase = true;
        order.withTotals = false;
        const QStringList card = documents::orderCard(order);
        QCOMPARE(card[2], QStringLiteral("<font size=2>Поставщик: ООО «Ромашка»"));
        QCOMPARE(card.last(), QStringLiteral("Всего: 24.25<br>"));
    }

    // With an empty date the heading loses its " от …" part, and the number is escaped. With no
    // lines the sum is 0.00, while the given total of 19.40 is still printed.
    void orderFromTheDialog() {
        OrderCard order = salesOrder();
        order.date.clear();
        order.number = "<5>";
        order.discount = "0";
        order.lines.clear();
        const QStringList card = documents::orderCard(order);
        QCOMPARE(card[1], QStringLiteral("<font face=Arial size=3><b>Заказ N &lt;5&gt;</b><HR>"));
        QCOMPARE(card.mid(card.size() - 3),
                 QStringList({"Всего: 0.00<br>", "Скидка: 0%<br>", "Итого к оплате: 19.40"}));
    }

    // cardPage writes an HTML head holding a UTF-8 charset and the print style, then each card
    // line followed by CRLF. It adds no closing tags of its own, so a page ends with the card's
    // last line; for groupCard that line closes a style element. An empty field list is enough to
    // build a product card.
    void page() {
        const QString page = documents::cardPage(documents::productCard({}));
        QVERIFY(page.startsWith("<html><head><meta charset=\"utf-8\">" + documents::printStyleElement() +
                                "</head><body>\r\n"));
        QVERIFY(page.endsWith("<table></html></body>\r\n"));
        QVERIFY(documents::cardPage(documents::groupCard()).endsWith("</style>\r\n"));
    }
};

// No widgets are created, so no application object is needed.
QTEST_APPLESS_MAIN(TestCards)
#include "tst_cards.moc"
