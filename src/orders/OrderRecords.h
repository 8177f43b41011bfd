#pragma once
// Reads and writes of sales and purchase orders with their lines, and the stock the orders move. Each write runs
// in one transaction of its own: the order row, its lines, the stock of its products and an added counterparty are
// stored together, or on the first failing step nothing is, and the call returns false (or no key) with the reason
// in Database::error().

#include "orders/OrderRules.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Database;

namespace orders {

// A line as stored: quantity and price as number texts (5, 12.5).
struct Line {
    QString name;
    QString unit;
    QString quantity;
    QString price;
    friend bool operator==(const Line&, const Line&) = default;
};

// An order as the dialog gives it and as it is stored.
struct Order {
    QString number;
    QDate date;
    QString counterparty;
    QString total;    // money form, after the discount
    QString discount; // per cent; purchases store none
    bool paid = true;
    bool shipped = true; // received, for purchases
    QString comment;
    std::vector<Line> lines;
    friend bool operator==(const Order&, const Order&) = default;
};

// The record list's orders whose paid and shipped (received) flags meet the conditions given ("= 'ДА'",
// "Like '*'").
QString listQuery(OrderKind kind, const QString& paid, const QString& shipped);
QString nextNumberQuery(OrderKind kind);
QString counterpartyQuery(OrderKind kind, const QString& name);
QString linesQuery(OrderKind kind, qlonglong id);
QString productQuery(const QString& name);

// The catalogue holds no product: an order could have no lines.
bool catalogueEmpty(Database& db);
// One more than the largest stored number; "1" when there is none. Numbers that are no numbers are passed over.
QString nextNumber(Database& db, OrderKind kind);
// Every buyer's (supplier's) name in the table's order.
QStringList counterpartyNames(Database& db, OrderKind kind);
// A buyer (supplier) of exactly this name exists.
bool counterpartyListed(Database& db, OrderKind kind, const QString& name);
// The stored order with its lines (prices as stored); nothing when there is no such order.
std::optional<Order> storedOrder(Database& db, OrderKind kind, qlonglong id);

// Writes a new order with its lines and moves stock; addCounterparty also adds a buyer (supplier) of the order's
// counterparty name. Gives the new order's key. proposed is the number the program proposed for the order (its
// nextNumber when the dialog opened): an order that keeps it while another computer has saved an order of that
// number since is not written, and the error is of kind Stale. A number typed by hand may repeat one, as ever.
std::optional<qlonglong> createOrder(Database& db, OrderKind kind, const Order& order, bool addCounterparty,
                                     const QString& proposed = QString());
// The order id and its lines as they read now, every field: kept when a dialog opens the order, so that its save
// can tell whether another window changed or deleted the order since.
QStringList orderStamp(Database& db, OrderKind kind, qlonglong id);
// Replaces the stored order id by order: its lines give back the stock they moved, the order is written anew with a
// new key (its number is the one given) and moves stock as a new one. Gives the new key. An order that no longer
// reads as seen (its orderStamp when the dialog opened it) is left alone: nothing is written, and the error is of
// kind Stale.
std::optional<qlonglong> changeOrder(Database& db, OrderKind kind, qlonglong id, const QStringList& seen,
                                     const Order& order, bool addCounterparty);
// Deletes the order and its lines; shipped (received) lines give back the stock they moved. An order that is gone, or
// no longer has the number the list showed, is left alone with the error of kind Stale.
bool deleteOrder(Database& db, OrderKind kind, qlonglong id, const QString& number);

// A product that saving a shipped sales order would take below zero: what is in stock for the order (the stock with
// what the stored order took given back) and what the order takes.
struct Shortfall {
    QString name;
    double stock = 0;
    double takes = 0;
};
// The products the order, written as new or in place of the stored order replacing, would leave below zero, in the
// order of its lines. Purchases and orders not shipped take nothing.
std::vector<Shortfall> stockShortfalls(Database& db, OrderKind kind, const Order& order,
                                       std::optional<qlonglong> replacing);

} // namespace orders
