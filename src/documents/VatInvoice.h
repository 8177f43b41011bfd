#pragma once
// The VAT invoice "Счет-фактура" of a sales order: the discount goes into the prices, and each row splits its
// amount into the cost without VAT and the VAT at the rate. Printed for an order of the list it names the seller
// and the buyer as consignor and consignee; printed from the order dialog it leaves the form's "он же".

#include "documents/DocumentDialog.h"

class DateBox;

namespace documents {

class Print_Sh_fact : public DocumentDialog {
    Q_OBJECT
public:
    Print_Sh_fact(Workspace& ws, const OrderSource* source, const ListOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("sh_fact.htm"); }

private:
    bool loadFromList() override;
    void fromorder() override;
    void fill(const std::vector<DocumentLine>& lines, const QString& discount, const QString& total);

    DateBox* paymentDate_ = nullptr;
    QString net_; // the costs without VAT added up, for the totals row
};

} // namespace documents
