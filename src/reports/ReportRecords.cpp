#include "reports/ReportRecords.h"

#include "base/Conventions.h"
#include "data/SqlText.h"

#include <algorithm>

namespace reports {
namespace {

// What differs between sales and purchases: the table, the counterparty's field and the shipped (received) flag.
struct Names {
    QString table;
    QString party;
    QString flag;
};

Names namesOf(Kind kind) {
    if (kind == Kind::Sales)
        return {QStringLiteral("Расход"), QStringLiteral("Покупатель"), QStringLiteral("Отгружен")};
    return {QStringLiteral("Приход"), QStringLiteral("Поставщик"), QStringLiteral("Получен")};
}

const QString anyValue = QStringLiteral(" Like '*'");

QString flagCondition(bool all, bool on) {
    if (all) return anyValue;
    return on ? QStringLiteral("='ДА'") : QStringLiteral("='НЕТ'");
}

QString date(const QDate& d) {
    return conv::date(d);
}

// The groups' key and sum as the report statements give them: field 0 and field 1.
template <typename KeyOf> std::vector<SumRow> readSums(Database& db, const QString& sql, KeyOf keyOf) {
    std::vector<SumRow> rows;
    RowReader rs(db, sql);
    while (rs.next()) {
        SumRow row;
        keyOf(rs, &row);
        row.sum = rs.number(1);
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace

QString paidCondition(const StatusFilter& status) {
    return flagCondition(status.all, status.paid);
}

QString shippedCondition(const StatusFilter& status) {
    return flagCondition(status.all, status.shipped);
}

QString statusText(const StatusFilter& status) {
    if (status.all) return QStringLiteral("Все");
    return (status.paid ? QStringLiteral("Оплачен") : QStringLiteral("Не оплачен")) +
           (status.shipped ? QStringLiteral(", Отгружен") : QStringLiteral(", Не отгружен"));
}

QString monthName(int month) {
    static const std::array<QString, 12> names = {
        QStringLiteral("Январь"),   QStringLiteral("Февраль"), QStringLiteral("Март"),   QStringLiteral("Апрель"),
        QStringLiteral("Май"),      QStringLiteral("Июнь"),    QStringLiteral("Июль"),   QStringLiteral("Август"),
        QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
    return month >= 1 && month <= 12 ? names[size_t(month - 1)] : QString();
}

int monthDays(int month, int year) {
    for (int d : {31, 30, 29, 28})
        if (QDate(year, month, d).isValid()) return d;
    return 0;
}

QString repairYear(const QString& text, const QDate& today) {
    const QString t = text.trimmed();
    bool digits = !t.isEmpty() && t.size() <= 4;
    for (QChar c : t)
        digits = digits && c >= u'0' && c <= u'9';
    int year = digits ? t.toInt() : 0;
    // A year of one or two digits is read as the date conversion reads it: 00-29 this century, 30-99 the last.
    if (digits && t.size() <= 2) year += year < 30 ? 2000 : 1900;
    if (year >= 100 && QDate(year, today.month(), today.day()).isValid()) return QString::number(year);
    return QString::number(today.year());
}

QString journalQuery(Kind kind, const QDate& from, const QDate& to, const std::optional<QString>& counterparty,
                     const StatusFilter& status) {
    const Names n = namesOf(kind);
    const QString t = n.table;
    const QString party =
        counterparty ? QStringLiteral("='") + sql::escape(*counterparty) + QLatin1Char('\'') : anyValue;
    const QString discount = kind == Kind::Sales ? QStringLiteral("%1.Скидка, ").arg(t) : QString();
    return QStringLiteral("SELECT %1.N, %1.Дата, %1.%2, %1.Сумма, ").arg(t, n.party) + discount +
           QStringLiteral("%1.%2, %1.Оплачен From %1 WHERE (((%1.Дата) Between DateValue('").arg(t, n.flag) +
           date(from) + QStringLiteral("') And DateValue(('") + date(to) +
           QStringLiteral("'))) AND ((%1.%2)").arg(t, n.party) + party +
           QStringLiteral(") AND ((%1.%2)").arg(t, n.flag) + shippedCondition(status) +
           QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) +
           QStringLiteral(")) ORDER BY %1.N DESC;").arg(t);
}

QString monthQuery(Kind kind, int month, int year, const StatusFilter& status) {
    const Names n = namesOf(kind);
    const QString t = n.table;
    const QString m = QString::number(month), y = QString::number(year);
    return QStringLiteral("SELECT %1.Дата, Sum(%1.Сумма) AS [Sum-Сумма], %1.%2, %1.Оплачен From %1 GROUP BY %1.Дата, "
                          "%1.%2, %1.Оплачен HAVING (((%1.Дата) Between DateValue('")
               .arg(t, n.flag) +
           QString::number(monthDays(month, year)) + QLatin1Char('.') + m + QLatin1Char('.') + y +
           QStringLiteral("') And DateValue(('") + QStringLiteral("01.") + m + QLatin1Char('.') + y +
           QStringLiteral("'))) AND ((%1.%2)").arg(t, n.flag) + shippedCondition(status) +
           QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) + QStringLiteral("));");
}

QString yearQuery(Kind kind, int year, const StatusFilter& status) {
    const Names n = namesOf(kind);
    const QString t = n.table;
    return QStringLiteral("SELECT Month([Дата]) AS Месяц, Sum(%1.Сумма) AS [Sum-Сумма], %1.%2, %1.Оплачен From %1 "
                          "GROUP BY Month([Дата]), Year([Дата]), %1.%2, %1.Оплачен Having (((Year([Дата])) = ")
               .arg(t, n.flag) +
           QString::number(year) + QStringLiteral(") And ((%1.%2) ").arg(t, n.flag) + shippedCondition(status) +
           QStringLiteral(") And ((%1.Оплачен) ").arg(t) + paidCondition(status) +
           QStringLiteral(")) ORDER BY Month([Дата]);");
}

QString partiesQuery(Kind kind, const QDate& from, const QDate& to, const StatusFilter& status) {
    const Names n = namesOf(kind);
    const QString t = n.table;
    return QStringLiteral("SELECT %1.%2, Sum(%1.Сумма) AS [Sum-Сумма] From %1 WHERE (((%1.Дата) Between DateValue('")
               .arg(t, n.party) +
           date(from) + QStringLiteral("') And DateValue(('") + date(to) +
           QStringLiteral("')))) GROUP BY %1.%2, %1.%3, %1.Оплачен HAVING (((%1.%3)").arg(t, n.party, n.flag) +
           shippedCondition(status) + QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) +
           QStringLiteral(")) ORDER BY %1.%2;").arg(t, n.party);
}

QString directoryQuery(bool suppliers) {
    const QString t = suppliers ? QStringLiteral("Поставщики") : QStringLiteral("Покупатели");
    return QStringLiteral("SELECT * FROM %1 ORDER BY %1.Наименование;").arg(t);
}

JournalReader::JournalReader(Database& db, Kind kind, const QString& sql)
    : rs_(db, sql), flags_(kind == Kind::Sales ? 5 : 4), sales_(kind == Kind::Sales) {}

bool JournalReader::next() {
    return rs_.next();
}

JournalCells JournalReader::cells() const {
    JournalCells c;
    c.number = rs_.utf8(0);
    c.date = rs_.utf8(1);
    c.counterparty = rs_.utf8(2);
    c.sum = rs_.number(3);
    if (sales_) c.discount = rs_.utf8(4);
    c.shipped = rs_.utf8(flags_);
    c.paid = rs_.utf8(flags_ + 1);
    return c;
}

std::vector<JournalRow> readJournal(Database& db, Kind kind, const QString& sql) {
    std::vector<JournalRow> rows;
    JournalReader rs(db, kind, sql);
    while (rs.next()) {
        const JournalCells c = rs.cells();
        rows.push_back({QString::fromUtf8(c.number), QString::fromUtf8(c.date), QString::fromUtf8(c.counterparty),
                        QString::fromUtf8(c.discount), QString::fromUtf8(c.shipped), QString::fromUtf8(c.paid), c.sum});
    }
    return rows;
}

std::vector<SumRow> readMonth(Database& db, const QString& sql) {
    std::vector<QDate> dates;
    std::vector<SumRow> rows = readSums(db, sql, [&dates](const RowReader& rs, SumRow* row) {
        const QDate d = rs.date(0);
        dates.push_back(d);
        row->key = d.day();
        row->text = conv::date(d).toUtf8();
    });
    // The statement leaves the order to the engine; a reader of the table expects the days in turn.
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&dates](size_t a, size_t b) { return dates[a] < dates[b]; });
    std::vector<SumRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i : order)
        sorted.push_back(std::move(rows[i]));
    return sorted;
}

std::vector<SumRow> readYear(Database& db, const QString& sql) {
    return readSums(db, sql, [](const RowReader& rs, SumRow* row) {
        row->key = int(rs.number(0));
        row->text = monthName(row->key).toUtf8();
    });
}

std::vector<SumRow> readParties(Database& db, const QString& sql) {
    return readSums(db, sql, [](const RowReader& rs, SumRow* row) {
        row->text = rs.utf8(0).toByteArray();
        if (row->text.isEmpty()) row->text = "---";
    });
}

std::vector<DirectoryRow> readDirectory(Database& db, const QString& sql) {
    std::vector<DirectoryRow> rows;
    RowReader rs(db, sql);
    while (rs.next()) {
        DirectoryRow row;
        for (int f = 0; f < directoryFields; ++f)
            row[size_t(f)] = rs.text(f + 1);
        rows.push_back(std::move(row));
    }
    return rows;
}

QStringList counterpartyNames(Database& db, Kind kind) {
    QStringList names;
    RowReader rs(db, kind == Kind::Sales ? QStringLiteral("Покупатели") : QStringLiteral("Поставщики"));
    while (rs.next())
        names << rs.text(1);
    return names;
}

} // namespace reports
