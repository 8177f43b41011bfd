#pragma once
// The main window: lives from start to exit, holds the open database and the current section, and owns the menus
// every command is reached from.

#include "base/Workspace.h"

#include <QMainWindow>
#include <QStandardItemModel>
#include <array>
#include <memory>

class Database;
class QAction;
class QActionGroup;
class QFrame;
class QMenu;
class QStackedWidget;
class QTreeView;
class QWebEngineView;
class WelcomePanel;

class MainWindow : public QMainWindow, public Workspace {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: geometry, view marks, the file of the last run. Called once, before the window is shown.
    void startUp();
    // How the window is to be shown at start: Qt::WindowMaximized, Qt::WindowMinimized or Qt::WindowNoState.
    Qt::WindowState startState() const { return startState_; }
    void showAtStart();

    // Workspace
    Database* database() override { return db_.get(); }
    QString section() const override;
    QWidget* window() override { return this; }
    QString edt() const override { return edt_; }
    void setEdt(const QString& value) override { edt_ = value; }

    QString basename() const { return basename_; }
    const QStandardItemModel& sectionModel() const { return sectionModel_; }
    bool welcomeShown() const;
    bool homePanelShown() const;

public slots:
    void createFile();   // "Создать..."
    void openFileDialog(); // "Открыть..."
    void closeFile();    // "Закрыть"
    // Binds the program to path; refuses a file that is no Kamora database with a message and changes nothing.
    bool openfile(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildCentral();
    void showHomeState();
    void showNoFileState();
    void hideRecordMenus();
    void writeBlankPage();
    void saveOrderFilter();

    std::unique_ptr<Database> db_;
    QString basename_;
    QString edt_ = QStringLiteral("0");
    Qt::WindowState startState_ = Qt::WindowMaximized;

    QStandardItemModel sectionModel_;
    QTreeView* treeView1_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    WelcomePanel* welcome_ = nullptr;
    QWidget* work_ = nullptr;
    QFrame* homePanel_ = nullptr;
    QWebEngineView* webBrowser1_ = nullptr;

public:
    // Menus and their items, named as the program's commands refer to them.
    QMenu* mnuFile = nullptr;
    QMenu* mnuPrih = nullptr;
    QMenu* mnuSales = nullptr;
    QMenu* mnuProducts = nullptr;
    QMenu* mnuClient = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuReports = nullptr;
    QMenu* mnuSettings = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuViewAutoView = nullptr;
    QAction* mnuViewGrid = nullptr;
    std::array<QAction*, 5> mnuViewOrders{};
    QActionGroup* orderFilter_ = nullptr;
};
