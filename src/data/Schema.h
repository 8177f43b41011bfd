#pragma once
// The one definition of the database file: ten tables, their fields in order and their kinds. The template is
// written from it and every file is checked against it when opened.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <vector>

namespace schema {

enum class Kind { Key, Integer, Number, Date, Text, Flag };

struct Field {
    QString name;
    Kind kind;
};

struct Table {
    QString name;
    std::vector<Field> fields;
    bool hasKey() const { return !fields.empty() && fields.front().kind == Kind::Key; }
    int indexOf(const QString& field) const; // -1 when the table has no such field (case ignored)
};

const std::vector<Table>& tables();
const Table* table(const QString& name); // case ignored; nullptr when unknown

// Marks our files apart from any other SQLite file.
constexpr int applicationId = 0x4B4D5241; // "KMRA"
constexpr int userVersion = 1;

// SQL that creates an empty database of this schema, statement by statement.
QStringList createStatements();
// The statement that creates the table, as createStatements() gives it: what a file's own definition of the table is
// compared with.
QString createTable(const Table& t);

// The template's indexes: on the link fields, as table and field; and the statement that makes the n-th.
const QList<QPair<QString, QString>>& indexes();
QString createIndex(int n);

// The line tables and the order tables their field ID_заказа points into.
struct OrderLines {
    QString lines;
    QString orders;
};
const std::vector<OrderLines>& orderLines();

} // namespace schema
