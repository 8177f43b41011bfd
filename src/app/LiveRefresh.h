#pragma once
// Keeps the main window's list and dashboard up with what other computers change in a shared database: the tables
// they changed refresh the list of the section shown (or the dashboard at home) within a moment, the selected record
// and the scroll position kept. A burst of changes makes one refresh, and none runs under an open dialog: the user's
// dialog works on the row it was opened for, so the list follows once it closes.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <memory>

class ChangeWatcher;
class Database;
class MainWindow;
class QWidget;

class LiveRefresh : public QObject {
    Q_OBJECT
public:
    explicit LiveRefresh(MainWindow& window);
    ~LiveRefresh() override;

    // Follows the changes of db from now on, nullptr for none (the database is closed).
    void watch(Database* db);
    // Whether db's changes are heard at all: not on a file, nor on a server database that does not tell them.
    bool listening() const;
    // Changes heard and not shown yet: within the pause between two refreshes, or while a dialog is open.
    bool waiting() const { return !tables_.isEmpty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void told(const QStringList& tables);
    void schedule();
    void refresh();
    void reloadList(void (MainWindow::*reload)());

    MainWindow& window_;
    std::unique_ptr<ChangeWatcher> watcher_;
    QSet<QString> tables_;
    QTimer timer_;
    QElapsedTimer last_;        // since the last refresh
    QPointer<QWidget> blocker_; // the dialog the refresh waits for
};
