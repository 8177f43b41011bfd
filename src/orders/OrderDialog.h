#pragma once
// The order dialogs: "Расход" (OrderDialog, a sales order) and "Приход" (PrihDialog, a purchase order), one design
// in two modes. The dialog never touches the order tables: the order commands fill it, show it, read it back and
// write the records. While it is open it keeps the order's lines, adds and changes them through the product picker
// and the quantity and price prompt, and keeps the total up to date.
//
// Close protocol: the number box Text1 is the marker box ("-cancel-", "-unload-"). "OK" hides the dialog only
// when it holds at least one line and the command has written the order (see setSave).

#include "base/Settings.h"
#include "catalogue/OrderLines.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h" // the sorter's guarded pointer needs the whole class
#include "controls/MarkerDialog.h"
#include "documents/OrderSource.h"
#include "orders/OrderRecords.h"

#include <functional>

class DateBox;
class ListView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TextLineNumber;
class Workspace;

class OrderDialog : public MarkerDialog, public OrderLines, public documents::OrderSource {
    Q_OBJECT
public:
    // A sales order.
    OrderDialog(Workspace& ws, QWidget* owner);

    OrderKind kind() const { return kind_; }

    // The drop-down list of the counterparty box, in the order given.
    void setCounterparties(const QStringList& names);
    void setNumber(const QString& number);
    // Every field and line of order; its total is not taken, sumRefresh computes it. storedShipped is the shipped
    // (received) flag as the order is stored, kept in the hidden box Check3.
    void setFields(const orders::Order& order, bool storedShipped);
    // Every field, the total label's text and the lines in the list's order.
    orders::Order fields() const;
    bool storedShipped() const;

    // What "OK" does with the order before the dialog goes (see MarkerDialog::setSave).
    void setSave(std::function<Saved(const orders::Order&)> save) {
        MarkerDialog::setSave([this, save = std::move(save)] { return save(fields()); });
    }

    // Puts the lines into their saved sort again.
    void refrlist();
    // The total label from the line sums and the discount.
    void sumRefresh();

    // "Добавить": a product from the picker becomes a line.
    void addLine();
    // "Изменить": the selected line's quantity and price through the prompt.
    void changeLine();
    // "Удалить": the selected line goes, without asking.
    void removeLine();

    // OrderLines
    bool hasProduct(const QString& name) const override;

    // documents::OrderSource
    QString orderNumber() const override;
    QDate orderDate() const override;
    QString counterpartyText() const override;
    QString discountText() const override;
    QString totalCaption() const override;
    std::vector<documents::SourceLine> sourceLines() const override;

    // "Отмена", Esc and the close box: an order with changes asks "Сохранить изменения?" first ("Да" saves as "OK"
    // does, "Отмена" goes back to the order); one without changes goes at once.
    void reject() override;

protected:
    OrderDialog(Workspace& ws, QWidget* owner, OrderKind kind);
    void ok() override;
    void aboutToRun() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenu* print, QMenu* product, QMenu* settings);
    void createColumns();
    void addRow(const orders::Line& line);
    void headerClicked(int col);
    void saveWidths();
    // The setting of this dialog's kind: sales and purchase dialogs keep their widths and sort apart.
    Settings::Key key(Settings::Key sales, Settings::Key purchase) const;

    Workspace& ws_;
    const OrderKind kind_;
    uSc_ListView_Xtended_Sort sorter_;
    orders::Order shown_; // the order as the dialog was shown, to tell whether it was changed

    QLineEdit* text1_ = nullptr;
    DateBox* dtPicker1_ = nullptr;
    QComboBox* combo1_ = nullptr;
    ListView* listView1_ = nullptr;
    TextLineNumber* discount_ = nullptr;
    QLabel* label7_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QCheckBox* check2_ = nullptr;
    QCheckBox* check3_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QAction* paidItem_ = nullptr;
    QAction* shippedItem_ = nullptr;
};

// The purchase order: "Поставщик:", "Получен", no discount.
class PrihDialog : public OrderDialog {
    Q_OBJECT
public:
    PrihDialog(Workspace& ws, QWidget* owner);
};
