/*
 * Drives the real main window through start-up, opening, creating and closing database files, and
 * shutdown, checking what the user is shown and what is kept in the settings. Each test gets a new
 * TestEnvironment and a program folder holding the normal.hbt template that new databases are made
 * from. ScriptedUser records the messages and file dialogs the window asks for and answers them
 * from queued lists. Database and Recordset are used beside the window to prepare files and count
 * rows afterwards, and a QSignalSpy on the window's IntegrityCheck waits for the background check
 * that follows an open.
 */
#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/SectionModel.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "data/IntegrityCheck.h"
#include "data/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

// A menu or menu item of the main window by the name the program gives it; a missing one ends the test run.
template <typename T = QAction> T* item(const QObject& window, const QString& name) {
    return child<T>(window, name);
}

// Start-up, the database file's life and shutdown, driven through the real main window.
class TestLifecycle : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Folder set as the program's own at init; it holds the template and is where the first file
    // dialog starts.
    QString programDir;

    // Makes a database inside the test environment and adds groups rows to the Группы table, each
    // with field 1 set to a numbered name; returns an empty string when the database cannot be
    // made, which the callers' later steps then fail on.
    QString newFile(const QString& name, int groups = 0) {
        const QString p = env->file(name);
        auto db = makeDatabase(p);
        if (!db) return {};
        for (int i = 0; i < groups; ++i) {
            Recordset rs(*db, QStringLiteral("Группы"));
            rs.addNew();
            rs.setField(1, QStringLiteral("Группа %1").arg(i));
            rs.update();
        }
        return p;
    }

    // A menu is judged by the visibility of its menu bar action, not of the menu itself.
    static bool menuShown(QMenu* m) { return m->menuAction()->isVisible(); }

    // Counts the Группы rows through a connection of its own; −1 means the file did not open,
    // which createOverExisting uses for a file that is not a database.
    static int groupCount(const QString& path) {
        Database db;
        return db.open(path) ? Recordset(db, QStringLiteral("Группы")).rowCount() : -1;
    }

