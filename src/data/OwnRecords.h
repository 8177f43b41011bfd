#pragma once
// The own firm's record and the currency's record: the last row of Фирма and of Валюта, read by position. Printed
// documents, the price list and the amount in words read them; the firm and currency dialogs edit them.

#include <QString>
#include <QStringList>
#include <array>

class Database;

namespace ownrecords {

inline const QString firmTable = QStringLiteral("Фирма");
inline const QString currencyTable = QStringLiteral("Валюта");

// Fields 0..count-1 of the table's last row as text; all empty when the table has no row or cannot be read.
QStringList readLastRow(Database& db, const QString& table, int count);
// The same into a record of Record::FieldCount fields.
template <class Record> Record readLastRecord(Database& db, const QString& table) {
    const QStringList row = readLastRow(db, table, Record::FieldCount);
    Record record;
    for (int i = 0; i < Record::FieldCount; ++i)
        record.fields[size_t(i)] = row[i];
    return record;
}

// The own firm's details by field position of Фирма.
struct FirmDetails {
    enum Field {
        Name,         // Наименование
        Inn,          // ИНН
        Kpp,          // КПП
        Okpo,         // ОКПО
        Okved,        // ОКВЭД
        LegalAddress, // Юр_адрес
        Address,      // Физ_адрес, the address printed on documents
        Phone,        // Телефон
        Fax,          // Факс
        Account,      // Расч_счет
        CorrAccount,  // Кор_счет
        Bank,         // Банк
        Bik,          // БИК
        Head,         // Руководитель
        Accountant,   // Бухгалтер
        Cashier,      // Кассир
        Entrepreneur, // ИП
        FieldCount
    };
    std::array<QString, FieldCount> fields;
    const QString& operator[](int position) const { return fields[size_t(position)]; }
};

// The last row of Фирма; every field empty while the table has no row.
FirmDetails readFirm(Database& db);

// The word forms by field position of Валюта.
struct CurrencyForms {
    enum Field {
        MajorShort,          // Старшая_сокр, "руб."
        MajorNominative,     // Старшая_им_ед, "рубль"
        MajorGenitive,       // Старшая_род_ед, "рубля"
        MajorGenitivePlural, // Старшая_род_мн, "рублей"
        MinorShort,          // Младшая_сокр, "коп."
        MinorNominative,     // Младшая_им_ед, "копейка"
        MinorGenitive,       // Младшая_род_ед, "копейки"
        MinorGenitivePlural, // Младшая_род_мн, "копеек"
        FieldCount
    };
    std::array<QString, FieldCount> fields;
    const QString& operator[](int position) const { return fields[size_t(position)]; }
};

// The row a database gets the first time its currency is opened: roubles and kopecks.
QStringList currencyDefaults();

// The last row of Валюта; every form empty while the table has no row.
CurrencyForms readCurrency(Database& db);

} // namespace ownrecords
