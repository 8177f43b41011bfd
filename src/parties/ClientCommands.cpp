#include "parties/ClientCommands.h"

#include "base/Sections.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/RecordCommand.h"
#include "data/Database.h"
#include "parties/ClientDialog.h"
#include "parties/ClientRecords.h"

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

using Saved = MarkerDialog::Saved;

// After a write the list shows the saved name; the dialog stays with what the user typed for another try unless it
// was written or another window changed or deleted the record first (stale names it).
Saved finishWrite(Workspace& ws, const Counterparties& kind, bool saved, const QString& name,
                  const QString& stale = QString()) {
    const Saved result = command::afterWrite(ws, saved, stale, [&](ListView& list) {
        refresh(ws, kind);
        if (saved) selectName(list, name);
    });
    if (result != Saved::Stay) command::showList(ws);
    return result;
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
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel) return;
    Database* db = sel->db;
    const std::optional<qlonglong> id = sel->id;
    const QString shownName = sel->list->text(sel->row, 0);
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
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel) return;
    const Counterparties kind = of(ws);
    // The question names who goes; "Нет" is the answer Enter gives.
    const QString name = sel->list->text(sel->row, 0);
    const QString question = kind.deleteQuestion + QStringLiteral("\n«%1»").arg(name);
    if (Modal::message(ws.window(), question, QStringLiteral("Удаление"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    command::afterDelete(ws, *sel, parties::deleteClient(*sel->db, kind.table, sel->id, name), kind.stale.arg(name),
                         [&] { refresh(ws, kind); });
}
