#include "catalogue/ProductCommands.h"

#include "base/Settings.h"
#include "base/Workspace.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/RecordCommand.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"

#include <algorithm>
#include <optional>

namespace catalogue {
namespace {

const int nameColumn = 0;

// The first row other than except whose own text is name; -1 when there is none. The comparison is exact.
int rowWithText(const ListView& list, const QString& name, int except = -1) {
    for (int r = 0; r < list.rowCount(); ++r)
        if (r != except && list.text(r, nameColumn) == name) return r;
    return -1;
}

void refuseName(Workspace& ws, const QString& text, const QString& title) {
    Modal::message(ws.window(), text, title, QMessageBox::Information);
}

// The group a new product goes to: the selected group, or the group of the selected product.
void presetGroup(ProductDialog& d, Database& db, const ListView& list, int selected) {
    if (selected < 0) return;
    const QString text = list.text(selected, nameColumn);
    d.setGroup(list.isGroupRow(selected) ? text : groupOfProduct(db, text));
}

using Saved = MarkerDialog::Saved;

// The row of the group (product) of key id; -1 when there is none.
int rowOfRecord(const ListView& list, qlonglong id, bool group) {
    for (int r = 0; r < list.rowCount(); ++r)
        if (list.isGroupRow(r) == group && list.keyOf(r) == id) return r;
    return -1;
}

QString staleText(bool group, const QString& name) {
    return group ? QStringLiteral("Группа «%1» изменена или удалена в другом окне. Изменения не сохранены.").arg(name)
                 : QStringLiteral("Товар «%1» изменён или удалён в другом окне. Изменения не сохранены.").arg(name);
}

// After a write the list is read again from the file and shows name's row, or when the write failed the row the user
// had selected; the list takes the focus unless the dialog stays for another try.
Saved afterWrite(Workspace& ws, bool written, const QString& name, int previous, const QString& stale = QString()) {
    const Saved saved = command::afterWrite(ws, written, stale, [&](ListView& list) {
        ws.ProductsRefresh();
        list.setCurrentRow(written ? rowWithText(list, name) : std::min(previous, list.rowCount() - 1));
    });
    if (saved != Saved::Stay) ws.recordList()->setFocus();
    return saved;
}

} // namespace

void mnuProductsAdd(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list) return;
    const int selected = list->currentRow();
    ProductDialog dlg(db, ws.window());
    bool refused = false;
    bool written = false;
    dlg.setSave([&] {
        const QString name = dlg.name();
        refused = rowWithText(*list, name) >= 0;
        if (refused) {
            refuseName(ws, QStringLiteral("Такой товар или группа уже существует"),
                       QStringLiteral("Не возможно добавить группу/товар"));
            return Saved::Close; // shown again below, its group preset anew
        }
        written =
            dlg.groupSelected() ? addGroup(*db, name, dlg.groupFields().comment) : addProduct(*db, dlg.productFields());
        return afterWrite(ws, written, name, selected);
    });
    for (;;) {
        bool known = false;
        const int tab = Settings::get(Settings::Key::ProductTab).toInt(&known);
        if (known) dlg.selectTab(tab);
        // The first record of an empty catalogue can only be a group.
        if (list->rowCount() == 0) {
            dlg.removeTab(ProductDialog::productTab);
            dlg.selectTab(ProductDialog::groupTab);
        }
        dlg.setGroups(groupNames(*db));
        presetGroup(dlg, *db, *list, selected);
        if (!dlg.run() || !refused) break;
    }
    if (written) ws.listClick();
    dlg.unload();
}

void mnuProductsEdit(Workspace& ws) {
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel) return;
    Database* db = sel->db;
    ListView* list = sel->list;
    const qlonglong id = sel->id;
    int row = sel->row;
    const bool group = list->isGroupRow(row);
    const QString oldName = list->text(row, nameColumn);
    ProductDialog dlg(db, ws.window());
    dlg.removeTab(group ? ProductDialog::productTab : ProductDialog::groupTab);
    QStringList seen;
    bool refused = false;
    bool written = false;
    dlg.setSave([&] {
        const QString name = dlg.name();
        refused = rowWithText(*list, name, row) >= 0;
        if (refused) {
            refuseName(ws,
                       group ? QStringLiteral("Такая группа уже существует")
                             : QStringLiteral("Такай товар уже существует"),
                       QStringLiteral("Не возможно добавить товар"));
            return Saved::Close; // shown again below from the stored record
        }
        written = group ? changeGroup(*db, id, seen, oldName, name, dlg.groupFields().comment)
                        : changeProduct(*db, id, seen, dlg.productFields());
        const Saved saved = afterWrite(ws, written, name, row, staleText(group, oldName));
        // The list was read again: the record's row is looked up anew for the next try's name check.
        if (saved == Saved::Stay) row = rowOfRecord(*list, id, group);
        return saved;
    });
    for (;;) {
        // The stamp is read before the fields: a change made in between then refuses the save rather than slipping
        // under it.
        if (group) {
            seen = groupStamp(*db, id);
            dlg.setGroupFields(storedGroup(*db, id));
        } else {
            dlg.setGroups(groupNames(*db));
            seen = productStamp(*db, id);
            dlg.setProductFields(storedProduct(*db, id));
        }
        if (!dlg.run() || !refused) break;
    }
    // The preview pane follows a changed product; a renamed group's card is left as it was.
    if (written && !group) ws.listClick();
    dlg.unload();
}

void mnuProductsDel(Workspace& ws) {
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel) return;
    const auto [db, list, row, id] = *sel;
    const bool group = list->isGroupRow(row);
    const QString name = list->text(row, nameColumn);
    // The question says what goes: the name, and for a group how many of its products go with it.
    const QString question =
        group ? QStringLiteral("Вы уверены что хотите удалить выбранную группу товаров?\n«%1», товаров в группе: %2")
                    .arg(name, QString::number(groupProductCount(*db, name)))
              : QStringLiteral("Вы уверены что хотите удалить выбранный товар?\n«%1»").arg(name);
    if (Modal::message(ws.window(), question, QStringLiteral("Удаление группы товаров"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    std::optional<ListView::Rebuild> rebuild;
    if (group) {
        rebuild.emplace(*list);
        if (!deleteGroup(*db, id, name)) reportWriteFailure(ws.window(), *db, staleText(group, name));
        ws.ProductsRefresh();
    } else if (deleteProduct(*db, id, name)) {
        // One row went: the list loses it without being read again.
        list->removeRow(row);
    } else {
        reportWriteFailure(ws.window(), *db, staleText(group, name));
        rebuild.emplace(*list);
        ws.ProductsRefresh();
    }
    list->setCurrentRow(list->rowCount() == 0 ? -1 : std::min(row, list->rowCount() - 1));
    rebuild.reset();
    command::showList(ws);
}

} // namespace catalogue
