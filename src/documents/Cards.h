#pragma once
// The record cards: a small page for one product, buyer, supplier or order, shown in the main window's preview pane
// and printed from there or from an order dialog. Each writer takes the record's values and gives the page's lines;
// every value goes in as text.

#include <QList>
#include <QString>
#include <QStringList>

namespace documents {

// The product's fields as the product is read by its ID: ID, group, name, country, declaration number, unit,
// purchase price, sale price, stock, comment.
QStringList productCard(const QStringList& fields);
// A group row has no card of its own: an empty page.
QStringList groupCard();

// A buyer's or supplier's record, every field by position (ID, name, then the details).
QStringList counterpartyCard(const QStringList& fields);

struct OrderCardLine {
    QString name;
    QString unit;
    QString quantity;
    QString price;
};

struct OrderCard {
    bool purchase = false; // names the supplier instead of the buyer
    QString number;
    QString date; // the order dialogs' card has none: empty
    QString counterparty;
    QString comment;
    QList<OrderCardLine> lines;
    bool withTotals = true; // the discount and total-to-pay lines; a purchase order's card from the list has neither
    QString discount;
    QString total; // as stored or shown, never recomputed
};

QStringList orderCard(const OrderCard& order);

// What an order list without rows shows in the preview pane and prints as its card.
QString emptyListPage();

// A card's lines as the page to write: its encoding and the print rules in its head, CR LF line ends.
QString cardPage(const QStringList& lines);

} // namespace documents
