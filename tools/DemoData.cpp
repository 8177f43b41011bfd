/*
 * Builds a complete demonstration database from a size, a last day and a seed, and writes it in
 * one transaction. One seeded generator drives every step in a fixed order: catalogue, buyers,
 * suppliers, own firm, people's names, then the order history. The history is played out day by
 * day against each product's running stock, and it changes that stock in the catalogue, so the
 * product rows written afterwards carry the stock as of the last day. Each table's rows go through
 * TableWriter, which packs many rows into each INSERT.
 */
#include "DemoData.h"

#include "DemoCatalogue.h"
#include "DemoParties.h"
#include "DemoRandom.h"
#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

const char* const buyerNotes[] = {"Оплата по факту поставки",    "Работает по предоплате",
                                  "Доставка своим транспортом",  "Отсрочка платежа 14 дней",
                                  "Документы отправлять почтой", "Звонить перед отгрузкой"};
const char* const supplierNotes[] = {"Минимальная партия — 10 000 руб.", "Доставка за счёт поставщика",
                                     "Отсрочка платежа 30 дней", "Прайс-лист обновляется ежемесячно",
                                     "Работаем по договору поставки"};
const char* const saleNotes[] = {"Самовывоз",       "Доставка до склада покупателя",   "Оплата наличными",
                                 "Оплата по счёту", "Доставка транспортной компанией", "Срочный заказ"};
const char* const purchaseNotes[] = {"Доставка силами поставщика", "Самовывоз со склада поставщика", "Предоплата 50%",
                                     "По договору поставки", "Часть товара по акции поставщика"};

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A buyer or a supplier. Only makeBuyers sets discount, and only makeSuppliers fills products,
// with indices into the catalogue's products.
struct Party {
    Requisites r;
    QString comment;
    int discount = 0;
    std::vector<int> products; // what a supplier delivers
};

// product indexes the catalogue's products; price is copied from the buy or sale price when the
// line is made.
struct Line {
    int product;
    qint64 qty;
    qint64 price; // kopecks
};

// party indexes buyers for a sale and suppliers for a purchase.
struct Order {
    QDate date;
    int party = 0;
    int discount = 0;
    bool paid = true;
    bool moved = true; // shipped or received: only then the stock has changed
    QString comment;
    std::vector<Line> lines;
};

std::vector<Party> makeBuyers(int count, DemoRandom& rng) {
    std::vector<Party> out;
    QSet<QString> taken;
    for (int i = 0; i < count; ++i) {
        Party b;
        b.r = makeParty(rng, taken);
        const double d = rng.unit();
        // Cut points give no discount to 70% of buyers, 3% and 5% to 12% each, and 10% to the
        // remaining 6%.
        b.discount = d < 0.7 ? 0 : d < 0.82 ? 3 : d < 0.94 ? 5 : 10;
        // A discounted buyer loses the discount note on half the draws, and then, like any buyer,
        // gets a random note with a 15% chance.
        if (b.discount > 0 && rng.chance(0.5))
            b.comment = QStringLiteral("Постоянный клиент, скидка %1%").arg(b.discount);
        else if (rng.chance(0.15))
            b.comment = u(rng.pick(buyerNotes));
        out.push_back(b);
    }
    return out;
}

