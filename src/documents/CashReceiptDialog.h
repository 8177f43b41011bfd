#pragma once
// "Приходный кассовый ордер": the form КО-1 for the payment of a sales order, filled from the order and the own
// firm. Every variable field is clicked to be rewritten; the bottom strip holds the VAT rate and the buttons, and
// is never part of what is printed or saved.

#include "documents/CashReceipt.h"

#include <QDialog>
#include <QWidget>

class Workspace;

namespace documents {

class OrderSource;
class VatRateBox;

// The form on the screen. A click on a field asks for its new text.
class PrihFormView : public QWidget {
    Q_OBJECT
public:
    PrihFormView(const CashReceipt& receipt, QWidget* parent);
    // Where the field stands in this widget.
    QRect fieldArea(PrihField field) const;

signals:
    void fieldClicked(documents::PrihField field);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    PrihField fieldAt(QPoint pos) const;
    double pxPerMm() const;

    const CashReceipt& receipt_;
};

class Print_Prih : public QDialog {
    Q_OBJECT
public:
    // From the open order dialog's order, or without one (nullptr) from the order selected in the main window's
    // sales list.
    Print_Prih(Workspace& ws, const OrderSource* order, QWidget* owner);

    // Loading. False, after telling the user, when the list's order is no longer in the file.
    bool load();
    const CashReceipt& receipt() const { return receipt_; }

    // The input box "Редактор" for the field; the sum cell asks for a sum in a number box.
    void editAt(PrihField field);
    // "Печать": the form on the printer chosen, then the dialog closes.
    void print();
    // "Сохранить как PDF".
    void saveAsPdf();

private:
    bool readListOrder();
    void reload();

    Workspace& ws_;
    const OrderSource* order_;
    PrihSource source_;
    CashReceipt receipt_;
    PrihFormView* view_;
    VatRateBox* text1_;
};

// "Приходный кассовый ордер..." of the main window's sales print menu: only while the list has an order.
void mnuSalesPrintPko(Workspace& ws);
// The same entry of an open sales order dialog: the order as it stands there, saved or not.
void printPrihFromOrder(Workspace& ws, const OrderSource& order, QWidget* owner);

} // namespace documents
