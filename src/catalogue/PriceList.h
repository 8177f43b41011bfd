#pragma once
// The price list dialog "Прайс-лист": the heading, the columns, the layout and the rows to print. "Печать" keeps the
// choices, writes "out.htm" and hides the dialog; the command then shows the page in the viewer.

#include "catalogue/PriceListPage.h"
#include "controls/MarkerDialog.h"

#include <array>

class Database;
class ListView;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class Workspace;

namespace catalogue {

class Print_Price : public MarkerDialog {
    Q_OBJECT
public:
    Print_Price(QWidget* owner, Database* db);

    // Everything but the rows; setFields does not refill the list.
    PriceListSettings fields() const;
    void setFields(const PriceListSettings& settings);
    // Lists the catalogue afresh in the chosen layout, every row marked.
    void fillList();
    void markAll(bool marked);

protected:
    // "Печать": keeps the choices and writes the page; a page that cannot be written is told and the dialog stays.
    void ok() override;

private:
    // The rows marked, as the list shows them.
    std::vector<PriceRow> markedRows() const;

    Database* db_;
    std::array<QLineEdit*, 3> line_{};
    std::array<QCheckBox*, 3> bold_{};
    std::array<QCheckBox*, 3> italic_{};
    QLineEdit* title_ = nullptr;
    std::array<QCheckBox*, PriceColumnCount> column_{};
    QRadioButton* byGroups_ = nullptr;
    QRadioButton* byProducts_ = nullptr;
    ListView* list_ = nullptr;
};

// "Прайс-лист...": the dialog filled from the settings, the firm and the catalogue; after "Печать" the viewer.
void mnuProductsPrintPriceList(Workspace& ws);

} // namespace catalogue
