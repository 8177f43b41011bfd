/*
 * Holds the pieces the report dialogs share: the status frame, the date pickers, the layout of
 * frames above the button row, the export buttons added to that row, and the message shown when a
 * run writes nothing. arrange must run before addExportButtons, because addExportButtons finds the
 * button row as the last item of the layout arrange installs.
 */
#include "reports/DialogParts.h"

#include "base/Clock.h"
#include "controls/DateBox.h"
#include "controls/MarkerDialog.h"
#include "controls/Modal.h"
#include "documents/ExportCommand.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace reports {

StatusBox::StatusBox(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
    all_ = new QCheckBox(QStringLiteral("Все"), this);
    all_->setObjectName(QStringLiteral("Check10"));
    all_->setChecked(true);
    paid_ = new QCheckBox(QStringLiteral("Оплачен"), this);
    paid_->setObjectName(QStringLiteral("Check2"));
    shipped_ = new QCheckBox(QStringLiteral("Отгружен"), this);
    shipped_->setObjectName(QStringLiteral("Check1"));
    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* box : {all_, paid_, shipped_})
        layout->addWidget(box);
    // "Оплачен" and "Отгружен" can be changed only while "Все" is clear. The call below applies
    // this to the initial ticked state before any toggle happens.
    const auto follow = [this] {
        paid_->setEnabled(!all_->isChecked());
        shipped_->setEnabled(!all_->isChecked());
    };
    connect(all_, &QCheckBox::toggled, this, follow);
    follow();
}

StatusFilter StatusBox::filter() const {
    // Returns all three ticks as they stand, including those of the two disabled boxes.
    return {all_->isChecked(), paid_->isChecked(), shipped_->isChecked()};
}

DateBox* datePicker(const QString& name, QWidget* parent) {
    auto* picker = new DateBox(Clock::today(), parent);
    picker->setObjectName(name);
    return picker;
}

void arrange(QDialog* dialog, std::initializer_list<QWidget*> frames, std::pair<QPushButton*, QPushButton*> buttons) {
    auto* frameRow = new QHBoxLayout;
    for (QWidget* frame : frames)
        frameRow->addWidget(frame);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(frameRow);
    layout->addLayout(::buttonRow(buttons.first, buttons.second));
}

void addExportButtons(QDialog* dialog, const std::function<table_export::Table()>& make) {
    // Both casts rely on arrange's layout: the top layout is a box layout and its last item is the
    // button row. Before arrange, layout() has nothing to return.
    auto* layout = static_cast<QBoxLayout*>(dialog->layout());
    auto* row = static_cast<QBoxLayout*>(layout->itemAt(layout->count() - 1)->layout());
    table_export::addExportButtons(dialog, row, [dialog, make]() -> std::optional<table_export::Table> {
        table_export::Table table = make();
        // An empty table is not exported. The user gets the no-orders message with found set to
        // false, which shows it without an icon.
        if (table.rowCount > 0) return table;
        written(dialog, {false, false, noOrdersMessage()});
        return std::nullopt;
    });
}

bool written(QWidget* dialog, const Outcome& outcome) {
    // found picks the icon: a warning when rows existed but the page was not written, and no icon
    // when there was nothing to list.
    if (outcome.written) return true;
    Modal::message(dialog, outcome.message, QStringLiteral("Kamora"),
                   outcome.found ? QMessageBox::Warning : QMessageBox::NoIcon, QMessageBox::Ok);
    return false;
}

} // namespace reports
