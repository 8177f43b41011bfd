#pragma once
// The tables as the program reads them: each table's name, the place of every field it reads by position, and what
// sets a sales order apart from a purchase. The schema defines the tables; the records files write their SQL with
// these names and read their rows by these places, and tst_tables holds every place here to the schema's own list.

#include <QString>

// Sales orders ship goods out (Расход), purchase orders take them in (Приход). Orders, their lines, their lists,
// journals, reports and documents all take one of these two.
enum class OrderKind { Sales, Purchase };

namespace tables {

inline const QString groups = QStringLiteral("Группы");
inline const QString products = QStringLiteral("Товары");
inline const QString buyers = QStringLiteral("Покупатели");
inline const QString suppliers = QStringLiteral("Поставщики");
inline const QString sales = QStringLiteral("Расход");
inline const QString salesLines = QStringLiteral("Расход_Т");
inline const QString purchases = QStringLiteral("Приход");
inline const QString purchaseLines = QStringLiteral("Приход_Т");
inline const QString firm = QStringLiteral("Фирма");
inline const QString currency = QStringLiteral("Валюта");

// Группы.
namespace group {
enum Field : int { id, name, comment };
}
// Товары.
namespace product {
enum Field : int { id, group, name, country, declaration, unit, buyPrice, sellPrice, stock, comment };
}
// Покупатели and Поставщики alike.
namespace party {
enum Field : int {
    id,
    name,
    inn,
    kpp,
    okpo,
    okved,
    legalAddress,
    address,
    phone,
    fax,
    account,
    corrAccount,
    bank,
    bik,
    comment
};
}
// Расход_Т and Приход_Т alike.
namespace line {
enum Field : int { id, order, name, unit, quantity, price };
}

// The fields of an order table by place: sales keep a discount before the flags, purchases have none (-1).
struct OrderFields {
    int id, number, date, party, total, discount, paid, shipped, comment;
};

// Everything that differs between the two kinds of order.
struct OrderTables {
    QString orders;  // Расход, Приход
    QString lines;   // Расход_Т, Приход_Т
    QString parties; // Покупатели, Поставщики
    QString party;   // the order's counterparty field: Покупатель, Поставщик
    QString paid;    // the payment flag: Оплачен
    QString shipped; // the goods' flag: Отгружен for sales, Получен for purchases
    OrderFields fields;
};
const OrderTables& of(OrderKind kind);

} // namespace tables
