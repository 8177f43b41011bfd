#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/RestoreDialog.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "controls/NumberBox.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "data/IntegrityCheck.h"
#include "data/Recordset.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <sys/mount.h>
#include <unistd.h>

namespace {

QAction* action(const QObject& window, const char* name) {
    return child<QAction>(window, QString::fromLatin1(name));
}

int groupCount(Database& db) {
    return db.countRows(QStringLiteral("Группы"));
}

int groupCount(const QString& path) {
    Database db;
    return db.open(path, Database::Access::ReadOnly) ? groupCount(db) : -1;
}

void addGroup(Database& db, const QString& name) {
    Recordset rs(db, QStringLiteral("Группы"));
    rs.addNew();
    rs.setField(1, name);
    QVERIFY(rs.update());
}

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QString native(const QString& p) {
    return QDir::toNativeSeparators(p);
}

QString made(const QString& copy) {
    const QDateTime t = backup::copyTime(QStringLiteral("x/shop.hbd"), QFileInfo(copy).fileName());
    return QStringLiteral("от %1 %2").arg(conv::date(t.date()), t.time().toString(QStringLiteral("HH:mm:ss")));
}

// Picks row of the list of copies and presses "Восстановить"; checks the list shows rows copies.
std::function<int(QDialog*)> pick(int row, int rows) {
    return [row, rows](QDialog* d) {
        auto* list = child<QTreeWidget>(d, QStringLiteral("CopyList"));
        if (list->topLevelItemCount() != rows) {
            qWarning("the list shows %d copies, not %d", list->topLevelItemCount(), rows);
            return int(QDialog::Rejected);
        }
        list->setCurrentItem(list->topLevelItem(row));
        child<QPushButton>(d, QStringLiteral("RestoreButton"))->click();
        return d->result();
    };
}

// A folder no one may write in: a read-only file system for the superuser, whom permissions do not stop.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& dir) : dir_(dir) {
        QDir().mkpath(dir);
        if (::geteuid() == 0)
            mounted_ = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        else
            ready_ = QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
        ready_ = ready_ || mounted_;
    }
    ~ReadOnlyFolder() {
        if (mounted_)
            ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
        else
            QFile::setPermissions(dir_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool ready() const { return ready_; }
    static QString reason() {
        return ::geteuid() == 0 ? QStringLiteral("диск защищён от записи.")
                                : QStringLiteral("нет прав на запись в папку.");
    }

private:
    QString dir_;
    bool mounted_ = false;
    bool ready_ = false;
};

// The main window on screen, a scripted user before it.
struct Shown {
    ScriptedUser user;
    MainWindow w;
    QSignalSpy copied{&w, &MainWindow::autoCopyFinished};
    Shown() {
        w.startUp();
        w.show();
    }
    // Opens path and waits for the copy the opening makes.
    bool open(const QString& path) { return w.openfile(path) && copied.wait(); }
};

} // namespace

