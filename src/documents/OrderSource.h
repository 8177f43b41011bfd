#pragma once
// What a document dialog reads from the order dialog it was opened from: the order as it stands on the screen,
// saved or not. The order dialogs live on a higher floor and implement this.

#include "documents/DocumentRows.h"

#include <QDate>
#include <QString>
#include <vector>

namespace documents {

// One line as the order dialog shows it; all texts as shown (quantity 1.5, price 12.50, sum 18.75).
struct SourceLine {
    QString name;
    QString unit;
    QString quantity;
    QString price;
    QString sum;
};

class OrderSource {
public:
    virtual ~OrderSource();
    virtual QString orderNumber() const = 0;
    virtual QDate orderDate() const = 0;
    // The counterparty as typed or chosen; may name no listed buyer or supplier.
    virtual QString counterpartyText() const = 0;
    // The discount box's text; "0" for purchases.
    virtual QString discountText() const = 0;
    // The total label's text, money form, after the discount.
    virtual QString totalCaption() const = 0;
    // In the order the list shows them.
    virtual std::vector<SourceLine> sourceLines() const = 0;
    // The lines as the documents compute with them, without their origin.
    std::vector<DocumentLine> documentLines() const;
};

} // namespace documents
