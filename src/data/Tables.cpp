/*
 * Picks the table names, flag field names and field places of one kind of order. Both sets are
 * function statics built on the first call and handed out by reference.
 */
#include "data/Tables.h"

namespace tables {

const OrderTables& of(OrderKind kind) {
    // Sales orders keep the discount at place 5, so their paid flag, goods flag and comment sit at
    // 6, 7 and 8.
    static const OrderTables salesTables = {sales,
                                            salesLines,
                                            buyers,
                                            QStringLiteral("Покупатель"),
                                            QStringLiteral("Оплачен"),
                                            QStringLiteral("Отгружен"),
                                            {0, 1, 2, 3, 4, 5, 6, 7, 8}};
    // With no discount field (-1), a purchase order's paid flag, goods flag and comment sit one
    // place further left, at 5, 6 and 7.
    static const OrderTables purchaseTables = {purchases,
                                               purchaseLines,
                                               suppliers,
                                               QStringLiteral("Поставщик"),
                                               QStringLiteral("Оплачен"),
                                               QStringLiteral("Получен"),
                                               {0, 1, 2, 3, 4, -1, 5, 6, 7}};
    return kind == OrderKind::Sales ? salesTables : purchaseTables;
}

} // namespace tables
