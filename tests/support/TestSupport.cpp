/*
 * Answers everything modal from queues the test fills in advance, and gives window tests small
 * helpers that show a window, type keys and open a context menu as a user would. A ScriptedUser
 * works only while it is installed as Modal's script, from its construction to its destruction.
 * Each answer method first records what was asked, then takes the front of its queue, or falls
 * back to a default once the queue is empty.
 */
#include "TestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>

ScriptedUser::ScriptedUser() {
    Modal::setScript(this);
}
// Clears the script only while it is still this one, so destroying an older user does not unhook a
// newer one.
ScriptedUser::~ScriptedUser() {
    if (Modal::script() == this) Modal::setScript(nullptr);
}

int ScriptedUser::dialog(QDialog* d) {
    dialogs.push_back(d->objectName());
    if (dialogActions.empty()) return QDialog::Rejected;
    auto action = dialogActions.front();
    dialogActions.erase(dialogActions.begin());
    return action(d);
}

QMessageBox::StandardButton ScriptedUser::message(const Modal::Message& m) {
    messages.push_back(m);
    if (!messageAnswers.empty()) {
        auto a = messageAnswers.front();
        messageAnswers.erase(messageAnswers.begin());
        return a;
    }
    // With no answer queued, the first of Ok and Yes that the message offers: a Yes/No question
    // gets Yes, and a box with neither gets NoButton.
    for (auto b : {QMessageBox::Ok, QMessageBox::Yes})
        if (m.buttons & b) return b;
    return QMessageBox::NoButton;
}

QString ScriptedUser::file(const Modal::FileRequest& r) {
    fileRequests.push_back(r);
    if (fileAnswers.empty()) return {};
    QString a = fileAnswers.front();
    fileAnswers.erase(fileAnswers.begin());
    return a;
}

QString ScriptedUser::input(const Modal::Input& r, bool* ok) {
    inputs.push_back(r);
    // With no answer queued, the input counts as cancelled through ok, not merely as empty text.
    if (inputAnswers.empty()) {
        *ok = false;
        return {};
    }
    QString a = inputAnswers.front();
    inputAnswers.erase(inputAnswers.begin());
    *ok = true;
    return a;
}

void showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    // On timeout QVERIFY marks the running test failed and returns from this helper only.
    QVERIFY(QTest::qWaitFor([w] { return QApplication::activeWindow() == w; }));
}

bool typeDate(QWidget* box, const QString& keys) {
    box->setFocus(Qt::TabFocusReason);
    if (!box->hasFocus()) return false;
    // To the widget with the keyboard, as a key press goes: a date edit keeps it, not its text box.
    QTest::keyClicks(QApplication::focusWidget(), keys);
    return true;
}

void typeKeys(QWidget* w, const QString& keys) {
    for (QChar c : keys) {
        if (c == '<')
            QTest::keyClick(w, Qt::Key_Left);
        else if (c == '\b')
            QTest::keyClick(w, Qt::Key_Backspace);
        else
            QTest::keyClick(w, c.toLatin1());
    }
}

QMenu* openContextMenu(QWidget* w, QContextMenuEvent::Reason reason) {
    const QPoint pos = w->rect().center();
    QContextMenuEvent event(reason, pos, w->mapToGlobal(pos));
    QApplication::sendEvent(w, &event);
    // The menu is looked up only after the event has been handled, as the application's active
    // popup.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}
