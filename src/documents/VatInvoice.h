#pragma once
// The VAT invoice "Счет-фактура" of a sales order: the discount goes into the prices, and each row splits its
// amount into the cost without VAT and the VAT at the rate. Printed for an order of the list it names the seller
// and the buyer as consignor and consignee; printed from the order dialog the consignor is the form's "он же".
// Line (5) names a payment document only when the user gives one; line (5а) names the waybill of the same order.

#include "documents/DocumentDialog.h"

class DateBox;

namespace documents {

class Print_Sh_fact : public DocumentDialog {
    Q_OBJECT
public:
    Print_Sh_fact(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("sh_fact.htm"); }

    // Line (5): "№ 12 от 05.11.2026" for a payment document, "—" when there was none.
    static QString paymentLine(const QString& number, const QString& date);
    // Line (5а) for the waybill of the order: "№ п/п 1–3 № 5 от 01.04.2026" ("№ п/п 1" for one row).
    static QString shippingLine(int rows, const QString& number, const QString& date);

protected:
    // For a form built on this one (the УПД): its own caption, and its fields after the invoice's own.
    Print_Sh_fact(Workspace& ws, const DocumentOrder& order, const QString& caption, QWidget* owner);
    void buildInvoiceFields(const QString& titlePrefix);
    virtual void addOwnFields() {}
    virtual void fillOwn() {}
    // The invoice's keys and rows, as the data file holds them.
    void addInvoiceValues(DocumentData& data) const;
    QString orderNumber() const { return number_; }
    QString orderDate() const { return date_; }

private:
    bool loadFromList() override;
    void fromorder() override;
    void fill(const std::vector<DocumentLine>& lines, const QString& discount, const QString& total);
    QString paymentDate() const;

    QString titlePrefix_;
    DateBox* paymentDate_ = nullptr;
    QString net_; // the costs without VAT added up, for the totals row
    QString number_;
    QString date_;
};

} // namespace documents
