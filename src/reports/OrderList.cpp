/*
 * Builds the order journal dialog from a filter frame (period, counterparty, status) and a column
 * frame. request gathers every choice into a JournalRequest. "OK" passes it to writeJournal and
 * the export buttons pass it to journalTable, so the page and the exported table follow the same
 * choices.
 */
#include "reports/OrderList.h"

#include "controls/DateBox.h"
#include "controls/LongText.h"
#include "reports/DialogParts.h"
#include "reports/ReportTables.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace reports {

OrderList::OrderList(Database& db, OrderKind kind, QWidget* owner)
    : MarkerDialog(owner, QStringLiteral("Журнал заказов")), db_(db), kind_(kind) {
    setObjectName(QStringLiteral("OrderList"));
    const bool sales = kind == OrderKind::Sales;

    auto* filter = new QGroupBox(QStringLiteral("Фильтр"), this);
    from_ = datePicker(QStringLiteral("DTPicker1"), filter);
    to_ = datePicker(QStringLiteral("DTPicker2"), filter);
    party_ = new QComboBox(filter);
    party_->setObjectName(QStringLiteral("Combo1"));
    // Index 0, "Все", stands for every counterparty. The names from counterpartyNames follow it,
    // from index 1 on.
    party_->addItem(QStringLiteral("Все"));
    party_->addItems(counterpartyNames(db, kind));
    party_->setCurrentIndex(0);
    LongText::keepWidth(party_);
    auto* partyLabel = new QLabel(sales ? QStringLiteral("Покупатель:") : QStringLiteral("Поставщик"), filter);
    partyLabel->setObjectName(QStringLiteral("Label3"));
    partyLabel->setBuddy(party_);
    status_ = new StatusBox(QStringLiteral("Статус"), filter);
    auto* grid = new QGridLayout(filter);
    grid->addWidget(new QLabel(QStringLiteral("За период с:"), filter), 0, 0);
    grid->addWidget(from_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("по"), filter), 0, 2);
    grid->addWidget(to_, 0, 3);
    grid->addWidget(partyLabel, 1, 0);
    grid->addWidget(party_, 1, 1, 1, 3);
    grid->addWidget(status_, 2, 0, 1, 4);

    auto* columnFrame = new QGroupBox(QStringLiteral("Колонки"), this);
    auto* columnLayout = new QVBoxLayout(columnFrame);
    const std::array<QString, journalColumnCount> captions = {
        QStringLiteral("Номер"),  QStringLiteral("Дата"),     QStringLiteral("Покупатель"), QStringLiteral("Сумма"),
        QStringLiteral("Скидка"), QStringLiteral("Отгружен"), QStringLiteral("Оплачен")};
    const JournalColumns ticked = defaultJournalColumns();
    for (int c = 0; c < journalColumnCount; ++c) {
        auto* box = new QCheckBox(captions[size_t(c)], columnFrame);
        // The names start at Check3, after the status box's Check1 and Check2. This keeps the
        // names distinct within the dialog.
        box->setObjectName(QStringLiteral("Check%1").arg(c + 3));
        box->setChecked(ticked[size_t(c)]);
        columnLayout->addWidget(box);
        columns_[size_t(c)] = box;
    }
    // Purchases have no discount: the box stays as it is but cannot be changed.
    columns_[colDiscount]->setEnabled(sales);
    columnLayout->addStretch(1);

    arrange(this, {filter, columnFrame}, makeButtons());
    addExportButtons(this, [this] { return journalTable(db_, request()); });
}

JournalRequest OrderList::request() const {
    JournalRequest r;
    r.kind = kind_;
    r.from = from_->date();
    r.to = to_->date();
    // The counterparty is left unset for "Все", so no counterparty filter is applied.
    if (party_->currentIndex() > 0) r.counterparty = party_->currentText();
    r.status = status_->filter();
    for (int c = 0; c < journalColumnCount; ++c)
        r.columns[size_t(c)] = columns_[size_t(c)]->isChecked();
    return r;
}

void OrderList::ok() {
    // The dialog hides only after the journal's page was written to journalPath. Otherwise written
    // explains why and the dialog stays.
    if (written(this, writeJournal(db_, request(), journalPath()))) accept();
}

} // namespace reports
