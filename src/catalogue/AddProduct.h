#pragma once
// The product picker "Выбрать товар": every group with its products and the price that applies to the order being
// filled, a search box, and the quantity and price prompt once a product is chosen.
//
// Close protocol: the search box Text1 is also the marker box. It reads "-cancel-" when the user cancelled;
// otherwise the selected row of ListView1 is the product (its second column the unit) and the hidden labels c and p
// hold the quantity and price. The caller then unloads the picker.

#include "controls/MarkerDialog.h"

#include <QString>
#include <optional>

class Database;
class ListView;
class OrderLines;
class QLabel;
class QLineEdit;
class QPushButton;
class SearchBox;
class Workspace;

struct PickedProduct {
    QString name;
    QString unit;
    QString quantity; // as the prompt's number box leaves it: 1.5, 7
    QString price;    // as the prompt's decimal box leaves it: 12.50
};

class AddProduct : public MarkerDialog {
    Q_OBJECT
public:
    // section: the main window's section; "Приход" lists purchase prices, "Расход" sale prices, any other only the
    // groups. db may be nullptr (no file open): the list is then empty.
    AddProduct(Database* db, const QString& section, const OrderLines& lines, QWidget* owner);

    // The product chosen with its quantity and price; nothing while none was chosen or the picker was cancelled.
    std::optional<PickedProduct> picked() const;

protected:
    void ok() override;
    void unloading() override;

private:
    void load(Database* db, const QString& section);
    void fitNames();
    void saveWidths();

    const OrderLines& lines_;
    SearchBox* Text1; // search box and marker box
    ListView* ListView1;
    QLabel* c;             // the chosen quantity, never shown
    QLabel* p;             // the chosen price, never shown
    QPushButton* Command1; // "OK"
    QPushButton* Command2; // "Отмена"
};

// The order dialog's "Добавить": shows a fresh picker over owner and gives the chosen product with its quantity and
// price; nothing when the user cancelled.
std::optional<PickedProduct> pickProduct(Database* db, const QString& section, QWidget* owner, const OrderLines& lines);
// The same with the open database and the current section of the main window.
std::optional<PickedProduct> pickProduct(Workspace& ws, QWidget* owner, const OrderLines& lines);