// Every group has a supplier; some suppliers deliver two groups or more.
std::vector<Party> makeSuppliers(int count, const DemoCatalogue& c, int perGroup, DemoRandom& rng) {
    std::vector<Party> out;
    QSet<QString> taken;
    for (int i = 0; i < count; ++i) {
        Party s;
        s.r = makeParty(rng, taken);
        if (rng.chance(0.3)) s.comment = u(rng.pick(supplierNotes));
        out.push_back(s);
    }
    // Without any supplier, the g % count below would divide by zero.
    if (out.empty()) return out;
    const int groups = int(c.groups.size());
    std::vector<std::vector<int>> delivered(out.size());
    // Round robin, so every group has a supplier: with 10 groups and 3 suppliers, supplier 0 gets
    // groups 0, 3, 6 and 9, supplier 1 gets 1, 4 and 7, and supplier 2 gets 2, 5 and 8.
    for (int g = 0; g < groups; ++g)
        delivered[size_t(g % count)].push_back(g);
    for (auto& d : delivered) {
        // A supplier left without a group always draws one, and the others draw an extra group 40%
        // of the time. As a result every supplier delivers at least one group, which makeHistory
        // relies on when it builds a purchase. The find check stops a group from being listed
        // twice.
        if (!d.empty() && !rng.chance(0.4)) continue;
        const int g = rng.below(groups);
        if (std::find(d.begin(), d.end(), g) == d.end()) d.push_back(g);
    }
    // Product indices follow the catalogue's layout of perGroup products per group in turn, so
    // group g holds g*perGroup up to g*perGroup + perGroup - 1.
    for (size_t i = 0; i < out.size(); ++i)
        for (int g : delivered[i])
            for (int k = 0; k < perGroup; ++k)
                out[i].products.push_back(g * perGroup + k);
    return out;
}

// The business works Monday to Saturday; the last day counts whatever it is, so today always has figures.
std::vector<QDate> workingDays(QDate first, QDate last) {
    std::vector<QDate> days;
    // last is left out of the loop and pushed afterwards, so it appears exactly once, even when it
    // is a Sunday.
    for (QDate d = first; d < last; d = d.addDays(1))
        if (d.dayOfWeek() != Qt::Sunday) days.push_back(d);
    days.push_back(last);
    return days;
}

// n dates in order, spread evenly with some chance over the days, the last `tail` of them on the last day.
std::vector<QDate> spread(const std::vector<QDate>& days, int n, int tail, DemoRandom& rng) {
    std::vector<QDate> out;
    const int even = n - tail;
    // max(even, 1) avoids a division by zero when every order goes to the tail, for example when n
    // and tail are both 0.
    const double perOrder = double(days.size()) / std::max(even, 1);
    for (int i = 0; i < even; ++i)
        out.push_back(days[std::min(days.size() - 1, size_t((i + rng.unit()) * perOrder))]);
    for (int i = 0; i < tail; ++i)
        out.push_back(days.back());
    return out;
}

// The share of orders still open at an age: recent orders are often unpaid or not yet delivered, old ones seldom.
double openShare(int age, const std::array<double, 4>& share) {
    // Ages 0 to 3 days use share[0], 4 to 14 use share[1], 15 to 45 use share[2], and older orders
    // use share[3].
    return age <= 3 ? share[0] : age <= 14 ? share[1] : age <= 45 ? share[2] : share[3];
}

// What the order dialog stores: line sums rounded to kopecks, the discount taken off their total, rounded again.
double orderTotal(const Order& o) {
    // Two lines of 3 × 19.99 and 1 × 0.50 sum to 60.47. A 3% discount leaves 58.6559, which is
    // stored as 58.66.
    double sum = 0;
    for (const Line& l : o.lines)
        sum += *conv::toNumber(conv::money(double(l.qty) * (double(l.price) / 100)));
    return *conv::toNumber(conv::money(sum - sum * o.discount / 100));
}

struct History {
    std::vector<Order> sales, purchases;
};

