#include "orders/OrderRecords.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowStamp.h"
#include "data/SqlText.h"
#include "data/Tables.h"

#include <algorithm>
#include <cmath>

namespace orders {
namespace {

const QString yes = QStringLiteral("ДА");
const QString no = QStringLiteral("НЕТ");

using tables::of;
namespace lineField = tables::line;
constexpr int stockField = tables::product::stock;

QString storedOrderQuery(OrderKind kind, qlonglong id) {
    const QString t = of(kind).orders;
    return QStringLiteral("SELECT * From %1 WHERE (((%1.ID)=").arg(t) + QString::number(id) + QStringLiteral("));");
}

QString storedLinesQuery(OrderKind kind, qlonglong id) {
    return QStringLiteral("SELECT %1.ID, %1.ID_заказа, %1.Наименование, %1.Ед_изм, %1.Кол_во, %1.Цена From %1 Where "
                          "(((%1.ID_заказа) = ")
               .arg(of(kind).lines) +
           QString::number(id) + QStringLiteral("));");
}

// What an order's stamp reads: the order row and its lines with their keys, so that lines changed in place count too.
QStringList stampQueries(OrderKind kind, qlonglong id) {
    return {storedOrderQuery(kind, id), storedLinesQuery(kind, id)};
}

QString numberQuery(OrderKind kind, qlonglong id) {
    return QStringLiteral("SELECT %1.N From %1 WHERE (((%1.ID)=").arg(of(kind).orders) + QString::number(id) +
           QStringLiteral("));");
}

QString flag(bool on) {
    return on ? yes : no;
}

// The stored lines' names and quantities, then the lines themselves removed.
bool removeLines(Database& db, OrderKind kind, qlonglong id, std::vector<LineQuantity>* stored) {
    Recordset rs;
    if (!rs.open(db, storedLinesQuery(kind, id))) return false;
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        stored->push_back({rs.text(lineField::name), rs.number(lineField::quantity)});
    while (rs.rowCount() > 0)
        if (!(rs.moveFirst() && rs.remove())) return false;
    return true;
}

// The stored shipped (received) flag of the order, and the order row removed; false flag when it is gone.
bool removeOrderRow(Database& db, OrderKind kind, qlonglong id, bool* storedShipped) {
    Recordset row;
    if (!row.open(db, storedOrderQuery(kind, id))) return false;
    *storedShipped = row.rowCount() > 0 && row.text(of(kind).fields.shipped) == yes;
    return row.rowCount() == 0 || row.remove();
}

bool addCounterpartyRow(Database& db, OrderKind kind, const QString& name) {
    Recordset rs;
    return rs.open(db, counterpartyQuery(kind, name)) && rs.addNew() && rs.setField(0, name) && rs.update();
}

// The largest order key the kind's lines point to, orders of theirs gone or not. Only a whole number can be a key;
// texts sort above every number and are left out.
std::optional<qlonglong> largestLineKey(Database& db, OrderKind kind) {
    Recordset rs;
    if (!rs.open(db, QStringLiteral("SELECT Max(%1.ID_заказа) From %1 Where (((%1.ID_заказа)<=9223372036854775807));")
                         .arg(of(kind).lines)))
        return std::nullopt;
    const QVariant v = rs.value(0);
    if (v.typeId() == QMetaType::Double) return qlonglong(std::floor(std::min(v.toDouble(), 9.2e18)));
    return v.toLongLong();
}

// The order row and its lines under a new key: above every order's key and above every key the kind's lines point to,
// so that lines left behind by an order that is gone never pass for the new order's lines.
std::optional<qlonglong> writeOrder(Database& db, OrderKind kind, const Order& order) {
    const tables::OrderTables& t = of(kind);
    const tables::OrderFields& f = of(kind).fields;
    const std::optional<qlonglong> taken = largestLineKey(db, kind);
    // An empty set of the table's fields: appending needs no read of the rows already there.
    Recordset rs;
    if (!taken || !rs.open(db, storedOrderQuery(kind, 0)) || !rs.addNew(*taken)) return std::nullopt;
    const qlonglong id = rs.value(0).toLongLong();
    bool ok = rs.setField(f.number, order.number) && rs.setField(f.date, conv::date(order.date)) &&
              rs.setField(f.party, order.counterparty) && rs.setField(f.total, order.total) &&
              (f.discount < 0 || rs.setField(f.discount, order.discount)) && rs.setField(f.paid, flag(order.paid)) &&
              rs.setField(f.shipped, flag(order.shipped)) && rs.setField(f.comment, order.comment) && rs.update();
    if (!ok) return std::nullopt;
    Recordset lines;
    if (!lines.open(db, QStringLiteral("SELECT * From %1 WHERE (((%1.ID)=0));").arg(t.lines))) return std::nullopt;
    const QString orderId = QString::number(id);
    for (const Line& line : order.lines)
        if (!(lines.addNew() && lines.setField(lineField::order, orderId) &&
              lines.setField(lineField::name, line.name) && lines.setField(lineField::unit, line.unit) &&
              lines.setField(lineField::quantity, line.quantity) && lines.setField(lineField::price, line.price) &&
              lines.update()))
            return std::nullopt;
    return id;
}

// Each change on the last product of its name; a name no product has moves nothing.
//
// Stock moves by the program's own sum (addQuantity), read and written in the order's transaction: it keeps decimals
// exact where the engines' binary sum leaves noise (0.1 + 0.2), and it reads a stock that is empty or no number as
// 0. A relative update alone (Склад = Склад + ?) cannot do that sum the same way in the file's engine, so it would
// change the file's results. Instead each product is first locked by an update relative to itself (Склад = Склад):
// on the server, under its READ COMMITTED, that update waits for any other transaction writing the product and holds
// it to the end of ours, and the read that follows sees what the other committed, so two computers saving orders at
// once never lose a change. The products are locked in the order of their names, so two orders never wait on each
// other in a circle. The file's writer holds the whole file for the transaction anyway: there nothing changes.
bool moveStock(Database& db, const std::vector<StockChange>& changes) {
    QStringList names;
    for (const StockChange& c : changes)
        if (c.change != 0) names << c.name;
    names.sort();
    for (const QString& name : names)
        if (!db.exec(QStringLiteral("UPDATE Товары SET Склад = Склад WHERE Наименование = ?"), {name})) return false;
    Recordset rs;
    for (const StockChange& c : changes) {
        if (c.change == 0) continue;
        if (!rs.open(db, productQuery(c.name))) return false;
        if (rs.rowCount() == 0) continue;
        if (!(rs.moveLast() && rs.edit() &&
              rs.setField(stockField, conv::plain(addQuantity(rs.number(stockField), c.change))) && rs.update()))
            return false;
    }
    return true;
}

// Holds the stored order against every other writer until the transaction ends, so that the check of what it reads
// as, made next, still holds when the order is rewritten or deleted: two computers changing one order at once do not
// both write it.
bool lockOrder(Database& db, OrderKind kind, qlonglong id) {
    return db.exec(QStringLiteral("UPDATE %1 SET N = N WHERE ID = ?").arg(of(kind).orders), {id});
}

// Whether number is still free for a new order; an order of that number saved since it was proposed is the error of
// kind Stale. The table is held until the transaction ends, so that no other computer saves the number in between.
bool numberFree(Database& db, OrderKind kind, const QString& number) {
    const QString t = of(kind).orders;
    if (!db.lockTable(t)) return false;
    Recordset rs;
    if (!rs.open(db, QStringLiteral("SELECT %1.ID From %1 WHERE (((%1.N)='").arg(t) + sql::escape(number) +
                         QStringLiteral("'));")))
        return false;
    if (rs.rowCount() == 0) return true;
    db.setError(DbError::Kind::Stale, QStringLiteral("заказ с номером %1 уже сохранён").arg(number));
    return false;
}

std::vector<LineQuantity> quantities(const Order& order) {
    std::vector<LineQuantity> out;
    out.reserve(order.lines.size());
    for (const Line& line : order.lines)
        out.push_back({line.name, conv::toNumber(line.quantity).value_or(0)});
    return out;
}

} // namespace

QString listQuery(OrderKind kind, const QString& paid, const QString& shipped) {
    if (kind == OrderKind::Sales)
        return QStringLiteral(
                   "SELECT Расход.ID, Расход.N, Расход.Дата, Расход.Покупатель, Расход.Сумма, Расход.Скидка, "
                   "Расход.Оплачен, Расход.Отгружен, Расход.Комментарий From Расход Where "
                   "(((Расход.Отгружен) ") +
               shipped + QStringLiteral(") And ((Расход.Оплачен) ") + paid + QStringLiteral("));");
    return QStringLiteral("SELECT Приход.ID, Приход.N, Приход.Дата, Приход.Поставщик, Приход.Сумма, Приход.Оплачен, "
                          "Приход.Получен, Приход.Комментарий From Приход Where (((Приход.Получен) ") +
           shipped + QStringLiteral(") And ((Приход.Оплачен) ") + paid + QStringLiteral("));");
}

QString nextNumberQuery(OrderKind kind) {
    return QStringLiteral("SELECT %1.N From %1 ORDER BY cdbl(%1.N);").arg(of(kind).orders);
}

QString counterpartyQuery(OrderKind kind, const QString& name) {
    return QStringLiteral("Select %1.Наименование From %1 Where (((%1.Наименование) = '").arg(of(kind).parties) +
           sql::escape(name) + QStringLiteral("'));");
}

QString linesQuery(OrderKind kind, qlonglong id) {
    return QStringLiteral("SELECT %1.ID_заказа, %1.Наименование, %1.Ед_изм, %1.Кол_во, %1.Цена From %1 WHERE "
                          "(((%1.ID_заказа)=")
               .arg(of(kind).lines) +
           QString::number(id) + QStringLiteral("));");
}

QString productQuery(const QString& name) {
    return QStringLiteral("SELECT * From Товары WHERE (((Товары.Наименование)='") + sql::escape(name) +
           QStringLiteral("'));");
}

bool catalogueEmpty(Database& db) {
    return db.countRows(QStringLiteral("Товары")) == 0;
}

QString nextNumber(Database& db, OrderKind kind) {
    Recordset rs(db, nextNumberQuery(kind));
    // The largest number sorts last; texts that are no number sort first, and are passed over all the same.
    for (int row = rs.rowCount() - 1; row >= 0; --row) {
        rs.goTo(row);
        if (const auto n = conv::toNumber(rs.text(0))) return conv::plain(*n + 1);
    }
    return QStringLiteral("1");
}

QStringList counterpartyNames(Database& db, OrderKind kind) {
    QStringList names;
    Recordset rs(db, QStringLiteral("SELECT %1.Наименование From %1;").arg(of(kind).parties));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        names << rs.text(0);
    return names;
}

bool counterpartyListed(Database& db, OrderKind kind, const QString& name) {
    Recordset rs;
    return rs.open(db, counterpartyQuery(kind, name)) && rs.rowCount() > 0;
}

std::optional<Order> storedOrder(Database& db, OrderKind kind, qlonglong id) {
    Recordset rs;
    if (!rs.open(db, storedOrderQuery(kind, id)) || rs.rowCount() == 0) return std::nullopt;
    const tables::OrderFields& f = of(kind).fields;
    Order order;
    order.number = rs.text(f.number);
    order.date = rs.date(f.date);
    order.counterparty = rs.text(f.party);
    order.total = conv::money(rs.number(f.total));
    order.discount = f.discount < 0 ? QStringLiteral("0") : rs.text(f.discount);
    order.paid = rs.text(f.paid) == yes;
    order.shipped = rs.text(f.shipped) == yes;
    order.comment = rs.text(f.comment);
    Recordset lines(db, linesQuery(kind, id));
    for (lines.moveFirst(); !lines.atEnd(); lines.moveNext())
        order.lines.push_back({lines.text(1), lines.text(2), lines.text(3), lines.text(4)});
    return order;
}

std::optional<qlonglong> createOrder(Database& db, OrderKind kind, const Order& order, bool addCounterparty,
                                     const QString& proposed) {
    Transaction tx(db);
    if (!tx.ok() || (!proposed.isEmpty() && order.number == proposed && !numberFree(db, kind, proposed)))
        return std::nullopt;
    if (addCounterparty && !addCounterpartyRow(db, kind, order.counterparty)) return std::nullopt;
    const std::optional<qlonglong> id = writeOrder(db, kind, order);
    if (!id || !moveStock(db, stockChanges(kind, Operation::Create, false, order.shipped, {}, quantities(order))) ||
        !tx.commit())
        return std::nullopt;
    return id;
}

QStringList orderStamp(Database& db, OrderKind kind, qlonglong id) {
    return rowstamp::read(db, stampQueries(kind, id));
}

std::optional<qlonglong> changeOrder(Database& db, OrderKind kind, qlonglong id, const QStringList& seen,
                                     const Order& order, bool addCounterparty) {
    Transaction tx(db);
    // Written over an order another window changed, the order would be doubled (the other's change has a key of its
    // own) or a deleted one brought back.
    if (!tx.ok() || !lockOrder(db, kind, id) || !rowstamp::unchanged(db, stampQueries(kind, id), seen))
        return std::nullopt;
    std::vector<LineQuantity> stored;
    bool storedShipped = false;
    if (!removeLines(db, kind, id, &stored) || !removeOrderRow(db, kind, id, &storedShipped)) return std::nullopt;
    if (addCounterparty && !addCounterpartyRow(db, kind, order.counterparty)) return std::nullopt;
    const std::optional<qlonglong> newId = writeOrder(db, kind, order);
    if (!newId ||
        !moveStock(db, stockChanges(kind, Operation::Edit, storedShipped, order.shipped, stored, quantities(order))) ||
        !tx.commit())
        return std::nullopt;
    return newId;
}

bool deleteOrder(Database& db, OrderKind kind, qlonglong id, const QString& number) {
    Transaction tx(db);
    if (!tx.ok() || !lockOrder(db, kind, id) || !rowstamp::stillReads(db, numberQuery(kind, id), number)) return false;
    std::vector<LineQuantity> stored;
    bool storedShipped = false;
    return removeLines(db, kind, id, &stored) && removeOrderRow(db, kind, id, &storedShipped) &&
           moveStock(db, stockChanges(kind, Operation::Delete, storedShipped, false, stored, {})) && tx.commit();
}

std::vector<Shortfall> stockShortfalls(Database& db, OrderKind kind, const Order& order,
                                       std::optional<qlonglong> replacing) {
    std::vector<Shortfall> out;
    if (kind != OrderKind::Sales || !order.shipped) return out;
    std::optional<Order> stored = replacing ? storedOrder(db, kind, *replacing) : std::nullopt;
    const std::vector<LineQuantity> storedLines = stored ? quantities(*stored) : std::vector<LineQuantity>{};
    const std::vector<LineQuantity> lines = quantities(order);
    const std::vector<StockChange> changes = stockChanges(kind, stored ? Operation::Edit : Operation::Create,
                                                          stored && stored->shipped, true, storedLines, lines);
    for (const StockChange& c : changes) {
        if (c.change >= 0) continue;
        Recordset rs;
        if (!rs.open(db, productQuery(c.name)) || rs.rowCount() == 0 || !rs.moveLast()) continue;
        const double stock = rs.number(stockField);
        if (addQuantity(stock, c.change) >= 0) continue;
        double takes = 0;
        for (const LineQuantity& line : lines)
            if (line.name == c.name) takes = addQuantity(takes, line.quantity);
        out.push_back({c.name, addQuantity(stock, addQuantity(c.change, takes)), takes});
    }
    return out;
}

} // namespace orders
