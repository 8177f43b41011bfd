/*
 * Checks the recent-file list, the desktop's shared bookmark list and the single-instance
 * hand-over, each against a throwaway TestEnvironment. init gives every test a fresh environment
 * with a program folder holding a database, and points XDG_RUNTIME_DIR at an owner-only folder
 * inside it, so the socket used by instance::Server and instance::handOver is created there.
 * cleanup puts the variable and the program folder back and then drops the environment. The
 * helpers in the anonymous namespace read the bookmark file back so tests can compare it entry by
 * entry.
 */
#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/SingleInstance.h"
#include "base/Paths.h"
#include "base/RecentFiles.h"
#include "base/Settings.h"
#include "data/Database.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace {
// Returns an empty document when the file cannot be opened or does not parse, so callers then find
// no bookmarks at all.
QDomDocument readXml(const QString& path) {
    QFile f(path);
    QDomDocument doc;
    if (f.open(QIODevice::ReadOnly)) doc.setContent(&f);
    return doc;
}

// The bookmarks of the desktop's list, href to element.
QMap<QString, QDomElement> bookmarks(const QDomDocument& doc) {
    QMap<QString, QDomElement> out;
    // Only direct bookmark children of the root are visited. Two bookmarks with the same href
    // collapse into one map entry, so a duplicate would show up as a smaller size.
    for (QDomElement b = doc.documentElement().firstChildElement("bookmark"); !b.isNull();
         b = b.nextSiblingElement("bookmark"))
        out.insert(b.attribute("href"), b);
    return out;
}

// Builds the percent-encoded file URL used as a bookmark's href. For example, spaces and Cyrillic
// in a name become %XX escapes, which is the form the stored href is compared against.
QString href(const QString& path) {
    return QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded());
}
} // namespace