// Orders are made in date order against a running stock, deliveries of a day before its sales, so that nothing is
// ever shipped that is not in the warehouse and the final stock follows from the shipped and received flags.
History makeHistory(const DemoSize& size, DemoCatalogue& c, const std::vector<Party>& buyers,
                    const std::vector<Party>& suppliers, QDate lastDay, DemoRandom& rng) {
    History h;
    std::vector<DemoProduct>& products = c.products;
    const int productCount = int(products.size());
    // The line count is later drawn from 1 to maxLines. The default average of 4.5 gives at most 8
    // lines.
    const int maxLines = std::max(1, int(std::lround(2 * size.linesPerOrder - 1)));
    // The period starts the day after the same day `months` earlier, so it covers exactly that
    // many months ending on lastDay. The catalogue's first day is the day before it.
    const std::vector<QDate> days = workingDays(lastDay.addMonths(-size.months).addDays(1), lastDay);
    // With 20 orders or more, three sales always land on the last day.
    const std::vector<QDate> saleDays = spread(days, size.salesOrders, size.salesOrders >= 20 ? 3 : 0, rng);
    const std::vector<QDate> purchaseDays = spread(days, size.purchaseOrders, 0, rng);

    std::vector<int> popular(static_cast<size_t>(productCount));
    for (int i = 0; i < productCount; ++i)
        popular[size_t(i)] = i;
    rng.shuffle(popular);
    // A random fifth of the products, and at least one, is popular. With 80 products and 16
    // popular ones, pickProduct chooses each popular product with a chance of 0.25/16 + 0.75/80 =
    // 2.5% per draw, against 0.94% for any other product.
    popular.resize(std::max<size_t>(1, popular.size() / 5));
    auto pickProduct = [&] {
        return rng.chance(0.25) ? popular[size_t(rng.below(int(popular.size())))] : rng.below(productCount);
    };
    auto has = [](const Order& o, int p) {
        return std::any_of(o.lines.begin(), o.lines.end(), [p](const Line& l) { return l.product == p; });
    };

    auto shortage = [&](int supplier) {
        double sum = 0;
        for (int p : suppliers[size_t(supplier)].products)
            sum += std::max(0.0, 1.0 - double(products[size_t(p)].stock) / products[size_t(p)].par);
        return sum;
    };
    // Of the supplier at hand and one taken at random, the one whose goods run lower: a few such rounds send the
    // purchases where the shelves are emptying.
    auto neediest = [&](int supplier) {
        const int other = rng.below(int(suppliers.size()));
        return shortage(other) > shortage(supplier) ? other : supplier;
    };

    bool paidToday = false;
    size_t si = 0, pi = 0;
    while (si < saleDays.size() || pi < purchaseDays.size()) {
        // On an equal date the purchase is made first, so goods received that day can be shipped
        // the same day. Once the sale dates run out, the remaining purchases follow.
        if (pi < purchaseDays.size() && (si == saleDays.size() || purchaseDays[pi] <= saleDays[si])) {
            Order o;
            o.date = purchaseDays[pi++];
            const int age = int(o.date.daysTo(lastDay));
            o.party = rng.below(int(suppliers.size()));
            for (int k = 0; k < 3; ++k)
                o.party = neediest(o.party);
            o.paid = !rng.chance(openShare(age, {0.4, 0.4, 0.15, 0.02}));
            // A purchase older than 14 days is always received, because the share is 0.
            o.moved = !rng.chance(openShare(age, {0.5, 0.3, 0.0, 0.0}));
            if (!o.moved && rng.chance(0.5))
                o.comment = QStringLiteral("Товар в пути");
            else if (rng.chance(0.2))
                o.comment = u(rng.pick(purchaseNotes));
            // The supplier is asked for what runs lowest among the goods it delivers.
            std::vector<std::pair<double, int>> need;
            for (int p : suppliers[size_t(o.party)].products)
                need.push_back({double(products[size_t(p)].stock) / products[size_t(p)].par + 0.35 * rng.unit(), p});
            // need is never empty, since every supplier delivers at least one group of at least
            // one product.
            const size_t n = std::min(need.size(), size_t(rng.between(1, maxLines)));
            std::partial_sort(need.begin(), need.begin() + ptrdiff_t(n), need.end());
            for (size_t k = 0; k < n; ++k) {
                DemoProduct& p = products[size_t(need[k].second)];
                // The order tops up to par, adds up to a quarter of par more, rounds up to whole
                // packs and takes at least one pack. For example, par 40, stock 13, pack 12 and an
                // extra of 5 give 27 + 5 = 32, which becomes 36.
                const qint64 qty = std::max<qint64>(
                    p.pack, roundUp(std::max<qint64>(0, p.par - p.stock) + rng.below(p.par / 4 + 1), p.pack));
                // Goods still in transit stay off the shelves until received, so the final stock
                // counts only received purchases.
                if (o.moved) p.stock += qty;
                o.lines.push_back({need[k].second, qty, p.buyPrice});
            }
            h.purchases.push_back(std::move(o));
            continue;
        }
        Order o;
        o.date = saleDays[si++];
        const int age = int(o.date.daysTo(lastDay));
        const double r = rng.unit();
        // Squaring pulls r toward zero: every r below 0.5 gives an index in the first quarter of
        // the buyers.
        o.party = int(r * r * double(buyers.size())); // a few regular buyers make most of the orders
        o.discount = rng.chance(0.85) ? buyers[size_t(o.party)].discount : 0;
        o.paid = !rng.chance(openShare(age, {0.45, 0.3, 0.1, 0.015}));
        o.moved = !rng.chance(openShare(age, {0.4, 0.2, 0.05, 0.01}));
        // Only the first sale of the last day is forced to be paid and shipped. Later ones on that
        // day follow the usual odds once paidToday is set.
        if (age == 0 && !paidToday) o.paid = o.moved = true; // the dashboard shows a sum for today
        paidToday = paidToday || (age == 0 && o.paid);
        if (rng.chance(0.12)) o.comment = u(rng.pick(saleNotes));
        const int wanted = rng.between(1, maxLines);
        for (int l = 0; l < wanted; ++l) {
            // Up to 8 draws per line. Duplicates are skipped, and so are sold-out goods when the
            // order is shipped. A line that finds nothing in 8 draws is dropped, so an order can
            // have fewer lines than wanted.
            for (int attempt = 0; attempt < 8; ++attempt) {
                const int candidate = pickProduct();
                DemoProduct& p = products[size_t(candidate)];
                if (has(o, candidate) || (o.moved && p.stock <= 0)) continue;
                // A shipped line is cut to the stock on hand and taken from it, so stock never
                // goes below zero. For example, 7 wanted with 4 in stock ships 4 and leaves 0. An
                // unshipped line takes no stock.
                qint64 qty = rng.between(1, p.maxQty);
                if (o.moved) {
                    qty = std::min(qty, p.stock);
                    p.stock -= qty;
                }
                o.lines.push_back({candidate, qty, p.salePrice});
                break;
            }
        }
        // The first draw on an unshipped order can never be skipped, so only a shipped order can
        // end up here. It is turned into an unshipped one, so its line takes no stock.
        if (o.lines.empty()) {
            // Everything asked for is sold out: the order waits for the next delivery.
            const int p = pickProduct();
            o.moved = false;
            o.comment = QStringLiteral("Ожидает поступления товара");
            o.lines.push_back({p, rng.between(1, products[size_t(p)].maxQty), products[size_t(p)].salePrice});
        }
        h.sales.push_back(std::move(o));
    }
    return h;
}

