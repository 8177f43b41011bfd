#include "reports/ReportRecords.h"

#include "base/Conventions.h"
#include "data/Collation.h"
#include "data/SqlText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>

namespace reports {
namespace {

const QString anyValue = QStringLiteral(" Like '*'");

QString flagCondition(bool all, bool on) {
    if (all) return anyValue;
    return on ? QStringLiteral("='ДА'") : QStringLiteral("='НЕТ'");
}

QString date(const QDate& d) {
    return conv::date(d);
}

// "((T.Дата) Between DateValue('from') And DateValue(('to')))": the period's condition, both ends in it.
QString period(const QString& table, const QDate& from, const QDate& to) {
    return QStringLiteral("((%1.Дата) Between DateValue('").arg(table) + date(from) +
           QStringLiteral("') And DateValue(('") + date(to) + QStringLiteral("')))");
}

// The groups' key and sum as the report statements give them: field 0 and field 1, then the flags when the
// statement has them.
template <typename KeyOf> std::vector<SumRow> readSums(Database& db, const QString& sql, KeyOf keyOf) {
    std::vector<SumRow> rows;
    RowReader rs(db, sql);
    const bool flags = rs.fieldCount() >= 4;
    while (rs.next()) {
        SumRow row;
        keyOf(rs, &row);
        row.sum = rs.number(1);
        if (flags) {
            row.shipped = rs.utf8(2).toByteArray();
            row.paid = rs.utf8(3).toByteArray();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// A value of a grouped column as it is stored: its type and bytes. Two orders share a group exactly when the engine's
// GROUP BY puts them together: the same type and bytes in each column, every empty value alike.
using Held = StoredValue;

// The engine's order of values: nulls, then texts, then blobs, the texts of a name by the program's collation and
// the rest byte by byte. The grouped columns hold nothing else: a number is stored in them as its text.
int compareHeld(const Held& a, const Held& b, bool collated) {
    const auto rank = [](StoredType type) { return type == StoredType::Empty ? 0 : type == StoredType::Bytes ? 2 : 1; };
    if (rank(a.type) != rank(b.type)) return rank(a.type) < rank(b.type) ? -1 : 1;
    if (collated && a.type == StoredType::Text)
        return collation::compareUtf8(a.bytes.data(), int(a.bytes.size()), b.bytes.data(), int(b.bytes.size()));
    const int c = a.bytes.compare(b.bytes);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// The groups of the orders: each counterparty once, its name's bytes kept once, with its groups of flags. An order
// is a look-up of its name and a sum into its group. A period's orders name thousands of counterparties in no order,
// so each look-up is a few reads from far apart in memory, which cost more than the rest: the table of slots holds
// each name's hash beside its place, and a name's entry holds its first bytes and the sums of its usual groups, so that
// an order mostly reads one slot and one entry.
class PartyGroups {
public:
    static constexpr quint32 none = ~quint32(0);

    // A value kept: where its bytes stand in the text of all.
    struct Kept {
        StoredType type = StoredType::Empty;
        quint32 at = 0;
        quint32 size = 0;
    };
    // A counterparty's orders of one pair of flags, summed as the engine's sum() sums. The flags are places in the
    // list of the flag columns' values: they hold a few values, so each order compares a few short texts once, and
    // its name's groups by number.
    struct Group {
        quint32 shipped, paid;
        quint32 next = none; // the name's next group
        EngineSum total;
        double sum() const { return total.value(); }
    };
    static constexpr size_t headSize = 44;
    struct Name {
        Kept value;
        quint32 first = none;
        // The groups of the first two flag values met (in practice "ДА" and "НЕТ"), by shipped * 2 + paid, summed here
        // until finish() makes groups of them; used tells which have orders.
        quint8 used = 0;
        char head[headSize]; // the name's first bytes
        std::array<EngineSum, 4> quick = {};
    };

    PartyGroups() : slots_(1024, 0) {}

    // An order read but not yet added: its name's bytes copied, its flags' places, its sum alone.
    struct Order {
        StoredType type;
        quint32 at, size; // in the batch's bytes
        quint32 hash, shipped, paid;
        EngineSum sum;
    };
    // The orders are added some at a time: the places in memory a batch will read are asked for first, all at once,
    // so that their reads overlap instead of each waiting in turn.
    static constexpr int batchSize = 32;

    // Reads the orders of rs (name, shipped, paid, sum) and adds them; finish() when there are no more.
    void addAll(RowReader& rs) {
        std::array<Order, batchSize> batch;
        std::string bytes;
        for (;;) {
            int count = 0;
            bytes.clear();
            while (count < batchSize && rs.next()) {
                const Held name = rs.stored(0);
                Order& o = batch[size_t(count++)];
                o = {name.type,
                     quint32(bytes.size()),
                     quint32(name.bytes.size()),
                     hashOf(name),
                     flagOf(rs.stored(1)),
                     flagOf(rs.stored(2)),
                     {}};
                bytes.append(name.bytes);
                o.sum.add(rs, 3);
                __builtin_prefetch(&slots_[o.hash & (slots_.size() - 1)]);
            }
            for (int i = 0; i < count; ++i) {
                const quint64 slot = slots_[batch[size_t(i)].hash & (slots_.size() - 1)];
                if (slot) __builtin_prefetch(&names_[quint32(slot) - 1]);
            }
            for (int i = 0; i < count; ++i) {
                const Order& o = batch[size_t(i)];
                add({o.type, std::string_view(bytes).substr(o.at, o.size)}, o);
            }
            if (count < batchSize) return;
        }
    }
    void add(const Held& name, const Order& o) {
        Name& n = names_[nameOf(name, o.hash)];
        if (o.shipped < 2 && o.paid < 2) {
            const quint32 c = o.shipped * 2 + o.paid;
            n.used |= quint8(1u << c);
            merge(n.quick[c], o.sum);
            return;
        }
        quint32* link = &n.first;
        while (*link != none) {
            Group& g = groups_[*link];
            if (g.shipped == o.shipped && g.paid == o.paid) return merge(g.total, o.sum);
            link = &g.next;
        }
        *link = quint32(groups_.size());
        groups_.push_back(Group{o.shipped, o.paid, none, o.sum});
    }
    // The sum of one order added to a group's: the same as adding the order to the group's sum itself.
    static void merge(EngineSum& into, const EngineSum& one) {
        into.real += one.real;
        if (one.fraction)
            into.fraction = true;
        else if (!into.fraction && qAddOverflow(into.whole, one.whole, &into.whole))
            into.fraction = true;
    }
    // Every name's usual groups made groups like the others, once all orders are in.
    void finish() {
        for (Name& n : names_)
            for (quint32 c = 0; c < 4; ++c)
                if (n.used & (1u << c)) {
                    groups_.push_back(Group{c / 2, c % 2, n.first, n.quick[c]});
                    n.first = quint32(groups_.size() - 1);
                }
    }

    const std::vector<Name>& names() const { return names_; }
    size_t size() const { return groups_.size(); }
    const Group& group(quint32 n) const { return groups_[n]; }
    Held value(const Kept& k) const { return {k.type, std::string_view(bytes_).substr(k.at, k.size)}; }
    Held flag(quint32 place) const { return value(flags_[place]); }
    quint32 flagCount() const { return quint32(flags_.size()); }

private:
    // An empty value's bytes may have no address at all, which memcmp may not be given even for no bytes.
    bool same(const Kept& k, const Held& h) const {
        return k.type == h.type && k.size == h.bytes.size() &&
               (h.bytes.empty() || std::memcmp(bytes_.data() + k.at, h.bytes.data(), h.bytes.size()) == 0);
    }
    bool sameName(const Name& n, const Held& h) const {
        const size_t size = h.bytes.size();
        if (n.value.type != h.type || n.value.size != size) return false;
        if (size == 0) return true;
        const size_t head = std::min(size, headSize);
        return std::memcmp(n.head, h.bytes.data(), head) == 0 &&
               (size == head ||
                std::memcmp(bytes_.data() + n.value.at + head, h.bytes.data() + head, size - head) == 0);
    }
    Kept kept(const Held& h) {
        const Kept k{h.type, quint32(bytes_.size()), quint32(h.bytes.size())};
        bytes_.append(h.bytes);
        return k;
    }
    quint32 flagOf(const Held& flag) {
        for (quint32 f = 0; f < flags_.size(); ++f)
            if (same(flags_[f], flag)) return f;
        flags_.push_back(kept(flag));
        return quint32(flags_.size() - 1);
    }
    static quint32 hashOf(const Held& name) {
        return quint32(std::hash<std::string_view>()(name.bytes)) ^ quint32(name.type);
    }
    // The name's place in names_, added when it is new; the table of slots is kept at most half full.
    quint32 nameOf(const Held& name, quint32 hash) {
        const size_t mask = slots_.size() - 1;
        size_t i = hash & mask;
        for (; slots_[i]; i = (i + 1) & mask)
            if (quint32(slots_[i] >> 32) == hash && sameName(names_[quint32(slots_[i]) - 1], name))
                return quint32(slots_[i]) - 1;
        Name& n = names_.emplace_back();
        n.value = kept(name);
        if (!name.bytes.empty()) std::memcpy(n.head, name.bytes.data(), std::min(name.bytes.size(), headSize));
        slots_[i] = quint64(hash) << 32 | quint32(names_.size());
        if (names_.size() * 2 > slots_.size()) {
            std::vector<quint64> wider(slots_.size() * 2, 0);
            for (quint64 slot : slots_) {
                if (!slot) continue;
                size_t j = size_t(slot >> 32) & (wider.size() - 1);
                while (wider[j])
                    j = (j + 1) & (wider.size() - 1);
                wider[j] = slot;
            }
            slots_.swap(wider);
        }
        return quint32(names_.size() - 1);
    }

    std::string bytes_;
    std::vector<Name> names_;
    std::vector<Group> groups_;
    std::vector<Kept> flags_;
    std::vector<quint64> slots_; // a name's hash above its place in names_ plus one; 0 for a free slot
};

// The names in the engine's order (compareHeld, collated). A sort compares each name some twenty times, and the
// collation's compare of two texts walks both again each time: a key made once per name compares as bytes. The keys
// order as the collation does; names it holds alike, and texts that are no UTF-8 (whose repair the key and the compare
// may make differently), are ordered by compareHeld itself, so the order stays the engine's exactly.
std::vector<quint32> nameOrder(const PartyGroups& groups) {
    struct Keyed {
        quint32 name;
        bool keyed; // a text of valid UTF-8, with its key
        QByteArray key;
    };
    const quint32 count = quint32(groups.names().size());
    std::vector<Keyed> keyed(count);
    const auto makeKeys = [&groups, &keyed](quint32 from, quint32 to) {
        for (quint32 n = from; n < to; ++n) {
            const Held v = groups.value(groups.names()[n].value);
            const QByteArrayView bytes(v.bytes.data(), qsizetype(v.bytes.size()));
            const bool text = v.type == StoredType::Text && bytes.isValidUtf8();
            keyed[n] = {n, text, text ? collation::sortKey(QString::fromUtf8(bytes)) : QByteArray()};
        }
    };
    // Many names' keys are made half on another core (25,000 names: 21 ms on one); a few are not worth a thread.
    if (count >= 4096) {
        std::thread other(makeKeys, count / 2, count);
        makeKeys(0, count / 2);
        other.join();
    } else {
        makeKeys(0, count);
    }
    std::sort(keyed.begin(), keyed.end(), [&groups](const Keyed& a, const Keyed& b) {
        if (a.keyed && b.keyed)
            if (const int c = a.key.compare(b.key)) return c < 0;
        return compareHeld(groups.value(groups.names()[a.name].value), groups.value(groups.names()[b.name].value),
                           true) < 0;
    });
    std::vector<quint32> order;
    order.reserve(keyed.size());
    for (const Keyed& k : keyed)
        order.push_back(k.name);
    return order;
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

QString journalQuery(OrderKind kind, const QDate& from, const QDate& to, const std::optional<QString>& counterparty,
                     const StatusFilter& status) {
    const tables::OrderTables& n = tables::of(kind);
    const QString t = n.orders;
    const QString party =
        counterparty ? QStringLiteral("='") + sql::escape(*counterparty) + QLatin1Char('\'') : anyValue;
    const QString discount = kind == OrderKind::Sales ? QStringLiteral("%1.Скидка, ").arg(t) : QString();
    return QStringLiteral("SELECT %1.N, %1.Дата, %1.%2, %1.Сумма, ").arg(t, n.party) + discount +
           QStringLiteral("%1.%2, %1.Оплачен From %1 WHERE (").arg(t, n.shipped) + period(t, from, to) +
           QStringLiteral(" AND ((%1.%2)").arg(t, n.party) + party +
           QStringLiteral(") AND ((%1.%2)").arg(t, n.shipped) + shippedCondition(status) +
           QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) +
           // Numbers are texts in the file: sorted as texts, 61 would stand between 7 and 6. A number that is no
           // number has no value and stands after the numbered orders.
           QStringLiteral(")) ORDER BY cdbl(%1.N) DESC, %1.N DESC;").arg(t);
}

QString monthQuery(OrderKind kind, int month, int year, const StatusFilter& status) {
    const tables::OrderTables& n = tables::of(kind);
    const QString t = n.orders;
    const QString m = QString::number(month), y = QString::number(year);
    return QStringLiteral("SELECT %1.Дата, Sum(%1.Сумма) AS [Sum-Сумма], %1.%2, %1.Оплачен From %1 GROUP BY %1.Дата, "
                          "%1.%2, %1.Оплачен HAVING (((%1.Дата) Between DateValue('")
               .arg(t, n.shipped) +
           QString::number(monthDays(month, year)) + QLatin1Char('.') + m + QLatin1Char('.') + y +
           QStringLiteral("') And DateValue(('") + QStringLiteral("01.") + m + QLatin1Char('.') + y +
           QStringLiteral("'))) AND ((%1.%2)").arg(t, n.shipped) + shippedCondition(status) +
           QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) + QStringLiteral("));");
}

QString yearQuery(OrderKind kind, int year, const StatusFilter& status) {
    const tables::OrderTables& n = tables::of(kind);
    const QString t = n.orders;
    return QStringLiteral("SELECT Month([Дата]) AS Месяц, Sum(%1.Сумма) AS [Sum-Сумма], %1.%2, %1.Оплачен From %1 "
                          "GROUP BY Month([Дата]), Year([Дата]), %1.%2, %1.Оплачен Having (((Year([Дата])) = ")
               .arg(t, n.shipped) +
           QString::number(year) + QStringLiteral(") And ((%1.%2) ").arg(t, n.shipped) + shippedCondition(status) +
           QStringLiteral(") And ((%1.Оплачен) ").arg(t) + paidCondition(status) +
           QStringLiteral(")) ORDER BY Month([Дата]);");
}

QString partiesQuery(OrderKind kind, const QDate& from, const QDate& to, const StatusFilter& status) {
    const tables::OrderTables& n = tables::of(kind);
    const QString t = n.orders;
    return QStringLiteral("SELECT %1.%2, Sum(%1.Сумма) AS [Sum-Сумма] From %1 WHERE (").arg(t, n.party) +
           period(t, from, to) +
           QStringLiteral(") GROUP BY %1.%2, %1.%3, %1.Оплачен HAVING (((%1.%3)").arg(t, n.party, n.shipped) +
           shippedCondition(status) + QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) +
           QStringLiteral(")) ORDER BY %1.%2;").arg(t, n.party);
}

QString partiesRowsQuery(OrderKind kind, const QDate& from, const QDate& to, const StatusFilter& status) {
    const tables::OrderTables& n = tables::of(kind);
    const QString t = n.orders;
    // The report's HAVING names grouped columns only, so it keeps the same orders as a WHERE.
    return QStringLiteral("SELECT %1.%2, %1.%3, %1.Оплачен, %1.Сумма From %1 WHERE (").arg(t, n.party, n.shipped) +
           period(t, from, to) + QStringLiteral(" AND ((%1.%2)").arg(t, n.shipped) + shippedCondition(status) +
           QStringLiteral(") AND ((%1.Оплачен)").arg(t) + paidCondition(status) + QStringLiteral("));");
}

QString directoryQuery(bool suppliers) {
    const QString t = suppliers ? tables::suppliers : tables::buyers;
    return QStringLiteral("SELECT * FROM %1 ORDER BY %1.Наименование;").arg(t);
}

JournalReader::JournalReader(Database& db, OrderKind kind, const QString& sql)
    : rs_(db, sql), flags_(kind == OrderKind::Sales ? 5 : 4), sales_(kind == OrderKind::Sales) {}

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

std::vector<JournalRow> readJournal(Database& db, OrderKind kind, const QString& sql) {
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

std::vector<SumRow> groupParties(Database& db, const QString& sql) {
    RowReader rs(db, sql);
    PartyGroups groups;
    groups.addAll(rs);
    groups.finish();

    const std::vector<quint32> names = nameOrder(groups);

    const auto textOf = [&rs](int field, const Held& value) {
        if (value.type == StoredType::Text) return QByteArray(value.bytes.data(), qsizetype(value.bytes.size()));
        if (value.empty()) return QByteArray();
        return RowReader::textOf(rs.kind(field), value).toUtf8();
    };
    // Each flag's text made once for all the rows that show it.
    std::vector<QByteArray> shippedTexts, paidTexts;
    for (quint32 f = 0; f < groups.flagCount(); ++f) {
        shippedTexts.push_back(textOf(1, groups.flag(f)));
        paidTexts.push_back(textOf(2, groups.flag(f)));
    }
    std::vector<SumRow> rows;
    rows.reserve(groups.size());
    std::vector<quint32> ofName;
    for (quint32 n : names) {
        const PartyGroups::Name& name = groups.names()[n];
        const Held value = groups.value(name.value);
        QByteArray text = textOf(0, value); // shared by the name's rows
        if (text.isEmpty()) text = "---";
        // A counterparty's groups side by side in the order of their flags, as the engine groups them.
        ofName.clear();
        for (quint32 g = name.first; g != PartyGroups::none; g = groups.group(g).next)
            ofName.push_back(g);
        std::sort(ofName.begin(), ofName.end(), [&groups](quint32 a, quint32 b) {
            const PartyGroups::Group &ga = groups.group(a), &gb = groups.group(b);
            const int c = compareHeld(groups.flag(ga.shipped), groups.flag(gb.shipped), false);
            return (c != 0 ? c : compareHeld(groups.flag(ga.paid), groups.flag(gb.paid), false)) < 0;
        });
        for (quint32 g : ofName) {
            const PartyGroups::Group& group = groups.group(g);
            rows.push_back({0, text, group.sum(), shippedTexts[group.shipped], paidTexts[group.paid]});
        }
    }
    return rows;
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

QStringList counterpartyNames(Database& db, OrderKind kind) {
    QStringList names;
    RowReader rs(db, tables::of(kind).parties);
    while (rs.next())
        names << rs.text(tables::party::name);
    return names;
}

} // namespace reports
