#pragma once
// What every test of a window needs too: a scripted user for everything modal.

#include "TestFiles.h"
#include "controls/Modal.h"

#include <QContextMenuEvent>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QMenu;
class QWidget;

// A control of a window by the name the window's design gives it; a missing one ends the test run.
template <class T> T* child(const QObject& parent, const QString& name) {
    T* found = parent.findChild<T*>(name);
    if (!found) qFatal("%s has no %s", qPrintable(parent.objectName()), qPrintable(name));
    return found;
}
template <class T> T* child(const QObject* parent, const QString& name) {
    return child<T>(*parent, name);
}

// Shows a window and waits until it has the keyboard. qWaitForWindowActive counts a dialog as active while its owner
// is, so it cannot tell that the keyboard went over.
void showActive(QWidget* w);

// Tabs into a date box of a shown, active window and types the keys one by one, as the user does; false when the box
// did not get the keyboard.
bool typeDate(QWidget* box, const QString& keys);

// Types the keys into w one by one: "<" steps left, "\b" is Backspace, any other character is typed as it stands.
void typeKeys(QWidget* w, const QString& keys);

// Opens the context menu of w as a right click on it or the menu key does, and gives the menu that popped up; nullptr
// when none did.
QMenu* openContextMenu(QWidget* w, QContextMenuEvent::Reason reason);

// Records every modal thing and answers it as told.
class ScriptedUser : public Modal::Script {
public:
    ScriptedUser();
    ~ScriptedUser() override;

    std::vector<Modal::Message> messages;
    std::vector<Modal::FileRequest> fileRequests;
    std::vector<QString> dialogs; // object names of the dialogs shown

    // Answers, taken in order; when a queue is empty the defaults apply (Ok / the first button, cancel for files).
    std::vector<QMessageBox::StandardButton> messageAnswers;
    std::vector<QString> fileAnswers;
    std::vector<std::function<int(QDialog*)>> dialogActions;

    int dialog(QDialog* d) override;
    QMessageBox::StandardButton message(const Modal::Message& m) override;
    QString file(const Modal::FileRequest& r) override;
    QString input(const Modal::Input& r, bool* ok) override;
    std::vector<QString> inputAnswers;
    std::vector<Modal::Input> inputs;
};
