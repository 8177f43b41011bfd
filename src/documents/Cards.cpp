/*
 * Builds each record card as a list of HTML lines. Most cards are a bold title over a rule, then a
 * borderless table of caption and value rows. An order's card is instead a bordered table of its
 * lines with the totals below it. Values from the record are HTML-escaped before they go in, while
 * captions and markup are fixed texts. A card's lines become one page only through cardPage, which
 * adds the document head and joins them.
 */
#include "documents/Cards.h"

#include "base/Conventions.h"
#include "base/Decimal.h"
#include "data/Tables.h"
#include "documents/Html.h"

#include <cmath>

namespace documents {

namespace {

// The record's name, escaped, in bold Arial over a horizontal rule. The product and counterparty
// cards open with it, and the order card builds its own title the same way.
QString nameLine(const QString& name) {
    return QStringLiteral("<font face=Arial size=3><b>") + htmlEscape(name) + QStringLiteral("</b><HR>");
}

// One caption and value row, where width sets the caption column (20% for products, 1% for
// parties). Only the value is escaped.
QString detailRow(const QString& width, const QString& caption, const QString& value) {
    return QStringLiteral("<tr><td width=%1><b><font size=2>").arg(width) + caption +
           QStringLiteral("</b></td><td><font size=2>") + htmlEscape(value) + QStringLiteral("</td></tr>");
}

const QString pageStart = QStringLiteral("<html><body>");
const QString pageEnd = QStringLiteral("<table></html></body>");

// The order table's cells, each opened by its width.
QString cellStart(const char* width) {
    return QStringLiteral("<TD WIDTH=%1 VALIGN=TOP ALIGN=LEFT>").arg(QLatin1String(width));
}
// Widths of the order table's five columns in head order: name, unit, quantity, price and sum. The
// head and every row take them by index.
const char* const columnWidths[] = {"12%", "5%", "5%", "6%", "6%"};

} // namespace

// Fields are taken by the product table's places, and a list too short for a place gives an empty
// value. The two prices are formatted by conv::money, while stock shows as stored.
QStringList productCard(const QStringList& f) {
    namespace p = tables::product;
    const QString w = QStringLiteral("20%");
    return {pageStart,
            nameLine(f.value(p::name)),
            QStringLiteral("<table border=0 width=100%>"),
            detailRow(w, QStringLiteral("Группа товара:"), f.value(p::group)),
            detailRow(w, QStringLiteral("Страна:"), f.value(p::country)),
            detailRow(w, QStringLiteral("N декларации:"), f.value(p::declaration)),
            detailRow(w, QStringLiteral("Ед.изм.:"), f.value(p::unit)),
            detailRow(w, QStringLiteral("Цена_закупа:"), conv::money(f.value(p::buyPrice))),
            detailRow(w, QStringLiteral("Цена_продажи:"), conv::money(f.value(p::sellPrice))),
            detailRow(w, QStringLiteral("Кол-во на складе:"), f.value(p::stock)),
            detailRow(w, QStringLiteral("Комментарий:"), f.value(p::comment)),
            pageEnd};
}

QStringList groupCard() {
    return {QString()};
}

QStringList counterpartyCard(const QStringList& f) {
    static const char* const captions[] = {
        "ИНН:",  "КПП:",       "ОКПО:",     "ОКВЭД:", "Юр. адрес:", "Физ. адрес:", "Телефон:",
        "Факс:", "Расч.счет:", "Кор.счет:", "Банк:",  "БИК:",       "Комментарий:"};
    // The details stand in the table's order, from ИНН on.
    QStringList lines = {pageStart, nameLine(f.value(tables::party::name)),
                         QStringLiteral("<table border=0 width=100%>")};
    // The place counts up from inn (2) with each caption, so the 13 captions read places 2 to 14,
    // ИНН through the comment. The captions must keep the party table's field order.
    int position = tables::party::inn;
    for (const char* caption : captions)
        lines.append(detailRow(QStringLiteral("1%"), QString::fromUtf8(caption), f.value(position++)));
    lines.append(pageEnd);
    return lines;
}

QStringList orderCard(const OrderCard& order) {
    QStringList lines = {pageStart};
    QString title = QStringLiteral("<font face=Arial size=3><b>Заказ N ") + htmlEscape(order.number);
    // A card from the order dialogs has no date, so its title is only Заказ N and the number.
    if (!order.date.isEmpty()) title += QStringLiteral(" от ") + htmlEscape(order.date);
    lines.append(title + QStringLiteral("</b><HR>"));
    lines.append(
        (order.purchase ? QStringLiteral("<font size=2>Поставщик: ") : QStringLiteral("<font size=2>Покупатель: ")) +
        htmlEscape(order.counterparty));
    lines.append(QStringLiteral("<br>Комментарий: ") + htmlEscape(order.comment));
    lines.append(QStringLiteral("<br><br><TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>"));
    // The head is a row of its own so that it repeats on every printed page.
    lines.append(QStringLiteral("<thead><tr>"));
    static const char* const heads[] = {"Наименование", "Ед. изм.", "Кол-во", "Цена", "Сумма"};
    for (int i = 0; i < 5; ++i) {
        lines.append(cellStart(columnWidths[i]));
        lines.append(QStringLiteral("<FONT FACE=Arial SIZE=2><b>") + QString::fromUtf8(heads[i]) +
                     QStringLiteral("</FONT></B></TD>"));
    }
    lines.append(QStringLiteral("</tr></thead>"));

    // Всего adds up each line's amount as its text shows it, read back with Decimal, so the total
    // equals the sum of the printed amounts.
    Decimal sum;
    for (const OrderCardLine& line : order.lines) {
        const QString amount = money::lineSum(line.quantity, line.price);
        sum += Decimal::read(amount);
        const QString font = QStringLiteral("<FONT FACE=Arial SIZE=2>");
        const QString end = QStringLiteral("</FONT></B></TD>");
        // Each row's cells repeat the head's widths. The name, unit and quantity are escaped,
        // while the price and amount go in as the money functions make them.
        lines << QStringLiteral("<TR>") + cellStart(columnWidths[0])
              << font + htmlEscape(line.name) + QStringLiteral("</FONT></TD>") << cellStart(columnWidths[1])
              << font + QStringLiteral("&nbsp;") + htmlEscape(line.unit) + end << cellStart(columnWidths[2])
              << font + htmlEscape(line.quantity) + end << cellStart(columnWidths[3])
              << font + money::of(line.price) + end << cellStart(columnWidths[4])
              << font + amount + QStringLiteral("&nbsp;") + end;
    }
    lines.append(QStringLiteral("</table></center><br>"));
    lines.append(QStringLiteral("Всего: ") + sum.toString(2) + QStringLiteral("<br>"));
    // Discount and total are printed as given, and neither is checked against Всего.
    if (order.withTotals) {
        lines.append(QStringLiteral("Скидка: ") + htmlEscape(order.discount) + QStringLiteral("%<br>"));
        lines.append(QStringLiteral("Итого к оплате: ") + htmlEscape(order.total));
    }
    return lines;
}

QString emptyListPage() {
    return QStringLiteral("<html></html>");
}

QString cardPage(const QStringList& lines) {
    return joinLines(withDocumentHead(lines));
}

} // namespace documents
