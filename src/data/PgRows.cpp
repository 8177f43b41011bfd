#include "data/PgRows.h"

#include <charconv>
#include <cstring>
#include <libpq-fe.h>

namespace pg {
namespace {

// Rows fetched at a time: few round trips for a long list, little memory held.
constexpr int batchRows = 2000;

} // namespace

Rows::Rows(Connection& c, const QByteArray& sql) : c_(c), sql_(sql) {
    // Described without being run: the fields and their tables are known before the first row, as the file's
    // prepared statement knows them.
    Result prepared(PQprepare(c.handle(), "", sql.constData(), 0, nullptr));
    if (!prepared.ok()) {
        fail(prepared);
        return;
    }
    Result described(PQdescribePrepared(c.handle(), ""));
    if (!described.ok()) {
        fail(described);
        return;
    }
    params_ = PQnparams(described.get());
    for (int i = 0; i < described.fields(); ++i) {
        origins_.push_back(c.origin(described, i));
    }
    cursor_ = c.cursorName();
}

Rows::~Rows() {
    close();
}

bool Rows::fail(const Result& r) {
    error_ = c_.lastError(r);
    return false;
}

void Rows::close() {
    batch_ = Result();
    row_ = -1;
    if (!open_) return;
    open_ = false;
    // A cursor declared in a transaction that was rolled back is gone, and a failed CLOSE would spoil the
    // transaction now open: there it is closed only when it still stands.
    if (PQtransactionStatus(c_.handle()) == PQTRANS_IDLE) {
        c_.exec("CLOSE " + cursor_);
        return;
    }
    const Result found = c_.exec("SELECT 1 FROM pg_cursors WHERE name = $1", {cursor_});
    if (found.ok() && found.rows() == 1) c_.exec("CLOSE " + cursor_);
}

bool Rows::start(const QStringList& values) {
    close();
    last_ = false;
    if (values.size() > params_) {
        error_ = {DbError::Kind::Failed, QStringLiteral("ошибка базы данных: лишнее значение для запроса")};
        return false;
    }
    QList<QByteArray> texts;
    QList<bool> nulls;
    for (int i = 0; i < params_; ++i) {
        texts << (i < values.size() ? values[i].toUtf8() : QByteArray());
        nulls << (i >= values.size());
    }
    // Held past the end of the transaction it was declared in: a list read outside any is read whole by the server
    // at once and handed over a batch at a time.
    const Result r = c_.exec("DECLARE " + cursor_ + " NO SCROLL CURSOR WITH HOLD FOR " + sql_, texts, nulls);
    if (!r.ok()) return fail(r);
    open_ = true;
    return true;
}

bool Rows::next() {
    if (error_) return false;
    if (!open_ && !start()) return false;
    if (batch_.get() && row_ + 1 < batch_.rows()) {
        ++row_;
        return true;
    }
    if (last_) {
        close();
        return false;
    }
    batch_ = c_.exec("FETCH FORWARD " + QByteArray::number(batchRows) + " FROM " + cursor_);
    if (!batch_.ok()) {
        fail(batch_);
        close();
        return false;
    }
    last_ = batch_.rows() < batchRows;
    row_ = 0;
    if (batch_.rows() > 0) return true;
    close();
    return false;
}

StoredValue storedOf(const Result& r, int row, int field, std::array<char, 8>& buffer) {
    if (r.isNull(row, field)) return {};
    const std::string_view b = r.bytes(row, field);
    // A number's value written into buffer, whose bytes the stored value then holds.
    const auto held = [&buffer](StoredType type, const auto& value) {
        std::memcpy(buffer.data(), &value, sizeof value);
        return StoredValue{type, std::string_view(buffer.data(), buffer.size())};
    };
    switch (r.type(field)) {
    case Bool:
        return held(StoredType::Whole, qint64(b == "t" ? 1 : 0));
    case Int2:
    case Int4:
    case Int8: {
        qint64 n = 0;
        std::from_chars(b.data(), b.data() + b.size(), n);
        return held(StoredType::Whole, n);
    }
    case Float4:
    case Float8:
    case Numeric: {
        double d = 0;
        std::from_chars(b.data(), b.data() + b.size(), d);
        return held(StoredType::Fraction, d);
    }
    default:
        // Texts, and dates as the ISO texts the session writes them in, which is how the file stores them.
        return {StoredType::Text, b};
    }
}

double Rows::leadingNumber(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    if (i < text.size() && text[i] == '+') ++i;
    double d = 0;
    std::from_chars(text.data() + i, text.data() + text.size(), d);
    return d;
}

} // namespace pg
