#pragma once
// The waybill of the unified form ТОРГ-12 (ОКУД 0330212) for a sales order: the own firm ships and supplies, the
// buyer receives and pays, each named with its details on one line. The rows carry the fifteen columns of the form;
// the packaging, the places and the weights are not kept by the program and stay empty for the user's pen. The
// money comes from the VAT rows every document of the order shares, so the total and the VAT match the VAT invoice.

#include "documents/DocumentDialog.h"

namespace documents {

class Print_Torg12 : public DocumentDialog {
    Q_OBJECT
public:
    Print_Torg12(Workspace& ws, const DocumentOrder& order, QWidget* owner);
    DocumentData documentData() const override;
    QString templateName() const override { return QStringLiteral("torg12.htm"); }

    // The fifteen cells of a form row from a VAT row of DocumentRows, numbered n.
    static QStringList formRow(int n, const QStringList& vatRow);
    // "Сорок два": a count as the footer writes it in words.
    static QString countInWords(int count);

private:
    bool loadFromList() override;
    void fromorder() override;
    void fill(const std::vector<DocumentLine>& lines, const QString& buyer, const QString& discount,
              const QString& total);

    QString net_; // the costs without VAT added up
};

} // namespace documents
