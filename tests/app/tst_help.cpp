/*
 * Checks the About box, the help viewer, the online address action and the start-up splash without
 * a real user or a real browser. ScriptedUser intercepts modal dialogs and message boxes: each
 * queued dialog action receives the dialog and returns a result code, while shown dialogs and
 * messages are recorded for later checks. init routes http and https openings to a UrlCatcher, and
 * programFolder builds a program folder with or without a copy of the shipped help page. The
 * splash tests combine closeWhenActivated with real or faked window activation and watch the
 * splash through a QPointer until it is destroyed.
 */
#include "TestSupport.h"
#include "app/HelpWindows.h"
#include "base/Paths.h"
#include "base/Settings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {
// The page as the build ships it next to the test programs.
QString shippedHelp() {
    // The shipped page lies in a help folder next to the test executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/help/kamora.htm");
}

// Returns the first push button whose text matches exactly, or nullptr when there is none.
QPushButton* button(QWidget* parent, const QString& text) {
    for (QPushButton* b : parent->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}
} // namespace

// Stands in for the user's browser: Qt hands it the addresses openUrl would give the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls the handler slot by name with the QUrl, so the slot must keep this
    // name and signature.
    void open(const QUrl& url) { urls << url; }
};

// A platform that never tells the window it became active.
class NoActivation : public QObject {
public:
    // swallowed counts the WindowActivate events dropped for the watched window.
    explicit NoActivation(QObject* window) : window_(window) {}
    int swallowed = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Every other object and event passes on, because returning false means the event was not
        // handled here.
        if (watched != window_ || event->type() != QEvent::WindowActivate) return false;
        ++swallowed;
        return true;
    }

private:
    QObject* window_;
};

// The "?" menu's windows and the splash shown while the program starts.
class TestHelp : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // The catcher lives for the whole test case, so init clears what earlier tests caught.
    UrlCatcher browser;

    // A program folder holding only the help page, or nothing when withPage is false.
    QString programFolder(bool withPage) {
        const QString dir = env->file(QStringLiteral("program"));
        // The help folder is always created, so the page-missing test sees a present folder with
        // no page in it.
        QDir().mkpath(dir + QStringLiteral("/help"));
        if (withPage) QFile::copy(shippedHelp(), dir + QStringLiteral("/help/kamora.htm"));
        Paths::setProgramDir(dir);
        return dir;
    }

