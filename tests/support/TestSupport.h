#pragma once
// What every test needs: its own settings file and working folder, a scripted user for everything modal, and small
// databases built from the schema.

#include "base/Modal.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

class Database;

// Settings, program and working folders of one test, all in a temporary folder.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    QString dir() const { return tmp_.path(); }
    QString file(const QString& name) const { return tmp_.filePath(name); }
    QString settingsFile() const { return tmp_.filePath(QStringLiteral("settings.ini")); }

private:
    QTemporaryDir tmp_;
};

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

// A new empty database file of the current schema at path; nullptr on failure.
std::unique_ptr<Database> makeDatabase(const QString& path);
