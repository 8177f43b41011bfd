/*
 * Reads and writes the catalogue's groups and products through SQL texts built here and run
 * through Recordset. A product row names its group by the group's name, not by its key, so
 * renaming or deleting a group also rewrites or removes the products found under that name. Every
 * write runs inside a Transaction and returns false at the first failed step, before commit.
 * Changes and deletes first check, inside the transaction, that the row still matches what the
 * list or dialog read, either through a stamp or through the name.
 */
#include "catalogue/ProductRecords.h"

#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/RowStamp.h"
#include "data/SqlText.h"

namespace catalogue {
namespace {

// Column 0 is the key and columns 1 to 9 follow ProductFields' order, which setProduct relies on
// when it writes fields 1 to 9 by position. The trailing space lets a WHERE or ORDER BY be
// appended.
const QString productFields = QStringLiteral(
    "SELECT Товары.ID, Товары.Группа, Товары.Наименование, Товары.Страна, Товары.[N декларации], Товары.Ед_изм, "
    "Товары.Цена_закупа, Товары.Цена_продажи, Товары.Склад, Товары.Комментарий From Товары ");

// Writes fields 1 to 9 into the row started by addNew or edit.
bool setProduct(Recordset& rs, const ProductFields& p) {
    const QString values[] = {p.group,         p.name,      p.country, p.declaration, p.unit,
                              p.purchasePrice, p.salePrice, p.stock,   p.comment};
    // A failed setField returns before update(), so that call sends no half-filled row.
    for (int i = 0; i < 9; ++i)
        if (!rs.setField(i + 1, values[i])) return false;
    return rs.update();
}

QString groupNameQuery(qlonglong id) {
    // Reads only the name, so stillReads can compare it with the name the list showed.
    return QStringLiteral("SELECT Группы.Наименование From Группы WHERE (((Группы.ID)=") + QString::number(id) +
           QStringLiteral("));");
}

QString productNameQuery(qlonglong id) {
    return QStringLiteral("SELECT Товары.Наименование From Товары WHERE (((Товары.ID)=") + QString::number(id) +
           QStringLiteral("));");
}

} // namespace

QString groupsQuery() {
    return QStringLiteral(
        "SELECT Группы.ID, Группы.Наименование, Группы.Комментарий From Группы ORDER BY Группы.Наименование;");
}

QString groupProductsQuery(const QString& group) {
    // Products whose group field equals the given name exactly, in name order.
    return productFields + QStringLiteral("Where (((Товары.Группа) = '") + sql::escape(group) +
           QStringLiteral("')) ORDER BY Товары.Наименование;");
}

QString groupProductsQuery() {
    return productFields + QStringLiteral("Where (((Товары.Группа) = ?)) ORDER BY Товары.Наименование;");
}
QString productsQuery() {
    return productFields + QStringLiteral("ORDER BY Товары.Наименование;");
}

QString groupQuery(qlonglong id) {
    return QStringLiteral("SELECT Группы.ID, Группы.Наименование, Группы.Комментарий From Группы WHERE "
                          "(((Группы.ID)=") +
           QString::number(id) + QStringLiteral("));");
}

QString productQuery(qlonglong id) {
    return productFields + QStringLiteral("WHERE (((Товары.ID)=") + QString::number(id) + QStringLiteral("));");
}

QString productKeyQuery(qlonglong id) {
    return QStringLiteral("SELECT Товары.ID From Товары WHERE (((Товары.ID)=") + QString::number(id) +
           QStringLiteral("));");
}

QString groupOfProductQuery(const QString& product) {
    // Grouping by group and name gives one row per pair, so a name used in two groups yields two
    // rows; groupOfProduct takes the first.
    return QStringLiteral("SELECT Товары.Группа, Товары.Наименование From Товары GROUP BY Товары.Группа, "
                          "Товары.Наименование HAVING (((Товары.Наименование)='") +
           sql::escape(product) + QStringLiteral("'));");
}

QString unitsQuery() {
    // GROUP BY gives each distinct unit once; products without a unit make a null row of their
    // own, which firstFields drops.
    return QStringLiteral("SELECT Товары.Ед_изм From Товары GROUP BY Товары.Ед_изм;");
}

QString countriesQuery() {
    return QStringLiteral("SELECT Товары.Страна From Товары GROUP BY Товары.Страна;");
}

QString groupProductKeysQuery(const QString& group) {
    return QStringLiteral("SELECT Товары.ID, Товары.Группа From Товары Where (((Товары.Группа) = '") +
           sql::escape(group) + QStringLiteral("'));");
}

int groupProductCount(Database& db, const QString& group) {
    // Products are counted by the group's name, the same key deleteGroup uses to remove them.
    return db.countRows(groupProductKeysQuery(group));
}

QStringList readProduct(Database& db, qlonglong id) {
    Recordset rs(db, productQuery(id));
    QStringList fields;
    for (int field = ProductId; field <= ProductComment; ++field)
        fields << rs.text(field);
    return fields;
}

GroupFields storedGroup(Database& db, qlonglong id) {
    Recordset rs(db, groupQuery(id));
    return {rs.text(1), rs.text(2)};
}

ProductFields storedProduct(Database& db, qlonglong id) {
    Recordset rs(db, productQuery(id));
    // The prices are read as numbers and formatted by conv::money for the price boxes; the other
    // fields come as text.
    return {rs.text(ProductGroup),
            rs.text(ProductName),
            rs.text(ProductCountry),
            rs.text(ProductDeclaration),
            rs.text(ProductUnit),
            conv::money(rs.number(ProductPurchasePrice)),
            conv::money(rs.number(ProductSalePrice)),
            rs.text(ProductStock),
            rs.text(ProductComment)};
}

namespace {

// The first field of every row whose first field is not empty.
QStringList firstFields(Database& db, const QString& query) {
    QStringList texts;
    Recordset rs(db, query);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        if (!rs.isNull(0)) texts << rs.text(0);
    return texts;
}

} // namespace

QStringList unitNames(Database& db) {
    return firstFields(db, unitsQuery());
}

QStringList countryNames(Database& db) {
    return firstFields(db, countriesQuery());
}

std::vector<PickerRow> pickerRows(Database& db, bool withProducts, bool purchasePrices) {
    std::vector<PickerRow> rows;
    // Groups come in name order. With withProducts, each group is followed by its products in name
    // order, as five cells: name, unit, price, stock and comment. purchasePrices chooses which of
    // the two prices fills the price cell.
    Recordset groups(db, groupsQuery());
    for (groups.moveFirst(); !groups.atEnd(); groups.moveNext()) {
        const QString group = groups.text(1);
        // A group row puts its name in the first cell and its comment in the last, leaving the
        // three between empty.
        rows.push_back({true, {group, QString(), QString(), QString(), groups.text(2)}});
        if (!withProducts) continue;
        Recordset products(db, groupProductsQuery(group));
        for (products.moveFirst(); !products.atEnd(); products.moveNext())
            rows.push_back({false,
                            {products.text(ProductName), products.text(ProductUnit),
                             conv::money(products.number(purchasePrices ? ProductPurchasePrice : ProductSalePrice)),
                             products.text(ProductStock), products.text(ProductComment)}});
    }
    return rows;
}

QStringList groupNames(Database& db) {
    QStringList names;
    // The table is opened by name, and no sort order is asked for here.
    Recordset rs(db, QStringLiteral("Группы"));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        names << rs.text(1);
    return names;
}

QString groupOfProduct(Database& db, const QString& product) {
    Recordset rs(db, groupOfProductQuery(product));
    // Only the first matching row's group is returned.
    return rs.text(0);
}

QStringList groupStamp(Database& db, qlonglong id) {
    // changeGroup compares this stamp with a fresh one inside its transaction.
    return rowstamp::read(db, {groupQuery(id)});
}

QStringList productStamp(Database& db, qlonglong id) {
    return rowstamp::read(db, {productQuery(id)});
}

bool addGroup(Database& db, const QString& name, const QString& comment) {
    Transaction tx(db);
    if (!tx.ok()) return false;
    // An empty set of the table's fields: appending needs no read of the rows already there.
    Recordset rs;
    // groupQuery(0) gives the table's columns; only fields 1 and 2 are written, and the key field
    // 0 is not set here.
    if (!rs.open(db, groupQuery(0)) || !rs.addNew() || !rs.setField(1, name) || !rs.setField(2, comment) ||
        !rs.update())
        return false;
    return tx.commit();
}

bool addProduct(Database& db, const ProductFields& product) {
    Transaction tx(db);
    if (!tx.ok()) return false;
    Recordset rs;
    // As in addGroup: productQuery(0) gives the columns, and setProduct fills fields 1 to 9 and
    // updates.
    if (!rs.open(db, productQuery(0)) || !rs.addNew() || !setProduct(rs, product)) return false;
    return tx.commit();
}

bool changeGroup(Database& db, qlonglong id, const QStringList& seen, const QString& oldName, const QString& name,
                 const QString& comment) {
    Transaction tx(db);
    // A change made since the dialog read the row makes this return false before anything is
    // written.
    if (!tx.ok() || !rowstamp::unchanged(db, {groupQuery(id)}, seen)) return false;
    Recordset group;
    if (!group.open(db, groupQuery(id)) ||
        !(group.edit() && group.setField(1, name) && group.setField(2, comment) && group.update()))
        return false;
    // Products carry the group by name, so every product under oldName is moved to the new name in
    // the same transaction. Renaming "Молочное" to "Молоко" rewrites each product whose group is
    // "Молочное", and any failed row leaves the rename uncommitted.
    Recordset products;
    if (!products.open(db, groupProductKeysQuery(oldName))) return false;
    for (int i = 0; i < products.rowCount(); ++i)
        if (!(products.goTo(i) && products.edit() && products.setField(1, name) && products.update())) return false;
    return tx.commit();
}

bool changeProduct(Database& db, qlonglong id, const QStringList& seen, const ProductFields& product) {
    Transaction tx(db);
    if (!tx.ok() || !rowstamp::unchanged(db, {productQuery(id)}, seen)) return false;
    Recordset rs;
    if (!rs.open(db, productQuery(id)) || !(rs.edit() && setProduct(rs, product))) return false;
    return tx.commit();
}

bool deleteGroup(Database& db, qlonglong id, const QString& name) {
    Transaction tx(db);
    // A group that was renamed or deleted since the list showed it no longer reads as name, and
    // the delete is refused.
    if (!tx.ok() || !rowstamp::stillReads(db, groupNameQuery(id), name)) return false;
    Recordset products;
    // The products found by the group's name go first, then the group row itself.
    if (!products.open(db, groupProductKeysQuery(name))) return false;
    // The first row is removed until none is left; the loop relies on rowCount falling with each
    // remove.
    while (products.rowCount() > 0)
        if (!(products.moveFirst() && products.remove())) return false;
    Recordset group;
    if (!group.open(db, groupQuery(id)) || !group.remove()) return false;
    return tx.commit();
}

bool deleteProduct(Database& db, qlonglong id, const QString& name) {
    Transaction tx(db);
    if (!tx.ok() || !rowstamp::stillReads(db, productNameQuery(id), name)) return false;
    Recordset rs;
    // Only the key is opened, which is enough to remove the row.
    if (!rs.open(db, productKeyQuery(id)) || !rs.remove()) return false;
    return tx.commit();
}

} // namespace catalogue