// Rows of one table, written many to a statement: one statement per row takes twice as long on a large file.
class TableWriter {
public:
    // One placeholder group per row, sized from the schema. A 3-column table gives "(?,?,?)". Each
    // row given to add must have exactly that many values, in column order.
    TableWriter(Database& db, const QString& table) : db_(db), table_(table) {
        const int columns = int(schema::table(table)->fields.size());
        row_ = QLatin1Char('(') + QStringLiteral("?,").repeated(columns - 1) + QStringLiteral("?)");
    }
    // Returns true while the batch is filling. The 64th row writes the batch and returns the
    // result of that write. Rows still pending are written only by a final flush, which every
    // caller must make.
    bool add(const QVariantList& row) {
        values_ += row;
        return ++rows_ < rowsPerStatement || flush();
    }
    bool flush() {
        if (rows_ == 0) return true;
        // rows_ copies of the placeholder group are joined by commas, and values_ holds their
        // values back to back in the same order.
        QStringList rows(rows_, row_);
        const bool ok =
            db_.exec(QStringLiteral("INSERT INTO \"%1\" VALUES %2").arg(table_, rows.join(QLatin1Char(','))), values_);
        // The batch is cleared even when the insert fails.
        values_.clear();
        rows_ = 0;
        return ok;
    }

private:
    static constexpr int rowsPerStatement = 64;
    Database& db_;
    QString table_;
    QString row_;
    QVariantList values_;
    int rows_ = 0;
};

