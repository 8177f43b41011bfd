/*
 * Builds the card of the record list's current row and sends it to printing. A group row gets the
 * group card, and a product row gets its card from a fresh read of the record by key.
 */
#include "catalogue/ProductCard.h"

#include "base/Workspace.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/RecordCommand.h"
#include "documents/CardPrint.h"
#include "documents/Cards.h"

namespace catalogue {

std::optional<QStringList> selectedProductCard(Database& db, const ListView& list) {
    const int row = list.currentRow();
    if (row < 0) return std::nullopt;
    if (list.isGroupRow(row)) return documents::groupCard();
    const std::optional<qlonglong> id = list.keyOf(row);
    // A product row without a key gets the card of an empty field list.
    return documents::productCard(id ? readProduct(db, *id) : QStringList());
}

void mnuProductsPrintCard(Workspace& ws) {
    if (!command::listShowsRows(ws)) return;
    if (const std::optional<QStringList> card = selectedProductCard(*ws.database(), *ws.recordList()))
        documents::printCard(ws.window(), documents::cardPage(*card));
}

} // namespace catalogue
