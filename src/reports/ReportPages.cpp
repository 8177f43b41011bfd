#include "reports/ReportPages.h"

#include "base/Conventions.h"
#include "documents/Html.h"

#include <QIODevice>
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

// The character references of the signs of markup, by byte; no other byte needs one. UTF-8 puts these bytes
// nowhere but in the signs themselves.
constexpr std::array<QByteArrayView, 256> entities = [] {
    std::array<QByteArrayView, 256> e{};
    e[uchar('&')] = "&amp;";
    e[uchar('<')] = "&lt;";
    e[uchar('>')] = "&gt;";
    e[uchar('"')] = "&quot;";
    e[uchar('\'')] = "&#39;";
    return e;
}();

// A page written line by line, each line ended by CR LF. Values go straight into the page's bytes: a journal of a
// year has a hundred thousand of them, and a string of its own for each took longer than the rest of the page.
class Page {
public:
    // A page of about the expected size; with a sink, its bytes go there each time the expected size is filled, so
    // that a page of megabytes needs neither the memory nor the copies of growing.
    explicit Page(qsizetype expected, QIODevice* sink = nullptr) : sink_(sink) {
        bytes_.resize(expected);
        // The first line carries the page's encoding and the print rules into its head.
        text(documents::withDocumentHead({QStringLiteral("<html><body>")}).constFirst()).end();
    }
    Page& put(QByteArrayView markup) {
        if (markup.isEmpty()) return *this;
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
    // Stored text as it is, but for the signs of markup.
    Page& value(QByteArrayView v) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(v.data());
        qsizetype from = 0;
        for (qsizetype i = 0; i < v.size(); ++i) {
            const QByteArrayView entity = entities[bytes[i]];
            if (entity.isEmpty()) continue;
            put(v.sliced(from, i - from)).put(entity);
            from = i + 1;
        }
        return put(v.sliced(from));
    }
    // Text of ASCII alone, such as a number's, byte for byte.
    Page& ascii(QStringView t) {
        char* out = room(t.size());
        for (QChar c : t)
            *out++ = char(c.unicode());
        used_ += t.size();
        return *this;
    }
    Page& end() { return put("\r\n"); }
    Page& line(QByteArrayView markup) { return put(markup).end(); }
    QByteArray take() {
        bytes_.truncate(used_);
        return std::move(bytes_);
    }
    // Writes what the sink has not had yet; false when it took less.
    bool flush() {
        const bool whole = sink_->write(bytes_.constData(), used_) == used_;
        used_ = 0;
        return whole && ok_;
    }

private:
    // Space for n more bytes at the end of what is written.
    char* room(qsizetype n) {
        if (used_ + n > bytes_.size()) {
            if (sink_ && used_ > 0) ok_ = flush();
            if (used_ + n > bytes_.size()) bytes_.resize(std::max(bytes_.size() * 2, used_ + n));
        }
        return bytes_.data() + used_;
    }

    QIODevice* sink_;
    bool ok_ = true;
    QByteArray bytes_;
    qsizetype used_ = 0;
    QStringEncoder encoder_{QStringConverter::Utf8};
};

QByteArray joined(std::initializer_list<QByteArrayView> parts) {
    QByteArray out;
    for (QByteArrayView p : parts)
        out.append(p);
    return out;
}

void headerCell(Page& page, const QString& header) {
    page.line(leftCell).put(boldFont).text(header).line(cellEnd);
}

} // namespace

JournalColumns defaultJournalColumns() {
    return {true, true, true, true, true, false, false};
}

namespace {

void writeJournal(Page& page, const JournalHeading& heading, const JournalColumns& ticked, const JournalSource& next) {
    const bool sales = heading.kind == OrderKind::Sales;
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
    // Each value cell's markup before and after its value, made once: the number's closes no bold, the date's value
    // begins with a blank, the flags' and the discount's end with one.
    const QByteArray before = joined({leftCell, "\r\n", font});
    const QByteArray after = joined({cellEnd, "\r\n"});
    const QByteArray spacedAfter = joined({spacedCellEnd, "\r\n"});
    const std::array<QByteArray, journalColumnCount> starts = {
        before, joined({before, nbsp}), before, before, before, before, before};
    const std::array<QByteArray, journalColumnCount> endings = {"</FONT></TD>\r\n", after,       after,      after,
                                                                spacedAfter,        spacedAfter, spacedAfter};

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
    JournalCells row;
    const auto cell = [&](JournalColumn c, QByteArrayView value) {
        if (columns[c]) page.put(starts[c]).value(value).put(endings[c]);
    };
    while (next(&row)) {
        total += row.sum;
        page.line(rowStart);
        cell(colNumber, row.number);
        cell(colDate, row.date);
        cell(colParty, row.counterparty);
        if (columns[colSum]) page.put(starts[colSum]).ascii(conv::money(row.sum)).put(endings[colSum]);
        cell(colDiscount, row.discount);
        cell(colShipped, row.shipped);
        cell(colPaid, row.paid);
    }
    page.line("</table></center><br>");
    page.put("Итого на сумму: ").text(conv::money(total)).line("<br>");
}

// A year's journal is some 8 MB: a page in memory doubles from a start that fits a month's; a page written to a
// file goes out in pieces of this size.
constexpr qsizetype journalPiece = qsizetype(1) << 18;

} // namespace

