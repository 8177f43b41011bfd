/*
 * Builds the own-firm dialog over RowDialog with one box per limit from firmLimits. The boxes are
 * placed in a grid holding the name, the codes, the addresses and the phones, above two frames for
 * the bank details and the posts, with the button row at the bottom. validate lets "OK" close the
 * dialog only when requireName accepts the name box. The menu command passes the dialog to
 * editLastRow with a one-value initial row.
 */
#include "parties/FirmDialog.h"

#include "base/Workspace.h"
#include "controls/TextLimit.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace parties {

namespace {

using ownrecords::firmTable;

// The buddy lets the label's mnemonic move focus into the box.
QLabel* labelFor(QLineEdit* box, const QString& text) {
    auto* label = new QLabel(text);
    label->setBuddy(box);
    return label;
}

} // namespace

namespace {

// The name, the four codes, the two addresses, telephone and fax, the bank's four, the four people.
std::vector<int> firmLimits() {
    using namespace TextLimit;
    // RowDialog makes box i from limit i, so this order must match the field positions FirmDetails
    // uses. The list's length also sets boxCount.
    return {name, code, code, code, code, line, line, code, code, code, code, line, code, line, line, line, line};
}

} // namespace

FirmDialog::FirmDialog(QWidget* owner) : RowDialog(owner, QStringLiteral("Фирма"), firmLimits()) {
    setObjectName(QStringLiteral("FirmDialog"));
    // Every box starts at 150. The name and the frame boxes are widened afterwards, and each later
    // setMinimumWidth replaces the earlier one.
    for (int i = 0; i < boxCount(); ++i)
        box(i)->setMinimumWidth(150);
    box(FirmDetails::Name)->setMinimumWidth(420);

    auto* main = new QGridLayout;
    // A pair in column c takes grid columns 2c and 2c + 1. For example, pair(1, 1, Kpp, …) puts
    // the label in column 2 and the box in column 3.
    auto pair = [&](int row, int column, int field, const QString& text) {
        main->addWidget(labelFor(box(field), text), row, column * 2);
        main->addWidget(box(field), row, column * 2 + 1);
    };
    // The box spans grid columns 1 to 3, so a line runs under both pairs of a row.
    auto line = [&](int row, int field, QWidget* label) {
        main->addWidget(label, row, 0);
        main->addWidget(box(field), row, 1, 1, 3);
    };
    // Wraps the label and the required mark in one widget so the mark follows the text directly.
    // The zero margins keep that widget aligned with the plain labels in column 0.
    auto* nameLabel = new QWidget;
    auto* nameRow = new QHBoxLayout(nameLabel);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(2);
    nameRow->addWidget(labelFor(box(FirmDetails::Name), QStringLiteral("Наименование:")));
    nameRow->addWidget(requiredMark());
    nameRow->addStretch();
    line(0, FirmDetails::Name, nameLabel);
    pair(1, 0, FirmDetails::Inn, QStringLiteral("ИНН:"));
    pair(1, 1, FirmDetails::Kpp, QStringLiteral("КПП:"));
    pair(2, 0, FirmDetails::Okpo, QStringLiteral("ОКПО:"));
    pair(2, 1, FirmDetails::Okved, QStringLiteral("ОКВЭД:"));
    line(3, FirmDetails::LegalAddress, labelFor(box(FirmDetails::LegalAddress), QStringLiteral("Юридический адрес:")));
    line(4, FirmDetails::Address, labelFor(box(FirmDetails::Address), QStringLiteral("Физический адрес:")));
    pair(5, 0, FirmDetails::Phone, QStringLiteral("Телефон:"));
    pair(5, 1, FirmDetails::Fax, QStringLiteral("Факс:"));

    // Each frame is a form layout of its own. The 230 set here overrides the 150 given to every
    // box above.
    auto frame = [&](const QString& title, std::initializer_list<std::pair<int, QString>> fields) {
        auto* group = new QGroupBox(title);
        auto* form = new QFormLayout(group);
        for (const auto& [field, text] : fields) {
            box(field)->setMinimumWidth(230); // bank names and full names are long
            form->addRow(labelFor(box(field), text), box(field));
        }
        return group;
    };
    auto* frames = new QHBoxLayout;
    frames->addWidget(
        frame(QStringLiteral("Банковские реквизиты"), {{FirmDetails::Account, QStringLiteral("Расч. счет:")},
                                                       {FirmDetails::CorrAccount, QStringLiteral("Кор. счет:")},
                                                       {FirmDetails::Bank, QStringLiteral("Банк:")},
                                                       {FirmDetails::Bik, QStringLiteral("БИК:")}}));
    frames->addWidget(frame(QStringLiteral("Должности"), {{FirmDetails::Head, QStringLiteral("Руководитель:")},
                                                          {FirmDetails::Accountant, QStringLiteral("Бухгалтер:")},
                                                          {FirmDetails::Cashier, QStringLiteral("Кассир:")},
                                                          {FirmDetails::Entrepreneur, QStringLiteral("ИП:")}}));

    QHBoxLayout* bottom = buttonRow(okButton(), cancelButton(), true);

    auto* all = new QVBoxLayout(this);
    all->addLayout(main);
    all->addLayout(frames);
    all->addLayout(bottom);
    fixSize();
}

// A false result keeps the dialog open, because RowDialog::ok accepts only when validate succeeds.
bool FirmDialog::validate() {
    return requireName(box(FirmDetails::Name));
}

void mnuSettingsFirm(Workspace& ws) {
    // The initial row gives one value, "-". The header's limits list puts the name first.
    FirmDialog dialog(ws.window());
    // A new database gets its row at once, so the documents have a firm to name even if the user cancels.
    editLastRow(ws, dialog, firmTable, {QStringLiteral("-")});
}

} // namespace parties
