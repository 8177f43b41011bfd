#pragma once
// The main window: lives from start to exit, holds the open database and the current section, and owns the menus,
// the record list and the panes every command is reached from.

#include "app/Layout.h"
#include "base/Workspace.h"
#include "controls/SearchBox.h"
#include "data/DbError.h"
#include "data/ServerAddress.h"

#include <QMainWindow>
#include <QStandardItemModel>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class BackupJob;
class Database;
class FileLock;
class HeaderBar;
class HomeDashboard;
class IntegrityCheck;
class ListView;
class LiveRefresh;
class NavigationPane;
class QAction;
class QActionGroup;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
class QToolButton;
class QTreeView;
class QWebEngineView;
class SplitterStrip;
class WelcomePanel;
class uSc_ListView_Xtended_Sort;

class MainWindow : public QMainWindow, public Workspace {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up: geometry, view marks, the file of the last run. Called once, before the window is shown.
    // A file given on the command line opens in place of the last run's.
    void startUp(const QString& file = QString());
    // How the window is to be shown at start: Qt::WindowMaximized or Qt::WindowNoState.
    Qt::WindowState startState() const { return startState_; }
    void showAtStart();

    // Workspace
    Database* database() override { return db_.get(); }
    QString section() const override;
    QWidget* window() override { return this; }
    QString edt() const override { return edt_; }
    void setEdt(const QString& value) override { edt_ = value; }
    bool gridMarked() const override;

