// The main window's state at start as a window manager carries it out: run on a virtual X display with openbox,
// because only a real window manager maximises a window, gives it a frame and can lose its state.
#include "TestSupport.h"
#include "WindowManager.h"
#include "app/MainWindow.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWebEngineView>

class TestWindowState : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    WindowManager manager;

    static bool fillsScreen(const QWidget& w) {
        const QRect screen = w.screen()->availableGeometry();
        return w.isMaximized() && w.frameGeometry().width() >= screen.width() - 2 &&
               w.frameGeometry().height() >= screen.height() - 2;
    }

    static QString describe(const QWidget& w) {
        const QRect f = w.frameGeometry(), s = w.screen()->availableGeometry();
        return QStringLiteral("state %1, frame %2x%3 at %4,%5, screen %6x%7")
            .arg(int(w.windowState()))
            .arg(f.width())
            .arg(f.height())
            .arg(f.x())
            .arg(f.y())
            .arg(s.width())
            .arg(s.height());
    }

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
        QVERIFY(manager.start());
    }
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // With no stored settings the window comes up maximised and stays so when the preview pane first shows; restored,
    // it has the screen's size less 1000 twips each way.
    void firstStartMaximised() {
        const QString path = env->file(QStringLiteral("shop.hbd"));
        QVERIFY(makeDatabase(path));
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        w.showAtStart();
        QTRY_VERIFY2_WITH_TIMEOUT(fillsScreen(w), qPrintable(describe(w)), 10000);

        QVERIFY(w.openfile(path));
        w.goToSection(QStringLiteral("Покупатели"));
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCoreApplication::processEvents();
        QVERIFY(w.previewPane()->isVisible());
        QVERIFY2(fillsScreen(w), qPrintable(describe(w)));

        w.showNormal();
        const QRect screen = w.screen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isMaximized() && w.width() < screen.width(), 10000);
        QVERIFY(w.width() > screen.width() / 2);
        QVERIFY(w.height() > screen.height() / 2);
    }
};

QTEST_MAIN(TestWindowState)
#include "wm_windowstate.moc"
