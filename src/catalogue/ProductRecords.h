#pragma once
// Reads and writes of the catalogue's groups and products. Each write runs in one transaction of its own: it
// either stores everything or, on the first failing step, nothing, and returns false with the reason in
// Database::error(). A change or delete of a record another window changed or deleted since this one read it writes
// nothing and fails with the error of kind Stale.

#include "data/Tables.h"

#include <QString>
#include <QStringList>
#include <vector>

class Database;

namespace catalogue {

// The fields of a group as the dialog gives them.
struct GroupFields {
    QString name;
    QString comment;
};

// The fields of a product as the dialog gives them, in the table's order after the key.
struct ProductFields {
    QString group;
    QString name;
    QString country;
    QString declaration;
    QString unit;
    QString purchasePrice;
    QString salePrice;
    QString stock;
    QString comment;
};

// Fields of a product record by position, in the table's order and in every product query here.
enum ProductField {
    ProductId = tables::product::id,
    ProductGroup = tables::product::group,
    ProductName = tables::product::name,
    ProductCountry = tables::product::country,
    ProductDeclaration = tables::product::declaration,
    ProductUnit = tables::product::unit,
    ProductPurchasePrice = tables::product::buyPrice,
    ProductSalePrice = tables::product::sellPrice,
    ProductStock = tables::product::stock,
    ProductComment = tables::product::comment
};

// Every group (ID, Наименование, Комментарий) in name order: the catalogue list and the picker.
QString groupsQuery();
// Every product of the group, all fields, in name order: the rows under the group's row.
QString groupProductsQuery(const QString& group);
// The same with the group's name left to bind to its "?": one statement for the groups in turn.
QString groupProductsQuery();
// Every product, all fields, in name order: the price list without groups.
QString productsQuery();
QString groupQuery(qlonglong id);
QString productQuery(qlonglong id);
QString productKeyQuery(qlonglong id);
// The group of the product of that name (Группа, Наименование).
QString groupOfProductQuery(const QString& product);
// The units and the countries in use, one row each: the dialog's lists to choose from.
QString unitsQuery();
QString countriesQuery();
// The keys of the group's products: what a rename carries along and a delete takes with the group.
QString groupProductKeysQuery(const QString& group);

// How many products the group holds.
int groupProductCount(Database& db, const QString& group);

// The product's fields 0 to 9 by position; each "" when there is no such product or it cannot be read.
QStringList readProduct(Database& db, qlonglong id);
// The group's (product's) fields as the dialog shows them, prices in money form; empty when there is none.
GroupFields storedGroup(Database& db, qlonglong id);
ProductFields storedProduct(Database& db, qlonglong id);
// The units and the countries in use, each once: the texts the dialog offers to choose from.
QStringList unitNames(Database& db);
QStringList countryNames(Database& db);

// A row of the product picker: a group with its comment, or a product with its unit, the price that applies, its
// stock and comment.
struct PickerRow {
    bool group;
    QStringList cells;
};
// Every group in name order, each followed, when withProducts, by its products in name order with their purchase
// prices or their sale prices.
std::vector<PickerRow> pickerRows(Database& db, bool withProducts, bool purchasePrices);

// Every group's name, in the table's order.
QStringList groupNames(Database& db);
// The group of the product of that name, "" when there is none.
QString groupOfProduct(Database& db, const QString& product);

// The group's (product's) record as it reads now, every field: kept when a dialog opens it, for the change to compare.
QStringList groupStamp(Database& db, qlonglong id);
QStringList productStamp(Database& db, qlonglong id);

bool addGroup(Database& db, const QString& name, const QString& comment);
bool addProduct(Database& db, const ProductFields& product);
// Renames the group and carries the new name into every product of oldName; seen is its groupStamp.
bool changeGroup(Database& db, qlonglong id, const QStringList& seen, const QString& oldName, const QString& name,
                 const QString& comment);
// seen is the product's productStamp.
bool changeProduct(Database& db, qlonglong id, const QStringList& seen, const ProductFields& product);
// Deletes the group's products, then the group, which must still have the name the list showed.
bool deleteGroup(Database& db, qlonglong id, const QString& name);
// The product must still have the name the list showed.
bool deleteProduct(Database& db, qlonglong id, const QString& name);

} // namespace catalogue
