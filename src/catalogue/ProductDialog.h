#pragma once
// The group and product dialog "Группа/Товар": a tab for a group and a tab for a product. The product name box
// Text1 is the marker box of the close protocol. The command fills and reads the dialog through its values.

#include "catalogue/ProductRecords.h"
#include "controls/MarkerDialog.h"

#include <QString>
#include <QStringList>

class Database;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TextLineDecimal;
class TextLineNumber;

namespace catalogue {

class ProductDialog : public MarkerDialog {
    Q_OBJECT

public:
    static inline const QString groupTab = QStringLiteral("Группа");
    static inline const QString productTab = QStringLiteral("Товар");

    // db: the open file the unit and country lists come from; nullptr leaves them empty.
    ProductDialog(Database* db, QWidget* owner);

    // Tabs by their position among the tabs present, counted from 1 as "ProductTab" keeps it.
    int tabCount() const;
    QString tabCaption(int position) const;
    int selectedTab() const;
    QString selectedTabCaption() const;
    bool groupSelected() const { return selectedTabCaption() == groupTab; }
    // False, and nothing changes, when there is no such tab.
    bool selectTab(int position);
    bool selectTab(const QString& caption);
    void removeTab(const QString& caption);

    // One entry per group, in the order given; the first one is chosen until setGroup() picks another.
    void setGroups(const QStringList& names);
    // Chooses the group when the list holds it; the choice stays as it was otherwise.
    void setGroup(const QString& name);
    QString group() const;

    GroupFields groupFields() const;
    void setGroupFields(const GroupFields& fields);
    // The product's fields as their boxes show them; the group is the one chosen in the group list.
    ProductFields productFields() const;
    void setProductFields(const ProductFields& fields);
    // The name on the selected tab: the group's or the product's.
    QString name() const;

protected:
    void ok() override;
    // Ends the dialog's life as the command's last step: the tab is stored then as well.
    void unloading() override;
    // Every showing starts in the name box of the selected tab, also after a refused name.
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void fillLists(Database& db);
    void showPanelOfTab();
    QLineEdit* nameBox() const;
    void storeTab() const;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QWidget* groupPanel_ = nullptr;
    QWidget* productPanel_ = nullptr;

    // The controls under the names of the window's design, which are also their object names.
    QLineEdit* Text9 = nullptr;  // group name
    QLineEdit* Text8 = nullptr;  // group comment
    QLineEdit* Text1 = nullptr;  // product name, and the marker box
    QComboBox* Combo1 = nullptr; // group of the product, choice from the list only
    QComboBox* Text2 = nullptr;  // country
    QLineEdit* Text3 = nullptr;  // customs declaration number
    QComboBox* Text4 = nullptr;  // unit
    TextLineDecimal* Text5 = nullptr;
    TextLineDecimal* TextLineDecimal1 = nullptr;
    TextLineNumber* Text7 = nullptr; // stock
    QLineEdit* Text6 = nullptr;      // product comment
    QPushButton* okButton_ = nullptr;
};

} // namespace catalogue
