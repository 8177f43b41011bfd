#pragma once
// The currency's word forms (table Валюта): the dialog that edits them, its menu command and the reader the amount
// in words and the printed documents use.

#include "data/OwnRecords.h"
#include "parties/FirmCurrencyForm.h"

#include <QString>
#include <QStringList>
#include <array>

class Database;
class QGroupBox;
class Workspace;

namespace parties {

using ownrecords::currencyDefaults;
using ownrecords::CurrencyForms;
using ownrecords::readCurrency;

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