private slots:
    // The short close delay keeps each splash test from waiting the full delay and applies to
    // every test in the case.
    void initTestCase() { SplashScreen::setCloseDelay(std::chrono::milliseconds(5)); }
    void init() {
        env = std::make_unique<TestEnvironment>();
        browser.urls.clear();
        // From here on, QDesktopServices::openUrl hands web addresses to browser.open instead of
        // the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    }
    void cleanup() {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        Paths::setProgramDir(QString());
        env.reset();
    }

    void aboutBoxShowsNameVersionAndDescription() {
        ScriptedUser user;
        QString title;
        QStringList texts;
        int result = -1;
        // Reads the title and every label text, clicks OK and returns the dialog's result.
        user.dialogActions.push_back([&](QDialog* d) {
            title = d->windowTitle();
            for (const QLabel* l : d->findChildren<QLabel*>())
                texts << l->text();
            if (QPushButton* ok = button(d, QStringLiteral("OK"))) QTest::mouseClick(ok, Qt::LeftButton);
            result = d->result();
            return result;
        });
        showAbout(nullptr);
        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("AboutBox")});
        QCOMPARE(title, QStringLiteral("О программе"));
        QVERIFY2(texts.contains(QStringLiteral("Kamora, версия 0.1")), qPrintable(texts.join('|')));
        QVERIFY(texts.contains(QStringLiteral("Kamora"))); // the title band
        QVERIFY(texts.contains(QStringLiteral("Учет товаров и склада, заказов покупателей и поставщиков, печать "
                                              "документов и отчеты для небольшой торговой фирмы.")));
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(user.messages.empty());
    }

    // The viewer loads the page of the program folder with scripts off, follows only files of the help folder and
    // closes with its button.
    void helpShowsPageOfProgramFolder() {
        const QString program = programFolder(true);
        const QString help = program + QStringLiteral("/help");
        const QString page = help + QStringLiteral("/kamora.htm");
        QVERIFY2(QFile::exists(page), qPrintable(shippedHelp()));
        // Each address is paired with whether HelpPage should follow it. The anchor, image and
        // subfolder page inside help are accepted. The folder itself, a path escaping through
        // "..", the sibling "help-old" (so a plain prefix match is not enough), a system file, a
        // file URL with a host, a web address and a data URL are refused.
        const QList<std::pair<QUrl, bool>> links = {
            {QUrl::fromLocalFile(page + QStringLiteral("#keys")), true},
            {QUrl::fromLocalFile(help + QStringLiteral("/lists.png")), true},
            {QUrl::fromLocalFile(help + QStringLiteral("/more/page.htm")), true},
            {QUrl::fromLocalFile(help), false},
            {QUrl::fromLocalFile(help + QStringLiteral("/../demo.hbd")), false},
            {QUrl::fromLocalFile(program + QStringLiteral("/help-old/kamora.htm")), false},
            {QUrl::fromLocalFile(QStringLiteral("/etc/passwd")), false},
            {QUrl(QStringLiteral("file://fileserver") + page), false},
            {QUrl(QStringLiteral("https://kamora.example/help.htm")), false},
            {QUrl(QStringLiteral("data:text/html,<p>x</p>")), false},
        };

        ScriptedUser user;
        bool loaded = false, scripts = true, remote = true, isHelpPage = false;
        QUrl shown;
        QString pageTitle;
        QList<bool> accepted;
        int result = -1;
        user.dialogActions.push_back([&](QDialog* d) {
            auto* view = d->findChild<QWebEngineView*>();
            if (!view) return int(QDialog::Rejected);
            QSignalSpy finished(view, &QWebEngineView::loadFinished);
            // Waits up to 120 s for the first load. The page counts as loaded only if loadFinished
            // reported success.
            if (finished.isEmpty()) finished.wait(120000);
            loaded = !finished.isEmpty() && finished.first().first().toBool();
            shown = view->url();
            pageTitle = view->title();
            scripts = view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
            remote = view->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls);
            // Each link is put straight to acceptNavigationRequest as a main-frame link click,
            // without loading anything.
            if (auto* p = qobject_cast<HelpPage*>(view->page())) {
                isHelpPage = true;
                for (const auto& link : links)
                    accepted << p->acceptNavigationRequest(link.first, QWebEnginePage::NavigationTypeLinkClicked, true);
            }
            if (QPushButton* close = button(d, QStringLiteral("Закрыть"))) QTest::mouseClick(close, Qt::LeftButton);
            result = d->result();
            return result;
        });
        showHelp(nullptr);

        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("HelpWindow")});
        QVERIFY(user.messages.empty());
        QVERIFY(loaded);
        QCOMPARE(shown, QUrl::fromLocalFile(page));
        QCOMPARE(pageTitle, QStringLiteral("Kamora — справка"));
        QVERIFY(!scripts);
        QVERIFY(!remote);
        QVERIFY(isHelpPage);
        QCOMPARE(accepted.size(), links.size());
        for (int i = 0; i < links.size(); ++i)
            QVERIFY2(accepted[i] == links[i].second, qPrintable(links[i].first.toString()));
        QCOMPARE(result, int(QDialog::Accepted));
    }

    // Esc closes the help window wherever the focus is, the page included.
    void helpClosesWithEscape_data() {
        QTest::addColumn<bool>("onPage");
        QTest::newRow("focus on the page") << true;
        QTest::newRow("focus on the button") << false;
    }
    void helpClosesWithEscape() {
        QFETCH(bool, onPage);
        programFolder(true);
        ScriptedUser user;
        bool hidden = false;
        user.dialogActions.push_back([&](QDialog* d) {
            // The dialog is shown and activated for real, because the key press goes to whichever
            // widget has focus.
            d->show();
            d->activateWindow();
            if (!QTest::qWaitForWindowActive(d)) return -1;
            auto* view = d->findChild<QWebEngineView*>();
            QSignalSpy finished(view, &QWebEngineView::loadFinished);
            if (finished.isEmpty()) finished.wait(120000);
            if (onPage)
                view->setFocus();
            else
                button(d, QStringLiteral("Закрыть"))->setFocus();
            QWidget* focus = QApplication::focusWidget();
            // -1 means the window never became active, and -2 means focus did not land on the page
            // or a widget inside it. Inside counts because the view can pass focus to a child
            // widget.
            if (!focus || (onPage && !view->isAncestorOf(focus) && focus != view)) return -2;
            QTest::keyClick(focus, Qt::Key_Escape);
            hidden = !d->isVisible();
            return d->result();
        });
        showHelp(nullptr);
        QVERIFY(hidden);
        // An empty queue shows the scripted action was used, so the viewer really came up as a
        // dialog.
        QVERIFY(user.dialogActions.empty());
    }

    void helpMissingGivesMessage() {
        const QString program = programFolder(false);
        ScriptedUser user;
        showHelp(nullptr);
        QVERIFY(user.dialogs.empty());
        QCOMPARE(user.messages.size(), size_t(1));
        const Modal::Message& m = user.messages.front();
        // The message names the expected page path in native separators.
        QCOMPARE(m.text, QStringLiteral("Файл справки не найден: ") +
                             QDir::toNativeSeparators(program + QStringLiteral("/help/kamora.htm")));
        QCOMPARE(m.title, QStringLiteral("Справка"));
        QCOMPARE(m.icon, QMessageBox::Warning);
        QCOMPARE(m.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // The shipped page: Cyrillic declared, every contents link lands on a heading, every section is in the contents,
    // nothing is fetched from outside the help folder.
    void shippedPageHoldsTogether() {
        QFile f(shippedHelp());
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(shippedHelp()));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));

        QSet<QString> ids, links;
        // Every id may appear once; a repeat fails with that id in the message.
        for (const auto& m : QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(html)) {
            QVERIFY2(!ids.contains(m.captured(1)), qPrintable(m.captured(1)));
            ids << m.captured(1);
        }
        // The capture may be empty, but ids never are, so a bare "#" link fails the check below.
        for (const auto& m : QRegularExpression(QStringLiteral("href=\"#([^\"]*)\"")).globalMatch(html))
            links << m.captured(1);
        for (const QString& l : links)
            QVERIFY2(ids.contains(l), qPrintable(l));
        // Every h2 except the contents heading must be the target of some contents link.
        for (const auto& m : QRegularExpression(QStringLiteral("<h2 id=\"([^\"]+)\"")).globalMatch(html))
            if (m.captured(1) != QStringLiteral("contents"))
                QVERIFY2(links.contains(m.captured(1)), qPrintable(m.captured(1)));
        QVERIFY(links.size() >= 10);

        // Any other href or src must be a relative path to an existing file beside the page. No
        // colon rules out schemes such as https: or data:, and no leading slash and no ".." keep
        // it inside the help folder.
        for (const auto& m : QRegularExpression(QStringLiteral("(?:href|src)=\"([^\"#][^\"]*)\"")).globalMatch(html)) {
            const QString target = m.captured(1);
            QVERIFY2(!target.contains(':') && !target.startsWith('/') && !target.contains(QStringLiteral("..")),
                     qPrintable(target));
            QVERIFY2(QFile::exists(QFileInfo(shippedHelp()).absolutePath() + '/' + target), qPrintable(target));
        }
    }

    // Each of these rows, including a missing key and an https address with no host, must count as
    // no address set.
    void onlineWithoutWebAddress_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("address");
        QTest::newRow("no key") << false << QString();
        QTest::newRow("empty") << true << QString();
        QTest::newRow("blanks") << true << QStringLiteral("   ");
        QTest::newRow("no scheme") << true << QStringLiteral("kamora.example");
        QTest::newRow("local file") << true << QStringLiteral("file:///usr/bin/xterm");
        QTest::newRow("script") << true << QStringLiteral("javascript:alert(1)");
        QTest::newRow("ftp") << true << QStringLiteral("ftp://kamora.example/");
        QTest::newRow("no host") << true << QStringLiteral("https:///path");
    }
    void onlineWithoutWebAddress() {
        QFETCH(bool, stored);
        QFETCH(QString, address);
        // The "no key" row stores nothing, so the check relies on the fresh environment holding no
        // such key.
        if (stored) Settings::set(Settings::Interface, QStringLiteral("OnlineAddress"), address);
        ScriptedUser user;
        openOnline(nullptr);
        QVERIFY(browser.urls.isEmpty());
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages.front().text, QStringLiteral("Адрес сайта программы не задан."));
        QCOMPARE(user.messages.front().title, QStringLiteral("Kamora Online"));
        QCOMPARE(user.messages.front().icon, QMessageBox::Information);
    }

    void onlineOpensWebAddress_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QUrl>("opened");
        // Blanks around a stored address are trimmed before it is opened.
        QTest::newRow("https") << QStringLiteral("https://kamora.example/") << QUrl("https://kamora.example/");
        QTest::newRow("http, blanks around")
            << QStringLiteral("  http://kamora.example/news?x=1  ") << QUrl("http://kamora.example/news?x=1");
    }
    void onlineOpensWebAddress() {
        QFETCH(QString, address);
        QFETCH(QUrl, opened);
        Settings::set(Settings::Interface, QStringLiteral("OnlineAddress"), address);
        ScriptedUser user;
        openOnline(nullptr);
        QVERIFY(user.messages.empty());
        QCOMPARE(browser.urls, QList<QUrl>{opened});
    }

    void splashClosesWhenMainActivated() {
        QWidget main;
        QPointer<SplashScreen> splash = new SplashScreen;
        splash->show();
        QVERIFY(QTest::qWaitForWindowExposed(splash.data()));
        // The splash must be non-modal and frameless.
        QVERIFY(!splash->isModal());
        QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
        QStringList texts;
        for (const QLabel* l : splash->findChildren<QLabel*>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Kamora")));
        QVERIFY(texts.contains(QStringLiteral("Загрузка…")));

        // After one round of events the splash is still shown, since the main window has not been
        // activated.
        splash->closeWhenActivated(&main);
        QCoreApplication::processEvents();
        QVERIFY(splash && splash->isVisible()); // the main window is still being built

        QEvent activate(QEvent::WindowActivate);
        // Sending WindowActivate directly fakes the activation. The splash hides at once and is
        // destroyed later, which the QPointer going null shows.
        QCoreApplication::sendEvent(&main, &activate);
        QVERIFY(!splash || !splash->isVisible());
        QTRY_VERIFY(splash.isNull());
    }

    // Platforms that never activate the window, and a main window shown before or after the hand-over.
    void splashClosesAfterMainShown_data() {
        QTest::addColumn<bool>("shownFirst");
        QTest::newRow("shown after") << false;
        QTest::newRow("shown before") << true;
    }
    void splashClosesAfterMainShown() {
        QFETCH(bool, shownFirst);
        QWidget main;
        main.resize(400, 300);
        QPointer<SplashScreen> splash = new SplashScreen;
        // Installed after the splash's own filter, so it sees the activation first and keeps it from the splash.
        NoActivation platform(&main);
        qApp->installEventFilter(&platform);
        splash->show();
        // The two rows arm the splash after or before the main window is shown.
        if (shownFirst) main.show();
        splash->closeWhenActivated(&main);
        if (!shownFirst) main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Activation never reaches the splash here, so it must close some other way within 60 s.
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull(), 60000);
        qApp->removeEventFilter(&platform);
        // When the window is shown after arming, the filter must have dropped an activation, which
        // proves the path without activation was used.
        if (!shownFirst) QVERIFY(platform.swallowed > 0);
    }

    // A message at start (a database file refused) must not sit behind the splash; a main window that never comes
    // up takes the splash with it.
    void splashGivesWay() {
        // The window is held in a unique_ptr so the second half can destroy it while the splash
        // waits for it.
        auto main = std::make_unique<QWidget>();
        QPointer<SplashScreen> splash = new SplashScreen;
        splash->show();
        splash->closeWhenActivated(main.get());
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kamora"), QStringLiteral("Сообщение"));
        // Showing a message box hides the splash at once, so the message is not hidden behind it.
        box.show();
        QVERIFY(!splash || !splash->isVisible());
        QTRY_VERIFY(splash.isNull());
        box.hide();

        splash = new SplashScreen;
        splash->show();
        splash->closeWhenActivated(main.get());
        // Destroying the awaited main window takes the splash with it.
        main.reset();
        QVERIFY(!splash || !splash->isVisible());
        QTRY_VERIFY(splash.isNull());
    }
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
