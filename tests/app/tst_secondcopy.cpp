#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/FileLock.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSysInfo>
#include <QTest>
#include <pwd.h>
#include <unistd.h>

namespace {
const QString heldElsewhere = QStringLiteral("Файл открыт только для чтения: его использует другая копия программы.");

// Every command that writes the file: the record menus' add, change and delete, the toolbar's, the firm and currency.
const QStringList writeCommands = {
    "mnuProductsAdd", "mnuProductsEdit", "mnuProductsDel", "mnuClientAdd",    "mnuClientEdit",       "mnuClientDel",
    "mnuSalesAdd",    "mnuSalesEdit",    "mnuSalesDel",    "mnuPrihAdd",      "mnuPrihEdit",         "mnuPrihDel",
    "toolButton1",    "toolButton2",     "toolButton3",    "mnuSettingsFirm", "mnuSettingsCurrency",
};
// Some that only read: journals, documents, cards, reports.
const QStringList readCommands = {
    "mnuSalesPrint1",     "mnuSalesPrintNakl", "mnuSalesPrintShFact", "mnuProductsPrintPriceList",
    "mnuClientPrintCard", "mnuReportsSales",   "mnuReportsClients",   "mnuPrihPrintCard"};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// "(пользователь …, компьютер …, процесс …, с …)" naming the copy with process id pid, as this test's user.
QString holderPattern(qint64 pid) {
    return QStringLiteral("\\(пользователь %1, компьютер %2, процесс %3, с \\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d\\)")
        .arg(QRegularExpression::escape(QString::fromLocal8Bit(getpwuid(geteuid())->pw_name)),
             QRegularExpression::escape(QSysInfo::machineHostName()))
        .arg(pid);
}

bool matches(const QString& pattern, const QString& text) {
    return QRegularExpression(QStringLiteral("^") + pattern + QStringLiteral("$")).match(text).hasMatch();
}
} // namespace