// The automatic copies, "Резервная копия…" and "Восстановить из копии…" through the real main window.
class TestBackups : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    QString newFile(const QString& name, int groups) {
        const QString p = env->file(name);
        auto db = makeDatabase(p);
        if (!db) return {};
        for (int i = 0; i < groups; ++i)
            addGroup(*db, QStringLiteral("Группа %1").arg(i));
        return p;
    }

    // Whether an automatic copy is under way: each runs as a job of the window's own until it has reported.
    static bool copying(MainWindow& w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !w.findChildren<BackupJob*>().isEmpty();
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        Clock::setToday(QDate(2026, 12, 16));
    }
    void cleanup() {
        Clock::setToday({});
        env.reset();
    }

    // A copy when a file is opened for writing, one a day at most; another when it is left after changes, none when
    // it is left as it was.
    void copiesWithoutAsking() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        Shown shown;
        auto& [user, w, copied] = shown;
        QVERIFY(shown.open(p));
        QVERIFY(!copied.at(0).at(1).value<DbError>());
        std::vector<backup::Copy> copies = backup::copiesOf(p);
        QCOMPARE(copies.size(), size_t(1));
        QCOMPARE(copies[0].path, copied.at(0).at(0).toString());
        QCOMPARE(QFileInfo(copies[0].path).absolutePath(), env->file(QStringLiteral("work/backups/shop")));
        QCOMPARE(copies[0].made.date(), QDate(2026, 12, 16));
        QCOMPARE(groupCount(copies[0].path), 2);

        w.closeFile();
        QVERIFY(!copying(w)); // nothing changed
        QVERIFY(w.openfile(p));
        QVERIFY(!copying(w)); // a copy of today is there
        addGroup(*w.database(), QStringLiteral("новая"));
        w.closeFile();
        QVERIFY(copied.wait());
        copies = backup::copiesOf(p);
        QCOMPARE(copies.size(), size_t(2));
        QCOMPARE(groupCount(copies[0].path), 3);

        Clock::setToday(QDate(2026, 12, 17));
        QVERIFY(w.openfile(p));
        QVERIFY(copied.wait());
        QCOMPARE(backup::copiesOf(p).size(), size_t(3));
        QVERIFY(user.messages.empty());
    }

    // A file opened only for reading is no one's to copy or replace here: no copy is made, and the restore is greyed
    // with the reason as its tip.
    void readOnlyFileNeitherCopiedNorReplaced() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup));
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        w.show();
        QVERIFY(w.openfile(p));
        QVERIFY(!w.readOnlyReason().isEmpty());
        QVERIFY(!copying(w));
        emit child<QMenu>(w, QStringLiteral("mnuFile"))->aboutToShow();
        QVERIFY(action(w, "mnuFileBackup")->isEnabled());
        QVERIFY(!action(w, "mnuFileRestore")->isEnabled());
        QCOMPARE(action(w, "mnuFileRestore")->toolTip(), w.readOnlyReason());
        w.closeFile();
        QVERIFY(!copying(w));
        QVERIFY(backup::copiesOf(p).empty());
        QVERIFY(user.messages.empty());
    }

    // Restored from the list, the file holds the copy's state; the state it had is the newest copy now, and
    // restoring that one undoes the restore.
    void restoreAndUndo() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        Shown shown;
        auto& [user, w, copied] = shown;
        QVERIFY(shown.open(p));
        const QString copy = backup::copiesOf(p).at(0).path;
        addGroup(*w.database(), QStringLiteral("после копии"));
        QCOMPARE(groupCount(*w.database()), 3);

        user.dialogActions = {pick(0, 1)};
        action(w, "mnuFileRestore")->trigger();
        QCOMPARE(user.dialogs, std::vector<QString>{QStringLiteral("RestoreDialog")});
        QCOMPARE(w.basename(), p);
        QCOMPARE(groupCount(*w.database()), 2);
        std::vector<backup::Copy> copies = backup::copiesOf(p);
        QCOMPARE(copies.size(), size_t(2));
        const QString undo = copies[0].path;
        QCOMPARE(groupCount(undo), 3);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Файл «%1» восстановлен из копии %2. Прежнее состояние сохранено как копия %3: чтобы "
                                "вернуть его, выберите её в «Файл → Восстановить из копии…».")
                     .arg(native(p), made(copy), made(undo)));
        QCOMPARE(user.messages[0].icon, QMessageBox::Information);

        user.dialogActions = {pick(0, 2)};
        action(w, "mnuFileRestore")->trigger();
        QCOMPARE(groupCount(*w.database()), 3);
        QCOMPARE(backup::copiesOf(p).size(), size_t(3));
        QCOMPARE(user.messages.size(), size_t(2));
        // The window works on the file restored: a write goes in.
        addGroup(*w.database(), QStringLiteral("после отмены"));
        QCOMPARE(groupCount(p), 4);
    }

    // A copy kept anywhere else is chosen through "Другая копия…"; a copy that fails the full check is refused and the
    // file stays as it was, no copy of it made.
    void restoreFromElsewhereAndRefuseDamaged() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        const QString sound = newFile(QStringLiteral("usb-sound.hbd"), 5);
        const QString damaged = newFile(QStringLiteral("usb-damaged.hbd"), 1);
        QVERIFY(damageTable(damaged, QStringLiteral("Группы"), QStringLiteral("Наименование")));
        Shown shown;
        auto& [user, w, copied] = shown;
        QVERIFY(shown.open(p));
        const auto other = [](QDialog* d) {
            child<QPushButton>(d, QStringLiteral("OtherFileButton"))->click();
            return d->result();
        };
        const QByteArray before = sha(p);
        user.dialogActions = {other};
        user.fileAnswers = {damaged};
        action(w, "mnuFileRestore")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Копию «%1» восстановить нельзя: файл повреждён.\nФайл базы данных не изменён.")
                     .arg(native(damaged)));
        QCOMPARE(sha(p), before);
        QCOMPARE(backup::copiesOf(p).size(), size_t(1));

        user.dialogActions = {other};
        user.fileAnswers = {sound};
        action(w, "mnuFileRestore")->trigger();
        QCOMPARE(groupCount(*w.database()), 5);
        QCOMPARE(user.messages.size(), size_t(2));
        QVERIFY(user.messages[1].text.startsWith(
            QStringLiteral("Файл «%1» восстановлен из копии «%2». Прежнее состояние сохранено как копия от ")
                .arg(native(p), native(sound))));
        QCOMPARE(groupCount(backup::copiesOf(p).at(0).path), 2);
    }

    // The program's end: the copy of the changes stands whole once the window is gone, whatever the copy made at the
    // opening was doing; a file left as it was leaves no copy cut off behind, and no message.
    void programEndKeepsTheCopyOfChanges() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        const QString folder = env->file(QStringLiteral("work/backups/shop"));
        {
            Shown shown;
            QVERIFY(shown.w.openfile(p));
            addGroup(*shown.w.database(), QStringLiteral("новая"));
            shown.w.close();
            QVERIFY(shown.user.messages.empty());
        }
        std::vector<backup::Copy> copies = backup::copiesOf(p);
        QVERIFY(!copies.empty());
        QCOMPARE(groupCount(copies[0].path), 3);
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());

        Clock::setToday(QDate(2026, 12, 17));
        {
            Shown shown;
            QVERIFY(shown.w.openfile(p));
            shown.w.close();
            QVERIFY(shown.user.messages.empty());
        }
        copies = backup::copiesOf(p);
        QVERIFY(!copies.empty());
        QCOMPARE(groupCount(copies[0].path), 3);
        QVERIFY(QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
    }

    // The file deleted: the program starts without it and brings it back from its copies in three clicks.
    void deletedFileComesBack() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        {
            Shown shown;
            QVERIFY(shown.open(p));
            shown.w.close();
        }
        QVERIFY(QFile::remove(p));
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        QVERIFY(w.welcomeShown());
        QCOMPARE(w.restoreTarget(), p);
        user.dialogActions = {pick(0, 1)};
        action(w, "mnuFileRestore")->trigger();
        QCOMPARE(w.basename(), p);
        QCOMPARE(groupCount(*w.database()), 2);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QStringLiteral("Файл «%1» восстановлен из копии %2.")
                                            .arg(native(p), made(backup::copiesOf(p).back().path)));
    }

    // The background check finds the open file damaged: its message offers the newest copy that passes the full
    // check (the newest of all is damaged too), and "Да" puts it in place, keeping the damaged file as .bak.
    void damagedFileOffersNewestSoundCopy() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 1);
        const QString sound = backup::newCopyPath(p, QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
        QVERIFY(!backup::copyDatabase(p, sound));
        const QString damaged = backup::newCopyPath(p, QDateTime(QDate(2026, 12, 15), QTime(9, 0)));
        QVERIFY(!backup::copyDatabase(p, damaged));
        QVERIFY(damageTable(damaged, QStringLiteral("Группы"), QStringLiteral("Наименование")));
        QVERIFY(damageTable(p, QStringLiteral("Группы"), QStringLiteral("Наименование")));
        const QByteArray damagedFile = sha(p);
        ScriptedUser user;
        user.messageAnswers = {QMessageBox::Yes};
        MainWindow w;
        QSignalSpy checked(&w.integrityCheck(), &IntegrityCheck::finished);
        QSignalSpy copied(&w, &MainWindow::autoCopyFinished);
        w.startUp();
        w.show();
        QVERIFY(w.openfile(p));
        QVERIFY(checked.wait());
        QVERIFY(!user.messages.empty());
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Файл базы данных «%1» повреждён: ошибки в таблице «Группы».\n\nВосстановить его из "
                                "резервной копии %2? Повреждённый файл сохранится рядом под именем «shop.hbd.bak».")
                     .arg(native(p), made(sound)));
        QCOMPARE(user.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(user.messages[0].defaultButton, QMessageBox::No);
        QCOMPARE(w.basename(), p);
        QCOMPARE(groupCount(*w.database()), 1);
        QCOMPARE(sha(p + QStringLiteral(".bak")), damagedFile);
        QCOMPARE(user.messages.size(), size_t(2));
        QCOMPARE(user.messages[1].text, QStringLiteral("Файл «%1» восстановлен из копии %2. Повреждённый файл сохранён "
                                                       "как «%3».")
                                            .arg(native(p), made(sound), native(p + QStringLiteral(".bak"))));
        // The copy the opening tried of the damaged file failed its check and is nowhere: the damage was told once.
        while (copying(w))
            QVERIFY(copied.wait());
        for (const backup::Copy& c : backup::copiesOf(p))
            QVERIFY(c.path == sound || c.path == damaged || groupCount(c.path) == 1);
        QCOMPARE(user.messages.size(), size_t(2));
    }

    // A copy on demand goes where the user says, and is a file the program opens; one it cannot write is told once,
    // naming the folder and the reason, and leaves nothing behind.
    void copyOnDemand() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        const QString target = env->file(QStringLiteral("usb/shop-копия.hbd"));
        QVERIFY(QDir().mkpath(env->file(QStringLiteral("usb"))));
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        w.show();
        QVERIFY(w.openfile(p));
        user.fileAnswers = {target};
        action(w, "mnuFileBackup")->trigger();
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QCOMPARE(user.fileRequests[0].kind, Modal::FileRequest::Save);
        QVERIFY(user.fileRequests[0].fileName.startsWith(QStringLiteral("shop-2026-12-16-")));
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QStringLiteral("Резервная копия сохранена в файл «%1».").arg(native(target)));
        QCOMPARE(groupCount(target), 2);

        const QString locked = env->file(QStringLiteral("locked"));
        ReadOnlyFolder folder(locked);
        QVERIFY(folder.ready());
        const QByteArray before = sha(p);
        user.fileAnswers = {locked + QStringLiteral("/shop.hbd")};
        action(w, "mnuFileBackup")->trigger();
        QCOMPARE(user.messages.size(), size_t(2));
        QCOMPARE(user.messages[1].text, QStringLiteral("Не удалось сохранить резервную копию в папке «%1»: %2\nФайл "
                                                       "базы данных не изменён.")
                                            .arg(native(locked), ReadOnlyFolder::reason()));
        QCOMPARE(user.messages[1].icon, QMessageBox::Warning);
        QCOMPARE(QDir(locked).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(sha(p), before);
    }

    // The copies' folder set to one that cannot be written: the automatic copy says so once and the file works on.
    void automaticCopyToAReadOnlyFolder() {
        const QString p = newFile(QStringLiteral("shop.hbd"), 2);
        const QString locked = env->file(QStringLiteral("share"));
        ReadOnlyFolder folder(locked);
        QVERIFY(folder.ready());
        Settings::set(Settings::Key::BackupFolder, locked);
        const QByteArray before = sha(p);
        Shown shown;
        auto& [user, w, copied] = shown;
        QVERIFY(shown.open(p));
        QCOMPARE(copied.at(0).at(1).value<DbError>().reason, ReadOnlyFolder::reason());
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Не удалось сделать резервную копию в папке «%1»: %2\nФайл базы данных не изменён.")
                     .arg(native(locked + QStringLiteral("/shop")), ReadOnlyFolder::reason()));
        QCOMPARE(sha(p), before);
        QCOMPARE(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        addGroup(*w.database(), QStringLiteral("после"));
        QCOMPARE(groupCount(p), 3);
    }

    // "Настройки → Резервные копии…" keeps the folder and the rule; a folder given without its full path is refused.
    void settingsDialog() {
        ScriptedUser user;
        MainWindow w;
        w.startUp();
        const QString usb = env->file(QStringLiteral("usb"));
        const auto fill = [](const QString& folder, const QString& days) {
            return [folder, days](QDialog* d) {
                child<QLineEdit>(d, QStringLiteral("FolderBox"))->setText(folder);
                child<NumberBox>(d, QStringLiteral("DaysBox"))->setText(days);
                child<NumberBox>(d, QStringLiteral("MonthsBox"))->setText(QStringLiteral("24"));
                child<QPushButton>(d, QStringLiteral("Command1"))->click();
                if (d->result() != QDialog::Accepted) child<QPushButton>(d, QStringLiteral("Command2"))->click();
                return d->result();
            };
        };
        user.dialogActions = {fill(QStringLiteral("Копии"), QStringLiteral("3"))};
        action(w, "mnuSettingsBackup")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QStringLiteral("Укажите полный путь к папке, например «/media/usb/Копии»."));
        QCOMPARE(Settings::get(Settings::Key::BackupFolder), QString());
        QCOMPARE(backup::keepRule().days, 7);

        user.dialogActions = {fill(usb, QStringLiteral("3"))};
        action(w, "mnuSettingsBackup")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(backup::folderOf(QStringLiteral("/data/shop.hbd")), usb + QStringLiteral("/shop"));
        const backup::KeepRule rule = backup::keepRule();
        QCOMPARE(rule.days, 3);
        QCOMPARE(rule.weeks, 8);
        QCOMPARE(rule.months, 24);
    }

    // Sizes as the list of copies shows them.
    void sizeText_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("a few bytes") << qint64(10) << "1 КБ";
        QTest::newRow("kilobytes") << qint64(300 * 1024 + 1) << "301 КБ";
        QTest::newRow("megabytes") << qint64(80 * 1024 * 1024 + 400 * 1024) << "80.4 МБ";
        QTest::newRow("whole megabytes") << qint64(2 * 1024 * 1024) << "2 МБ";
    }
    void sizeText() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(RestoreDialog::sizeText(bytes), text);
    }
};

QTEST_MAIN(TestBackups)
#include "tst_backups.moc"
