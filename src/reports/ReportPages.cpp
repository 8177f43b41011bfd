#include "reports/ReportPages.h"

#include "base/Conventions.h"
#include "documents/Html.h"

#include <QStringEncoder>
#include <algorithm>
#include <cstring>

namespace reports {
namespace {

// Markup as UTF-8: a journal of a year is millions of characters, so the page is made in the bytes it is written in.
constexpr QByteArrayView tableLine = "<TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                     "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>";
constexpr QByteArrayView leftCell = "<TD VALIGN=TOP ALIGN=LEFT>";
constexpr QByteArrayView rightCell = "<TD width=20% VALIGN=TOP ALIGN=RIGHT>";
constexpr QByteArrayView font = "<FONT FACE=Arial SIZE=2>";
constexpr QByteArrayView boldFont = "<FONT FACE=Arial SIZE=2><b>";
constexpr QByteArrayView cellEnd = "</FONT></B></TD>";
constexpr QByteArrayView spacedCellEnd = "&nbsp;</FONT></B></TD>";
constexpr QByteArrayView nbsp = "&nbsp;";
constexpr QByteArrayView rowStart = "<TR>";

// A page written line by line, each line ended by CR LF. Values go straight into the page's bytes: a journal of a
// year has a hundred thousand of them, and a string of its own for each took longer than the rest of the page.
class Page {
public:
    explicit Page(qsizetype expected) {
        bytes_.resize(expected);
        // The first line carries the page's encoding and the print rules into its head.
        text(documents::withDocumentHead({QStringLiteral("<html><body>")}).constFirst()).end();
    }
    Page& put(QByteArrayView markup) {
        std::memcpy(room(markup.size()), markup.data(), size_t(markup.size()));
        used_ += markup.size();
        return *this;
    }
    Page& text(QStringView t) {
        char* out = room(encoder_.requiredSpace(t.size()));
        used_ = encoder_.appendToBuffer(out, t) - bytes_.data();
        return *this;
    }
    // A value as text, never as markup; most values hold no sign to escape and go in as they are.
    Page& value(const QString& v) {
        for (QChar c : v) {
            const char16_t u = c.unicode();
            if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'') return text(documents::htmlEscape(v));
        }
        return text(v);
    }
    Page& end() { return put("\r\n"); }
    Page& line(QByteArrayView markup) { return put(markup).end(); }
    QByteArray take() {
        bytes_.truncate(used_);
        return std::move(bytes_);
    }

private:
    // Space for n more bytes at the end of what is written.
    char* room(qsizetype n) {
        if (used_ + n > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, used_ + n));
        return bytes_.data() + used_;
    }

    QByteArray bytes_;
    qsizetype used_ = 0;
    QStringEncoder encoder_{QStringConverter::Utf8};
};

void headerCell(Page& page, const QString& header) {
    page.line(leftCell).put(boldFont).text(header).line(cellEnd);
}

} // namespace

JournalColumns defaultJournalColumns() {
    return {true, true, true, true, true, false, false};
}

QByteArray journalPage(const JournalHeading& heading, const JournalColumns& ticked,
                       const std::vector<JournalRow>& rows) {
    const bool sales = heading.kind == Kind::Sales;
    JournalColumns columns = ticked;
    if (!sales) columns[colDiscount] = false;
    const std::array<QString, journalColumnCount> headers = {
        QStringLiteral("Номер"),
        QStringLiteral("Дата"),
        sales ? QStringLiteral("Покупатель") : QStringLiteral("Поставщик"),
        QStringLiteral("Сумма"),
        QStringLiteral("Скидка %"),
        sales ? QStringLiteral("Отгружен") : QStringLiteral("Получен"),
        QStringLiteral("Оплачен")};
    // The endings of the value cells: the number's closes no bold, the date's value begins with a blank.
    const std::array<QByteArrayView, journalColumnCount> endings = {
        "</FONT></TD>", cellEnd, cellEnd, cellEnd, spacedCellEnd, spacedCellEnd, spacedCellEnd};

    Page page(qsizetype(rows.size()) * 440 + 2048);
    page.line(sales ? "<font face=Arial size=3><b>Журнал расхода</b><HR>"
                    : "<font face=Arial size=3><b>Журнал прихода</b><HR>");
    page.put("<font size=2>За период: с ")
        .text(conv::date(heading.from))
        .put(" по ")
        .text(conv::date(heading.to))
        .end();
    page.put(sales ? "<br>Покупатель: " : "<br>Поставщик: ").value(heading.counterparty).end();
    page.put("<br>Статус: ").text(statusText(heading.status)).end();
    page.put("<br><br>").line(tableLine);
    for (int c = 0; c < journalColumnCount; ++c)
        if (columns[size_t(c)]) headerCell(page, headers[size_t(c)]);

    double total = 0;
    for (const JournalRow& row : rows) {
        total += row.sum;
        page.line(rowStart);
        const auto cell = [&](JournalColumn c, QByteArrayView prefix, const QString& value) {
            if (!columns[c]) return;
            page.line(leftCell).put(font).put(prefix).value(value).line(endings[c]);
        };
        cell(colNumber, {}, row.number);
        cell(colDate, nbsp, row.date);
        cell(colParty, {}, row.counterparty);
        if (columns[colSum]) cell(colSum, {}, conv::money(row.sum));
        cell(colDiscount, {}, row.discount);
        cell(colShipped, {}, row.shipped);
        cell(colPaid, {}, row.paid);
    }
    page.line("</table></center><br>");
    page.put("Итого на сумму: ").text(conv::money(total)).line("<br>");
    return page.take();
}

