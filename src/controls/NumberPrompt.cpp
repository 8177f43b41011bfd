/*
 * Builds a prompt around one TextLineDecimal whose limits the caller supplies. A hidden line edit
 * is given to the MarkerDialog as its marker. askMoney() creates the prompt, seeds the box with
 * the stored value and runs it, then reads the text back only when run() reports true. ok() moves
 * the focus out of the box before judging the limits, so the box's focus-loss formatting has
 * already run.
 */
#include "controls/NumberPrompt.h"

#include "controls/NumberBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <tuple>

NumberPrompt::NumberPrompt(QWidget* owner, const QString& title, const QString& prompt, const NumberLimits& limits)
    : MarkerDialog(owner, title) {
    setObjectName(QStringLiteral("NumberPrompt"));
    TextLineDecimal1 = new TextLineDecimal(this);
    TextLineDecimal1->setObjectName(QStringLiteral("TextLineDecimal1"));
    TextLineDecimal1->setLimits(limits);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->hide();
    setMarker(Text1);
    QPushButton* cancel = nullptr;
    // The first button is kept as Command1 because ok() sends the focus there; the other only goes
    // into the button row.
    std::tie(Command1, cancel) = makeButtons();

    auto* label = new QLabel(prompt, this);
    label->setBuddy(TextLineDecimal1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(TextLineDecimal1);
    layout->addLayout(buttonRow(Command1, cancel));
    TextLineDecimal1->setFocus();
}

QString NumberPrompt::text() const {
    return TextLineDecimal1->text();
}

void NumberPrompt::setText(const QString& text) {
    // The box's setText clears its edited flag, so a stored value passes confirmLimits() unless
    // the user types over it.
    TextLineDecimal1->setText(text);
}

void NumberPrompt::ok() {
    // Enter leaves the focus in the box: moving it on gives the box its money form before it is read.
    if (QWidget* f = focusWidget(); f && f != Command1) Command1->setFocus(Qt::OtherFocusReason);
    if (!TextLineDecimal1->confirmLimits()) return;
    accept();
}

std::optional<QString> askMoney(QWidget* owner, const QString& title, const QString& prompt, const QString& value,
                                const NumberLimits& limits) {
    auto prompter = std::make_unique<NumberPrompt>(owner, title, prompt, limits);
    prompter->setText(value);
    std::optional<QString> result;
    // The text is read before unload(); a cancelled prompt leaves result empty.
    if (prompter->run()) result = prompter->text();
    prompter->unload();
    return result;
}
