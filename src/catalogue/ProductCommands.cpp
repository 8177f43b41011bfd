#include "catalogue/ProductCommands.h"

#include "base/Conventions.h"
#include "base/Settings.h"
#include "base/Workspace.h"
#include "catalogue/ProductDialog.h"
#include "catalogue/ProductRecords.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/NumberBox.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QComboBox>
#include <QLineEdit>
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

ProductFields productFields(const ProductDialog& d) {
    return {d.group(),
            d.Text1->text(),
            d.Text2->currentText(),
            d.Text3->text(),
            d.Text4->currentText(),
            d.Text5->text(),
            d.TextLineDecimal1->text(),
            d.Text7->text(),
            d.Text6->text()};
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
    d.Text9->setText(rs.text(1));
    d.Text8->setText(rs.text(2));
}

void loadProduct(ProductDialog& d, Database& db, qlonglong id) {
    Recordset rs(db, productQuery(id));
    d.setGroup(rs.text(1));
    d.Text1->setText(rs.text(2));
    d.Text2->setEditText(rs.text(3));
    d.Text3->setText(rs.text(4));
    d.Text4->setEditText(rs.text(5));
    d.Text5->setText(conv::money(rs.number(6)));
    d.TextLineDecimal1->setText(conv::money(rs.number(7)));
    d.Text7->setText(rs.text(8));
    d.Text6->setText(rs.text(9));
}

// The dialog came back through "OK" with a name other than the cancel mark. It can come back in no other way
// unless something else hid it, and then nothing is written either.
bool shownAndConfirmed(ProductDialog& d) {
    return Modal::exec(&d) == QDialog::Accepted && !d.cancelled();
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
        if (!shownAndConfirmed(dlg)) break;
        const bool group = dlg.groupSelected();
        const QString name = group ? dlg.Text9->text() : dlg.Text1->text();
        if (rowWithText(*list, name) >= 0) {
            refuseName(ws, QStringLiteral("Такой товар или группа уже существует"),
                       QStringLiteral("Не возможно добавить группу/товар"));
            continue;
        }
        const bool written =
            group ? addGroup(*db, dlg.Text9->text(), dlg.Text8->text()) : addProduct(*db, productFields(dlg));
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
        if (!shownAndConfirmed(dlg)) break;
        const QString name = group ? dlg.Text9->text() : dlg.Text1->text();
        if (rowWithText(*list, name, row) >= 0) {
            refuseName(ws,
                       group ? QStringLiteral("Такая группа уже существует")
                             : QStringLiteral("Такай товар уже существует"),
                       QStringLiteral("Не возможно добавить товар"));
            continue;
        }
        const bool written =
            group ? changeGroup(*db, id, oldName, name, dlg.Text8->text()) : changeProduct(*db, id, productFields(dlg));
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
    const QString question = group ? QStringLiteral("Вы уверены что хотите удалить выбранную группу товаров?")
                                   : QStringLiteral("Вы уверены что хотите удалить выбранный товар?");
    if (Modal::message(ws.window(), question, QStringLiteral("Удаление группы товаров"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    std::optional<ListView::Rebuild> rebuild;
    if (group) {
        const QString name = list->text(row, nameColumn);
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
