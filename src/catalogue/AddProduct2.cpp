/*
 * Builds the quantity and price prompt and the askQuantityPrice helper that drives it. The
 * quantity box starts at "1" under the quantity limits, the price box starts at "0", and a hidden
 * line edit is registered as the marker box. askQuantityPrice fills both boxes, runs the prompt,
 * reads values() only when run() reports true, and unloads the prompt before the unique_ptr
 * destroys it. ok() lets the boxes finish their text by moving the focus, then accepts only when
 * both boxes pass their limits.
 */
#include "catalogue/AddProduct2.h"

#include "controls/Modal.h"
#include "controls/NumberBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>
#include <tuple>

AddProduct2::AddProduct2(QWidget* owner) : MarkerDialog(owner, QStringLiteral("Товар")) {
    setObjectName(QStringLiteral("AddProduct2"));

    TextLineNumber1 = new TextLineNumber(this);
    TextLineNumber1->setObjectName(QStringLiteral("TextLineNumber1"));
    TextLineNumber1->setText(QStringLiteral("1"));
    TextLineNumber1->setLimits(NumberLimits::quantity());
    TextLineDecimal1 = new TextLineDecimal(this);
    TextLineDecimal1->setObjectName(QStringLiteral("TextLineDecimal1"));
    TextLineDecimal1->setText(QStringLiteral("0"));

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    setMarker(Text1);

    std::tie(Command1, Command2) = makeButtons();

    auto* quantityLabel = new QLabel(QStringLiteral("Кол-во:"), this);
    quantityLabel->setBuddy(TextLineNumber1);
    auto* priceLabel = new QLabel(QStringLiteral("Цена:"), this);
    priceLabel->setBuddy(TextLineDecimal1);

    auto* fields = new QGridLayout;
    fields->addWidget(quantityLabel, 0, 0);
    fields->addWidget(TextLineNumber1, 0, 1);
    fields->addWidget(priceLabel, 1, 0);
    fields->addWidget(TextLineDecimal1, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(fields);
    layout->addLayout(buttonRow(Command1, Command2));

    // Tab runs quantity, price, OK, cancel, and the focus starts on the quantity so the user can
    // type it at once.
    setTabOrder(TextLineNumber1, TextLineDecimal1);
    setTabOrder(TextLineDecimal1, Command1);
    setTabOrder(Command1, Command2);
    TextLineNumber1->setFocus();
}

void AddProduct2::ok() {
    // A box puts its number into its final form when it loses the focus; Enter leaves the focus where it was, so
    // the focus moves on first and the caller reads 1.5 and 12.00, never 1.50 or 12.
    if (QWidget* f = focusWidget(); f && f != Command1) Command1->setFocus(Qt::OtherFocusReason);
    // The || stops at the first box that fails, so a bad quantity is reported before the price is
    // checked. Either failure leaves the prompt open with nothing accepted.
    if (!TextLineNumber1->confirmLimits() || !TextLineDecimal1->confirmLimits()) return;
    accept();
}

QuantityPrice AddProduct2::values() const {
    return {TextLineNumber1->text(), TextLineDecimal1->text()};
}

void AddProduct2::setValues(const QuantityPrice& values) {
    TextLineNumber1->setText(values.quantity);
    TextLineDecimal1->setText(values.price);
}

std::optional<QuantityPrice> askQuantityPrice(QWidget* owner, const QString& quantity, const QString& price) {
    auto prompt = std::make_unique<AddProduct2>(owner);
    prompt->setValues({quantity, price});
    std::optional<QuantityPrice> result;
    if (prompt->run()) result = prompt->values();
    // Unloaded on both paths, after the values have been copied out.
    prompt->unload();
    return result;
}
