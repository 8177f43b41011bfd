#pragma once
// The quantity and price prompt "Товар": asked when a product is added to an order, and alone when a line's
// quantity and price are changed. The caller sets the two boxes (or keeps "1" and "0"), shows it modally, reads
// the boxes unless the marker box Text1 reads "-cancel-", and unloads it.

#include "controls/MarkerDialog.h"

#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;
class TextLineDecimal;
class TextLineNumber;

struct QuantityPrice {
    QString quantity; // as the number box leaves it: 1.5, 7
    QString price;    // as the decimal box leaves it: 12.50
};

class AddProduct2 : public MarkerDialog {
    Q_OBJECT
public:
    explicit AddProduct2(QWidget* owner);

    QuantityPrice values() const;
    void setValues(const QuantityPrice& values);

protected:
    void ok() override;

private:
    TextLineNumber* TextLineNumber1;   // quantity
    TextLineDecimal* TextLineDecimal1; // price
    QLineEdit* Text1;                  // the marker box, never shown
    QPushButton* Command1;             // "OK"
    QPushButton* Command2;             // "Отмена"
};

// Shows the prompt over owner with the given texts in the boxes; nothing when the user cancelled.
std::optional<QuantityPrice> askQuantityPrice(QWidget* owner, const QString& quantity, const QString& price);