// Two copies of the program on one file: a real second process holds the file's lock, the main window asks, opens
// for reading only or not at all, and gives the lock up whenever it lets the file go.
class TestSecondCopy : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    QString path;

    // Greyed with the reason as their tip, or all usable with no tip, as the window's file is only read or not.
    static void commandsState(const MainWindow& w, const QString& reason) {
        for (const QString& name : writeCommands) {
            const QAction* a = child<QAction>(w, name);
            QVERIFY2(a->isEnabled() == reason.isEmpty(), qPrintable(name));
            QCOMPARE(a->statusTip(), reason);
            if (!reason.isEmpty()) QCOMPARE(a->toolTip(), reason);
        }
        for (const QString& name : readCommands)
            QVERIFY2(child<QAction>(w, name)->isEnabled(), qPrintable(name));
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        const QString programDir = env->file("program");
        QDir().mkpath(programDir);
        Paths::setProgramDir(programDir);
        QVERIFY(makeDatabase(programDir + "/normal.hbt"));
        path = env->file("shop.hbd");
        auto db = makeDatabase(path);
        QVERIFY(db);
        addRecord(*db, "Покупатели", {"Альфа"});
    }
    void cleanup() {
        Paths::setProgramDir(QString());
        env.reset();
    }

    void readOnlyWhileAnotherCopyHoldsIt() {
        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(path));
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::Yes};
        MainWindow w;
        w.startUp();
        QVERIFY(w.openfile(path));
        QCOMPARE(user.messages.size(), size_t(1));
        const Modal::Message& asked = user.messages[0];
        QVERIFY2(
            matches(QStringLiteral("Файл «%1» открыт другой копией программы %2\\. Открыть его только для чтения\\?")
                        .arg(QRegularExpression::escape(native(path)), holderPattern(other.pid())),
                    asked.text),
            qPrintable(asked.text));
        QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.icon, QMessageBox::Question);

        QCOMPARE(w.windowTitle(), "Kamora - " + native(path) + " (только чтение)");
        QCOMPARE(w.readOnlyReason(), heldElsewhere);
        commandsState(w, heldElsewhere);
        // The list is read as ever; a key that would write says why it does nothing.
        w.goToSection("Покупатели");
        ListView* list = w.recordList();
        QCOMPARE(list->rowCount(), 1);
        list->setCurrentRow(0);
        for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Delete}) {
            w.statusBar()->clearMessage();
            QTest::keyClick(list, key);
            QCOMPARE(w.statusBar()->currentMessage(), heldElsewhere);
        }
        QCOMPARE(user.messages.size(), size_t(1));
        QVERIFY(user.dialogs.empty());
        QVERIFY(w.database()->readOnly());
        QVERIFY(!w.database()->exec("DELETE FROM Покупатели"));
        QCOMPARE(w.database()->lastError().kind, DbError::Kind::ReadOnly);
        QCOMPARE(w.database()->countRows("Покупатели"), 1);
        QCOMPARE(other.tryLock(path), QStringLiteral("held"));

        // The other copy gone, the file opened again is this copy's to write.
        other.quit();
        QVERIFY(w.openfile(path));
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(w.windowTitle(), "Kamora - " + native(path));
        QCOMPARE(w.readOnlyReason(), QString());
        commandsState(w, QString());
        QVERIFY(!w.database()->readOnly());
        QCOMPARE(other.tryLock(path), QStringLiteral("held"));
    }

    // "Нет" opens nothing, at start-up as from the open dialog, and asks nothing more.
    void declinedOpensNothing_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("the file of the last run") << true;
        QTest::newRow("a file chosen") << false;
    }
    void declinedOpensNothing() {
        QFETCH(bool, atStart);
        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(path));
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::No};
        if (atStart) Settings::set(Settings::Interface, "bdname", path);
        MainWindow w;
        w.startUp();
        if (!atStart) QVERIFY(!w.openfile(path));
        QCOMPARE(user.messages.size(), size_t(1));
        QVERIFY(user.messages[0].text.startsWith("Файл «" + native(path) + "» открыт другой копией программы"));
        QVERIFY(w.welcomeShown());
        QVERIFY(!w.database());
        QCOMPARE(w.basename(), QString());
        QCOMPARE(w.windowTitle(), QStringLiteral("Kamora"));
        QCOMPARE(other.tryLock(path), QStringLiteral("held"));
    }

    // A file declined leaves the file open before as it was, still this copy's.
    void declinedKeepsTheOpenFile() {
        const QString mine = env->file("mine.hbd");
        QVERIFY(makeDatabase(mine));
        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(path));
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::No};
        MainWindow w;
        w.startUp();
        QVERIFY(w.openfile(mine));
        QVERIFY(!w.openfile(path));
        QCOMPARE(w.basename(), mine);
        commandsState(w, QString());
        QCOMPARE(other.tryLock(mine), QStringLiteral("held"));
    }

    // A copy killed mid-work keeps no one out; the lock goes with the file closed, another file opened, the window
    // gone.
    void killedCopyBlocksNothingAndLockFollowsTheFile() {
        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(path));
        other.kill();
        QVERIFY(QFileInfo::exists(FileLock::lockPath(path)));
        ScriptedUser user;
        auto w = std::make_unique<MainWindow>();
        w->startUp();
        QVERIFY(w->openfile(path));
        QVERIFY(user.messages.empty());
        commandsState(*w, QString());
        QCOMPARE(other.tryLock(path), QStringLiteral("held"));

        w->closeFile();
        QCOMPARE(other.tryLock(path), QStringLiteral("taken"));

        const QString next = env->file("next.hbd");
        QVERIFY(makeDatabase(next));
        QVERIFY(w->openfile(path));
        QVERIFY(w->openfile(next));
        QCOMPARE(other.tryLock(path), QStringLiteral("taken"));
        QCOMPARE(other.tryLock(next), QStringLiteral("held"));
        // The same file chosen again is not taken for another copy's.
        QVERIFY(w->openfile(next));
        QVERIFY(user.messages.empty());
        commandsState(*w, QString());

        w.reset();
        QCOMPARE(other.tryLock(next), QStringLiteral("taken"));
    }

    // "Создать" takes the new file's lock, keeps it when the open file is made anew, and never replaces a file
    // another copy works on.
    void createdFileIsLocked() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString made = env->file("new.hbd");
        user.fileAnswers = {made};
        w.createFile();
        QCOMPARE(w.basename(), made);
        QCOMPARE(SecondCopy(LOCK_HOLDER).tryLock(made), QStringLiteral("held"));

        user.fileAnswers = {made};
        user.messageAnswers = {QMessageBox::Yes}; // all its data to go
        w.createFile();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(w.basename(), made);
        commandsState(w, QString());
        QCOMPARE(SecondCopy(LOCK_HOLDER).tryLock(made), QStringLiteral("held"));

        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(path));
        const QByteArray before = sha(path);
        user.fileAnswers = {path};
        w.createFile();
        QCOMPARE(user.messages.size(), size_t(2));
        QVERIFY2(matches(QStringLiteral("Не удалось создать файл «%1»: файл открыт другой копией программы %2\\.")
                             .arg(QRegularExpression::escape(native(path)), holderPattern(other.pid())),
                         user.messages[1].text),
                 qPrintable(user.messages[1].text));
        QCOMPARE(sha(path), before);
        QVERIFY(!QFileInfo::exists(path + ".bak"));
        QCOMPARE(w.basename(), made);
        QCOMPARE(other.tryLock(made), QStringLiteral("held"));
    }

    // A file no one may write opens for reading only without a question, and leaves no lock file beside it.
    void fileNoOneMayWrite() {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        QVERIFY(w.openfile(path));
        QVERIFY(user.messages.empty());
        const QString why = "Файл открыт только для чтения: нет прав на запись в файл или в его папку.";
        QCOMPARE(w.readOnlyReason(), why);
        QCOMPARE(w.windowTitle(), "Kamora - " + native(path) + " (только чтение)");
        commandsState(w, why);
        QVERIFY(!QFileInfo::exists(FileLock::lockPath(path)));
    }
};

QTEST_MAIN(TestSecondCopy)
#include "tst_secondcopy.moc"
