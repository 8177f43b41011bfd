#pragma once
// The waybill "Накладная" and the invoice for payment "Счет" of a sales order: the order's lines with their
// amounts, the sum, the discount, the total to pay as the order states it and the VAT it includes.

#include "documents/DocumentDialog.h"

namespace ownrecords {
struct FirmDetails;
}

namespace documents {

// What the waybill and the invoice load alike.
class PlainSalesDialog : public DocumentDialog {
    Q_OBJECT
protected:
    using DocumentDialog::DocumentDialog;
    // The fields of the own firm, and for the invoice the buyer's address.
    virtual void fillFirm(const ownrecords::FirmDetails& firm) = 0;
    virtual void lookUpBuyer() {}
    // The title's first words: "Накладная № ", "Счет № ".
    virtual QString titlePrefix() const = 0;
    // The title, the money fields, the head and the accountant, as both dialogs lay them out.
    void addMoneyFields(const QString& sumLabel, const QString& discountLabel);
    // Their keys from the sum to the count of rows; unit is the currency's short form after a space.
    void addMoneyValues(DocumentData& data, const QString& unit) const;
    // The order's number and date as the title shows them.
    QString number() const { return number_; }
    QString date() const { return date_; }

private:
    bool loadFromList() override;
    void fromorder() override;
    void fill(const std::vector<DocumentLine>& lines, const QString& buyer, const QString& discount,
              const QString& total);

    QString number_;
    QString date_;
};

class Print_Nakl : public PlainSalesDialog {
    Q_OBJECT
public:
    Print_Nakl(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("nakl.htm"); }

private:
    void fillFirm(const ownrecords::FirmDetails& firm) override;
    QString titlePrefix() const override { return QStringLiteral("Накладная № "); }
};

class Print_Shet : public PlainSalesDialog {
    Q_OBJECT
public:
    Print_Shet(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("shet.htm"); }

private:
    void fillFirm(const ownrecords::FirmDetails& firm) override;
    void lookUpBuyer() override;
    QString titlePrefix() const override { return QStringLiteral("Счет № "); }
};

} // namespace documents
