/*
 * Builds the currency dialog as a RowDialog with CurrencyForms::FieldCount boxes, each limited to
 * TextLimit::code, and lays them out in two frames of four rows: the major part's forms start at
 * MajorShort and the minor part's start at MinorShort. Each box shows its default form from
 * currencyDefaults in brackets as an example. The menu command hands the dialog to editLastRow,
 * which fills the boxes from the table's last row and writes them back on "OK".
 */
#include "parties/CurrencyDialog.h"

#include "base/Workspace.h"
#include "controls/TextLimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parties {

namespace {

using ownrecords::currencyTable;

} // namespace

// One frame: four labelled boxes, each with its example form at the right.
QGroupBox* CurrencyDialog::unitFrame(const QString& title, int first, const QStringList& hints) {
    const QStringList labels = {QStringLiteral("Сокращенная форма:"), QStringLiteral("Именительный падеж, ед. число:"),
                                QStringLiteral("Родительный падеж, ед. число:"),
                                QStringLiteral("Родительный падеж, множ. число:")};
    auto* group = new QGroupBox(title);
    auto* grid = new QGridLayout(group);
    for (int row = 0; row < labels.size(); ++row) {
        // Row r edits field first + r, so a frame assumes its four forms sit next to each other in
        // CurrencyForms. hints must hold at least four entries, one per row.
        QLineEdit* box = this->box(first + row);
        box->setMinimumWidth(150);
        auto* label = new QLabel(labels[row]);
        label->setBuddy(box);
        grid->addWidget(label, row, 0);
        grid->addWidget(box, row, 1);
        grid->addWidget(new QLabel(hints[row]), row, 2);
    }
    return group;
}

CurrencyDialog::CurrencyDialog(QWidget* owner)
    : RowDialog(owner, QStringLiteral("Валюта"), std::vector<int>(CurrencyForms::FieldCount, TextLimit::code)) {
    setObjectName(QStringLiteral("CurrencyDialog"));
    QStringList hints;
    // The hints follow currencyDefaults' order. The slices mid(0, 4) and mid(4, 4) below assume
    // that order lists the major part's four forms first and then the minor part's four.
    for (const QString& form : currencyDefaults())
        hints << QStringLiteral("(%1)").arg(form);

    auto* all = new QVBoxLayout(this);
    all->addWidget(unitFrame(QStringLiteral("Старшая часть"), CurrencyForms::MajorShort, hints.mid(0, 4)));
    all->addWidget(unitFrame(QStringLiteral("Младшая часть"), CurrencyForms::MinorShort, hints.mid(4, 4)));
    all->addLayout(buttonRow(okButton(), cancelButton()));
    // Must come after the layout is installed on the dialog, because fixSize sets the constraint
    // through layout().
    fixSize();
}

void mnuSettingsCurrency(Workspace& ws) {
    CurrencyDialog dialog(ws.window());
    editLastRow(ws, dialog, currencyTable, currencyDefaults());
}

} // namespace parties
