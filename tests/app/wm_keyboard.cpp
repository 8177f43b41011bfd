// The keyboard under a real window manager: run on a virtual X display with openbox, because only a window manager
// decides which window gets the focus when a dialog goes, and a page in a viewer takes its keys from X.
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "WindowManager.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "documents/Html.h"
#include "documents/HtmlPane.h"
#include "documents/ReportWindow.h"
#include "orders/OrderDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace {

constexpr int patience = 20000;

// Shows the dialog as the program does, modal over its owner, and waits until the window manager has given it the
// keyboard; then the user's keys, then it must go. Its result, or -1 when it never got the keyboard or never went.
int shown(QDialog* d, const std::function<void()>& keys) {
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
    if (!QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }, patience)) return -1;
    keys();
    if (!QTest::qWaitFor([d] { return !d->isVisible(); }, patience)) return -1;
    return d->result();
}

void press(int key) {
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key(key));
}

} // namespace

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    WindowManager manager;

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("needs an X display");
        QVERIFY(manager.start());
    }
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // A product chosen in the picker and its quantity confirmed: the order dialog has the keyboard again, on the
    // new line, and Insert opens the picker once more without a click.
    void focusComesBackAfterThePicker() {
        Clock::setToday(QDate(2024, 6, 29));
        const QString path = env->file(QStringLiteral("shop.hbd"));
        {
            auto file = makeDatabase(path);
            QVERIFY(file);
            addRecord(*file, "Группы", {"Чай", ""});
            addRecord(*file, "Товары", {"Чай", "Чай черный", "", "", "упак.", "100", "150.5", "12", ""});
            addRecord(*file, "Товары", {"Чай", "Чай зеленый", "", "", "упак.", "90", "140", "3.5", ""});
            addRecord(*file, "Покупатели", {"Альфа"});
        }
        TestWorkspace ws(path);
        QVERIFY(ws.database());
        ws.goToSection(QStringLiteral("Расход"));
        QVERIFY(ws.show());
        OrderDialog d(ws, ws.window());
        d.setWindowModality(Qt::ApplicationModal);
        d.show();
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &d, patience);
        auto* lines = d.findChild<ListView*>(QStringLiteral("ListView1"));
        QVERIFY(lines);
        lines->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(lines->hasFocus(), patience);

        ScriptedUser user;
        const auto pick = [](const char* name) {
            return [name](QDialog* picker) {
                return shown(picker, [picker, name] {
                    picker->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromUtf8(name));
                    press(Qt::Key_Return);
                });
            };
        };
        const auto confirm = [](QDialog* prompt) { return shown(prompt, [] { press(Qt::Key_Return); }); };
        user.dialogActions = {pick("Чай ч"), confirm, pick("Чай з"), confirm};

        QTest::keyClick(lines, Qt::Key_Insert);
        QCOMPARE(user.dialogs, (std::vector<QString>{"AddProduct", "AddProduct2"}));
        QCOMPARE(lines->rowCount(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &d && lines->hasFocus(), patience);
        QCOMPARE(QGuiApplication::focusWindow(), d.windowHandle());

        // The keyboard alone, again.
        press(Qt::Key_Insert);
        QCOMPARE(user.dialogs.size(), size_t(4));
        QCOMPARE(lines->rowCount(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &d && lines->hasFocus(), patience);
        QCOMPARE(lines->text(lines->currentRow(), 0), QStringLiteral("Чай зеленый"));
        d.reject();
        Clock::setToday(QDate());
    }

    // After a click in the page, Esc closes the viewer all the same.
    void escapeClosesTheViewer() {
        QVERIFY(documents::writeTextFile(documents::ReportWindow::pagePath(),
                                         QStringLiteral("<html><body><p>Страница</p></body></html>"), true)
                    .isEmpty());
        documents::ReportWindow viewer;
        QSignalSpy loaded(viewer.pane()->view(), &QWebEngineView::loadFinished);
        viewer.show();
        QVERIFY(loaded.wait(patience));
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == &viewer, patience);
        QWidget* page = viewer.pane()->view()->focusProxy();
        QVERIFY(page);
        QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_VERIFY_WITH_TIMEOUT(page->hasFocus(), patience);
        press(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!viewer.isVisible(), patience);
    }
};

QTEST_MAIN(TestKeyboard)
#include "wm_keyboard.moc"
