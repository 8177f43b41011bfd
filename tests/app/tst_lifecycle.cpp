#include "TestSupport.h"
#include "app/Application.h"
#include "app/MainWindow.h"
#include "app/SectionModel.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

// Start-up, the database file's life and shutdown, driven through the real main window.
class TestLifecycle : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    QString programDir;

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

    static bool menuShown(QMenu* m) { return m->menuAction()->isVisible(); }

    static int groupCount(const QString& path) {
        Database db;
        return db.open(path) ? Recordset(db, QStringLiteral("Группы")).rowCount() : -1;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        programDir = env->file("program");
        QDir().mkpath(programDir);
        Paths::setProgramDir(programDir);
        QVERIFY(makeDatabase(programDir + "/normal.hbt"));
    }
    void cleanup() {
        Paths::setProgramDir(QString());
        env.reset();
    }

    void firstStartShowsWelcome() {
        MainWindow w;
        w.startUp();
        QCOMPARE(w.startState(), Qt::WindowMaximized);
        QVERIFY(w.welcomeShown());
        QVERIFY(w.mnuViewAutoView->isChecked());
        QVERIFY(w.mnuViewOrders[0]->isChecked());
        for (int i = 1; i < 5; ++i)
            QVERIFY(!w.mnuViewOrders[i]->isChecked());
        QVERIFY(!w.mnuFileClose->isEnabled());
        for (QMenu* m : {w.mnuView, w.mnuReports, w.mnuSettings, w.mnuPrih, w.mnuSales, w.mnuProducts, w.mnuClient})
            QVERIFY(!menuShown(m));
        QVERIFY(menuShown(w.mnuFile));
        QVERIFY(menuShown(w.mnuHelp));
        QCOMPARE(w.windowTitle(), QStringLiteral("Kamora"));
        QCOMPARE(w.basename(), QString());
    }

    void geometryRoundTrip() {
        const QString I = Settings::Interface;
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
            w.resize(Twips::toPixelsX(10800), Twips::toPixelsY(8100));
            w.close();
        }
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 0);
        QCOMPARE(Settings::getTwips(I, "mainWidth", 0), Twips::fromPixelsX(Twips::toPixelsX(10800)));
        QCOMPARE(Settings::getTwips(I, "mainHeight", 0), Twips::fromPixelsY(Twips::toPixelsY(8100)));

        // Leaving maximised keeps the last normal geometry stored (a width no pixel count gives back exactly).
        Settings::setTwips(I, "mainWidth", 1234.5);
        const QString widthBefore = Settings::get(I, "mainWidth");
        QCOMPARE(widthBefore, QStringLiteral("1234.5"));
        {
            MainWindow w;
            w.startUp();
            w.setWindowState(Qt::WindowMaximized);
            w.close();
        }
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 2);
        QCOMPARE(Settings::get(I, "mainWidth"), widthBefore);

        // Minimised is stored as 1; the next start is minimised and applies no geometry.
        {
            MainWindow w;
            w.startUp();
            w.setWindowState(Qt::WindowMinimized);
            w.close();
        }
        QCOMPARE(Settings::getInt(I, "mainWindowState", -1), 1);
        Settings::setTwips(I, "mainWidth", 3000);
        MainWindow w;
        const QSize before = w.size();
        w.startUp();
        QCOMPARE(w.startState(), Qt::WindowMinimized);
        QCOMPARE(w.size(), before);
    }

    void viewMarksRestored() {
        Settings::setBool(Settings::Interface, "AutoView", false);
        Settings::setBool(Settings::Interface, "ViewOrders1", false);
        Settings::setBool(Settings::Interface, "ViewOrders4", true);
        MainWindow w;
        w.startUp();
        QVERIFY(!w.mnuViewAutoView->isChecked());
        QVERIFY(w.mnuViewOrders[3]->isChecked());
        QVERIFY(!w.mnuViewOrders[0]->isChecked());
        w.mnuViewOrders[2]->trigger();
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders3"), QStringLiteral("True"));
        QCOMPARE(Settings::get(Settings::Interface, "ViewOrders4"), QStringLiteral("False"));
        w.mnuViewAutoView->trigger();
        QCOMPARE(Settings::get(Settings::Interface, "AutoView"), QStringLiteral("True"));
    }

    void lastFileReopenedOrDropped() {
        const QString p = newFile("last.hbd", 2);
        Settings::set(Settings::Interface, "bdname", p);
        {
            MainWindow w;
            w.startUp();
            QCOMPARE(w.basename(), p);
            QVERIFY(w.homePanelShown());
            QVERIFY(w.mnuFileClose->isEnabled());
            QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(p));
            QCOMPARE(w.section(), sections::root);
            w.close();
        }
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), p);
        QFile::remove(p);
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        QVERIFY(w.welcomeShown());
        QVERIFY(user.messages.empty()); // a vanished file is dropped silently
        w.close();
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
                                        << "файл содержит посторонние объекты." << false;
    }
    void lastFileThatDoesNotOpen() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, kept);
        const QString p = newFile("last.hbd", 1);
        Database other;
        QVERIFY(other.open(p));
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
        QCOMPARE(Settings::get(Settings::Interface, "bdname", "unset"), kept ? p : QString());
    }

    void createAndOpenThroughDialogs() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString existing = newFile("existing.hbd", 3);
        user.fileAnswers = {existing};
        w.mnuFileNew->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        const Modal::FileRequest& r = user.fileRequests[0];
        QCOMPARE(r.kind, Modal::FileRequest::Save);
        QCOMPARE(r.title, QStringLiteral("Создать базу данных"));
        QCOMPARE(r.filter, QStringLiteral("Базы данных Kamora (*.hbd)"));
        QVERIFY(r.confirmOverwrite);
        QCOMPARE(r.fileName, QString());
        QCOMPARE(w.basename(), existing);
        QCOMPARE(groupCount(existing), 0); // replaced by the empty template
        QVERIFY(w.homePanelShown());
        for (QMenu* m : {w.mnuView, w.mnuReports, w.mnuSettings})
            QVERIFY(menuShown(m));
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 0);

        // Creating over the file that is open replaces it as well.
        {
            Recordset rs(*w.database(), QStringLiteral("Группы"));
            QVERIFY(rs.addNew() && rs.setField(1, "x") && rs.update());
        }
        user.fileAnswers = {existing};
        w.mnuFileNew->trigger();
        QCOMPARE(groupCount(existing), 0);
        QCOMPARE(w.basename(), existing);

        w.mnuFileClose->trigger();
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.windowTitle(), QStringLiteral("Kamora"));
        QVERIFY(!w.mnuFileClose->isEnabled());
        QVERIFY(!w.database());

        const QString other = newFile("other.hbd", 1);
        user.fileAnswers = {other};
        w.mnuFileOpen->trigger();
        QCOMPARE(user.fileRequests.back().title, QStringLiteral("Открыть базу данных"));
        QCOMPARE(user.fileRequests.back().kind, Modal::FileRequest::Open);
        QCOMPARE(w.basename(), other);
        QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(other));
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 1);

        // Cancelled dialogs change nothing.
        w.mnuFileOpen->trigger();
        w.mnuFileNew->trigger();
        QCOMPARE(w.basename(), other);
        QVERIFY(user.messages.empty());
        w.close();
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), other);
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
        w.mnuFileOpen->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QStringLiteral("Не удалось открыть файл «%1»: это не база данных Kamora.")
                                            .arg(QDir::toNativeSeparators(bad)));
        QCOMPARE(user.messages[0].title, QStringLiteral("Kamora"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Critical);
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.basename(), QString());

        const QString good = newFile("good.hbd", 2);
        user.fileAnswers = {good, bad, env->file("nowhere.hbd")};
        w.mnuFileOpen->trigger();
        w.mnuFileOpen->trigger();
        w.mnuFileOpen->trigger();
        QCOMPARE(user.messages.size(), size_t(3));
        QVERIFY(user.messages[2].text.endsWith(QStringLiteral("файл не найден.")));
        QCOMPARE(w.basename(), good);
        QCOMPARE(Recordset(*w.database(), QStringLiteral("Группы")).rowCount(), 2);
        w.close();
        QCOMPARE(Settings::get(Settings::Interface, "bdname"), good);
    }

    void createWithoutTemplateOpensNothing() {
        QFile::remove(programDir + "/normal.hbt");
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString target = env->file("new.hbd");
        user.fileAnswers = {target};
        w.mnuFileNew->trigger();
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
            QVERIFY(templ.exec("CREATE VIEW Все AS SELECT * FROM Группы"));
        }
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString target = newFile("target.hbd", 2);
        user.fileAnswers = {target};
        w.mnuFileNew->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Не удалось создать файл «%1»: шаблон «%2»: файл содержит посторонние объекты.")
                     .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(programDir + "/normal.hbt")));
        QCOMPARE(groupCount(target), 2);
        QVERIFY(w.welcomeShown());
    }

    void sectionModelAfterOpen() {
        Settings::set(Settings::Interface, "bdname", newFile("tree.hbd"));
        MainWindow w;
        w.startUp();
        const QStandardItemModel& m = w.sectionModel();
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
        QVERIFY(sections::find(m, "Расход"));
        QVERIFY(!sections::find(m, "Главная"));
    }

    void standardTextsAreRussian() {
        installTranslations(*qApp);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отмена"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Да"));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("&Открыть"));
    }
};

QTEST_MAIN(TestLifecycle)
#include "tst_lifecycle.moc"
