#pragma once
// "Журнал" of buyers or of suppliers: the directory with the columns the user ticks. "OK" writes the journal's page
// and hides the dialog; an empty directory is said so and the dialog stays.

#include "controls/MarkerDialog.h"
#include "reports/Reports.h"

#include <array>

class Database;
class QCheckBox;

namespace reports {

class ClientList : public MarkerDialog {
    Q_OBJECT
public:
    ClientList(Database& db, bool suppliers, QWidget* owner);
    DirectoryColumns columns() const;

protected:
    void ok() override;

private:
    Database& db_;
    bool suppliers_;
    std::array<QCheckBox*, directoryFields> boxes_{};
};

} // namespace reports
