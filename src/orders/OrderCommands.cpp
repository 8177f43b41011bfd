/*
 * Implements the order commands. add and edit open an OrderDialog, or a PrihDialog for purchases,
 * whose save callback is saveOrder; remove deletes the selected order after a question. saveOrder
 * checks the stock first and the unlisted counterparty second, so the dialog stays open whenever
 * the user declines either. It then writes a new order or one replacing the stored one and hands
 * the outcome to command::afterWrite, which refreshes the list and reselects the order. The menu
 * functions only bind the order kind.
 */
#include "orders/OrderCommands.h"

#include "base/Conventions.h"
#include "base/Workspace.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "controls/RecordCommand.h"
#include "data/Database.h"
#include "orders/OrderDialog.h"
#include "orders/OrderRecords.h"

#include <memory>

namespace orders {
namespace {

// Sales get the base dialog, purchases the PrihDialog.
std::unique_ptr<OrderDialog> makeDialog(Workspace& ws, OrderKind kind) {
    if (kind == OrderKind::Sales) return std::make_unique<OrderDialog>(ws, ws.window());
    return std::make_unique<PrihDialog>(ws, ws.window());
}

void refresh(Workspace& ws, OrderKind kind) {
    if (kind == OrderKind::Sales)
        ws.OrderRefresh();
    else
        ws.prihRefresh();
}

// The catalogue has products to make lines of; says so when it has none.
bool haveProducts(Workspace& ws, Database& db) {
    if (!catalogueEmpty(db)) return true;
    Modal::message(ws.window(), QStringLiteral("Перед созданиеи заказа необходимо добавить товары в каталог"),
                   QStringLiteral("В каталоге нет товаров"), QMessageBox::NoIcon, QMessageBox::Ok);
    return false;
}

// Whether to add the order's counterparty to its list: asked only when it is typed and not listed yet. The order
// is saved with the name as typed either way; nothing when the user goes back to the order ("Отмена"), to mend a
// mistyped name.
std::optional<bool> addUnlisted(Workspace& ws, Database& db, OrderKind kind, const QString& name) {
    // An empty or already listed name is saved without a question and is not added.
    if (name.isEmpty() || counterpartyListed(db, kind, name)) return false;
    const bool sales = kind == OrderKind::Sales;
    const QString text = (sales ? QStringLiteral("Указанный в заказе покупатель не найден в списке покупателей.")
                                : QStringLiteral("Указанный в заказе поставщик не найден в списке поставщиков.")) +
                         QStringLiteral("\nЖелаете добавить его в список?");
    const QString title =
        sales ? QStringLiteral("Покупатель не найден в списке") : QStringLiteral("Поставщик не найден в списке");
    switch (Modal::message(ws.window(), text, title, QMessageBox::NoIcon,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return true;
    case QMessageBox::No:
        return false;
    default:
        return std::nullopt;
    }
}

// A shipped sale may take a product below zero (a business may sell before it receives): the user is told once,
// naming the products, and "Нет" goes back to the order.
bool stockAllows(Workspace& ws, Database& db, OrderKind kind, const Order& order, std::optional<qlonglong> replacing) {
    // The key of the order being replaced is passed along with the new lines.
    const std::vector<Shortfall> shortfalls = stockShortfalls(db, kind, order, replacing);
    if (shortfalls.empty()) return true;
    QString text;
    for (const Shortfall& s : shortfalls)
        text +=
            QStringLiteral("На складе «%1» %2, в заказе %3.\n").arg(s.name, conv::plain(s.stock), conv::plain(s.takes));
    text += QStringLiteral("Сохранить заказ?");
    return Modal::message(ws.window(), text, QStringLiteral("Недостаточно товара на складе"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString staleText(const QString& number) {
    return QStringLiteral("Заказ № %1 изменён или удалён в другом окне. Изменения не сохранены.").arg(number);
}

} // namespace

MarkerDialog::Saved saveOrder(Workspace& ws, OrderKind kind, const Order& order,
                              const std::optional<Replacing>& replacing, QString* proposed) {
    using Saved = MarkerDialog::Saved;
    Database* db = ws.database();
    if (!db || !ws.recordList()) return Saved::Stay;
    // Cancel in the counterparty question gives nullopt, which keeps the dialog open with nothing
    // written.
    const std::optional<qlonglong> replacedId = replacing ? std::optional(replacing->id) : std::nullopt;
    if (!stockAllows(ws, *db, kind, order, replacedId)) return Saved::Stay;
    const std::optional<bool> addCounterparty = addUnlisted(ws, *db, kind, order.counterparty);
    if (!addCounterparty) return Saved::Stay;
    // A change is written against the stamp read when the dialog opened. A new order is created
    // under the proposed number, or an empty one when none was given.
    const std::optional<qlonglong> id =
        replacing ? changeOrder(*db, kind, replacing->id, replacing->seen, order, *addCounterparty)
                  : createOrder(*db, kind, order, *addCounterparty, proposed ? *proposed : QString());
    // Only a new order with a proposed number, refused as stale, comes here. For example, if "15"
    // was taken, proposed becomes the next number nextNumber reads, both numbers are shown, and
    // Stay lets the dialog show the new number.
    if (!id && !replacing && proposed && db->lastError().kind == DbError::Kind::Stale) {
        const QString taken = *proposed;
        *proposed = nextNumber(*db, kind);
        Modal::message(ws.window(),
                       QStringLiteral("Заказ № %1 уже сохранён на другом компьютере. Этому заказу дан следующий "
                                      "номер: %2.")
                           .arg(taken, *proposed),
                       QStringLiteral("Номер заказа занят"), QMessageBox::Information, QMessageBox::Ok);
        return Saved::Stay;
    }
    // A failed change explains itself with staleText; a failed new order passes no text.
    return command::afterWrite(ws, id.has_value(), replacing ? staleText(replacing->number) : QString(),
                               [&](ListView& list) {
                                   refresh(ws, kind);
                                   // Selects the new order's key, or the replaced order's key when
                                   // the write gave none.
                                   if (const std::optional<qlonglong> shown = id ? id : replacedId)
                                       command::selectKey(list, *shown);
                               });
}

namespace {

void add(Workspace& ws, OrderKind kind) {
    Database* db = ws.database();
    if (!db || !ws.recordList() || !haveProducts(ws, *db)) return;
    const std::unique_ptr<OrderDialog> dlg = makeDialog(ws, kind);
    // proposed lives for the whole of run, since the save callback holds it by reference and may
    // replace it.
    QString proposed = nextNumber(*db, kind);
    dlg->setNumber(proposed);
    dlg->setCounterparties(counterpartyNames(*db, kind));
    dlg->setSave([&](const Order& order) {
        const QString before = proposed;
        const MarkerDialog::Saved saved = saveOrder(ws, kind, order, std::nullopt, &proposed);
        // Shows the new number when saveOrder replaced the proposed one.
        if (proposed != before) dlg->setNumber(proposed);
        return saved;
    });
    // The list is shown again only after a successful run, whereas edit shows it however the
    // dialog ends.
    if (dlg->run()) command::showList(ws);
    dlg->unload();
}

void edit(Workspace& ws, OrderKind kind) {
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel || !haveProducts(ws, *sel->db)) return;
    Database* db = sel->db;
    // The stamp is read before the fields: a change made in between then refuses the save rather than slipping under
    // it.
    Replacing replacing{sel->id, QString(), orderStamp(*db, kind, sel->id)};
    std::optional<Order> stored = storedOrder(*db, kind, sel->id);
    if (!stored) return;
    replacing.number = stored->number;
    for (Line& line : stored->lines)
        line.price = conv::money(line.price);
    const std::unique_ptr<OrderDialog> dlg = makeDialog(ws, kind);
    dlg->setCounterparties(counterpartyNames(*db, kind));
    // The stored shipped state goes into the dialog's hidden box as well as the visible one.
    dlg->setFields(*stored, stored->shipped);
    // Applies the saved sort to the loaded lines, then computes the total from their sums.
    dlg->refrlist();
    dlg->sumRefresh();
    dlg->setSave([&](const Order& order) { return saveOrder(ws, kind, order, replacing); });
    dlg->run();
    command::showList(ws);
    dlg->unload();
}

void remove(Workspace& ws, OrderKind kind) {
    const std::optional<command::Selection> sel = command::selected(ws);
    if (!sel) return;
    if (Modal::message(ws.window(), QStringLiteral("Вы уверены что хотите удалить выбранный заказ?"),
                       QStringLiteral("Удаление заказа"), QMessageBox::Question,
                       QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // The order number is taken from the list's first column, for the stale message and the delete
    // call.
    const QString number = sel->list->text(sel->row, 0);
    command::afterDelete(ws, *sel, deleteOrder(*sel->db, kind, sel->id, number), staleText(number),
                         [&] { refresh(ws, kind); });
}

} // namespace

void mnuSalesAdd(Workspace& ws) {
    add(ws, OrderKind::Sales);
}
void mnuSalesEdit(Workspace& ws) {
    edit(ws, OrderKind::Sales);
}
void mnuSalesDel(Workspace& ws) {
    remove(ws, OrderKind::Sales);
}
void mnuPrihAdd(Workspace& ws) {
    add(ws, OrderKind::Purchase);
}
void mnuPrihEdit(Workspace& ws) {
    edit(ws, OrderKind::Purchase);
}
void mnuPrihDel(Workspace& ws) {
    remove(ws, OrderKind::Purchase);
}

} // namespace orders
