// The table's shared parts and its CSV text. The CSV is built in memory a block at a time and written through a
// QSaveFile, so the file at path changes only when the last block is out.

#include "documents/TableExport.h"

#include "base/Conventions.h"
#include "documents/TableCells.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace table_export {

// The rows move into a shared_ptr that the cell lambda captures, so every copy of the Table reads
// one vector, and the rows live as long as any copy of cell does; value(col) gives an empty string
// for a column past the end of a short row.
void Table::setRows(std::vector<QStringList> rows) {
    auto kept = std::make_shared<const std::vector<QStringList>>(std::move(rows));
    rowCount = int(kept->size());
    cell = [kept](int row, int col) { return (*kept)[row].value(col); };
}

// Only the first character decides, so "-5" counts as formula text; appendCsvCell tries number
// columns first and falls back here only for cells that did not read as a number. Empty text is
// never a formula.
bool looksLikeFormula(const QString& text) {
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

namespace cells {

// Tries the form the lists show first, then the form a user types ("1 234,5"), which
// conv::pastedNumber turns into text toNumber can read; nullopt when neither reads.
std::optional<double> number(const QString& text) {
    if (auto value = conv::toNumber(text)) return value;
    if (auto pasted = conv::pastedNumber(text)) return conv::toNumber(*pasted);
    return std::nullopt;
}

// The shown dd.MM.yyyy form wins, and the stored yyyy-MM-dd form is tried only when it fails; the
// result is invalid when neither reads.
QDate date(const QString& text) {
    const QDate shown = conv::toDate(text);
    return shown.isValid() ? shown : conv::fromIsoDate(text);
}

bool isNumberKind(Kind kind) {
    return kind == Kind::Money || kind == Kind::Quantity || kind == Kind::Integer;
}

// Both vectors are sized to the column count up front, so sum and summed can be asked about any
// column even without a totals row; then no column is summed and captionColumn gives 0. A column
// marked total whose kind is Text or Date is never summed.
Totals::Totals(const Table& table) : summed_(table.columns.size()), sums_(table.columns.size()) {
    if (!table.totals) return;
    for (size_t c = 0; c < table.columns.size(); ++c)
        summed_[c] = table.columns[c].total && isNumberKind(table.columns[c].kind);
}

// Sums in Decimal, not double, so kopecks do not drift over thousands of rows; text that reads
// neither directly nor as a pasted number is skipped without error and leaves the sum as it was.
void Totals::add(int col, const QString& text) {
    if (!summed_[col] || text.isEmpty()) return;
    if (auto value = Decimal::parse(text)) {
        sums_[col] += *value;
    } else if (auto pasted = conv::pastedNumber(text)) {
        sums_[col] += Decimal::read(*pasted);
    }
}

Decimal Totals::sum(int col) const {
    return sums_[col];
}

// Example: Name (text), Quantity (summed), Money (summed) gives 0; with every column summed it
// gives -1, and writeCsv then writes no caption at all.
int Totals::captionColumn() const {
    for (size_t c = 0; c < summed_.size(); ++c)
        if (!summed_[c]) return int(c);
    return -1;
}

// "/data/out.csv" becomes "/data/.out.csv.part": the same folder keeps the rename in commit on one
// filesystem, and the leading dot hides the file while it is written.
QString partPath(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

bool commit(const QString& part, const QString& path, QString* error) {
    // rename() replaces an existing file in one step: the old export stays readable until the new one is whole.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) == 0) return true;
    *error = failure(path, QString::fromLocal8Bit(std::strerror(errno)));
    // The part file is removed on failure, so a failed export leaves no file of its own; error is
    // written without a check and must not be null.
    QFile::remove(part);
    return false;
}

// Only the file name goes into the message, not its folder; the system's reason follows on a
// second line.
QString failure(const QString& path, const QString& reason) {
    return QStringLiteral("Не удалось записать файл \"%1\".\n%2").arg(QFileInfo(path).fileName(), reason);
}

} // namespace cells

namespace {

// One cell of the CSV text: numbers with a decimal comma, texts that could be taken for a formula behind an
// apostrophe, and quotes around whatever holds a separator, a quote or a line end.
void appendCsvCell(QString& out, Kind kind, const QString& text) {
    // An empty cell writes nothing, leaving only the separators around it.
    if (text.isEmpty()) return;
    // A number column writes the value reformatted, money through conv::money and the rest through
    // conv::plain, with the point turned into a comma; a cell that does not read as a number falls
    // through to the text rules below, formula guard included.
    if (kind == Kind::Money || kind == Kind::Quantity || kind == Kind::Integer) {
        if (auto value = cells::number(text)) {
            QString shown = kind == Kind::Money ? conv::money(*value) : conv::plain(*value);
            shown.replace(u'.', u',');
            out += shown;
            return;
        }
    } else if (kind == Kind::Date) {
        const QDate d = cells::date(text);
        if (d.isValid()) {
            out += conv::date(d);
            return;
        }
    }
    // Example: "=A1" becomes '=A1 unquoted; a;b becomes "a;b"; =x"y becomes "'=x""y", with the
    // apostrophe inside the quotes so the field still opens with the quote.
    const bool formula = looksLikeFormula(text);
    const bool quoted = text.contains(u';') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r');
    if (!formula && !quoted) {
        out += text;
        return;
    }
    if (quoted) out += u'"';
    if (formula) out += u'\'';
    if (quoted) {
        QString doubled = text;
        out += doubled.replace(u'"', QStringLiteral("\"\""));
        out += u'"';
    } else {
        out += text;
    }
}

} // namespace

// QSaveFile writes to a temporary of its own and replaces path only on commit; an early return
// without commit lets its destructor discard the temporary, so a cancel or failure leaves path as
// it was.
Result writeCsv(const Table& table, const QString& path, const Progress& progress) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {Result::Failed, cells::failure(path, file.errorString())};
    const int columns = int(table.columns.size());
    cells::Totals totals(table);
    QString block;
    // Encodes the pending text and writes it; a short write counts as failure. The block is
    // cleared before the result is known, as a failure ends the export anyway.
    const auto flush = [&]() {
        const QByteArray bytes = block.toUtf8();
        block.clear();
        return file.write(bytes) == bytes.size();
    };
    // U+FEFF becomes the UTF-8 byte-order mark when the first block is encoded.
    block += QChar(0xFEFF);
    for (int c = 0; c < columns; ++c) {
        if (c) block += u';';
        // Captions go through as Text, so a caption beginning with "=" gets the apostrophe too.
        appendCsvCell(block, Kind::Text, table.columns[c].caption);
    }
    block += QStringLiteral("\r\n");
    // Example: 10000 rows flush after rows 4096 and 8192 with progress (4096, 10000) and (8192,
    // 10000); the rest and the totals go out in the last flush.
    constexpr int rowsPerBlock = 4096;
    for (int r = 0; r < table.rowCount; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (c) block += u';';
            const QString text = table.cell(r, c);
            // The sums are taken from the raw cell text, before appendCsvCell reformats it.
            totals.add(c, text);
            appendCsvCell(block, table.columns[c].kind, text);
        }
        block += QStringLiteral("\r\n");
        if ((r + 1) % rowsPerBlock == 0) {
            if (!flush()) return {Result::Failed, cells::failure(path, file.errorString())};
            if (progress && !progress(r + 1, table.rowCount)) return {Result::Cancelled, {}};
        }
    }
    if (table.totals) {
        const int captionCol = totals.captionColumn();
        for (int c = 0; c < columns; ++c) {
            if (c) block += u';';
            // The caption column is never summed, so its cell gets the caption and then skips the
            // sum.
            if (c == captionCol) appendCsvCell(block, Kind::Text, table.totalsCaption);
            if (!totals.summed(c)) continue;
            const Kind kind = table.columns[c].kind;
            // Money sums get two decimals, the others Decimal::plain; both get the decimal comma
            // the rows have.
            QString sum = kind == Kind::Money ? totals.sum(c).toString(2) : totals.sum(c).plain();
            block += sum.replace(u'.', u',');
        }
        block += QStringLiteral("\r\n");
    }
    if (!flush() || !file.commit()) return {Result::Failed, cells::failure(path, file.errorString())};
    // The file is already committed, so what this last call returns no longer changes anything.
    if (progress) progress(table.rowCount, table.rowCount);
    return {};
}

} // namespace table_export