    QString basename() const { return basename_; }
    // Why the open file is only read, "" while the program may write it; every write command is greyed and says so.
    QString readOnlyReason() const { return readOnly_; }
    const QStandardItemModel& sectionModel() const { return sectionModel_; }
    bool welcomeShown() const;
    bool homePanelShown() const;
    QString statusText() const;
    QString headerText() const;
    ListView* recordList() override { return listView1_; }
    ListView* recordList() const { return listView1_; }
    void listClick() override { listClicked(); }
    QLineEdit* searchBox() const { return text1_; }
    NavigationPane* navigationPane() const { return pane_; }
    const LayoutAreas& areas() const { return areas_; }
    QWidget* verticalSplitter() const;
    QWidget* horizontalSplitter() const;
    HomeDashboard* dashboard() const { return dashboard_; }
    QToolBar* toolbar() const { return toolbar1_; }
    QWebEngineView* previewPane() const { return webBrowser1_; }
    // The background check of the open file's structure, started once the file is open and the window shown.
    IntegrityCheck& integrityCheck() const { return *integrity_; }
    // The record menu shown, nullptr in the home section and while no file is open.
    QMenu* recordMenu() const;
    // The menu the "Печать   " drop-down opens in the current section.
    QMenu* printMenu() const;
    // The marked item of the order filter, 1 to 5.
    int orderFilter() const;

public slots:
    void createFile();     // "Создать..."
    void openFileDialog(); // "Открыть..."
    // A file handed over by the command line of a second start or the file manager: opened as "Открыть..." opens
    // one, once no dialog is open.
    void openFromOutside(const QString& path);
    void fillRecentMenu();
    void closeFile(); // "Закрыть"
    // Binds the program to path; refuses a file that is no Kamora database with a message and changes nothing, and
    // tells why when asked.
    bool openfile(const QString& path, DbError* why = nullptr);
    // The same for a database on a server: asks the password when the server wants one the user's password file
    // does not give, and refuses a database that is not ours with the reason, keeping what was open.
    bool openServer(const ServerAddress& address, DbError* why = nullptr);
    void goToSection(const QString& section);
    void goHome();
    // The record dispatcher: 1 add, 2 change, 3 delete, 5 print or journal, for the current section.
    void recDblClick(int operation);
    // Rebuild the lists (commands call these after they changed the database).
    void ProductsRefresh() override;
    void ClientRefresh() override;
    void postRefresh() override;
    void OrderRefresh() override;
    void prihRefresh() override;
    void colsave();
    void chooseOrderFilter(int item);
    // "Резервная копия…" and "Восстановить из копии…"
    void backupCopy();
    void restoreFromCopy();
    // "Подключиться к серверу…", "Перенести на сервер…" and "Сохранить копию в файл…"
    void connectToServer();
    void moveToServer();
    void saveCopyToFile();

public:
    // Puts the copy in the place of the file at path, the open one or the last one worked on: checks the copy, keeps a
    // copy of the file to undo it (a damaged file is kept as its .bak instead), replaces it and opens it. False, with
    // the user told why, when the file stays as it was.
    bool restoreCopy(const QString& copy, const QString& path, bool damaged);
    // The file "Восстановить из копии…" works on: the open one, else the last one opened (gone since, say).
    QString restoreTarget() const;

signals:
    // An automatic copy of the open file has ended: made at target, or not for the reason given.
    void autoCopyFinished(const QString& target, const DbError& result);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    // The automatic copies: one a day when a file is opened for writing, one when it is left after changes.
    void copyAtOpen();
    void copyAtClose();
    BackupJob* startAutoCopy(const QString& source);
    void dropCopiesAtOpen(const QString& source);
    void autoCopyEnded(const QString& target, const DbError& result);
    // Copies source to target while the user waits, with a progress window after half a second; cancelled says whether
    // the user stopped it there.
    DbError copyWhileWaiting(const QString& source, const QString& target, const QString& caption, bool* cancelled);
    // The file menu's copy items, greyed where they have no meaning: backups and restore of a file, the moves
    // between a file and a server.
    void enableBackupItems();
    // Runs copy while a progress window with "Отмена" shows how far it got; cancelled says whether the user
    // stopped it, in which case the copy has left nothing behind.
    DbError copyWithProgress(const QString& caption, const QString& text,
                             const std::function<DbError(const std::function<bool(qint64, qint64)>&)>& copy,
                             bool* cancelled);
    // The damage message with the offer of the newest sound copy, restored when accepted; false when there is none.
    bool offerSoundCopy(const QString& path, const QString& damage);
    void buildCentral();
    void buildToolbar();
    void showHomeState();
    void startIntegrityCheck();
    // A damaged open file is told, with the offer of its backup copy where there is one.
    void fileChecked(const QString& path, const DbError& result);
    void strayLinesFound(const QString& path, int count);
    // Once, when the working folder found was not used.
    void tellRefusedWorkDir();
    // Drops the open database and the check of its file; its lock stays for the caller to keep or give up.
    void dropDatabase();
    // The window shows the database just put in db_: lists, sections and dashboard, title "Kamora - " + shown.
    void showDatabase(const QString& shown);
    // Makes db, connected to address already, the open database.
    void adoptServer(std::unique_ptr<Database> db, const ServerAddress& address);
    // Whether the open database is on a server: it has no file to copy, lock or check.
    bool serverOpen() const { return db_ && server_.has_value(); }
    // openfile with the file's lock where the caller took it already (a file just made); taken here otherwise.
    bool openLocked(const QString& path, std::unique_ptr<FileLock> lock, DbError* why);
    // The write commands: greyed, with the reason as their tip, while the open file is only read.
    void applyAccess();
    void showNoFileState();
    void hideRecordMenus();
    // Writes page into "temp.htm" and shows it in the preview pane.
    void showPage(const QString& page);
    void refreshSection(const QString& section);
    void headerClicked(int column);
    void listClicked();
    void rowSelected();
    void preview();
    void setHeader(const QStandardItem* node);
    // The status bar's count of the list, "Всего записей: 12" and the like.
    void setCount(const QString& text);
    void countRows();
    // The entries that print or show the selected record, greyed while the list has no row.
    void enableRecordEntries();
    void clearSearch();
    void layOut();
    void applyAreas();
    void connectSplitters();
    void connectCommands();
    bool sectionEvent(QObject* watched, QEvent* event);
    double outerWidth() const;
    double outerHeight() const;

    std::unique_ptr<Database> db_;
    std::optional<ServerAddress> server_; // where the open database is, while it is on a server
    std::unique_ptr<FileLock> lock_;      // none while the open file is only read
    QString readOnly_;
    IntegrityCheck* integrity_ = nullptr;
    LiveRefresh* live_ = nullptr; // the lists follow other computers' changes of a shared database
    QString basename_;
    QString keptFile_;    // "bdname" that did not open at start but may next time (busy, unreadable)
    QString outsideFile_; // handed over while a dialog was open: opened when it closes
    // The file open last, kept when closed or gone: its copies may bring it back.
    QString lastFile_;
    // The open file's count of changes when it was opened.
    qint64 openedChanges_ = -1;
    QString edt_ = QStringLiteral("0");
    Qt::WindowState startState_ = Qt::WindowMaximized;
    bool searching_ = false;
    bool pressing_ = false; // a mouse button is down in the list: its release previews the row
    QString countPrefix_;   // the status text before the count
    QString countSuffix_;   // and after it: the order filter in force

