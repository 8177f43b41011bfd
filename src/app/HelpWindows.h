#pragma once
// The "?" menu and the start-up splash: the about box, the help viewer over the page in the program folder, the
// program's web site, and the splash window shown while the main window is being built.

#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <chrono>

class QUrl;

// "О программе...": a modal box with the program's name, version and what it is for.
void showAbout(QWidget* owner);

// "Справка..." (F1): the help page help/kamora.htm of the program folder in a modal viewer window; a message when the
// page is missing.
void showHelp(QWidget* owner);

// "Kamora Online...": the address stored as Interface/OnlineAddress, opened with the user's browser when it is an
// http(s) address; otherwise a message says that no address is set.
void openOnline(QWidget* owner);

// The help viewer's page: it goes only to files of the help folder, so a link in the help page can never lead the
// viewer to another local file or out to the network.
class HelpPage : public QWebEnginePage {
    Q_OBJECT
public:
    HelpPage(const QString& helpFolder, QObject* parent = nullptr);
    // Public so that the viewer's rule can be checked without clicking through a page.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

private:
    QString folder_;
};

// A small frameless window with the program's title band, shown at start. It goes away when the main window is
// activated for the first time; platforms that never activate a window (and a user who switched elsewhere while the
// program was starting) get it closed a moment after the main window was first shown. Any other window that appears
// first (a message at start) closes it at once, so the splash never hides a question. It deletes itself on closing.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    SplashScreen();
    void closeWhenActivated(QWidget* main);
    // How long after the main window was first shown the splash closes when no activation came; for every splash made
    // afterwards. 1.5 s unless set.
    static void setCloseDelay(std::chrono::milliseconds delay);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void finish();

    QPointer<QWidget> main_;
    QTimer afterShow_;
    bool done_ = false;
};
