#pragma once
// The business's own details (table Фирма): the dialog that edits them, its menu command and the reader the printed
// documents and the price list use.

#include "data/OwnRecords.h"
#include "parties/FirmCurrencyForm.h"

#include <QString>
#include <array>

class Database;
class Workspace;

namespace parties {

using ownrecords::FirmDetails;
using ownrecords::readFirm;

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