// The text the paid and shipped columns store.
QString flag(bool yes) {
    return yes ? QStringLiteral("ДА") : QStringLiteral("НЕТ");
}
double money(qint64 kopecks) {
    return double(kopecks) / 100;
}

// Values in the column order of the buyer and supplier tables.
QVariantList partyRow(qlonglong id, const Party& p) {
    const Requisites& r = p.r;
    return {id,      r.name, r.inn,     r.kpp,         r.okpo, r.okved, r.legalAddress, r.address,
            r.phone, r.fax,  r.account, r.corrAccount, r.bank, r.bik,   p.comment};
}

// Rows are ordered by id, starting at 1 for each kind of order. Parties and goods are written by
// name, which makeParty and makeCatalogue keep unique. The discount column exists only in the
// sales table.
bool writeOrders(Database& db, const std::vector<Order>& orders, bool sales, const std::vector<Party>& parties,
                 const std::vector<DemoProduct>& products) {
    TableWriter head(db, sales ? QStringLiteral("Расход") : QStringLiteral("Приход"));
    TableWriter lines(db, sales ? QStringLiteral("Расход_Т") : QStringLiteral("Приход_Т"));
    // Line ids run on across every order of one kind, not per order.
    qlonglong lineId = 0;
    for (size_t i = 0; i < orders.size(); ++i) {
        const Order& o = orders[i];
        const qlonglong id = qlonglong(i) + 1;
        QVariantList row = {id, QString::number(id), conv::isoDate(o.date), parties[size_t(o.party)].r.name,
                            orderTotal(o)};
        if (sales) row << double(o.discount);
        row << flag(o.paid) << flag(o.moved) << o.comment;
        if (!head.add(row)) return false;
        for (const Line& l : o.lines) {
            const DemoProduct& p = products[size_t(l.product)];
            if (!lines.add({++lineId, id, p.name, p.unit, double(l.qty), money(l.price)})) return false;
        }
    }
    return head.flush() && lines.flush();
}

// A table whose count cannot be read is treated as not empty.
bool isEmpty(Database& db) {
    for (const schema::Table& t : schema::tables()) {
        Recordset rs;
        if (!rs.open(db, QStringLiteral("SELECT count(*) FROM [%1]").arg(t.name)) || rs.number(0) != 0) return false;
    }
    return true;
}

// Returns an empty string when the sizes can be used, and otherwise the reason. Orders of a kind
// need at least one party of that kind, because makeHistory draws party indices from those lists.
QString checkSize(const DemoSize& s) {
    if (s.groups < 1 || s.productsPerGroup < 1) return QStringLiteral("в каталоге должен быть хотя бы один товар");
    if (s.buyers < 0 || s.suppliers < 0 || s.salesOrders < 0 || s.purchaseOrders < 0)
        return QStringLiteral("количество не может быть отрицательным");
    if ((s.salesOrders > 0 && s.buyers < 1) || (s.purchaseOrders > 0 && s.suppliers < 1))
        return QStringLiteral("для заказов нужны покупатели и поставщики");
    if (s.months < 1 || s.linesPerOrder < 1) return QStringLiteral("неверный период или число строк заказа");
    return {};
}

} // namespace