QByteArray journalPage(const JournalHeading& heading, const JournalColumns& columns, const JournalSource& next) {
    Page page(journalPiece);
    writeJournal(page, heading, columns, next);
    return page.take();
}

bool writeJournalPage(QIODevice* out, const JournalHeading& heading, const JournalColumns& columns,
                      const JournalSource& next) {
    Page page(journalPiece, out);
    writeJournal(page, heading, columns, next);
    return page.flush();
}

QByteArray journalPage(const JournalHeading& heading, const JournalColumns& columns,
                       const std::vector<JournalRow>& rows) {
    auto row = rows.begin();
    std::array<QByteArray, 6> texts;
    return journalPage(heading, columns, [&](JournalCells* cells) {
        if (row == rows.end()) return false;
        texts = {row->number.toUtf8(),   row->date.toUtf8(),    row->counterparty.toUtf8(),
                 row->discount.toUtf8(), row->shipped.toUtf8(), row->paid.toUtf8()};
        *cells = {texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], row->sum};
        ++row;
        return true;
    });
}

QByteArray sumsPage(OrderKind kind, const QString& headingLine, const QString& periodLine, const QString& keyHeader,
                    const std::vector<SumRow>& rows) {
    Page page(qsizetype(rows.size()) * 300 + 2048);
    page.text(headingLine).end();
    page.text(periodLine).end();
    page.put("<br><br>").line(tableLine);
    headerCell(page, keyHeader);
    headerCell(page, QStringLiteral("Оплачен"));
    headerCell(page, kind == OrderKind::Sales ? QStringLiteral("Отгружен") : QStringLiteral("Получен"));
    page.line(rightCell).put(boldFont).put("Сумма заказов").line(cellEnd);
    double total = 0;
    for (const SumRow& row : rows) {
        total += row.sum;
        page.line(rowStart);
        page.line(leftCell).put(font).put(nbsp).value(QByteArrayView(row.text)).line(cellEnd);
        page.line(leftCell).put(font).value(QByteArrayView(row.paid)).line(spacedCellEnd);
        page.line(leftCell).put(font).value(QByteArrayView(row.shipped)).line(spacedCellEnd);
        page.line(rightCell).put(font).ascii(conv::money(row.sum)).line(cellEnd);
    }
    page.put("<tr>").put("<TD COLSPAN=3 VALIGN=TOP ALIGN=LEFT>").end();
    page.put(font).put(nbsp).put("<b>Итого</b>").line(cellEnd);
    page.line(rightCell);
    page.put(boldFont).text(conv::money(total)).put("</b>").put(cellEnd).line("</tr>");
    page.line("</table></center>");
    return page.take();
}

QString periodHeading(OrderKind kind) {
    return kind == OrderKind::Sales ? QStringLiteral("<font face=Arial size=3><b>Отчет по расходу</b><HR>")
                                    : QStringLiteral("<font face=Arial size=3><b>Отчет по приходу</b><HR>");
}

QString partiesHeading(OrderKind kind) {
    return kind == OrderKind::Sales ? QStringLiteral("<font face=Arial size=3><b>Отчет по покупателям</b><HR>")
                                    : QStringLiteral("<font face=Arial size=3><b>Отчет по поставщикам</b><HR>");
}

QString monthPeriod(int month, int year) {
    return QStringLiteral("<font size=2>Период: ") + monthName(month) + QLatin1Char(' ') + QString::number(year) +
           QStringLiteral(" год");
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

const std::array<QString, directoryFields>& directoryHeaders() {
    static const std::array<QString, directoryFields> headers = {
        QStringLiteral("Наименование"), QStringLiteral("ИНН"),      QStringLiteral("КПП"),
        QStringLiteral("ОКПО"),         QStringLiteral("ОКВЭД"),    QStringLiteral("Юр.адрес"),
        QStringLiteral("Физ.адрес"),    QStringLiteral("Телефон"),  QStringLiteral("Факс"),
        QStringLiteral("Расч.счет"),    QStringLiteral("Кор.счет"), QStringLiteral("Банк"),
        QStringLiteral("БИК")};
    return headers;
}

QByteArray directoryPage(bool suppliers, const DirectoryColumns& columns, const std::vector<DirectoryRow>& rows) {
    const auto& headers = directoryHeaders();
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
