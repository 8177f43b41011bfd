#include "TestFiles.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "data/Backup.h"
#include "data/Database.h"
#include "data/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <csignal>
#include <set>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// Adds count groups in one statement: one write of the engine, whatever the count.
bool addGroups(Database& db, int count, const QString& prefix) {
    return db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO \"Группы\" (\"Наименование\") SELECT '%2 ' || i FROM n")
                       .arg(count)
                       .arg(prefix));
}

int groups(const QString& path) {
    Database db;
    return db.open(path, Database::Access::ReadOnly) ? db.countRows(QStringLiteral("Группы")) : -1;
}

// A small file system of its own, mounted for the test: full once a few pages are written, or not writable at all.
// Only the superuser may mount one; the test says so and skips otherwise.
class SmallDisk {
public:
    SmallDisk(const QString& dir, const char* options, unsigned long flags) : dir_(dir) {
        QDir().mkpath(dir);
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir).constData(), "tmpfs", flags, options) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(QFile::encodeName(dir_).constData(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    QString dir_;
    bool mounted_ = false;
};

QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

// The copies of a database file: how they are made, named and thinned out, and what a failure leaves.
class TestBackup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    // A file of 3000 groups: some thirty pages, so a copy a page or a few at a time takes many steps.
    QString shop() {
        const QString path = env->file(QStringLiteral("shop.hbd"));
        auto db = makeDatabase(path);
        if (!db || !addGroups(*db, 3000, QStringLiteral("до"))) return {};
        return path;
    }

    // No file of a copy cut off anywhere in folder.
    static QStringList leftovers(const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("*.part"), QStringLiteral("*-journal")}, QDir::Files);
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() {
        Clock::setToday({});
        env.reset();
    }

    void namesCarryTheMoment_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("made"); // "" when the name is no copy of the file
        QTest::newRow("a copy") << "/data/demo.hbd"
                                << "demo-2026-12-13-101500.hbd"
                                << "2026-12-13T10:15:00";
        QTest::newRow("a name with dots and a dash") << "/data/shop.2026-x.hbd"
                                                     << "shop.2026-x-2026-01-02-000001.hbd"
                                                     << "2026-01-02T00:00:01";
        QTest::newRow("another file's copy") << "/data/demo.hbd"
                                             << "demo2-2026-12-13-101500.hbd"
                                             << "";
        QTest::newRow("a copy under way") << "/data/demo.hbd"
                                          << "demo-2026-12-13-101500.hbd.part"
                                          << "";
        QTest::newRow("no such moment") << "/data/demo.hbd"
                                        << "demo-2026-02-30-101500.hbd"
                                        << "";
        QTest::newRow("the file itself") << "/data/demo.hbd"
                                         << "demo.hbd"
                                         << "";
    }
    void namesCarryTheMoment() {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(QString, made);
        const QDateTime time = backup::copyTime(file, name);
        QCOMPARE(time.isValid(), !made.isEmpty());
        if (made.isEmpty()) return;
        QCOMPARE(time, QDateTime::fromString(made, Qt::ISODate));
        QCOMPARE(backup::copyName(file, time), name);
    }

    // The copies' folder: per user by default, another one when the settings name it; a second copy within the
    // same second goes a second on rather than over the first.
    void folderAndFreeNames() {
        QCOMPARE(backup::folderOf(QStringLiteral("/data/shop.hbd")), env->file(QStringLiteral("work/backups/shop")));
        Settings::set(Settings::Key::BackupFolder, env->file(QStringLiteral("usb")));
        const QString folder = env->file(QStringLiteral("usb/shop"));
        QCOMPARE(backup::folderOf(QStringLiteral("/data/shop.hbd")), folder);
        QVERIFY(QDir().mkpath(folder));
        const QDateTime t = at("2026-12-13T10:15:00");
        QFile(folder + QStringLiteral("/shop-2026-12-13-101500.hbd")).open(QIODevice::WriteOnly);
        QCOMPARE(backup::newCopyPath(QStringLiteral("/data/shop.hbd"), t), folder + "/shop-2026-12-13-101501.hbd");

        // Another business's file of the same name keeps its copies apart, and each finds its own folder again.
        QCOMPARE(backup::newCopyPath(QStringLiteral("/other/shop.hbd"), t),
                 env->file(QStringLiteral("usb/shop-2/shop-2026-12-13-101500.hbd")));
        QCOMPARE(backup::folderOf(QStringLiteral("/data/shop.hbd")), folder);
        QCOMPARE(backup::folderOf(QStringLiteral("/other/shop.hbd")), env->file(QStringLiteral("usb/shop-2")));
        QCOMPARE(backup::copiesOf(QStringLiteral("/other/shop.hbd")).size(), size_t(0));
        QCOMPARE(backup::copiesOf(QStringLiteral("/data/shop.hbd")).size(), size_t(1));
    }

    // The keeping rule on a calendar, case by case.
    void keepingRule_data() {
        QTest::addColumn<QString>("today");
        QTest::addColumn<QList<int>>("rule"); // days, weeks, months
        QTest::addColumn<QStringList>("made");
        QTest::addColumn<QStringList>("kept");
        QStringList daily, dailyKept;
        for (QDate d(2026, 11, 26); d <= QDate(2026, 12, 16); d = d.addDays(1))
            daily << d.toString(Qt::ISODate) + QStringLiteral("T09:00:00");
        for (const char* d : {"2026-11-29", "2026-11-30", "2026-12-06", "2026-12-10", "2026-12-11", "2026-12-12",
                              "2026-12-13", "2026-12-14", "2026-12-15", "2026-12-16"})
            dailyKept << QString::fromLatin1(d) + QStringLiteral("T09:00:00");
        // Today a Wednesday: the last seven days, the Sundays that end the weeks before, the last of November.
        QTest::newRow("a copy a day for three weeks") << "2026-12-16" << QList<int>{7, 8, 12} << daily << dailyKept;
        QTest::newRow("the newest stays however old")
            << "2026-12-16" << QList<int>{7, 8, 12} << QStringList{"2024-01-01T09:00:00", "2023-05-01T09:00:00"}
            << QStringList{"2024-01-01T09:00:00"};
        QTest::newRow("twelve months back and no further")
            << "2026-12-16" << QList<int>{7, 8, 12}
            << QStringList{"2025-12-20T09:00:00", "2026-01-03T09:00:00", "2026-01-20T09:00:00", "2026-12-16T08:00:00"}
            << QStringList{"2026-01-20T09:00:00", "2026-12-16T08:00:00"};
        QTest::newRow("the later of two on a day past the week")
            << "2026-12-16" << QList<int>{7, 8, 12}
            << QStringList{"2026-11-18T09:00:00", "2026-11-18T18:30:00", "2026-12-16T08:00:00"}
            << QStringList{"2026-11-18T18:30:00", "2026-12-16T08:00:00"};
        QTest::newRow("nothing kept but the newest")
            << "2026-12-16" << QList<int>{0, 0, 0}
            << QStringList{"2026-12-15T09:00:00", "2026-12-16T08:00:00", "2026-12-16T07:00:00"}
            << QStringList{"2026-12-16T08:00:00"};
        QTest::newRow("a clock put back: a copy of tomorrow")
            << "2026-12-16" << QList<int>{1, 0, 0} << QStringList{"2026-12-17T09:00:00", "2026-12-16T08:00:00"}
            << QStringList{"2026-12-17T09:00:00", "2026-12-16T08:00:00"};
    }
    void keepingRule() {
        QFETCH(QString, today);
        QFETCH(QList<int>, rule);
        QFETCH(QStringList, made);
        QFETCH(QStringList, kept);
        std::vector<QDateTime> times;
        for (const QString& m : made)
            times.push_back(QDateTime::fromString(m, Qt::ISODate));
        const std::vector<bool> keep =
            backup::kept(times, QDate::fromString(today, Qt::ISODate), {rule[0], rule[1], rule[2]});
        QStringList left;
        for (size_t i = 0; i < times.size(); ++i)
            if (keep[i]) left << made[int(i)];
        left.sort();
        kept.sort();
        QCOMPARE(left, kept);
    }

    // A year and more of days on the program's clock, a copy made each day (two on Fridays) and the folder thinned out
    // each time, as the program does: what is left on any day is what the rule keeps of all the copies ever made, the
    // newest is always there, and no week of the last eight nor month of the last twelve is without a copy.
    void keepingOverAYear() {
        const QString file = env->file(QStringLiteral("shop.hbd"));
        const QString folder = backup::folderOf(file);
        QVERIFY(QDir().mkpath(folder));
        std::vector<QDateTime> all;
        const auto make = [&](const QDateTime& t) {
            all.push_back(t);
            QFile f(QDir(folder).filePath(backup::copyName(file, t)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        };
        const QDate first(2026, 1, 1);
        for (int day = 0; day < 420; ++day) {
            const QDate today = first.addDays(day);
            Clock::setToday(today);
            make(QDateTime(today, QTime(9, 0)));
            if (today.dayOfWeek() == 5) make(QDateTime(today, QTime(18, 30)));
            backup::thinOut(file);
            if (QTest::currentTestFailed()) return;

            std::set<QDateTime> left;
            for (const backup::Copy& c : backup::copiesOf(file))
                left.insert(c.made);
            const std::vector<bool> keep = backup::kept(all, today, {7, 8, 12});
            std::set<QDateTime> expected;
            for (size_t i = 0; i < all.size(); ++i)
                if (keep[i]) expected.insert(all[i]);
            QVERIFY2(left == expected, qPrintable(today.toString(Qt::ISODate)));
            QVERIFY(left.count(all.back()));
            for (int back = 0; back < 7 && back <= day; ++back)
                QVERIFY(left.count(QDateTime(today.addDays(-back), QTime(9, 0))));
            // Any seven days in a row within the last eight weeks hold a copy.
            for (int end = 0; end + 6 < std::min(56, day + 1); ++end) {
                const QDate to = today.addDays(-end), from = to.addDays(-6);
                QVERIFY2(std::any_of(left.begin(), left.end(),
                                     [&](const QDateTime& t) { return t.date() >= from && t.date() <= to; }),
                         qPrintable(today.toString(Qt::ISODate) + " " + from.toString(Qt::ISODate)));
            }
            for (int m = 0; m < 12 && QDate(today.year(), today.month(), 1).addMonths(-m) >= first; ++m) {
                const QDate month = QDate(today.year(), today.month(), 1).addMonths(-m);
                QVERIFY(std::any_of(left.begin(), left.end(), [&](const QDateTime& t) {
                    return t.date().year() == month.year() && t.date().month() == month.month();
                }));
            }
            QVERIFY2(left.size() <= 8 + 8 + 12, qPrintable(today.toString(Qt::ISODate)));
        }
    }

    // A copy taken while a command writes holds the file as it was before the command or after it, never part of
    // it, and passes the full check.
    void copyDuringAWrite_data() {
        QTest::addColumn<bool>("committed"); // the command ends between two steps of the copy
        QTest::newRow("a command under way all through the copy") << false;
        QTest::newRow("a command that ends while the copy runs") << true;
    }
    void copyDuringAWrite() {
        QFETCH(bool, committed);
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        Database db;
        QVERIFY(db.open(path));
        const QString target = env->file(QStringLiteral("copies/shop-copy.hbd"));
        int steps = 0;
        backup::CopySteps copySteps;
        copySteps.pages = 2;
        std::unique_ptr<Transaction> command;
        copySteps.progress = [&](qint64, qint64) {
            if (++steps == 3) {
                // One command: many rows over many pages, then a change to rows the copy has read already.
                command = std::make_unique<Transaction>(db);
                if (!addGroups(db, 2000, QStringLiteral("после")) ||
                    !db.exec(QStringLiteral("UPDATE \"Группы\" SET \"Наименование\" = 'изменена' WHERE ID <= 10")))
                    return false;
                if (committed && !command->commit()) return false;
            }
            return true;
        };
        const DbError result = backup::copyDatabase(path, target, copySteps);
        QVERIFY2(!result, qPrintable(result.reason));
        QVERIFY(steps > 3);
        QCOMPARE(groups(target), committed ? 5000 : 3000);
        Database copy;
        QVERIFY(copy.open(target, Database::Access::ReadOnly));
        QCOMPARE(copy.countRows(QStringLiteral("SELECT * FROM Группы WHERE Наименование = 'изменена'")),
                 committed ? 10 : 0);
        QVERIFY(!backup::examine(target, backup::Depth::Full).check);
        QVERIFY(leftovers(QFileInfo(target).absolutePath()).isEmpty());
        command.reset();
        QCOMPARE(groups(path), committed ? 5000 : 3000);
    }

    // A copy that cannot be made says why, leaves the file as it was and no part of itself behind.
    void failedCopyLeavesNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a full disk") << "full" << DbError::Kind::Full << "на диске не осталось места.";
        QTest::newRow("a folder no one may write")
            << "read-only" << DbError::Kind::ReadOnly
            << (::geteuid() == 0 ? "диск защищён от записи." : "нет прав на запись в папку.");
        QTest::newRow("a file another program holds")
            << "locked" << DbError::Kind::Busy << "файл занят другой программой.";
        QTest::newRow("a damaged file") << "damaged" << DbError::Kind::Corrupt
                                        << "копия не прошла проверку: файл базы данных повреждён.";
        QTest::newRow("the folder's place taken by a file")
            << "not a folder" << DbError::Kind::Missing << "папку не удаётся создать.";
        // Given up (the program ends): while its pages are read, or in its check once they all are.
        QTest::newRow("given up while copying") << "given up early" << DbError::Kind::Failed << "копирование прервано.";
        QTest::newRow("given up in the check") << "given up late" << DbError::Kind::Failed << "копирование прервано.";
    }
    void failedCopyLeavesNothing() {
        QFETCH(QString, fault);
        QFETCH(DbError::Kind, kind);
        QFETCH(QString, reason);
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        if (fault == "damaged") QVERIFY(damageTable(path, QStringLiteral("Группы"), QStringLiteral("Наименование")));
        const QByteArray before = sha(path);
        QString folder = env->file(QStringLiteral("copies"));
        std::unique_ptr<SmallDisk> disk;
        Database holder;
        std::unique_ptr<FileSizeLimit> limit;
        if (fault == "full") {
            disk = std::make_unique<SmallDisk>(folder, "size=48k", 0);
            if (!disk->mounted()) {
                limit = std::make_unique<FileSizeLimit>(48 * 1024);
            }
        } else if (fault == "read-only") {
            if (::geteuid() == 0) {
                disk = std::make_unique<SmallDisk>(folder, "size=1m", MS_RDONLY);
                if (!disk->mounted()) QSKIP("a read-only file system needs the superuser's right to mount one");
            } else {
                QVERIFY(QDir().mkpath(folder));
                QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            }
        } else if (fault == "locked") {
            QVERIFY(holder.open(path));
            QVERIFY(holder.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        } else if (fault == "not a folder") {
            QFile f(folder);
            QVERIFY(f.open(QIODevice::WriteOnly));
            folder += QStringLiteral("/shop");
        }
        backup::CopySteps steps;
        steps.pages = 4;
        int wholeSeen = 0;
        if (fault == "given up early") steps.progress = [](qint64, qint64) { return false; };
        if (fault == "given up late")
            steps.progress = [&wholeSeen](qint64 done, qint64 total) { return done < total || ++wholeSeen < 2; };
        const QString target = folder + QStringLiteral("/shop-2026-12-13-101500.hbd");
        const DbError result = backup::copyDatabase(path, target, steps);
        limit.reset();
        if (holder.isOpen()) holder.exec(QStringLiteral("ROLLBACK"));
        QCOMPARE(result.kind, kind);
        QCOMPARE(result.reason, reason);
        QVERIFY(!QFileInfo::exists(target));
        if (QFileInfo(folder).isDir()) QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(sha(path), before);
        if (fault == "read-only" && !disk)
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What the list of copies shows of each, and which is the newest sound one.
    void examineAndNewestSound() {
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        {
            Database db;
            QVERIFY(db.open(path));
            addRecord(db, QStringLiteral("Расход"), {QStringLiteral("1"), QStringLiteral("05.11.2026")});
            addRecord(db, QStringLiteral("Приход"), {QStringLiteral("1"), QStringLiteral("05.11.2026")});
        }
        const QString older = backup::newCopyPath(path, at("2026-12-12T10:00:00"));
        const QString newer = backup::newCopyPath(path, at("2026-12-13T10:00:00"));
        QVERIFY(!backup::copyDatabase(path, older));
        QVERIFY(!backup::copyDatabase(path, newer));
        const backup::Contents sound = backup::examine(newer, backup::Depth::Full);
        QCOMPARE(sound.orders, 2);
        QVERIFY(!sound.check);
        QCOMPARE(backup::newestSound(path), newer);
        // Damaged on the disk since it was made: the quick checks cannot tell, the full one can.
        QVERIFY(damageTable(newer, QStringLiteral("Группы"), QStringLiteral("Наименование")));
        QVERIFY(!backup::examine(newer, backup::Depth::Quick).check);
        QCOMPARE(backup::examine(newer, backup::Depth::Full).check.kind, DbError::Kind::Corrupt);
        QCOMPARE(backup::newestSound(path), older);
        QFile::resize(older, 4096);
        QCOMPARE(backup::examine(older, backup::Depth::Quick).orders, -1);
        QCOMPARE(backup::newestSound(path), QString());
    }

    // The copy on its own thread: reported where it was started, the keeping rule applied once it stands.
    void copyInTheBackground() {
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        Clock::setToday(QDate(2026, 12, 16));
        const QString folder = backup::folderOf(path);
        QVERIFY(QDir().mkpath(folder));
        const QString old = QDir(folder).filePath(QStringLiteral("shop-2025-01-01-090000.hbd"));
        const QString stale = QDir(folder).filePath(QStringLiteral("shop-2026-12-16-080000.hbd.part"));
        for (const QString& f : {old, stale})
            QVERIFY(QFile(f).open(QIODevice::WriteOnly));
        QFile cutOff(stale);
        QVERIFY(cutOff.open(QIODevice::Append));
        QVERIFY(cutOff.setFileTime(QDateTime::currentDateTime().addDays(-2), QFileDevice::FileModificationTime));
        cutOff.close();
        BackupJob job;
        QSignalSpy finished(&job, &BackupJob::finished);
        QSignalSpy progress(&job, &BackupJob::progress);
        const QString target = backup::newCopyPath(path, Clock::now());
        job.start(path, target, true);
        QVERIFY(finished.wait());
        QCOMPARE(finished.at(0).at(0).toString(), target);
        QVERIFY(!finished.at(0).at(1).value<DbError>());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last().at(0).toInt(), 100);
        QCOMPARE(groups(target), 3000);
        QVERIFY(!QFileInfo::exists(old));
        QVERIFY(!QFileInfo::exists(stale));
        QCOMPARE(backup::copiesOf(path).size(), size_t(1));
    }

    // Two copies begun in one second, before either stands (the file opened again, or left, at once): each is made
    // whole under a name of its own, and neither's start cuts the other off.
    void twoCopiesInOneSecond() {
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        Clock::setToday(QDate(2026, 12, 16));
        const QDateTime moment = at("2026-12-16T10:00:00");
        BackupJob first, second;
        QSignalSpy firstDone(&first, &BackupJob::finished), secondDone(&second, &BackupJob::finished);
        const QString a = backup::newCopyPath(path, moment);
        first.start(path, a, false);
        const QString b = backup::newCopyPath(path, moment);
        second.start(path, b, false);
        QVERIFY(a != b);
        QTRY_VERIFY_WITH_TIMEOUT(!firstDone.isEmpty() && !secondDone.isEmpty(), 20000);
        QVERIFY(!firstDone.at(0).at(1).value<DbError>());
        QVERIFY(!secondDone.at(0).at(1).value<DbError>());
        QCOMPARE(groups(a), 3000);
        QCOMPARE(groups(b), 3000);
        QVERIFY(leftovers(backup::folderOf(path)).isEmpty());
    }

    // The header's count of changes moves with a write and with nothing else.
    void changeCounterMovesWithWrites() {
        const QString path = shop();
        QVERIFY(!path.isEmpty());
        const qint64 before = backup::changeCounter(path);
        QVERIFY(before >= 0);
        QCOMPARE(groups(path), 3000);
        QCOMPARE(backup::changeCounter(path), before);
        Database db;
        QVERIFY(db.open(path));
        QVERIFY(addGroups(db, 1, QStringLiteral("ещё")));
        QVERIFY(backup::changeCounter(path) != before);
        QCOMPARE(backup::changeCounter(env->file(QStringLiteral("none.hbd"))), qint64(-1));
    }
};

QTEST_GUILESS_MAIN(TestBackup)
#include "tst_backup.moc"
