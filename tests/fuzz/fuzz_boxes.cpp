// The number and date boxes under any keys and pastes: the number box holds a number within its limits or what it
// held before; the date box always holds a date, shown in its format once the focus leaves it.
#include "FuzzInput.h"
#include "controls/DateBox.h"
#include "controls/NumberBox.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {
// Created once in LLVMFuzzerInitialize and kept across inputs, so only what LLVMFuzzerTestOneInput
// resets starts fresh each run.
QApplication* app = nullptr;
TextLineDecimal* money = nullptr;
TextLineNumber* quantity = nullptr;
DateBox* date = nullptr;
// Digits with at most one dot or comma and no sign; the empty text matches too.
const QRegularExpression numberText(QStringLiteral("^\\d*([.,]\\d*)?$"));

// Press and release are sent synchronously, so the widget has handled both before the next step
// reads it.
void key(QWidget* w, int code, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(w, &release);
}

// One step of a user: a character (on the main keys or the pad), a key that moves or deletes, or a paste.
void step(QWidget* target, FuzzInput& in) {
    static const char typed[] = "0123456789,.-+e /";
    const uint8_t op = in.byte();
    if (op < 128) {
        // sizeof counts the closing zero, so the index runs over the 17 characters: op 78 gives 78
        // % 17 = 10, a comma, and 78 & 64 puts it on the pad.
        const char c = typed[op % (sizeof typed - 1)];
        const bool pad = op & 64;
        key(target, c == ',' && pad ? Qt::Key_Comma : int(QChar(c).toUpper().unicode()), QString(QChar(c)),
            pad ? Qt::KeypadModifier : Qt::NoModifier);
        return;
    }
    // Here op is at least 128; its low three bits pick the action, so 6 and 7 both paste, and bit
    // 3 separately adds Shift: op 138 is Shift+Left.
    switch (op % 8) {
    case 0:
        key(target, Qt::Key_Backspace);
        break;
    case 1:
        key(target, Qt::Key_Delete);
        break;
    case 2:
        key(target, Qt::Key_Left, QString(), op & 8 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    case 3:
        key(target, Qt::Key_Right, QString(), op & 8 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    case 4:
        key(target, Qt::Key_Home);
        break;
    case 5:
        key(target, Qt::Key_A, QString(), Qt::ControlModifier);
        break;
    default:
        // The pasted text runs to the next 0xFF, which is consumed.
        QApplication::clipboard()->setText(in.text());
        key(target, Qt::Key_V, QString(), Qt::ControlModifier);
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Set before QApplication is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    money = new TextLineDecimal;
    quantity = new TextLineNumber;
    date = new DateBox;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    // An odd first byte picks the decimal box, an even one the whole-number box.
    NumberBox* box = in.byte() & 1 ? static_cast<NumberBox*>(money) : quantity;
    box->setText(QString());
    QLineEdit* line = box->txtText();
    line->setFocus();
    date->setDate(QDate(2026, 12, 13));
    int steps = 0;
    // At most 63 steps; each reads one byte for the target and at least one for the action.
    while (!in.empty() && ++steps < 64) {
        const bool toDate = in.byte() & 1;
        if (toDate) {
            step(date, in);
            FUZZ_CHECK(date->date().isValid(), "the date box holds no date");
            continue;
        }
        const QString before = box->text();
        step(line, in);
        const QString after = box->text();
        // A step may leave the text unchanged; any new text must be a plain number inside the
        // box's limits.
        FUZZ_CHECK(after == before || (numberText.match(after).hasMatch() && box->limits().fits(after)),
                   qPrintable(QStringLiteral("the number box holds \"%1\" after \"%2\"").arg(after, before)));
    }
    // Losing focus is what makes the date box rewrite its text.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(date, &out);
    FUZZ_CHECK(date->text() == date->specialValueText() || date->text() == date->date().toString(date->displayFormat()),
               qPrintable(QStringLiteral("the date box shows \"%1\"").arg(date->text())));
    return 0;
}
