#pragma once
// The purchase waybill "Приходная накладная": the supplier sells, the own firm buys; the received goods with their
// VAT split out, and both the total and the VAT in words.

#include "documents/DocumentDialog.h"

namespace documents {

class Printpr_Nakl : public DocumentDialog {
    Q_OBJECT
public:
    Printpr_Nakl(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("prihnakl.htm"); }

private:
    bool loadFromList() override;
    void fromorder() override;
    void fill(const std::vector<DocumentLine>& lines, const QString& total);

    QString net_; // the costs without VAT added up, for the totals row
};

} // namespace documents