// What the desktop sees of the program: its recent files, the desktop's list of them, and a file handed over by a
// second start.
class TestDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Holds XDG_RUNTIME_DIR as it was before init. When it is empty, cleanup unsets the variable
    // instead of restoring a value.
    QByteArray runtimeDir;

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString programDir = env->file("program");
        QDir().mkpath(programDir);
        Paths::setProgramDir(programDir);
        QVERIFY(makeDatabase(programDir + "/normal.hbt"));
        runtimeDir = qgetenv("XDG_RUNTIME_DIR");
        QDir().mkpath(env->file("run"));
        // The runtime folder is expected to be owner-only (0700); Qt warns about a runtime
        // directory with other permissions.
        QFile::setPermissions(env->file("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", env->file("run").toUtf8());
    }
    void cleanup() {
        runtimeDir.isEmpty() ? qunsetenv("XDG_RUNTIME_DIR") : qputenv("XDG_RUNTIME_DIR", runtimeDir);
        Paths::setProgramDir(QString());
        env.reset();
    }

    // Worked trace: pushing /f1 to /f10 leaves /f10 first and /f3 last, so kept is 8. Pushing /f5
    // again moves it to the front without a second copy, and the size stays 8.
    void pushedKeepsOrderOnceAndLimit() {
        QStringList list;
        for (int i = 1; i <= 10; ++i)
            list = recent::pushed(list, QString("/f%1.hbd").arg(i));
        QCOMPARE(list.size(), recent::kept);
        QCOMPARE(list.first(), QString("/f10.hbd"));
        QCOMPARE(list.last(), QString("/f3.hbd"));
        list = recent::pushed(list, "/f5.hbd");
        QCOMPARE(list.size(), recent::kept);
        QCOMPARE(list.mid(0, 3), QStringList({"/f5.hbd", "/f10.hbd", "/f9.hbd"}));
        QCOMPARE(list.count("/f5.hbd"), 1);
    }

    // Files opened go first in "Недавние файлы"; one gone since is greyed and says so; a click opens the file.
    void recentFilesMenu() {
        QStringList paths;
        // The name "b & c" checks that the menu text doubles the ampersand, so it is not taken as
        // a mnemonic marker.
        for (const char* name : {"a.hbd", "b & c.hbd", "d.hbd"}) {
            paths << env->file(name);
            QVERIFY(makeDatabase(paths.last()));
        }
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        auto* menu = child<QMenu>(w, "mnuFileRecent");
        // The environment is fresh, so nothing is recent yet and the submenu starts disabled.
        QVERIFY(!menu->menuAction()->isEnabled());
        for (const QString& p : paths)
            QVERIFY(w.openfile(p));
        // Reopening a.hbd moves it back to the front, so the order becomes a, d, b.
        QVERIFY(w.openfile(paths[0]));
        QCOMPARE(recent::files(), QStringList({paths[0], paths[2], paths[1]}));
        // Deleting d.hbd makes the second entry point to a missing file.
        QVERIFY(QFile::remove(paths[2]));
        // The entries are rebuilt when the menu is about to show, so the missing file is detected
        // at that moment.
        emit menu->aboutToShow();
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), "&1 " + QDir::toNativeSeparators(paths[0]));
        QCOMPARE(items[2]->text(), "&3 " + QDir::toNativeSeparators(paths[1]).replace("&", "&&"));
        QVERIFY(items[0]->isEnabled());
        QVERIFY(!items[1]->isEnabled());
        QCOMPARE(items[1]->toolTip(), "Файл не найден: " + QDir::toNativeSeparators(paths[2]));
        items[2]->trigger();
        QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(paths[1]));
        QCOMPARE(recent::files().first(), paths[1]);
        // Kept in the settings, as the next start finds them.
        QCOMPARE(Settings::get({Settings::Key::RecentFile, 1}), paths[1]);
        QVERIFY(user.messages.empty());
    }

    // The desktop's list gains our file and keeps everything else it held; a list we cannot read is not touched.
    void desktopListKeepsOtherEntries() {
        // The list path must resolve inside the test environment, so the writes below never touch
        // a real user list.
        const QString list = recent::desktopListPath();
        QVERIFY(list.startsWith(env->dir()));
        QDir().mkpath(QFileInfo(list).absolutePath());
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A foreign entry whose application count is 3; it must come back unchanged after our
        // writes.
        f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/u/report.odt" added="2026-01-01T00:00:00.000000Z" modified="2026-01-01T00:00:00.000000Z" visited="2026-01-01T00:00:00.000000Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="application/vnd.oasis.opendocument.text"/>
      <bookmark:applications><bookmark:application name="LibreOffice" exec="'soffice %u'" modified="2026-01-01T00:00:00Z" count="3"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
        f.close();
        const QString shop = env->file("Магазин №1.hbd");
        // The same file is announced twice at two times. The first call sets added, the second
        // updates visited and raises the count to 2, and the size of 2 below shows no duplicate
        // bookmark was made.
        QVERIFY(recent::announce(shop, recent::mimeTypeOf(shop), QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC)));
        QVERIFY(recent::announce(shop, recent::mimeTypeOf(shop), QDateTime(QDate(2026, 12, 2), QTime(9, 0), Qt::UTC)));
        const auto marks = bookmarks(readXml(list));
        QCOMPARE(marks.size(), 2);
        QVERIFY(marks.contains("file:///home/u/report.odt"));
        QCOMPARE(marks["file:///home/u/report.odt"]
                     .firstChildElement("info")
                     .firstChildElement("metadata")
                     .firstChildElement("bookmark:applications")
                     .firstChildElement("bookmark:application")
                     .attribute("count"),
                 "3");
        const QDomElement ours = marks.value(href(shop));
        QVERIFY(!ours.isNull());
        QCOMPARE(ours.attribute("added"), "2026-12-01T09:00:00.000000Z");
        QCOMPARE(ours.attribute("visited"), "2026-12-02T09:00:00.000000Z");
        const QDomElement meta = ours.firstChildElement("info").firstChildElement("metadata");
        QCOMPARE(meta.firstChildElement("mime:mime-type").attribute("type"), "application/x-kamora-database");
        const QDomElement app =
            meta.firstChildElement("bookmark:applications").firstChildElement("bookmark:application");
        QCOMPARE(app.attribute("name"), "Kamora");
        QCOMPARE(app.attribute("count"), "2");

        // Truncated XML stands for a list that cannot be read. announce must fail and leave the
        // bytes exactly as they were.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<xbel><bookmark");
        f.close();
        QVERIFY(!recent::announce(shop, recent::mimeTypeOf(shop)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("<xbel><bookmark"));
    }

    // Absolute paths pass through unchanged. Relative ones are resolved against the current
    // folder, and file URLs are percent-decoded. A file URL with a host, or an empty argument,
    // yields an empty path.
    void fileArgument_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("path");
        QTest::newRow("absolute") << "/srv/shop.hbd"
                                  << "/srv/shop.hbd";
        QTest::newRow("relative") << "shop.hbd" << QDir::current().absoluteFilePath("shop.hbd");
        QTest::newRow("file url") << "file:///srv/%D0%9C.hbd"
                                  << "/srv/М.hbd";
        QTest::newRow("remote url") << "file://server/shop.hbd"
                                    << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fileArgument() {
        QFETCH(QString, argument);
        QFETCH(QString, path);
        QCOMPARE(instance::fileArgument(argument), path);
    }

    // A file handed over by a second start opens in the running window; with nobody listening nothing is taken, and
    // a socket a crashed program left behind is taken over.
    void handOverToRunningProgram() {
        const QString shop = env->file("shop.hbd");
        QVERIFY(makeDatabase(shop));
        // No server is listening yet, so nothing takes the file.
        QVERIFY(!instance::handOver(shop));

        // What a crash leaves: the socket's file with nobody behind it.
        QFile stale(instance::socketPath());
        // An empty file at the socket path stands in for the leftover of a crash; server.listen
        // must still succeed over it.
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        ScriptedUser user;
        MainWindow w;
        w.startUp();
        instance::Server server;
        QVERIFY(server.listen());
        instance::Server second;
        // The second listen fails because a live server already answers at that path.
        QVERIFY(!second.listen()); // the first one answers there
        // Wiring fileReceived to openFromOutside lets the window title prove the file was actually
        // opened.
        connect(&server, &instance::Server::fileReceived, &w, &MainWindow::openFromOutside);
        QSignalSpy received(&server, &instance::Server::fileReceived);

        // The two ends live in one process here: the handing side runs in a thread of its own.
        bool taken = false;
        // handOver waits for the server's answer, and the server needs this thread's event loop.
        // QTRY_VERIFY spins that loop while the helper thread waits.
        std::unique_ptr<QThread> thread(QThread::create([&] { taken = instance::handOver(shop); }));
        thread->start();
        QTRY_VERIFY(thread->isFinished());
        QVERIFY(taken);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received[0][0].toString(), shop);
        QCOMPARE(w.windowTitle(), "Kamora - " + QDir::toNativeSeparators(shop));

        // Not a whole path: refused without a word.
        thread.reset(QThread::create([&] {
            // A raw client sends a relative path line. Here taken is reused to mean "any reply
            // arrived within 1 s", and the server must stay silent.
            QLocalSocket s;
            s.connectToServer(instance::socketPath());
            s.waitForConnected(1000);
            s.write("shop.hbd\n");
            s.waitForBytesWritten(1000);
            taken = s.waitForReadyRead(1000);
        }));
        thread->start();
        QTRY_VERIFY(thread->isFinished());
        QVERIFY(!taken);
        QCOMPARE(received.size(), 1);
        QVERIFY(user.messages.empty());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
