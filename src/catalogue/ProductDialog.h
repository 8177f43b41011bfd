#pragma once
// The group and product dialog "Группа/Товар". It never closes itself: "OK" checks the name and hides it, "Отмена",
// Esc and the close box write "-cancel-" into the marker box Text1 and hide it. The command reads the fields, then
// calls unload(). The dialog lets itself be closed only while Text1 holds "-unload-".

#include <QDialog>
#include <QString>
#include <QStringList>

class Database;
class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class TextLineDecimal;

namespace catalogue {

class ProductDialog : public QDialog {
    Q_OBJECT

public:
    static inline const QString groupTab = QStringLiteral("Группа");
    static inline const QString productTab = QStringLiteral("Товар");
    static inline const QString cancelMark = QStringLiteral("-cancel-");
    static inline const QString unloadMark = QStringLiteral("-unload-");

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

    bool cancelled() const;
    // Ends the dialog's life as the command's last step: stores the tab and lets the close go through.
    void unload();

    // One entry per group, in the order given; the first one is chosen until setGroup() picks another.
    void setGroups(const QStringList& names);
    // Chooses the group when the list holds it; the choice stays as it was otherwise.
    void setGroup(const QString& name);
    QString group() const;
    // The stock box's text in its final form, as leaving the box leaves it.
    static QString stockForm(const QString& text);

    // The controls under the names the program's texts use.
    QLineEdit* Text9 = nullptr;  // group name
    QLineEdit* Text8 = nullptr;  // group comment
    QLineEdit* Text1 = nullptr;  // product name, and the marker box
    QComboBox* Combo1 = nullptr; // group of the product, choice from the list only
    QComboBox* Text2 = nullptr;  // country
    QLineEdit* Text3 = nullptr;  // customs declaration number
    QComboBox* Text4 = nullptr;  // unit
    TextLineDecimal* Text5 = nullptr;
    TextLineDecimal* TextLineDecimal1 = nullptr;
    QLineEdit* Text7 = nullptr; // stock
    QLineEdit* Text6 = nullptr; // product comment
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void fillLists(Database& db);
    void showPanelOfTab();
    void okClicked();
    void storeTab() const;

    QTabBar* tabs_ = nullptr;
    QStackedWidget* panels_ = nullptr;
    QWidget* groupPanel_ = nullptr;
    QWidget* productPanel_ = nullptr;
};

} // namespace catalogue