QByteArray sumsPage(const QString& headingLine, const QString& periodLine, const QString& keyHeader,
                    const std::vector<SumRow>& rows) {
    Page page(qsizetype(rows.size()) * 200 + 2048);
    page.text(headingLine).end();
    page.text(periodLine).end();
    page.put("<br><br>").line(tableLine);
    headerCell(page, keyHeader);
    page.line(rightCell).put(boldFont).put("Сумма заказов").line(cellEnd);
    double total = 0;
    for (const SumRow& row : rows) {
        total += row.sum;
        page.line(rowStart);
        page.line(leftCell).put(font).put(nbsp).value(row.text).line(cellEnd);
        page.line(rightCell).put(font).text(conv::money(row.sum)).line(cellEnd);
    }
    page.put("<tr>").line(leftCell);
    page.put(font).put(nbsp).put("<b>Итого</b>").line(cellEnd);
    page.line(rightCell);
    page.put(boldFont).text(conv::money(total)).put("</b>").put(cellEnd).line("</tr>");
    page.line("</table></center>");
    return page.take();
}

QString periodHeading(Kind kind) {
    return kind == Kind::Sales ? QStringLiteral("<font face=Arial size=3><b>Отчет по расходу</b><HR>")
                               : QStringLiteral("<font face=Arial size=3><b>Отчет по приходу</b><HR>");
}

QString partiesHeading(Kind kind) {
    return kind == Kind::Sales ? QStringLiteral("<font face=Arial size=3><b>Отчет по покупателям</b><HR>")
                               : QStringLiteral("<font face=Arial size=3><b>Отчет по поставщикам</b><HR>");
}

QString monthPeriod(int month, int year) {
    return QStringLiteral("<font size=2>Период: ") + monthName(month) + QLatin1Char(' ') + QString::number(year) +
           QStringLiteral("год");
}

QString yearPeriod(int year) {
    return QStringLiteral("<font size=2>Период: ") + QString::number(year) + QStringLiteral(" год");
}

QString rangePeriod(const QDate& from, const QDate& to) {
    return QStringLiteral("<font size=2>Период: с ") + conv::date(from) + QStringLiteral(" по ") + conv::date(to);
}

DirectoryColumns defaultDirectoryColumns() {
    return {true, false, false, false, false, false, true, true, true, false, false, false, false};
}

QByteArray directoryPage(bool suppliers, const DirectoryColumns& columns, const std::vector<DirectoryRow>& rows) {
    static const std::array<QString, directoryFields> headers = {
        QStringLiteral("Наименование"), QStringLiteral("ИНН"),      QStringLiteral("КПП"),
        QStringLiteral("ОКПО"),         QStringLiteral("ОКВЭД"),    QStringLiteral("Юр.адрес"),
        QStringLiteral("Физ.адрес"),    QStringLiteral("Телефон"),  QStringLiteral("Факс"),
        QStringLiteral("Расч.счет"),    QStringLiteral("Кор.счет"), QStringLiteral("Банк"),
        QStringLiteral("БИК")};
    Page page(qsizetype(rows.size()) * 400 + 2048);
    page.line(suppliers ? "<font face=Arial size=3><b>Журнал поставщиков</b><HR>"
                        : "<font face=Arial size=3><b>Журнал покупателей</b><HR>");
    page.line(tableLine);
    for (size_t c = 0; c < headers.size(); ++c)
        if (columns[c]) headerCell(page, headers[c]);
    for (const DirectoryRow& row : rows) {
        page.line(rowStart);
        for (size_t c = 0; c < headers.size(); ++c) {
            if (!columns[c]) continue;
            page.line(leftCell).put(font);
            // The name stands after a blank, the tax numbers plain, every other field before one.
            if (c == 0)
                page.put(nbsp).value(row[c]).line(cellEnd);
            else if (c <= 2)
                page.value(row[c]).line(cellEnd);
            else
                page.value(row[c]).line(spacedCellEnd);
        }
    }
    page.line("</table></center>");
    return page.take();
}

} // namespace reports
