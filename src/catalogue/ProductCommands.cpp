#include "catalogue/ProductCommands.h"

#include "base/Conventions.h"
#include "base/Settings.h"
#include "base/Workspace.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"
#include "data/Recordset.h"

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

void loadGroup(ProductDialog& d, Database& db, qlonglong id) {
    Recordset rs(db, groupQuery(id));
    d.setGroupFields({rs.text(1), rs.text(2)});
}

void loadProduct(ProductDialog& d, Database& db, qlonglong id) {
    Recordset rs(db, productQuery(id));
    d.setProductFields({rs.text(ProductGroup), rs.text(ProductName), rs.text(ProductCountry),
                        rs.text(ProductDeclaration), rs.text(ProductUnit), conv::money(rs.number(ProductPurchasePrice)),
                        conv::money(rs.number(ProductSalePrice)), rs.text(ProductStock), rs.text(ProductComment)});
}

// After a write the list is read again from the file and shows name's row. A
// write that failed left the file as it was; the user learns why and finds the row he had selected.
void afterWrite(Workspace& ws, bool written, const QString& name, int previous) {
    ListView* list = ws.recordList();
    if (!written) reportWriteFailure(ws.window(), *ws.database());
    {
        ListView::Rebuild rebuild(*list);
        ws.ProductsRefresh();
        list->setCurrentRow(written ? rowWithText(*list, name) : previous);
    }
    list->setFocus();
}

// The selected row of a non-empty catalogue and its record's key; nothing when there is none.
struct Selection {
    Database* db;
    ListView* list;
    int row;
    qlonglong id;
};

std::optional<Selection> selection(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list || list->rowCount() == 0) return std::nullopt;
    const int row = list->currentRow();
    const std::optional<qlonglong> id = row >= 0 ? list->keyOf(row) : std::nullopt;
    if (!id) return std::nullopt;
    return Selection{db, list, row, *id};
}

} // namespace

void mnuProductsAdd(Workspace& ws) {
    Database* db = ws.database();
    ListView* list = ws.recordList();
    if (!db || !list) return;
    const int selected = list->currentRow();
    ProductDialog dlg(db, ws.window());
    for (;;) {
        bool known = false;
        const int tab =
            Settings::get(Settings::Interface, QStringLiteral("ProductTab"), QStringLiteral("2")).toInt(&known);
        if (known) dlg.selectTab(tab);
        // The first record of an empty catalogue can only be a group.
        if (list->rowCount() == 0) {
            dlg.removeTab(ProductDialog::productTab);
            dlg.selectTab(ProductDialog::groupTab);
        }
        dlg.setGroups(groupNames(*db));
        presetGroup(dlg, *db, *list, selected);
        if (!dlg.run()) break;
        const bool group = dlg.groupSelected();
        const QString name = dlg.name();
        if (rowWithText(*list, name) >= 0) {
            refuseName(ws, QStringLiteral("Такой товар или группа уже существует"),
                       QStringLiteral("Не возможно добавить группу/товар"));
            continue;
        }
        const bool written =
            group ? addGroup(*db, name, dlg.groupFields().comment) : addProduct(*db, dlg.productFields());
        afterWrite(ws, written, name, selected);
        ws.listClick();
        break;
    }
    dlg.unload();
}

void mnuProductsEdit(Workspace& ws) {
    const auto sel = selection(ws);
    if (!sel) return;
    const auto [db, list, row, id] = *sel;
    const bool group = list->isGroupRow(row);
    const QString oldName = list->text(row, nameColumn);
    ProductDialog dlg(db, ws.window());
    dlg.removeTab(group ? ProductDialog::productTab : ProductDialog::groupTab);
    for (;;) {
        if (group) {
            loadGroup(dlg, *db, id);
        } else {
            dlg.setGroups(groupNames(*db));
            loadProduct(dlg, *db, id);
        }
        if (!dlg.run()) break;
        const QString name = dlg.name();
        if (rowWithText(*list, name, row) >= 0) {
            refuseName(ws,
                       group ? QStringLiteral("Такая группа уже существует")
                             : QStringLiteral("Такай товар уже существует"),
                       QStringLiteral("Не возможно добавить товар"));
            continue;
        }
        const bool written = group ? changeGroup(*db, id, oldName, name, dlg.groupFields().comment)
                                   : changeProduct(*db, id, dlg.productFields());
        afterWrite(ws, written, name, row);
        // The preview pane follows a changed product; a renamed group's card is left as it was.
        if (!group) ws.listClick();
        break;
    }
    dlg.unload();
}

void mnuProductsDel(Workspace& ws) {
    const auto sel = selection(ws);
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
        if (!deleteGroup(*db, id, name)) reportWriteFailure(ws.window(), *db);
        ws.ProductsRefresh();
    } else if (deleteProduct(*db, id)) {
        // One row went: the list loses it without being read again.
        list->removeRow(row);
    } else {
        reportWriteFailure(ws.window(), *db);
        rebuild.emplace(*list);
        ws.ProductsRefresh();
    }
    list->setCurrentRow(list->rowCount() == 0 ? -1 : std::min(row, list->rowCount() - 1));
    rebuild.reset();
    list->setFocus();
    ws.listClick();
}

} // namespace catalogue