private slots:
    // Each test starts in a new environment whose program folder holds a fresh template; the
    // template tests change only this copy.
    void init() {
        env = std::make_unique<TestEnvironment>();
        programDir = env->file("program");
        QDir().mkpath(programDir);
        Paths::setProgramDir(programDir);
        QVERIFY(makeDatabase(programDir + "/normal.hbt"));
    }
    // Paths keeps the program folder beyond a single test, so it is cleared before the environment
    // that owns the folder is destroyed.
    void cleanup() {
        Paths::setProgramDir(QString());
        env.reset();
    }

    void firstStartShowsWelcome() {
        MainWindow w;
        w.startUp();
        // With nothing stored the window starts maximised on the welcome panel, the automatic
        // preview on and the first ViewOrders mark chosen.
        QCOMPARE(w.startState(), Qt::WindowMaximized);
        QVERIFY(w.welcomeShown());
        QVERIFY(item(w, "mnuViewAutoView")->isChecked());
        QVERIFY(item(w, "mnuViewOrders1")->isChecked());
        // i runs from 1 to 4, so the names checked are mnuViewOrders2 to mnuViewOrders5.
        for (int i = 1; i < 5; ++i)
            QVERIFY(!item(w, QStringLiteral("mnuViewOrders%1").arg(i + 1))->isChecked());
        QVERIFY(!item(w, "mnuFileClose")->isEnabled());
        // With no file open only File and Help are shown; the menus that work on a database stay
        // hidden.
        for (QMenu* m : {item<QMenu>(w, "mnuView"), item<QMenu>(w, "mnuReports"), item<QMenu>(w, "mnuSettings"),
                         item<QMenu>(w, "mnuPrih"), item<QMenu>(w, "mnuSales"), item<QMenu>(w, "mnuProducts"),
                         item<QMenu>(w, "mnuClient")})
            QVERIFY(!menuShown(m));
        QVERIFY(menuShown(item<QMenu>(w, "mnuFile")));
        QVERIFY(menuShown(item<QMenu>(w, "mnuHelp")));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kamora"));
        QCOMPARE(w.basename(), QString());
    }

    // A working folder others may write in is not used; the user is told once where the working files go instead.
    void sharedWorkFolderToldOnce() {
        const QString shared = env->file("shared");
        QVERIFY(QDir().mkpath(shared));
        // 0x7777 sets every read, write and execute flag of QFileDevice, so the folder is writable
        // by anyone.
        QVERIFY(QFile::setPermissions(shared, QFileDevice::Permissions(0x7777)));
        Paths::setWorkDir(shared);
        // ScriptedUser collects the messages of every window made while it lives, which lets the
        // second window show that nothing more is said.
        ScriptedUser user;
        {
            MainWindow w;
            w.startUp();
            QCOMPARE(user.messages.size(), size_t(1));
            QCOMPARE(user.messages[0].text,
                     QStringLiteral("Рабочая папка «%1» принадлежит другому пользователю или открыта для записи "
                                    "другим, поэтому программа не пишет в неё. До конца работы рабочие файлы хранятся "
                                    "в папке «%2».")
                         .arg(QDir::toNativeSeparators(shared), QDir::toNativeSeparators(Paths::workDir())));
            QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
            // The working folder has been moved elsewhere, and the message names that new folder.
            QVERIFY(Paths::workDir() != shared);
        }
        MainWindow again;
        again.startUp();
        // A second window in the same run finds the working folder already replaced and says
        // nothing.
        QCOMPARE(user.messages.size(), size_t(1));
    }

    // Lines whose order is gone are reported once the background check is through, and left where they are.
    void strayLinesReported() {
        const QString p = newFile("stray.hbd");
        {
            Database db;
            QVERIFY(db.open(p));
            // A fresh file has no orders, so this line refers to an order that is not there.
            QVERIFY(db.exec("INSERT INTO Расход_Т (ID_заказа, Наименование, Кол_во) VALUES (5, 'Гвозди', 1000)"));
        }
        ScriptedUser user;
        MainWindow w;
        QSignalSpy spy(&w.integrityCheck(), &IntegrityCheck::finished);
        w.startUp();
        w.show();
        QVERIFY(w.openfile(p));
        // The report comes only after the background check finishes, so the test waits for its
        // signal before counting messages.
        QVERIFY(spy.wait());
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("В файле базы данных «%1» есть строки заказов, у которых нет заказа: 1. Программа их "
                                "не показывает и не учитывает на складе.")
                     .arg(QDir::toNativeSeparators(p)));
        QCOMPARE(user.messages[0].icon, QMessageBox::Information);
    }

    void geometryRoundTrip() {
        const QString I = Settings::Interface;
        // State 0 is a normal window; sizes and places are kept in twips and converted to pixels
        // for the window.
        Settings::setInt(I, "mainWindowState", 0);
        Settings::setTwips(I, "mainWidth", 12000);
        Settings::setTwips(I, "mainHeight", 9000);
        Settings::setTwips(I, "mainTop", 600);
        Settings::setTwips(I, "mainLeft", 900);
        {
            MainWindow w;
            w.startUp();
            QCOMPARE(w.startState(), Qt::WindowNoState);
            QCOMPARE(w.width(), Twips::toPixelsX(12000));
            QCOMPARE(w.height(), Twips::toPixelsY(9000));
            // The new size is stored on close from its pixel size, which can round away from 10800
            // and 8100, so the expected values go through the same conversion both ways.
            w.resize(Twips::toPixelsX(10800), Twips::toPixelsY(8100));
            w.close();
        }
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 0);
        QCOMPARE(Settings::getTwips(I, "mainWidth", 0), Twips::fromPixelsX(Twips::toPixelsX(10800)));
        QCOMPARE(Settings::getTwips(I, "mainHeight", 0), Twips::fromPixelsY(Twips::toPixelsY(8100)));

        // Leaving maximised keeps the last normal geometry stored (a width no pixel count gives back exactly).
        Settings::setTwips(I, "mainWidth", 1234.5);
        // Read back as text, so any rewrite of the width, even one that rounds to the same number,
        // would show.
        const QString widthBefore = Settings::get(I, "mainWidth");
        QCOMPARE(widthBefore, QStringLiteral("1234.5"));
        {
            MainWindow w;
            w.startUp();
            w.setWindowState(Qt::WindowMaximized);
            w.close();
        }
        // Maximised is stored as 2, and the normal width from before is left as it was.
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 2);
        QCOMPARE(Settings::get(I, "mainWidth"), widthBefore);

        // Minimised is stored as 1; the next start is a normal window with the stored geometry, not an unseen one.
        {
            MainWindow w;
            w.startUp();
            w.setWindowState(Qt::WindowMinimized);
            w.close();
        }
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 1);
        // The width is changed after the minimised run so the next start shows it came from the
        // settings.
        Settings::setTwips(I, "mainWidth", 11000);
        MainWindow w;
        w.startUp();
        QCOMPARE(w.startState(), Qt::WindowNoState);
        QCOMPARE(w.width(), Twips::toPixelsX(11000));
    }

    // A stored place off every screen (a screen unplugged since) is moved onto the nearest one.
    void offScreenPlaceMovedOn_data() {
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("top");
        QTest::newRow("far left") << -60000.0 << 500.0;
        QTest::newRow("far right and below") << 90000.0 << 90000.0;
        QTest::newRow("above") << 500.0 << -30000.0;
    }
    void offScreenPlaceMovedOn() {
        QFETCH(double, left);
        QFETCH(double, top);
        const QString I = Settings::Interface;
        Settings::setInt(I, "mainWindowState", 0);
        Settings::setTwips(I, "mainWidth", 6000);
        Settings::setTwips(I, "mainHeight", 4500);
        Settings::setTwips(I, "mainLeft", left);
        Settings::setTwips(I, "mainTop", top);
        MainWindow w;
        w.startUp();
        // Each row's stored place lies off every screen; the window must land inside the primary
        // screen's available area, and a failure prints where it went.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(screen.contains(w.geometry()), qPrintable(QStringLiteral("%1,%2").arg(w.x()).arg(w.y())));

        // A place on the screen stays where it was.
        Settings::setTwips(I, "mainLeft", 600);
        Settings::setTwips(I, "mainTop", 450);
        MainWindow again;
        again.startUp();
        // A place that is on the screen is taken as stored, converted from twips.
        QCOMPARE(again.pos(), QPoint(Twips::toPixelsX(600), Twips::toPixelsY(450)));
    }

    void viewMarksRestored() {
        // Stored marks override the defaults of a first start.
        Settings::setBool(Settings::Interface, "AutoView", false);
        Settings::setBool(Settings::Interface, "ViewOrders1", false);
        Settings::setBool(Settings::Interface, "ViewOrders4", true);
        MainWindow w;
        w.startUp();
        QVERIFY(!item(w, "mnuViewAutoView")->isChecked());
        QVERIFY(item(w, "mnuViewOrders4")->isChecked());
        QVERIFY(!item(w, "mnuViewOrders1")->isChecked());
        // The ViewOrders marks are one choice: checking 3 unchecks 4, and both are written at once
        // as the texts True and False.
        item(w, "mnuViewOrders3")->trigger();
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders3"), QStringLiteral("True"));
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders4"), QStringLiteral("False"));
        // AutoView was off, so triggering it turns it on and stores True.
        item(w, "mnuViewAutoView")->trigger();
        QCOMPARE(Settings::get(Settings::Interface, "AutoView"), QStringLiteral("True"));
    }

    void lastFileReopenedOrDropped() {
        const QString p = newFile("last.hbd", 2);
        Settings::set(Settings::Interface, "bdname", p);
        {
            MainWindow w;
            w.startUp();
            // At start the stored last file is opened, the home panel shown and the section set to
            // the tree's root.
            QCOMPARE(w.basename(), p);
            QVERIFY(w.homePanelShown());
            QVERIFY(item(w, "mnuFileClose")->isEnabled());
            QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(p));
            QCOMPARE(w.section(), sections::root);
            w.close();
        }
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), p);
        // Removing the file lets the next start find the stored name pointing nowhere.
        QFile::remove(p);
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        QVERIFY(w.welcomeShown());
        QVERIFY(user.messages.empty()); // a vanished file is dropped silently
        w.close();
        // The default "unset" tells a missing key from an empty value: the name is kept as an
        // empty value, not removed.
        QCOMPARE(Settings::get(Settings::Interface, "bdname", "unset"), QString());
    }

    // A last file that does not open at start is named with its reason; a busy one is kept for the next start, one
    // that is not ours is forgotten.
    void lastFileThatDoesNotOpen_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("kept");
        QTest::newRow("busy") << "busy"
                              << "файл занят другой программой." << true;
        QTest::newRow("with a trigger") << "trigger"
                                        << "в файле есть триггер, а в базе данных Kamora их нет." << false;
    }
    void lastFileThatDoesNotOpen() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, kept);
        const QString p = newFile("last.hbd", 1);
        // other keeps its connection open for the whole test, so the exclusive lock is still held
        // while the window starts; the trigger stays in the file either way.
        Database other;
        QVERIFY(other.open(p));
        // BEGIN EXCLUSIVE locks the file against other connections, while the trigger gives it a
        // structure the program refuses.
        QVERIFY(other.exec(kind == "busy"
                               ? "BEGIN EXCLUSIVE"
                               : "CREATE TRIGGER t AFTER UPDATE ON Группы BEGIN DELETE FROM Покупатели; END"));
        Settings::set(Settings::Interface, "bdname", p);
        ScriptedUser user;
        {
            MainWindow w;
            w.startUp();
            QCOMPARE(user.messages.size(), size_t(1));
            QCOMPARE(user.messages[0].text,
                     QStringLiteral("Не удалось открыть файл «%1»: %2").arg(QDir::toNativeSeparators(p), reason));
            QVERIFY(w.welcomeShown());
            QCOMPARE(w.basename(), QString());
            w.close();
        }
        // A busy file stays the last file for the next start; a refused one is cleared.
        QCOMPARE(Settings::get(Settings::Interface, "bdname", "unset"), kept ? p : QString());
    }

    void createAndOpenThroughDialogs() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString existing = newFile("existing.hbd", 3);
        // fileAnswers are handed to the file dialogs in order; this one answers the New dialog
        // with a file that already holds three groups.
        user.fileAnswers = {existing};
        item(w, "mnuFileNew")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        // The recorded request shows how the dialog was asked for: a save dialog in the program
        // folder that asks before overwriting and has no name filled in.
        const Modal::FileRequest& r = user.fileRequests[0];
        QCOMPARE(r.kind, Modal::FileRequest::Save);
        QCOMPARE(r.title, QStringLiteral("Создать базу данных"));
        QCOMPARE(r.filter, QStringLiteral("Базы данных Kamora (*.hbd);;Все файлы (*)"));
        QCOMPARE(r.directory, programDir);
        QVERIFY(r.confirmOverwrite);
        QCOMPARE(r.fileName, QString());
        QCOMPARE(w.basename(), existing);
        QCOMPARE(groupCount(existing), 0); // replaced by the empty template
        QVERIFY(w.homePanelShown());
        for (QMenu* m : {item<QMenu>(w, "mnuView"), item<QMenu>(w, "mnuReports"), item<QMenu>(w, "mnuSettings")})
            QVERIFY(menuShown(m));
        // The window's own connection sees the empty Группы table as well.
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 0);

        // Creating over the file that is open replaces it as well.
        {
            Recordset rs(*w.database(), QStringLiteral("Группы"));
            // A group is added through the window's connection so a second replacement has
            // something to clear.
            QVERIFY(rs.addNew() && rs.setField(1, "x") && rs.update());
        }
        user.fileAnswers = {existing};
        item(w, "mnuFileNew")->trigger();
        QCOMPARE(groupCount(existing), 0);
        QCOMPARE(w.basename(), existing);

        // Closing returns to the state of a first start: welcome panel, bare title, Close disabled
        // and no database.
        item(w, "mnuFileClose")->trigger();
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.windowTitle(), QStringLiteral("Kamora"));
        QVERIFY(!item(w, "mnuFileClose")->isEnabled());
        QVERIFY(!w.database());

        const QString other = newFile("other.hbd", 1);
        user.fileAnswers = {other};
        item(w, "mnuFileOpen")->trigger();
        QCOMPARE(user.fileRequests.back().title, QStringLiteral("Открыть базу данных"));
        QCOMPARE(user.fileRequests.back().kind, Modal::FileRequest::Open);
        QCOMPARE(w.basename(), other);
        QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(other));
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 1);
        // Kept at once: what is read of the open database before the exit (a mailed document's buyer) is read there.
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), other);

        // Cancelled dialogs change nothing.
        const size_t told = user.messages.size();
        // The queued answers are used up, so both dialogs get no file.
        item(w, "mnuFileOpen")->trigger();
        item(w, "mnuFileNew")->trigger();
        QCOMPARE(w.basename(), other);
        QCOMPARE(user.messages.size(), told);
        w.close();
        // Closing keeps the last opened file as the one for the next start.
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), other);
    }

    // Creating over a database of ours asks first, "Нет" being the default, and keeps the old file as .bak.
    void createOverExisting_data() {
        QTest::addColumn<QString>("target"); // "open", "ours" or "foreign"
        QTest::addColumn<bool>("yes");
        QTest::newRow("open file, Нет") << "open" << false;
        QTest::newRow("open file, Да") << "open" << true;
        QTest::newRow("another of ours, Да") << "ours" << true;
        QTest::newRow("another of ours, Нет") << "ours" << false;
        // A file that is not a database of ours is replaced without a question.
        QTest::newRow("not a database of ours") << "foreign" << true;
    }
    void createOverExisting() {
        QFETCH(QString, target);
        QFETCH(bool, yes);
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString open = newFile("open.hbd", 2);
        QVERIFY(w.openfile(open));
        QString path = open;
        if (target == "ours") path = newFile("ours.hbd", 3);
        if (target == "foreign") {
            path = env->file("notes.hbd");
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Plain text bytes, so groupCount gives −1 for this file.
            f.write("заметки");
        }
        const int groupsBefore = target == "foreign" ? -1 : groupCount(path);
        QFile old(path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The bytes before the replacement are kept to compare with the .bak copy.
        const QByteArray oldBytes = old.readAll();
        old.close();

        user.fileAnswers = {path};
        // The one question is answered by the row's choice; where no question comes, the answer is
        // left unused.
        user.messageAnswers = {yes ? QMessageBox::Yes : QMessageBox::No};
        item(w, "mnuFileNew")->trigger();

        if (target == "foreign") {
            QVERIFY(user.messages.empty());
        } else {
            QCOMPARE(user.messages.size(), size_t(1));
            const Modal::Message& m = user.messages[0];
            const QString name = QDir::toNativeSeparators(path);
            QCOMPARE(m.text, target == "open" ? QStringLiteral("Файл «%1» — открытая сейчас база данных. Все данные в "
                                                               "нём будут удалены.")
                                                    .arg(name)
                                              : QStringLiteral("Файл «%1» — база данных Kamora. Все данные в нём "
                                                               "будут удалены.")
                                                    .arg(name));
            QCOMPARE(m.buttons, QMessageBox::Yes | QMessageBox::No);
            // No is the default button, so pressing Enter keeps the file.
            QCOMPARE(m.defaultButton, QMessageBox::No);
        }
        const QString backup = path + ".bak";
        // Answering No leaves the file, makes no backup and keeps the earlier database open with
        // its two groups.
        if (!yes) {
            QCOMPARE(groupCount(path), groupsBefore);
            QVERIFY(!QFile::exists(backup));
            QCOMPARE(w.basename(), open);
            QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 2);
            return;
        }
        QCOMPARE(w.basename(), path);
        QCOMPARE(groupCount(path), 0);
        QFile kept(backup);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The backup is the old file byte for byte, and for a database its groups are counted
        // there too.
        QCOMPARE(kept.readAll(), oldBytes);
        if (groupsBefore >= 0) QCOMPARE(groupCount(backup), groupsBefore);
    }

    // A name typed without extension gets ".hbd"; the next dialog starts in the folder of the last one.
    void createAddsExtensionAndRemembersFolder() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString folder = env->file("books");
        QVERIFY(QDir().mkpath(folder));
        // The answer has no extension, so the file is made as shop.hbd and no file named shop
        // appears.
        user.fileAnswers = {folder + "/shop"};
        item(w, "mnuFileNew")->trigger();
        QCOMPARE(w.basename(), folder + "/shop.hbd");
        QVERIFY(QFile::exists(folder + "/shop.hbd"));
        QVERIFY(!QFile::exists(folder + "/shop"));
        item(w, "mnuFileOpen")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(2));
        QCOMPARE(user.fileRequests[0].directory, programDir);
        // The first dialog starts in the program folder, the next in the folder of the file just
        // made.
        QCOMPARE(user.fileRequests[1].directory, folder);
        QVERIFY(user.messages.empty());
    }

    void badFileKeepsThePreviousState() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString bad = env->file("letter.hbd");
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("Уважаемый клиент!");
        }
        user.fileAnswers = {bad};
        item(w, "mnuFileOpen")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QStringLiteral("Не удалось открыть файл «%1»: это не база данных Kamora.")
                                            .arg(QDir::toNativeSeparators(bad)));
        QCOMPARE(user.messages[0].title, QStringLiteral("Kamora"));
        // A failed open is reported as critical, under the program's name as title.
        QCOMPARE(user.messages[0].icon, QMessageBox::Critical);
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.basename(), QString());

        const QString good = newFile("good.hbd", 2);
        // Answers are handed out in order: good opens, bad fails and leaves good open, and the
        // missing file fails as not found; the first of the three messages came from the earlier
        // bad open.
        user.fileAnswers = {good, bad, env->file("nowhere.hbd")};
        item(w, "mnuFileOpen")->trigger();
        item(w, "mnuFileOpen")->trigger();
        item(w, "mnuFileOpen")->trigger();
        QCOMPARE(user.messages.size(), size_t(3));
        QVERIFY(user.messages[2].text.endsWith(QStringLiteral("файл не найден.")));
        QCOMPARE(w.basename(), good);
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 2);
        w.close();
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), good);
    }

    void createWithoutTemplateOpensNothing() {
        // Without the template in the program folder creation fails with a message, no file is
        // made and the window stays on the welcome panel.
        QFile::remove(programDir + "/normal.hbt");
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString target = env->file("new.hbd");
        user.fileAnswers = {target};
        item(w, "mnuFileNew")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QVERIFY(user.messages[0].text.startsWith(
            QStringLiteral("Не удалось создать файл «%1»: ").arg(QDir::toNativeSeparators(target))));
        QVERIFY(!QFile::exists(target));
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.basename(), QString());
    }

    // The template is checked as any file is: one with a view makes no file, and the file chosen stays as it was.
    void createRefusesAForeignTemplate() {
        {
            Database templ;
            QVERIFY(templ.open(programDir + "/normal.hbt"));
            // A view in the template is reason enough to refuse it, as it would be in any file
            // opened.
            QVERIFY(templ.exec("CREATE VIEW Все AS SELECT * FROM Группы"));
        }
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString target = newFile("target.hbd", 2);
        user.fileAnswers = {target};
        user.messageAnswers = {QMessageBox::Yes}; // replace the existing database
        item(w, "mnuFileNew")->trigger();
        // The first message is the question about replacing target, the second the failure; target
        // still holds its two groups.
        QCOMPARE(user.messages.size(), size_t(2));
        QCOMPARE(
            user.messages[1].text,
            QStringLiteral("Не удалось создать файл «%1»: шаблон «%2»: в файле есть представление, а в базе данных "
                           "Kamora их нет.")
                .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(programDir + "/normal.hbt")));
        QCOMPARE(groupCount(target), 2);
        QVERIFY(w.welcomeShown());
    }

    // The full check of the file's structure runs once the file is open and the window shown; a damaged file is then
    // told, with the offer of its backup copy where there is one.
    void damagedFileToldAfterOpen_data() {
        QTest::addColumn<bool>("damaged");
        QTest::addColumn<bool>("backup");
        QTest::addColumn<bool>("atStart"); // the file of the last run, opened before the window is shown
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("sound") << false << true << false << QMessageBox::Yes;
        QTest::newRow("sound, at start") << false << false << true << QMessageBox::Yes;
        QTest::newRow("damaged, no copy, at start") << true << false << true << QMessageBox::Yes;
        QTest::newRow("damaged, the copy declined") << true << true << false << QMessageBox::No;
        QTest::newRow("damaged, the copy opened") << true << true << false << QMessageBox::Yes;
    }
    void damagedFileToldAfterOpen() {
        QFETCH(bool, damaged);
        QFETCH(bool, backup);
        QFETCH(bool, atStart);
        QFETCH(QMessageBox::StandardButton, answer);
        const QString p = newFile("checked.hbd");
        // Damage is made in the Наименование column of Группы, which the report then names as the
        // table with errors.
        if (damaged) QVERIFY(damageTable(p, "Группы", "Наименование"));
        const QString copy = p + ".bak";
        // The backup is a separate database with one group, which is how the test tells the copy
        // from the original once it is open.
        if (backup) QVERIFY(!newFile("checked.hbd.bak", 1).isEmpty());
        ScriptedUser user;
        user.messageAnswers = {answer};
        // With the file stored as the last one, startUp opens it before the window is shown.
        if (atStart) Settings::set(Settings::Interface, "bdname", p);
        MainWindow w;
        QSignalSpy spy(&w.integrityCheck(), &IntegrityCheck::finished);
        w.startUp();
        if (atStart) {
            QVERIFY(!w.integrityCheck().running()); // not before the window is shown
            // The check of the file opened at start is expected to begin only with showAtStart.
            w.showAtStart();
        } else {
            w.show();
            QVERIFY(w.openfile(p));
        }
        QCOMPARE(w.basename(), p); // the damage lies in rows the checks of opening do not read
        QVERIFY(spy.wait());
        // The first argument of finished is the path that was checked.
        QCOMPARE(spy.at(0).at(0).toString(), p);
        if (!damaged) {
            QVERIFY(user.messages.empty());
            return;
        }
        QCOMPARE(user.messages.size(), size_t(1));
        const Modal::Message& m = user.messages[0];
        QString text = QStringLiteral("Файл базы данных «%1» повреждён: ошибки в таблице «Группы».")
                           .arg(QDir::toNativeSeparators(p));
        // With a backup the message ends with an offer to open it, answered Yes or No with No as
        // default; without one there is only Ok.
        if (backup) text += QStringLiteral("\n\nОткрыть резервную копию «%1»?").arg(QDir::toNativeSeparators(copy));
        QCOMPARE(m.text, text);
        QCOMPARE(m.title, QStringLiteral("Kamora"));
        QCOMPARE(m.icon, QMessageBox::Critical);
        QCOMPARE(m.buttons, backup ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        if (backup) QCOMPARE(m.defaultButton, QMessageBox::No);
        // Without a copy, or with it declined, the damaged file stays open.
        if (!backup || answer == QMessageBox::No) {
            QCOMPARE(w.basename(), p);
            return;
        }
        QCOMPARE(w.basename(), copy);
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 1);
        // The copy is checked in its turn, and found sound.
        QVERIFY(spy.wait());
        QCOMPARE(spy.at(1).at(0).toString(), copy);
        // The second argument carries the check's DbError, of kind None for the sound copy.
        QCOMPARE(spy.at(1).at(1).value<DbError>().kind, DbError::Kind::None);
        QCOMPARE(user.messages.size(), size_t(1));
    }

    // The check of a file no longer open is dropped, whether the file was closed or another opened.
    void checkOfAClosedFileDropped_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed, then another opened") << true;
        QTest::newRow("another opened") << false;
    }
    void checkOfAClosedFileDropped() {
        QFETCH(bool, closed);
        const QString damaged = newFile("damaged.hbd");
        QVERIFY(damageTable(damaged, "Группы", "Наименование"));
        const QString sound = newFile("sound.hbd");
        ScriptedUser user;
        MainWindow w;
        QSignalSpy spy(&w.integrityCheck(), &IntegrityCheck::finished);
        w.startUp();
        w.show();
        QVERIFY(w.openfile(damaged));
        if (closed) {
            item(w, "mnuFileClose")->trigger();
            // Closing stops the check at once.
            QVERIFY(!w.integrityCheck().running());
        }
        QVERIFY(w.openfile(sound));
        QVERIFY(spy.wait());
        QCoreApplication::processEvents(); // a result of the first check posted before it was dropped comes now
        // Only the sound file's check reaches the spy: the damaged file's result is dropped and no
        // message is shown.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), sound);
        QVERIFY(user.messages.empty());
    }

    void sectionModelAfterOpen() {
        // Storing the file as the last one has startUp open it, which fills the section model.
        Settings::set(Settings::Interface, "bdname", newFile("tree.hbd"));
        MainWindow w;
        w.startUp();
        const QStandardItemModel& m = w.sectionModel();
        // The model has one root named after the program, with image 1, and five sections below it
        // in a fixed order with images 3, 4, 4, 5 and 5.
        QCOMPARE(m.rowCount(), 1);
        const QStandardItem* root = m.item(0);
        QCOMPARE(root->text(), QStringLiteral("Kamora"));
        QCOMPARE(sections::image(root), 1);
        QStringList children;
        QList<int> images;
        for (int i = 0; i < root->rowCount(); ++i) {
            children << root->child(i)->text();
            images << sections::image(root->child(i));
        }
        QCOMPARE(children, (QStringList{"Товары", "Покупатели", "Поставщики", "Приход", "Расход"}));
        QCOMPARE(images, (QList<int>{3, 4, 4, 5, 5}));
        // find searches the model by text; a name not in the tree gives nothing.
        QVERIFY(sections::find(m, "Расход"));
        QVERIFY(!sections::find(m, "Главная"));
    }

    void standardTextsAreRussian() {
        // installTranslations is expected to load Qt's own texts in Russian; three standard button
        // texts are checked as samples.
        installTranslations(*qApp);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));
    }
};

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