    QStandardItemModel sectionModel_;
    QTreeView* treeView1_ = nullptr;
    QWidget* client_ = nullptr;
    WelcomePanel* welcome_ = nullptr;
    HeaderBar* header_ = nullptr;
    NavigationPane* pane_ = nullptr;
    SplitterStrip* vSplitter_ = nullptr;
    SplitterStrip* hSplitter_ = nullptr;
    QWidget* toolStrip_ = nullptr;
    QToolBar* toolbar1_ = nullptr;
    QToolButton* printButton_ = nullptr;
    SearchBox* text1_ = nullptr;
    ListView* listView1_ = nullptr;
    std::unique_ptr<uSc_ListView_Xtended_Sort> sorter_;
    QWebEngineView* webBrowser1_ = nullptr;
    QString shownPage_; // the card the pane was last pointed at
    HomeDashboard* dashboard_ = nullptr;
    QLabel* statusPane_ = nullptr;
    LayoutAreas areas_;
    VerticalSplitter vDrag_;
    HorizontalSplitter hDrag_;

    // Menus and their items, named as the program's commands refer to them.
    QMenu* mnuFile = nullptr;
    QMenu* mnuFileRecent = nullptr;
    QMenu* mnuPrih = nullptr;
    QMenu* mnuSales = nullptr;
    QMenu* mnuProducts = nullptr;
    QMenu* mnuClient = nullptr;
    QMenu* mnuPrihPrint = nullptr;
    QMenu* mnuSalesPrint = nullptr;
    QMenu* mnuProductsPrint = nullptr;
    QMenu* mnuClientPrint = nullptr;
    QMenu* mnuView = nullptr;
    QMenu* mnuReports = nullptr;
    QMenu* mnuSettings = nullptr;
    QMenu* mnuHelp = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileClose = nullptr;
    QAction* mnuFileConnect = nullptr;
    QAction* mnuFileToServer = nullptr;
    QAction* mnuFileToFile = nullptr;
    QAction* mnuFileBackup = nullptr;
    QAction* mnuFileRestore = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuViewAutoView = nullptr;
    QAction* mnuViewGrid = nullptr;
    std::array<QAction*, 6> mnuGo{}; // Главная, Товары, Приход, Расход, Поставщики, Покупатели
    std::array<QAction*, 5> mnuViewOrders{};
    QActionGroup* orderFilter_ = nullptr;
    // The items each record menu offers the dispatcher: add, change, delete, print or journal.
    std::array<QAction*, 4> prihItems_{}, salesItems_{}, productsItems_{}, clientItems_{};
    std::array<QAction*, 3> toolItems_{}; // the toolbar's add, change and delete
    // The print and report items.
    QAction* mnuPrihPrintNakl = nullptr;
    QAction* mnuPrihPrintCard = nullptr;
    QAction* mnuSalesPrintNakl = nullptr;
    QAction* mnuSalesPrintShet = nullptr;
    QAction* mnuSalesPrintShFact = nullptr;
    QAction* mnuSalesPrintTorg12 = nullptr;
    QAction* mnuSalesPrintUpd = nullptr;
    QAction* mnuSalesPrintPko = nullptr;
    QAction* mnuSalesPrintCard = nullptr;
    QAction* mnuProductsPrintCard = nullptr;
    QAction* mnuClientPrintCard = nullptr;
    QAction* mnuReportsSales = nullptr;
    QAction* mnuReportsPrih = nullptr;
    QAction* mnuReportsClients = nullptr;
    QAction* mnuReportsPost = nullptr;
    QAction* mnuSettingsFirm = nullptr;
    QAction* mnuSettingsCurrency = nullptr;
    QAction* mnuHelpContents = nullptr;
    QAction* mnuHelpOnline = nullptr;
    QAction* mnuHelpAbout = nullptr;
};
