#pragma once
// The prompt for one sum where no box of a form stands to type it in: a field drawn on a printed form is rewritten
// through it. The decimal box inside keeps the rules of every number box (a comma is the point, a paste is judged
// whole, the limits hold), so a sum typed here is read as it is typed anywhere else.

#include "controls/MarkerDialog.h"
#include "controls/NumberLimits.h"

#include <QString>
#include <optional>

class QLineEdit;
class TextLineDecimal;

class NumberPrompt : public MarkerDialog {
    Q_OBJECT
public:
    NumberPrompt(QWidget* owner, const QString& title, const QString& prompt, const NumberLimits& limits);

    QString text() const;
    void setText(const QString& text);

protected:
    void ok() override;

private:
    TextLineDecimal* TextLineDecimal1;
    QLineEdit* Text1; // the marker box, never shown
    QPushButton* Command1;
};

// Shows the prompt over owner with value in its box; the sum in money form, nothing when the user cancelled.
std::optional<QString> askMoney(QWidget* owner, const QString& title, const QString& prompt, const QString& value,
                                const NumberLimits& limits);
