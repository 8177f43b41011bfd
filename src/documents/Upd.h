#pragma once
// The universal transfer document "УПД" of a sales order: the VAT invoice with its lines 5а and 5б, a product code
// column "А" before the row number, and the transfer section [8]–[19] where the seller hands over and the buyer
// takes the goods. Status 1 makes it the VAT invoice and the waybill at once (a VAT payer); status 2 the transfer
// document alone, the default at rate 0, and the seller may choose it at any rate.

#include "documents/VatInvoice.h"

namespace documents {

class Print_Upd : public Print_Sh_fact {
    Q_OBJECT
public:
    Print_Upd(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("upd.htm"); }

    // "1" for a VAT payer, "2" at rate 0.
    static QString defaultStatus(const QString& rateText);

private:
    void addOwnFields() override;
    void fillOwn() override;
};

} // namespace documents
