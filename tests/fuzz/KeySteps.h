#pragma once
// One step of a user at a box, read from a fuzzer's bytes: a character on the main keys or the numeric pad, a key
// that moves or deletes, Ctrl+A, or a paste of any text.

#include "FuzzInput.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QWidget>

inline void sendKey(QWidget* w, int code, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, code, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, code, mods, text);
    QApplication::sendEvent(w, &release);
}

inline void userStep(QWidget* target, FuzzInput& in) {
    static const char typed[] = "0123456789,.-+e /";
    const uint8_t op = in.byte();
    if (op < 128) {
        const char c = typed[op % (sizeof typed - 1)];
        const bool pad = op & 64;
        sendKey(target, c == ',' && pad ? Qt::Key_Comma : int(QChar(c).toUpper().unicode()), QString(QChar(c)),
                pad ? Qt::KeypadModifier : Qt::NoModifier);
        return;
    }
    switch (op % 8) {
    case 0:
        sendKey(target, Qt::Key_Backspace);
        break;
    case 1:
        sendKey(target, Qt::Key_Delete);
        break;
    case 2:
        sendKey(target, Qt::Key_Left, QString(), op & 8 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    case 3:
        sendKey(target, Qt::Key_Right, QString(), op & 8 ? Qt::ShiftModifier : Qt::NoModifier);
        break;
    case 4:
        sendKey(target, Qt::Key_Home);
        break;
    case 5:
        sendKey(target, Qt::Key_A, QString(), Qt::ControlModifier);
        break;
    default:
        QApplication::clipboard()->setText(in.text());
        sendKey(target, Qt::Key_V, QString(), Qt::ControlModifier);
        break;
    }
}
