#include "reports/ReportPages.h"

#include "base/Conventions.h"
#include "documents/Html.h"

namespace reports {
namespace {

const QString tableLine = QStringLiteral("<TABLE style=border-Collapse:Collapse bgcolor=#ffffff bordercolor=#000000 "
                                         "cellspacing=0 cellpadding=2 BORDER=1 WIDTH=100%>");
const QString leftCell = QStringLiteral("<TD VALIGN=TOP ALIGN=LEFT>");
const QString rightCell = QStringLiteral("<TD width=20% VALIGN=TOP ALIGN=RIGHT>");
const QString font = QStringLiteral("<FONT FACE=Arial SIZE=2>");
const QString boldFont = QStringLiteral("<FONT FACE=Arial SIZE=2><b>");
const QString cellEnd = QStringLiteral("</FONT></B></TD>");
const QString spacedCellEnd = QStringLiteral("&nbsp;</FONT></B></TD>");
const QString nbsp = QStringLiteral("&nbsp;");

// A page written line by line into one text: a journal of a year holds hundreds of thousands of lines.
class Page {
public:
    explicit Page(qsizetype expected) {
        text_.reserve(expected);
        // The first line carries the page's encoding and the print rules into its head.
        line(documents::withDocumentHead({QStringLiteral("<html><body>")}).constFirst());
    }
    Page& add(const QString& piece) {
        text_ += piece;
        return *this;
    }
    // A value as text, never as markup; most values hold no sign to escape and go in as they are.
    Page& value(const QString& v) {
        for (QChar c : v) {
            const char16_t u = c.unicode();
            if (u == u'&' || u == u'<' || u == u'>' || u == u'"' || u == u'\'') {
                text_ += documents::htmlEscape(v);
                return *this;
            }
        }
        text_ += v;
        return *this;
    }
    Page& end() {
        text_ += QLatin1String("\r\n");
        return *this;
    }
    Page& line(const QString& whole) { return add(whole).end(); }
    QString take() { return std::move(text_); }

private:
    QString text_;
};

void headerCell(Page& page, const QString& header) {
    page.line(leftCell).add(boldFont).add(header).line(cellEnd);
}

} // namespace

JournalColumns defaultJournalColumns() {
    return {true, true, true, true, true, false, false};
}

QString journalPage(const JournalHeading& heading, const JournalColumns& ticked, const std::vector<JournalRow>& rows) {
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
    const std::array<QString, journalColumnCount> endings = {
        QStringLiteral("</FONT></TD>"), cellEnd, cellEnd, cellEnd, spacedCellEnd, spacedCellEnd, spacedCellEnd};

    Page page(qsizetype(rows.size()) * 420 + 2048);
    page.line(sales ? QStringLiteral("<font face=Arial size=3><b>Журнал расхода</b><HR>")
                    : QStringLiteral("<font face=Arial size=3><b>Журнал прихода</b><HR>"));
    page.add(QStringLiteral("<font size=2>За период: с "))
        .add(conv::date(heading.from))
        .add(QStringLiteral(" по "))
        .add(conv::date(heading.to))
        .end();
    page.add(sales ? QStringLiteral("<br>Покупатель: ") : QStringLiteral("<br>Поставщик: "))
        .value(heading.counterparty)
        .end();
    page.add(QStringLiteral("<br>Статус: ")).add(statusText(heading.status)).end();
    page.add(QStringLiteral("<br><br>")).line(tableLine);
    for (int c = 0; c < journalColumnCount; ++c)
        if (columns[size_t(c)]) headerCell(page, headers[size_t(c)]);

    double total = 0;
    for (const JournalRow& row : rows) {
        total += row.sum;
        page.line(QStringLiteral("<TR>"));
        const auto cell = [&](JournalColumn c, const QString& prefix, const QString& value) {
            if (!columns[c]) return;
            page.line(leftCell).add(font).add(prefix).value(value).line(endings[c]);
        };
        cell(colNumber, {}, row.number);
        cell(colDate, nbsp, row.date);
        cell(colParty, {}, row.counterparty);
        if (columns[colSum]) cell(colSum, {}, conv::money(row.sum));
        cell(colDiscount, {}, row.discount);
        cell(colShipped, {}, row.shipped);
        cell(colPaid, {}, row.paid);
    }
    page.line(QStringLiteral("</table></center><br>"));
    page.add(QStringLiteral("Итого на сумму: ")).add(conv::money(total)).line(QStringLiteral("<br>"));
    return page.take();
}

QString sumsPage(const QString& headingLine, const QString& periodLine, const QString& keyHeader,
                 const std::vector<SumRow>& rows) {
    Page page(qsizetype(rows.size()) * 200 + 2048);
    page.line(headingLine);
    page.line(periodLine);
    page.add(QStringLiteral("<br><br>")).line(tableLine);
    headerCell(page, keyHeader);
    page.line(rightCell).add(boldFont).add(QStringLiteral("Сумма заказов")).line(cellEnd);
    double total = 0;
    for (const SumRow& row : rows) {
        total += row.sum;
        page.line(QStringLiteral("<TR>"));
        page.line(leftCell).add(font).add(nbsp).value(row.text).line(cellEnd);
        page.line(rightCell).add(font).add(conv::money(row.sum)).line(cellEnd);
    }
    page.add(QStringLiteral("<tr>")).line(leftCell);
    page.add(font).add(nbsp).add(QStringLiteral("<b>Итого</b>")).line(cellEnd);
    page.line(rightCell);
    page.add(boldFont).add(conv::money(total)).add(QStringLiteral("</b>")).add(cellEnd).line(QStringLiteral("</tr>"));
    page.line(QStringLiteral("</table></center>"));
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

QString directoryPage(bool suppliers, const DirectoryColumns& columns, const std::vector<DirectoryRow>& rows) {
    static const std::array<QString, directoryFields> headers = {
        QStringLiteral("Наименование"), QStringLiteral("ИНН"),      QStringLiteral("КПП"),
        QStringLiteral("ОКПО"),         QStringLiteral("ОКВЭД"),    QStringLiteral("Юр.адрес"),
        QStringLiteral("Физ.адрес"),    QStringLiteral("Телефон"),  QStringLiteral("Факс"),
        QStringLiteral("Расч.счет"),    QStringLiteral("Кор.счет"), QStringLiteral("Банк"),
        QStringLiteral("БИК")};
    Page page(qsizetype(rows.size()) * 400 + 2048);
    page.line(suppliers ? QStringLiteral("<font face=Arial size=3><b>Журнал поставщиков</b><HR>")
                        : QStringLiteral("<font face=Arial size=3><b>Журнал покупателей</b><HR>"));
    page.line(tableLine);
    for (size_t c = 0; c < headers.size(); ++c)
        if (columns[c]) headerCell(page, headers[c]);
    for (const DirectoryRow& row : rows) {
        page.line(QStringLiteral("<TR>"));
        for (size_t c = 0; c < headers.size(); ++c) {
            if (!columns[c]) continue;
            page.line(leftCell).add(font);
            // The name stands after a blank, the tax numbers plain, every other field before one.
            if (c == 0)
                page.add(nbsp).value(row[c]).line(cellEnd);
            else if (c <= 2)
                page.value(row[c]).line(cellEnd);
            else
                page.value(row[c]).line(spacedCellEnd);
        }
    }
    page.line(QStringLiteral("</table></center>"));
    return page.take();
}

} // namespace reports
