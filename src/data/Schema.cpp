#include "data/Schema.h"

#include "data/Tables.h"

namespace schema {
namespace {

// "Покупатели" and "Поставщики" both call this, so the two tables get equal field lists.
std::vector<Field> counterpartyFields() {
    return {{"ID", Kind::Key},        {"Наименование", Kind::Text}, {"ИНН", Kind::Text},
            {"КПП", Kind::Text},      {"ОКПО", Kind::Text},         {"ОКВЭД", Kind::Text},
            {"Юр_адрес", Kind::Text}, {"Физ_адрес", Kind::Text},    {"Телефон", Kind::Text},
            {"Факс", Kind::Text},     {"Расч_счет", Kind::Text},    {"Кор_счет", Kind::Text},
            {"Банк", Kind::Text},     {"БИК", Kind::Text},          {"Комментарий", Kind::Text}};
}

// Shared by "Приход_Т" and "Расход_Т"; ID_заказа is Integer, not Key, because it holds the ID of a
// row in the order table that orderLines() pairs with it.
std::vector<Field> lineFields() {
    return {{"ID", Kind::Key},      {"ID_заказа", Kind::Integer}, {"Наименование", Kind::Text},
            {"Ед_изм", Kind::Text}, {"Кол_во", Kind::Number},     {"Цена", Kind::Number}};
}

// Fields stay in the order the file's columns take. Every table starts with its Key except "Фирма"
// and "Валюта", which have none, so hasKey() is false for those two.
std::vector<Table> build() {
    return {
        {"Группы", {{"ID", Kind::Key}, {"Наименование", Kind::Text}, {"Комментарий", Kind::Text}}},
        {"Товары",
         {{"ID", Kind::Key},
          {"Группа", Kind::Text},
          {"Наименование", Kind::Text},
          {"Страна", Kind::Text},
          {"N декларации", Kind::Text},
          {"Ед_изм", Kind::Text},
          {"Цена_закупа", Kind::Number},
          {"Цена_продажи", Kind::Number},
          {"Склад", Kind::Number},
          {"Комментарий", Kind::Text}}},
        {"Покупатели", counterpartyFields()},
        {"Поставщики", counterpartyFields()},
        {"Приход",
         {{"ID", Kind::Key},
          {"N", Kind::Text},
          {"Дата", Kind::Date},
          {"Поставщик", Kind::Text},
          {"Сумма", Kind::Number},
          {"Оплачен", Kind::Flag},
          {"Получен", Kind::Flag},
          {"Комментарий", Kind::Text}}},
        {"Приход_Т", lineFields()},
        {"Расход",
         {{"ID", Kind::Key},
          {"N", Kind::Text},
          {"Дата", Kind::Date},
          {"Покупатель", Kind::Text},
          {"Сумма", Kind::Number},
          {"Скидка", Kind::Number},
          {"Оплачен", Kind::Flag},
          {"Отгружен", Kind::Flag},
          {"Комментарий", Kind::Text}}},
        {"Расход_Т", lineFields()},
        {"Фирма",
         {{"Наименование", Kind::Text},
          {"ИНН", Kind::Text},
          {"КПП", Kind::Text},
          {"ОКПО", Kind::Text},
          {"ОКВЭД", Kind::Text},
          {"Юр_адрес", Kind::Text},
          {"Физ_адрес", Kind::Text},
          {"Телефон", Kind::Text},
          {"Факс", Kind::Text},
          {"Расч_счет", Kind::Text},
          {"Кор_счет", Kind::Text},
          {"Банк", Kind::Text},
          {"БИК", Kind::Text},
          {"Руководитель", Kind::Text},
          {"Бухгалтер", Kind::Text},
          {"Кассир", Kind::Text},
          {"ИП", Kind::Text}}},
        {"Валюта",
         {{"Старшая_сокр", Kind::Text},
          {"Старшая_им_ед", Kind::Text},
          {"Старшая_род_ед", Kind::Text},
          {"Старшая_род_мн", Kind::Text},
          {"Младшая_сокр", Kind::Text},
          {"Младшая_им_ед", Kind::Text},
          {"Младшая_род_ед", Kind::Text},
          {"Младшая_род_мн", Kind::Text}}},
    };
}

// Key becomes INTEGER PRIMARY KEY AUTOINCREMENT, which makes the engine keep its own
// sqlite_sequence table in the file; Flag is stored as TEXT, like Text. The return after the
// switch covers a value outside the enum.
QString sqlType(Kind k) {
    switch (k) {
    case Kind::Key:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    case Kind::Number:
        return QStringLiteral("REAL");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Text:
    case Kind::Flag:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

// The quotes make a name with a space, such as "N декларации", or with Cyrillic letters read as
// one identifier.
QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

// A linear search where the first match wins; with case ignored, "id" finds "ID" and gives 0.
int Table::indexOf(const QString& field) const {
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

// A function-local static, built once on the first call even when several threads call at the same
// time, and kept until exit.
const std::vector<Table>& tables() {
    static const std::vector<Table> all = build();
    return all;
}

const Table* table(const QString& name) {
    for (const Table& t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// For "Группы" this gives CREATE TABLE "Группы" ("ID" INTEGER PRIMARY KEY AUTOINCREMENT,
// "Наименование" TEXT, "Комментарий" TEXT).
QString createTable(const Table& t) {
    QStringList cols;
    for (const Field& f : t.fields)
        cols << quoted(f.name) + QLatin1Char(' ') + sqlType(f.kind);
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), cols.join(QStringLiteral(", ")));
}

const std::vector<OrderLines>& orderLines() {
    static const std::vector<OrderLines> all = {{tables::salesLines, tables::sales},
                                                {tables::purchaseLines, tables::purchases}};
    return all;
}

const QList<QPair<QString, QString>>& indexes() {
    // The link fields the lists and orders look rows up by.
    static const QList<QPair<QString, QString>> all = {{"Товары", "Группа"},
                                                       {"Товары", "Наименование"},
                                                       {"Группы", "Наименование"},
                                                       {"Покупатели", "Наименование"},
                                                       {"Поставщики", "Наименование"},
                                                       {"Приход_Т", "ID_заказа"},
                                                       {"Расход_Т", "ID_заказа"},
                                                       {"Приход", "Дата"},
                                                       {"Расход", "Дата"}};
    return all;
}

// n counts from 0 but the name counts from 1: n = 0 makes "ix1_Товары_Группа" on "Товары"
// ("Группа"). n must lie in 0 to indexes().size() - 1.
QString createIndex(int n) {
    const auto& [t, f] = indexes()[n];
    return QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
        .arg(quoted(QStringLiteral("ix%1_%2_%3").arg(n + 1).arg(t, f)), quoted(t), quoted(f));
}

// The tables come before the indexes because each index needs its table to exist already.
QStringList createStatements() {
    QStringList out;
    out << QStringLiteral("PRAGMA application_id = %1").arg(applicationId)
        << QStringLiteral("PRAGMA user_version = %1").arg(userVersion);
    for (const Table& t : tables())
        out << createTable(t);
    for (int n = 0; n < int(indexes().size()); ++n)
        out << createIndex(n);
    return out;
}

} // namespace schema
