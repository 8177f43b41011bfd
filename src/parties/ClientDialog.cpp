/*
 * Builds the "Поставщик\Покупатель" form from fourteen line boxes and moves their texts to and
 * from string lists by position. The constructor creates the boxes first, then places them by
 * number: the name on top, paired or wide rows below, the four bank fields in a group of their
 * own, then the comment and the buttons. fields and setFields use the same order, Text1 to Text14,
 * so a list read from one dialog can be given back to another. ok trims the name before it is
 * checked, and each showing puts the focus on the name.
 */
#include "parties/ClientDialog.h"

#include "controls/TextLimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ClientDialog::ClientDialog(QWidget* owner) : MarkerDialog(owner, QStringLiteral("Поставщик\\Покупатель")) {
    setObjectName(QStringLiteral("ClientDialog"));

    // Name, the codes, the addresses, telephone and fax, the bank's four, the comment.
    const std::array<int, fieldCount> limits{TextLimit::name, TextLimit::code,   TextLimit::code, TextLimit::code,
                                             TextLimit::code, TextLimit::line,   TextLimit::line, TextLimit::code,
                                             TextLimit::code, TextLimit::code,   TextLimit::code, TextLimit::line,
                                             TextLimit::code, TextLimit::comment};
    // Boxes are numbered from 1 so the object name TextN and the layout calls below share one
    // number; the array slot is n - 1.
    for (int n = 1; n <= fieldCount; ++n) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text%1").arg(n));
        TextLimit::apply(box, limits[size_t(n - 1)]);
        text_[size_t(n - 1)] = box;
    }
    setMarker(text_[0]);
    // field takes that 1-based number, which keeps the layout calls in the form's own numbering.
    const auto field = [this](int n) { return text_[size_t(n - 1)]; };
    // Each caption is made the buddy label of its box, so Qt ties the label to that field.
    auto label = [this, field](const QString& caption, int n) {
        auto* l = new QLabel(caption, this);
        l->setBuddy(field(n));
        return l;
    };

    // Label, box, label, box: pairs share a line, single fields span the three right-hand cells.
    auto* grid = new QGridLayout;
    // Columns 1 and 3 hold the boxes; the same minimum width keeps paired boxes aligned.
    grid->setColumnMinimumWidth(1, 170);
    grid->setColumnMinimumWidth(3, 170);
    // Cell 0 of the name row holds the caption and the required mark together, so the mark sits
    // right after the caption.
    auto* nameLabel = new QHBoxLayout;
    nameLabel->setSpacing(2);
    nameLabel->addWidget(label(QStringLiteral("Наименование:"), 1));
    nameLabel->addWidget(requiredMark(this));
    nameLabel->addStretch();
    grid->addLayout(nameLabel, 0, 0);
    // The name spans columns 1 to 3, as wide as a pair of boxes with the label between them.
    grid->addWidget(field(1), 0, 1, 1, 3);
    auto pair = [&](int row, const QString& left, int leftField, const QString& right, int rightField) {
        grid->addWidget(label(left, leftField), row, 0);
        grid->addWidget(field(leftField), row, 1);
        grid->addWidget(label(right, rightField), row, 2);
        grid->addWidget(field(rightField), row, 3);
    };
    auto wide = [&](int row, const QString& caption, int n) {
        grid->addWidget(label(caption, n), row, 0);
        grid->addWidget(field(n), row, 1, 1, 3);
    };
    // The rows continue from the name's row 0: fields 2 to 9 on rows 1 to 5.
    pair(1, QStringLiteral("ИНН:"), 2, QStringLiteral("КПП:"), 3);
    pair(2, QStringLiteral("ОКПО:"), 4, QStringLiteral("ОКВЭД:"), 5);
    wide(3, QStringLiteral("Юридический адрес:"), 6);
    wide(4, QStringLiteral("Физический адрес:"), 7);
    pair(5, QStringLiteral("Телефон:"), 8, QStringLiteral("Факс:"), 9);

    auto* bank = new QGroupBox(QStringLiteral("Банковские реквизиты"), this);
    auto* bankGrid = new QGridLayout(bank);
    // Fields 10 to 13 get a grid of their own inside the group box, so their widths do not depend
    // on the outer grid.
    const std::array<std::pair<const char*, int>, 4> bankFields{
        {{"Расч. счет:", 10}, {"Кор. счет:", 11}, {"Банк:", 12}, {"БИК:", 13}}};
    for (int row = 0; row < int(bankFields.size()); ++row) {
        bankGrid->addWidget(label(QString::fromUtf8(bankFields[row].first), bankFields[row].second), row, 0);
        bankGrid->addWidget(field(bankFields[row].second), row, 1);
    }
    bankGrid->setColumnStretch(1, 1);

    auto* comment = new QHBoxLayout;
    comment->addWidget(label(QStringLiteral("  Комментарий:"), 14));
    comment->addWidget(field(14), 1);

    const auto [okButton, cancelButton] = makeButtons(QStringLiteral("cmdOK"), QStringLiteral("cmdCancel"));

    QHBoxLayout* bottom = buttonRow(okButton, cancelButton, true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(bank);
    layout->addLayout(comment);
    layout->addSpacing(6);
    layout->addLayout(bottom);
    // The dialog takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList ClientDialog::fields() const {
    QStringList out;
    for (const QLineEdit* box : text_)
        out << box->text();
    return out;
}

// QStringList::value gives an empty text past the end, so a shorter list clears the remaining
// boxes; extra entries are ignored.
void ClientDialog::setFields(const QStringList& texts) {
    for (int i = 0; i < fieldCount; ++i)
        text_[size_t(i)]->setText(texts.value(i));
}

QString ClientDialog::name() const {
    return text_[0]->text();
}

// The trimmed text is written back into the box, so the checked name, the shown name and the name
// fields() returns agree.
void ClientDialog::ok() {
    QLineEdit* name = text_[0];
    name->setText(name->text().trimmed());
    if (requireName(name)) accept();
}

// Focus is set before the base handler runs.
void ClientDialog::showEvent(QShowEvent* event) {
    text_[0]->setFocus();
    MarkerDialog::showEvent(event);
}
