#pragma once
// A workspace of the tests' own for the commands of the lower floors: the open database file, a record list in a
// window, the current section, and the section's list filled by the test from the same records file the main
// window's list reads.

#include "base/Workspace.h"

#include <QMap>
#include <QWidget>
#include <functional>
#include <memory>

class Database;

class TestWorkspace : public Workspace {
public:
    // Fills the section's list from the file and gives the text of the status bar's first pane.
    using Fill = std::function<QString(ListView& list, Database& db)>;

    // Opens the file; database() is nullptr when it cannot be opened.
    explicit TestWorkspace(const QString& path);
    ~TestWorkspace() override;

    void setFill(const QString& section, Fill fill);
    // Selects the section and fills its list, as choosing it in the navigation does.
    void goToSection(const QString& section);
    // Shows the window and waits until it has the keyboard, so that the list can take the focus.
    bool show();
    QString statusText() const { return status_; }
    int listClicks() const { return clicks_; }

    Database* database() override { return db_.get(); }
    QString section() const override { return section_; }
    QWidget* window() override { return &window_; }
    QString edt() const override { return edt_; }
    void setEdt(const QString& value) override { edt_ = value; }
    bool gridMarked() const override { return grid_; }
    void setGridMarked(bool on) { grid_ = on; }
    ListView* recordList() override { return list_; }
    void listClick() override { ++clicks_; }
    void ProductsRefresh() override;
    void ClientRefresh() override;
    void postRefresh() override;
    void OrderRefresh() override;
    void prihRefresh() override;

private:
    void refresh(const QString& section);

    std::unique_ptr<Database> db_;
    QWidget window_;
    ListView* list_;
    QString section_;
    QString edt_ = QStringLiteral("0");
    QString status_;
    QMap<QString, Fill> fills_;
    int clicks_ = 0;
    bool grid_ = false;
};
