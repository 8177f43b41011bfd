/*
 * Builds the directory journal dialog: one checkbox per directory field, ticked from
 * defaultDirectoryColumns. columns reads the ticks back into a DirectoryColumns. "OK" and the
 * export buttons both use that result, so the written page and the exported table follow the same
 * ticks.
 */
#include "reports/ClientList.h"

#include "reports/DialogParts.h"
#include "reports/ReportTables.h"

#include <QCheckBox>
#include <QGridLayout>

namespace reports {

ClientList::ClientList(Database& db, bool suppliers, QWidget* owner)
    : MarkerDialog(owner, QStringLiteral("Журнал")), db_(db), suppliers_(suppliers) {
    setObjectName(QStringLiteral("ClientList"));
    const std::array<QString, directoryFields> captions = {
        QStringLiteral("Наименование"), QStringLiteral("ИНН"),      QStringLiteral("КПП"),
        QStringLiteral("ОКПО"),         QStringLiteral("ОКВЭД"),    QStringLiteral("Юр.адрес"),
        QStringLiteral("Физ. адрес"),   QStringLiteral("Телефон"),  QStringLiteral("Факс"),
        QStringLiteral("Расч.счет"),    QStringLiteral("Кор.счет"), QStringLiteral("Банк"),
        QStringLiteral("БИК")};
    auto* frame = new QGroupBox(QStringLiteral("Колонки"), this);
    auto* grid = new QGridLayout(frame);
    const DirectoryColumns ticked = defaultDirectoryColumns();
    // Seven on the left, from the name to the actual address; six on the right.
    constexpr int leftColumn = 7;
    for (int i = 0; i < directoryFields; ++i) {
        auto* box = new QCheckBox(captions[size_t(i)], frame);
        // The names Check1..CheckN follow the field order of captions.
        box->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        box->setChecked(ticked[size_t(i)]);
        // Fills the grid column by column, seven rows each. For example, i = 6 goes to row 6 of
        // column 0, and i = 7 goes to row 0 of column 1.
        grid->addWidget(box, i % leftColumn, i / leftColumn);
        boxes_[size_t(i)] = box;
    }

    arrange(this, {frame}, makeButtons());
    // Reads the ticks when an export button is pressed, not when the dialog is built.
    addExportButtons(this, [this] { return directoryTable(db_, suppliers_, columns()); });
}

DirectoryColumns ClientList::columns() const {
    DirectoryColumns c{};
    for (int i = 0; i < directoryFields; ++i)
        c[size_t(i)] = boxes_[size_t(i)]->isChecked();
    return c;
}

void ClientList::ok() {
    // written shows why nothing was written, and the dialog stays open unless the page was
    // written.
    if (written(this, writeDirectory(db_, suppliers_, columns(), journalPath()))) accept();
}

} // namespace reports
