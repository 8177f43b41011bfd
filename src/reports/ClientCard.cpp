/*
 * Reads the selected buyer's or supplier's record afresh from its table and shapes it into a card.
 * The menu command prints that card through the card viewer, but only when the list shows rows.
 */
#include "reports/ClientCard.h"

#include "base/Sections.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/RecordCommand.h"
#include "documents/CardPrint.h"
#include "documents/Cards.h"
#include "parties/ClientRecords.h"

namespace reports {

std::optional<QStringList> selectedClientCard(Database& db, const ListView& list, bool suppliers) {
    const int row = list.currentRow();
    // No current row means no card, so neither the preview nor the print goes ahead.
    if (row < 0) return std::nullopt;
    const std::optional<qlonglong> id = list.keyOf(row);
    std::optional<QStringList> fields;
    // A row without a key skips the read. The card is then built from an empty key and no fields,
    // rather than returning nothing.
    if (id) fields = parties::readClient(db, parties::clientTable(suppliers), *id);
    // The card's writer counts the key as field 0.
    return documents::counterpartyCard(QStringList{id ? QString::number(*id) : QString()} +
                                       fields.value_or(QStringList()));
}

void mnuClientPrintCard(Workspace& ws) {
    if (!command::listShowsRows(ws)) return;
    if (const std::optional<QStringList> card =
            selectedClientCard(*ws.database(), *ws.recordList(), ws.section() == sections::suppliers))
        documents::printCard(ws.window(), documents::cardPage(*card));
}

} // namespace reports
