#pragma once
// The business's own details (table Фирма): the dialog that edits them, its menu command and the reader the printed
// documents and the price list use.

#include "parties/FirmCurrencyForm.h"

#include <QString>
#include <array>

class Database;
class Workspace;

namespace parties {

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

// "Фирма": the seventeen details, only the name required.
class FirmDialog : public RowDialog {
    Q_OBJECT
public:
    explicit FirmDialog(QWidget* owner);

protected:
    bool validate() override;
};

// "Настройки" → "Информация о фирме...".
void mnuSettingsFirm(Workspace& ws);

} // namespace parties