bool generateDemo(Database& db, const DemoSize& size, QDate lastDay, quint32 seed, QString* error) {
    auto fail = [&](const QString& reason) {
        if (error) *error = reason;
        return false;
    };
    // The checks run before the generator is created and before anything is written.
    if (const QString bad = checkSize(size); !bad.isEmpty()) return fail(bad);
    if (!lastDay.isValid()) return fail(QStringLiteral("неверная дата"));
    if (!db.isOpen()) return fail(QStringLiteral("база данных не открыта"));
    if (!isEmpty(db)) return fail(QStringLiteral("база данных не пуста"));

    // Every row depends on the order of the calls on rng below. Moving, adding or dropping one
    // changes all later rows for the same seed.
    DemoRandom rng(seed);
    DemoCatalogue catalogue = makeCatalogue(size.groups, size.productsPerGroup, lastDay.addMonths(-size.months), rng);
    const std::vector<Party> buyers = makeBuyers(size.buyers, rng);
    const std::vector<Party> suppliers = makeSuppliers(size.suppliers, catalogue, size.productsPerGroup, rng);
    const Requisites firm = makeOwnFirm(rng);
    const QString head = personName(rng, false), accountant = personName(rng, true), cashier = personName(rng, true);
    // This updates catalogue.products[].stock, and the product rows written below carry the
    // result.
    const History history = makeHistory(size, catalogue, buyers, suppliers, lastDay, rng);

    Transaction tx(db);
    if (!tx.ok()) return fail(db.error());
    bool ok = true;
    {
        TableWriter groups(db, QStringLiteral("Группы"));
        // ok is checked in each loop and before each flush, so the first failed insert skips every
        // later write.
        for (size_t i = 0; ok && i < catalogue.groups.size(); ++i)
            ok = groups.add({qlonglong(i) + 1, catalogue.groups[i].name, catalogue.groups[i].comment});
        ok = ok && groups.flush();
    }
    {
        TableWriter products(db, QStringLiteral("Товары"));
        for (size_t i = 0; ok && i < catalogue.products.size(); ++i) {
            const DemoProduct& p = catalogue.products[i];
            ok = products.add({qlonglong(i) + 1, p.group, p.name, p.country, p.declaration, p.unit, money(p.buyPrice),
                               money(p.salePrice), double(p.stock), p.comment});
        }
        ok = ok && products.flush();
    }
    // Buyers and suppliers share one loop. Ids restart at 1 in each table.
    for (const auto& [table, parties] :
         {std::pair{QStringLiteral("Покупатели"), &buyers}, std::pair{QStringLiteral("Поставщики"), &suppliers}}) {
        TableWriter rows(db, table);
        for (size_t i = 0; ok && i < parties->size(); ++i)
            ok = rows.add(partyRow(qlonglong(i) + 1, (*parties)[i]));
        ok = ok && rows.flush();
    }
    // Purchases are written before sales.
    ok = ok && writeOrders(db, history.purchases, false, suppliers, catalogue.products) &&
         writeOrders(db, history.sales, true, buyers, catalogue.products);
    ok = ok &&
         db.exec(QStringLiteral("INSERT INTO \"Фирма\" VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 {firm.name, firm.inn, firm.kpp, firm.okpo, firm.okved, firm.legalAddress, firm.address, firm.phone,
                  firm.fax, firm.account, firm.corrAccount, firm.bank, firm.bik, head, accountant, cashier, QString()});
    // The rouble and kopeck abbreviations, followed by the three noun forms Russian uses after
    // different numbers.
    ok = ok && db.exec(QStringLiteral("INSERT INTO \"Валюта\" VALUES (?,?,?,?,?,?,?,?)"),
                       {QStringLiteral("руб."), QStringLiteral("рубль"), QStringLiteral("рубля"),
                        QStringLiteral("рублей"), QStringLiteral("коп."), QStringLiteral("копейка"),
                        QStringLiteral("копейки"), QStringLiteral("копеек")});
    // The transaction is committed only when every write succeeded. Otherwise the database's last
    // error is returned as the reason.
    if (!ok || !tx.commit()) return fail(db.error());
    return true;
}
