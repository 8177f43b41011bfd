#pragma once
// The currency's word forms (table Валюта): the dialog that edits them, its menu command and the reader the amount
// in words and the printed documents use.

#include "parties/FirmCurrencyForm.h"

#include <QString>
#include <QStringList>
#include <array>

class Database;
class QGroupBox;
class Workspace;

namespace parties {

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

// "Валюта": the eight forms in two frames, none of them required.
class CurrencyDialog : public RowDialog {
    Q_OBJECT
public:
    explicit CurrencyDialog(QWidget* owner);

private:
    QGroupBox* unitFrame(const QString& title, int first, const QStringList& hints);
};

// "Настройки" → "Валюта...".
void mnuSettingsCurrency(Workspace& ws);

} // namespace parties
