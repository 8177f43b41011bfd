#include "parties/FirmCurrencyForm.h"

#include "base/Workspace.h"
#include "controls/TextLimit.h"
#include "controls/WriteFailure.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace parties {

namespace {

// Leaves rs on the table's last row. An empty table first gets the row `initial`; false when there is no row to
// show, the reason then stays in db.error().
bool openLastRow(Recordset& rs, Database& db, const QString& table, const QStringList& initial) {
    if (!rs.open(db, table)) return false;
    if (rs.rowCount() == 0) {
        Transaction tx(db);
        bool ok = tx.ok() && rs.addNew();
        for (int i = 0; ok && i < initial.size(); ++i)
            ok = rs.setField(i, initial[i]);
        ok = ok && rs.update() && tx.commit();
        if (!ok) {
            rs.cancelUpdate();
            return false;
        }
    }
    return rs.moveLast();
}

bool writeLastRow(Recordset& rs, Database& db, const QStringList& values) {
    Transaction tx(db);
    bool ok = tx.ok() && rs.moveLast() && rs.edit();
    for (int i = 0; ok && i < values.size(); ++i)
        ok = rs.setField(i, values[i]);
    ok = ok && rs.update() && tx.commit();
    if (!ok) rs.cancelUpdate();
    return ok;
}

} // namespace

RowDialog::RowDialog(QWidget* owner, const QString& caption, const std::vector<int>& limits)
    : MarkerDialog(owner, caption) {
    for (size_t i = 0; i < limits.size(); ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        TextLimit::apply(box, limits[i]);
        boxes_.push_back(box);
    }
    auto* marker = new QLineEdit(this);
    marker->setObjectName(QStringLiteral("Marker"));
    marker->hide();
    setMarker(marker);
    std::tie(ok_, cancel_) = makeButtons();
}

void RowDialog::setValues(const QStringList& values) {
    for (int i = 0; i < boxCount(); ++i)
        box(i)->setText(values.value(i));
}

QStringList RowDialog::values() const {
    QStringList out;
    for (const QLineEdit* b : boxes_)
        out << b->text();
    return out;
}

void RowDialog::ok() {
    if (validate()) accept();
}

void RowDialog::fixSize() {
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void editLastRow(Workspace& ws, RowDialog& dialog, const QString& table, const QStringList& initial) {
    Database* db = ws.database();
    if (!db) return;
    Recordset rs;
    // A table that cannot be read leaves the boxes empty, as loading reports nothing.
    bool haveRow = openLastRow(rs, *db, table, initial);
    if (haveRow) {
        QStringList shown;
        for (int i = 0; i < dialog.boxCount(); ++i)
            shown << rs.text(i);
        dialog.setValues(shown);
    }
    // A change that cannot be saved keeps the dialog with what was typed: the user may try again or cancel. Without a
    // row there is nowhere to put it, and the row is looked for again on the next try.
    dialog.setSave([&] {
        haveRow = haveRow || openLastRow(rs, *db, table, initial);
        if (haveRow && writeLastRow(rs, *db, dialog.values())) return MarkerDialog::Saved::Close;
        reportWriteFailure(ws.window(), *db);
        return MarkerDialog::Saved::Stay;
    });
    dialog.run();
    dialog.unload();
}

} // namespace parties
