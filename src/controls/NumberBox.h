#pragma once
// The number box and the decimal box: a single-line text box that takes only digits and one point, repairs its
// text whenever it stops being a number, and puts the number into its final form when the box loses the focus.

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

// Money: at most two typed decimals, leaves the box in money form (12 becomes 12.00).
class TextLineDecimal : public NumberBox {
    Q_OBJECT
public:
    explicit TextLineDecimal(QWidget* parent = nullptr);
};
