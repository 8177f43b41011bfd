#pragma once
// The number box and the decimal box: a single-line text box that takes only digits and one point (a comma typed or
// pasted is the point), refuses a paste that is no number whole and a key or paste past its limits, repairs its text
// whenever it stops being a number, and puts the number into its final form when the box loses the focus.

#include "controls/NumberLimits.h"

#include <QChar>
#include <QString>
#include <QWidget>

class QLineEdit;

// The key filter of both boxes. key is the typed character (Backspace is QChar(8), Ctrl+letter its control
// character), text, selStart and selLength the box's state before the key. Returns the key to let through, or a null
// QChar when the key is refused. decimalBox adds the limit of two typed decimals.
QChar Only_Number(QChar key, const QString& text, int selStart, bool decimalBox, int selLength = 0);

class NumberBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY change USER true)
    Q_PROPERTY(bool hoverEffect READ hoverEffect WRITE setHoverEffect)

public:
    QLineEdit* txtText() const;

    QString text() const;
    void setText(const QString& text);

    bool isReadOnly() const;
    void setReadOnly(bool locked);
    int maxLength() const;
    void setMaxLength(int length);

    // Selection as the dialogs address it: the start is where the selection begins (the caret when nothing is
    // selected), whichever way the selection was made.
    int selStart() const;
    void setSelStart(int start);
    int selLength() const;
    void setSelLength(int length);
    QString selText() const;
    void setSelText(const QString& text);

    // The range and decimals the box takes. Keys and pastes past the decimals or the maximum are refused where they
    // are typed, with the limits' message at the box; the rest of the range is judged on "OK" (confirmLimits).
    const NumberLimits& limits() const { return limits_; }
    void setLimits(const NumberLimits& limits) { limits_ = limits; }
    // For a dialog's "OK": true when the number typed lies within the limits. Otherwise the limits' message is shown
    // through the modal seam under the title of the box's window, the focus goes back into the box, and the dialog
    // stays open. A text the program set (a stored value) is not judged: files with larger values still open.
    bool confirmLimits();
    // The same judgement without a word to the user.
    bool admitted() const;

    bool hoverEffect() const { return hoverEffect_; }
    void setHoverEffect(bool on) { hoverEffect_ = on; }

    QSize sizeHint() const override;

signals:
    // Every change of the text, before it is repaired; a repair raises it once more with the repaired text.
    void change(const QString& text);
    // Every typed character before the key filter judges it. A handler may replace the character or set it to a
    // null QChar to swallow it.
    void keyPress(QChar& key);
    void mouseOver();
    void mouseOut();

protected:
    NumberBox(bool decimalBox, QWidget* parent);

private:
    class Inner;

    void textChanged(const QString& text);
    void entering(Qt::FocusReason reason);
    void leaving(Qt::FocusReason reason);
    QString finalForm(const QString& text) const;

    Inner* txt_ = nullptr;
    const bool decimalBox_;
    NumberLimits limits_;
    bool edited_ = false; // the user changed the text since the program last set it
    bool hoverEffect_ = true;
    bool focused_ = false;
    bool selectAllOnRelease_ = false;
};

// Quantities and percentages: leaves the box in the plain form of its number (1.50 becomes 1.5, 007 becomes 7).
class TextLineNumber : public NumberBox {
    Q_OBJECT
public:
    explicit TextLineNumber(QWidget* parent = nullptr);
};

// Money: at most two typed decimals and the limits of a price, leaves the box in money form (12 becomes 12.00).
class TextLineDecimal : public NumberBox {
    Q_OBJECT
public:
    explicit TextLineDecimal(QWidget* parent = nullptr);
};
