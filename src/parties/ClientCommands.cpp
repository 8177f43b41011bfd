#include "parties/ClientCommands.h"

#include "base/Sections.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"
#include "parties/ClientDialog.h"
#include "parties/ClientRecords.h"

#include <algorithm>
#include <optional>

namespace {

const QString duplicateTitle = QStringLiteral("Не возможно добавить покупателя");

// What differs between the two tables: the table itself and the words of the messages.
struct Counterparties {
    bool suppliers;
    QString table;
    QString addDuplicate;
    QString editDuplicate;
    QString deleteQuestion;
    QString stale; // %1: the name as the list showed it
};

Counterparties of(const Workspace& ws) {
    if (ws.section() == sections::suppliers)
        return {true,
                parties::clientTable(true),
                QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Вы уверены что хотите удалить выбранного поставщика из списка?"),
                QStringLiteral("Поставщик «%1» изменён или удалён в другом окне. Изменения не сохранены.")};
    return {false,
            parties::clientTable(false),
            QStringLiteral("Такай покупатель уже существует"),
            QStringLiteral("Такой покупатель уже существует"),
            QStringLiteral("Вы уверены что хотите удалить выбранного покупателя из списка?"),
            QStringLiteral("Покупатель «%1» изменён или удалён в другом окне. Изменения не сохранены.")};
}

void refresh(Workspace& ws, const Counterparties& kind) {
    if (kind.suppliers)
        ws.postRefresh();
    else
        ws.ClientRefresh();
}

void selectName(ListView& list, const QString& name) {
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.text(row, 0) == name) return list.setCurrentRow(row);
}

void selectId(ListView& list, qlonglong id) {
    for (int row = 0; row < list.rowCount(); ++row)
        if (list.keyOf(row) == id) return list.setCurrentRow(row);
}

void showList(Workspace& ws) {
    ws.recordList()->setFocus();
    ws.listClick();
}

using Saved = MarkerDialog::Saved;

// After a write: on success the list is rebuilt and drawn once with the saved name selected; on failure the user
// hears why before the list is rebuilt from what the file really holds, and the dialog stays with what he typed for
// another try, unless another window changed or deleted the record first (stale names it), which no new try mends.
Saved finishWrite(Workspace& ws, const Counterparties& kind, bool saved, const QString& name,
                  const QString& stale = QString()) {
    ListView& list = *ws.recordList();
    bool gone = false;
    if (saved) {
        ListView::Rebuild rebuild(list);
        refresh(ws, kind);
        selectName(list, name);
    } else {
        gone = reportWriteFailure(ws.window(), *ws.database(), stale);
        refresh(ws, kind);
    }
    if (saved || gone) showList(ws);
    return saved ? Saved::Close : gone ? Saved::Cancel : Saved::Stay;
}

} // namespace

void parties::mnuClientAdd(Workspace& ws) {
    Database* db = ws.database();
    if (!db || !ws.recordList()) return;
    const Counterparties kind = of(ws);
    ClientDialog dlg(ws.window());
    bool refused = false;
    dlg.setSave([&] {
        refused = parties::clientNameTaken(*db, kind.table, dlg.name(), std::nullopt);
        if (refused) {
            Modal::message(ws.window(), kind.addDuplicate, duplicateTitle, QMessageBox::Information);
            return Saved::Close; // shown again below with what was typed
        }
        const QStringList values = dlg.fields();
        return finishWrite(ws, kind, parties::addClient(*db, kind.table, values), values.value(0));
    });
    while (dlg.run() && refused)
        continue;
    dlg.unload();
}

void parties::mnuClientEdit(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list || list->rowCount() == 0 || list->currentRow() < 0) return;
    const std::optional<qlonglong> id = list->keyOf(list->currentRow());
    if (!id) return;
    const QString shownName = list->text(list->currentRow(), 0);
    const Counterparties kind = of(ws);
    ClientDialog dlg(ws.window());
    QStringList seen;
    bool refused = false;
    dlg.setSave([&] {
        refused = parties::clientNameTaken(*db, kind.table, dlg.name(), id);
        if (refused) {
            Modal::message(ws.window(), kind.editDuplicate, duplicateTitle, QMessageBox::Information);
            return Saved::Close; // shown again below from the stored record
        }
        const QStringList values = dlg.fields();
        return finishWrite(ws, kind, parties::changeClient(*db, kind.table, *id, seen, values), values.value(0),
                           kind.stale.arg(shownName));
    });
    for (;;) {
        // The stamp is read before the fields: a change made in between then refuses the save rather than slipping
        // under it.
        seen = parties::clientStamp(*db, kind.table, *id);
        const std::optional<QStringList> stored = parties::readClient(*db, kind.table, *id);
        if (!stored) break;
        dlg.setFields(*stored);
        if (!dlg.run() || !refused) break;
    }
    dlg.unload();
}

void parties::mnuClientDel(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list || list->rowCount() == 0) return;
    const int row = list->currentRow();
    if (row < 0) return;
    const std::optional<qlonglong> id = list->keyOf(row);
    if (!id) return;
    const Counterparties kind = of(ws);
    // The question names who goes; "Нет" is the answer Enter gives.
    const QString name = list->text(row, 0);
    const QString question = kind.deleteQuestion + QStringLiteral("\n«%1»").arg(name);
    if (Modal::message(ws.window(), question, QStringLiteral("Удаление"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    if (parties::deleteClient(*db, kind.table, *id, name)) {
        list->removeRow(row);
        list->setCurrentRow(std::min(row, list->rowCount() - 1));
    } else {
        reportWriteFailure(ws.window(), *db, kind.stale.arg(name));
        refresh(ws, kind);
        selectId(*list, *id);
    }
    showList(ws);
}
