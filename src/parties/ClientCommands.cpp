#include "parties/ClientCommands.h"

#include "base/Sections.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/SqlText.h"
#include "parties/ClientDialog.h"

#include <QLineEdit>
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
        return {true, QStringLiteral("Поставщики"), QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Такой поставщик уже существует"),
                QStringLiteral("Вы уверены что хотите удалить выбранного поставщика из списка?")};
    return {false, QStringLiteral("Покупатели"), QStringLiteral("Такай покупатель уже существует"),
            QStringLiteral("Такой покупатель уже существует"),
            QStringLiteral("Вы уверены что хотите удалить выбранного покупателя из списка?")};
}

void refresh(Workspace& ws, const Counterparties& kind) {
    if (kind.suppliers)
        ws.postRefresh();
    else
        ws.ClientRefresh();
}

QString recordQuery(const QString& table, qlonglong id) {
    return QStringLiteral("SELECT * From ") + table + QStringLiteral(" WHERE (((") + table + QStringLiteral(".ID)=") +
           QString::number(id) + QStringLiteral("));");
}

// Another record of the table already carries the name; the comparison is exact, letter case included.
bool nameTaken(Database& db, const QString& table, const QString& name, std::optional<qlonglong> except) {
    QString query = QStringLiteral("SELECT ") + table + QStringLiteral(".ID From ") + table +
                    QStringLiteral(" WHERE (((") + table + QStringLiteral(".Наименование)=") + sql::quote(name) +
                    QStringLiteral(")");
    if (except)
        query += QStringLiteral(" AND ((") + table + QStringLiteral(".ID)<>") + QString::number(*except) +
                 QStringLiteral(")");
    query += QStringLiteral(");");
    Recordset rs;
    return rs.open(db, query) && rs.rowCount() > 0;
}

bool loadRecord(Database& db, const QString& table, qlonglong id, Recordset& rs) {
    return rs.open(db, recordQuery(table, id)) && rs.rowCount() > 0;
}

QStringList storedFields(const Recordset& rs) {
    QStringList out;
    for (int n = 1; n <= ClientDialog::fieldCount; ++n)
        out << rs.text(n);
    return out;
}

bool setFields(Recordset& rs, const QStringList& values) {
    for (int n = 1; n <= ClientDialog::fieldCount; ++n)
        if (!rs.setField(n, values.value(n - 1))) return false;
    return true;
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
    while ((confirmed = dlg.run()) && nameTaken(*db, kind.table, dlg.name(), std::nullopt))
        Modal::message(ws.window(), kind.addDuplicate, duplicateTitle, QMessageBox::Information);
    if (confirmed) {
        const QStringList values = dlg.fields();
        bool saved;
        {
            Transaction tx(*db);
            Recordset rs;
            saved = tx.ok() && rs.open(*db, kind.table) && rs.addNew() && setFields(rs, values) && rs.update() &&
                    tx.commit();
        }
        finishWrite(ws, kind, saved, values.value(0));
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
    Recordset rs;
    bool confirmed = false;
    // After a refused name the dialog starts again from the stored record.
    while (loadRecord(*db, kind.table, *id, rs)) {
        dlg.setFields(storedFields(rs));
        confirmed = dlg.run();
        if (!confirmed || !nameTaken(*db, kind.table, dlg.name(), id)) break;
        Modal::message(ws.window(), kind.editDuplicate, duplicateTitle, QMessageBox::Information);
        confirmed = false;
    }
    if (confirmed) {
        const QStringList values = dlg.fields();
        bool saved;
        {
            Transaction tx(*db);
            saved = tx.ok() && rs.edit() && setFields(rs, values) && rs.update() && tx.commit();
        }
        finishWrite(ws, kind, saved, values.value(0));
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
    if (Modal::message(ws.window(), kind.deleteQuestion, QStringLiteral("Удаление"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    bool deleted;
    {
        Transaction tx(*db);
        Recordset rs;
        // A record already gone needs no deleting; its row goes all the same.
        deleted =
            tx.ok() && rs.open(*db, recordQuery(kind.table, *id)) && (rs.rowCount() == 0 || rs.remove()) && tx.commit();
    }
    if (deleted) {
        list->removeRow(row);
        list->setCurrentRow(std::min(row, list->rowCount() - 1));
    } else {
        reportWriteFailure(ws.window(), *db);
        refresh(ws, kind);
        selectId(*list, *id);
    }
    showList(ws);
}
