/*
 * Takes each request from its statement to a written HTML page. The statement's rows are read; an
 * empty result returns nothingFound, otherwise the page is written and the Outcome says whether
 * that worked. The journal streams its orders into the page through a callback and a
 * ReplacingFile. The sums reports and the directory build the whole page in memory and hand it to
 * writeWorkPage. The period report fills the chart's bars only after its page is written.
 */
#include "reports/Reports.h"

#include "base/Paths.h"
#include "base/WorkFile.h"
#include "documents/Html.h"
#include "documents/ReportWindow.h"

namespace reports {
namespace {

// writeWorkPage returns an error text, or an empty text when it succeeds, so success is read from
// the message.
Outcome write(const QString& path, const QByteArray& page) {
    Outcome out;
    out.message = documents::writeWorkPage(path, page);
    out.written = out.message.isEmpty();
    return out;
}

// The mark HTML files start with, as every page the program writes does.
constexpr QByteArrayView byteOrderMark = "\xEF\xBB\xBF";

// Fields in declaration order: not written, not found, the no-orders text.
Outcome nothingFound() {
    return {false, false, noOrdersMessage()};
}

} // namespace

QString journalPath() {
    return documents::ReportWindow::pagePath();
}

QString reportPath() {
    return Paths::workFile(QStringLiteral("report.htm"));
}

QString noOrdersMessage() {
    return QStringLiteral("По вашему запросу заказов не найдено. Попробуйте настроить фильтр");
}

Outcome writeJournal(Database& db, const JournalRequest& r, const QString& path) {
    JournalReader orders(db, r.kind, journalQuery(r.kind, r.from, r.to, r.counterparty, r.status));
    // This first step both tests for an empty journal and reads the first order, so the callback
    // must not step again on its first call.
    if (!orders.next()) return nothingFound();
    const JournalHeading heading{r.kind, r.from, r.to, r.counterparty.value_or(QStringLiteral("Все")), r.status};
    // The first order is already read: the page takes it, then steps on. The page goes to the file as it is made,
    // which replaces the old one only when all of it is written.
    bool read = true;
    // The first call hands over the order already read. Later calls step first and return false
    // after the last order, which ends the page.
    const auto next = [&](JournalCells* cells) {
        if (!read && !orders.next()) return false;
        read = false;
        *cells = orders.cells();
        return true;
    };
    ReplacingFile f(path);
    Outcome out;
    // The && chain stops at the first failure: the byte-order mark goes before the page, and
    // commit runs only after every write has succeeded. A failure leaves `found` true and sets the
    // cannot-write message.
    out.written = f.open(QIODevice::WriteOnly) &&
                  f.write(byteOrderMark.data(), byteOrderMark.size()) == byteOrderMark.size() &&
                  writeJournalPage(&f, heading, r.columns, next) && f.commit(false);
    if (!out.written) out.message = documents::cannotWriteMessage(path);
    return out;
}

std::vector<double> chartBars(const std::vector<SumRow>& rows, int count) {
    // A negative count gives no bars. Keys outside 1..count are dropped. Day 5 flagged ДА with 100
    // and day 5 flagged НЕТ with 50 make bars[4] = 150.
    std::vector<double> bars(size_t(std::max(count, 0)), 0.0);
    // Groups of one day (month) that differ in their flags make one bar together, as the table's total counts them.
    for (const SumRow& row : rows)
        if (row.key >= 1 && row.key <= count) bars[size_t(row.key - 1)] += row.sum;
    return bars;
}

Outcome writePeriodReport(Database& db, const PeriodRequest& r, const QString& path, BarChart* chart) {
    const QString y = QString::number(r.year);
    std::vector<SumRow> rows;
    QString period, keyHeader, title;
    // A year always has 12 bars. A month has as many as monthDays gives, for example 29 for
    // February 2024.
    int bars = 12;
    if (r.wholeYear) {
        rows = readYear(db, yearQuery(r.kind, r.year, r.status));
        period = yearPeriod(r.year);
        keyHeader = QStringLiteral("Месяц");
        title = QStringLiteral("График: Заказы за ") + y + QStringLiteral(" год");
    } else {
        rows = readMonth(db, monthQuery(r.kind, r.month, r.year, r.status));
        period = monthPeriod(r.month, r.year);
        keyHeader = QStringLiteral("Дата");
        title =
            (r.kind == OrderKind::Sales ? QStringLiteral("График: Расход за ") : QStringLiteral("График: Приход за ")) +
            monthName(r.month) + QLatin1Char(' ') + y + QStringLiteral(" год");
        bars = monthDays(r.month, r.year);
    }
    // Returning here leaves the chart untouched and writes no file.
    if (rows.empty()) return nothingFound();
    const Outcome out = write(path, sumsPage(r.kind, periodHeading(r.kind), period, keyHeader, rows));
    // The chart is filled only when a pointer was passed and the page was written.
    if (out.written && chart) *chart = {title, chartBars(rows, bars)};
    return out;
}

Outcome writePartiesReport(Database& db, const PartiesRequest& r, const QString& path) {
    // The groups are built in the program from per-order rows, not read from partiesQuery's
    // grouped statement.
    const std::vector<SumRow> rows = groupParties(db, partiesRowsQuery(r.kind, r.from, r.to, r.status));
    if (rows.empty()) return nothingFound();
    return write(path, sumsPage(r.kind, partiesHeading(r.kind), rangePeriod(r.from, r.to),
                                QStringLiteral("Наименование"), rows));
}

Outcome writeDirectory(Database& db, bool suppliers, const DirectoryColumns& columns, const QString& path) {
    const std::vector<DirectoryRow> rows = readDirectory(db, directoryQuery(suppliers));
    if (rows.empty()) return nothingFound();
    return write(path, directoryPage(suppliers, columns, rows));
}

} // namespace reports
