#pragma once
// What every test of a window needs too: a scripted user for everything modal.

#include "TestFiles.h"
#include "controls/Modal.h"

#include <functional>
#include <vector>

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
