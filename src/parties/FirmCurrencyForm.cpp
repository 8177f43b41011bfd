#include "parties/FirmCurrencyForm.h"

#include "base/Workspace.h"
#include "controls/TextLimit.h"
#include "controls/WriteFailure.h"
#include "parties/ClientRecords.h"

#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <tuple>

namespace parties {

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
    LastRow row;
    // A table that cannot be read leaves the boxes empty, as loading reports nothing.
    bool haveRow = row.open(*db, table, initial);
    if (haveRow) dialog.setValues(row.values(dialog.boxCount()));
    // A change that cannot be saved keeps the dialog with what was typed: the user may try again or cancel. Without a
    // row there is nowhere to put it, and the row is looked for again on the next try.
    dialog.setSave([&] {
        haveRow = haveRow || row.open(*db, table, initial);
        if (haveRow && row.write(*db, dialog.values())) return MarkerDialog::Saved::Close;
        reportWriteFailure(ws.window(), *db);
        return MarkerDialog::Saved::Stay;
    });
    dialog.run();
    dialog.unload();
}

} // namespace parties
