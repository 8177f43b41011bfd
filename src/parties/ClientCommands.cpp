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
};

Counterparties of(const Workspace& ws) {
    if (ws.section() == sections::suppliers)
        return {true, parties::clientTable(true), QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Вы уверены что хотите удалить выбранного поставщика из списка?")};
    return {false, parties::clientTable(false), QStringLiteral("Такай покупатель уже существует"),
            QStringLiteral("Такой покупатель уже существует"),
            QStringLiteral("Вы уверены что хотите удалить выбранного покупателя из списка?")};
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

// After a write: on success the list is rebuilt and drawn once with the saved name selected; on failure the user
// hears why before the list is rebuilt from what the file really holds.
void finishWrite(Workspace& ws, const Counterparties& kind, bool saved, const QString& name) {
    ListView& list = *ws.recordList();
    if (saved) {
        ListView::Rebuild rebuild(list);
        refresh(ws, kind);
        selectName(list, name);
    } else {
        reportWriteFailure(ws.window(), *ws.database());
        refresh(ws, kind);
    }
    showList(ws);
}

} // namespace

void parties::mnuClientAdd(Workspace& ws) {
    Database* db = ws.database();
    if (!db || !ws.recordList()) return;
    const Counterparties kind = of(ws);
    ClientDialog dlg(ws.window());
    bool confirmed;
    while ((confirmed = dlg.run()) && parties::clientNameTaken(*db, kind.table, dlg.name(), std::nullopt))
        Modal::message(ws.window(), kind.addDuplicate, duplicateTitle, QMessageBox::Information);
    if (confirmed) {
        const QStringList values = dlg.fields();
        finishWrite(ws, kind, parties::addClient(*db, kind.table, values), values.value(0));
    }
    dlg.unload();
}

void parties::mnuClientEdit(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list || list->rowCount() == 0 || list->currentRow() < 0) return;
    const std::optional<qlonglong> id = list->keyOf(list->currentRow());
    if (!id) return;
    const Counterparties kind = of(ws);
    ClientDialog dlg(ws.window());
    bool confirmed = false;
    // After a refused name the dialog starts again from the stored record.
    while (const std::optional<QStringList> stored = parties::readClient(*db, kind.table, *id)) {
        dlg.setFields(*stored);
        confirmed = dlg.run();
        if (!confirmed || !parties::clientNameTaken(*db, kind.table, dlg.name(), id)) break;
        Modal::message(ws.window(), kind.editDuplicate, duplicateTitle, QMessageBox::Information);
        confirmed = false;
    }
    if (confirmed) {
        const QStringList values = dlg.fields();
        finishWrite(ws, kind, parties::changeClient(*db, kind.table, *id, values), values.value(0));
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
    const QString question = kind.deleteQuestion + QStringLiteral("\n«%1»").arg(list->text(row, 0));
    if (Modal::message(ws.window(), question, QStringLiteral("Удаление"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // A record already gone needs no deleting; its row goes all the same.
    if (parties::deleteClient(*db, kind.table, *id)) {
        list->removeRow(row);
        list->setCurrentRow(std::min(row, list->rowCount() - 1));
    } else {
        reportWriteFailure(ws.window(), *db);
        refresh(ws, kind);
        selectId(*list, *id);
    }
    showList(ws);
}
