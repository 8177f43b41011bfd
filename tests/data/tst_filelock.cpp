#include "TestFiles.h"
#include "data/Database.h"
#include "data/FileLock.h"
#include "data/Recordset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

// The lock that keeps a database file to one writing copy of the program, held against real second processes.
class TestFileLock : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

    static QByteArray sha(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                           : QByteArray();
    }
    static QByteArray contents(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private slots:
    void init() { env = std::make_unique<TestEnvironment>(); }
    void cleanup() { env.reset(); }

    // The second copy learns who holds the file from the holder's own words; the holder killed, its leftover file
    // keeps no one out.
    void heldByAnotherProcessThenKilled() {
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        SecondCopy other(LOCK_HOLDER);
        QVERIFY(other.hold(p));

        FileLock lock;
        QCOMPARE(lock.take(p), FileLock::Result::HeldElsewhere);
        QVERIFY(!lock.held());
        QCOMPARE(lock.holder().pid, other.pid());
        QCOMPARE(lock.holder().user, QString::fromLocal8Bit(getpwuid(geteuid())->pw_name));
        QCOMPARE(lock.holder().host, QSysInfo::machineHostName());
        QVERIFY(lock.holder().since.isValid());

        other.kill();
        QVERIFY(QFileInfo::exists(FileLock::lockPath(p))); // what a crash leaves behind
        QCOMPARE(lock.take(p), FileLock::Result::Taken);
        QVERIFY(lock.held());
        QCOMPARE(other.tryLock(p), QStringLiteral("held"));
        // The file now names this process, not the one killed.
        QVERIFY(
            contents(FileLock::lockPath(p)).contains("pid=" + QByteArray::number(QCoreApplication::applicationPid())));
    }

    // Given up, the lock and its file are gone, and the next copy gets it.
    void releaseLetsTheNextIn() {
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        SecondCopy other(LOCK_HOLDER);
        {
            FileLock lock;
            QCOMPARE(lock.take(p), FileLock::Result::Taken);
            QCOMPARE(other.tryLock(p), QStringLiteral("held"));
            lock.release();
            QVERIFY(!lock.held());
            QVERIFY(!QFileInfo::exists(FileLock::lockPath(p)));
            QCOMPARE(other.tryLock(p), QStringLiteral("taken"));
            QCOMPARE(lock.take(p), FileLock::Result::Taken);
        }
        // Going out of scope is giving up too (a window closed, the program ended).
        QCOMPARE(other.tryLock(p), QStringLiteral("taken"));
        QVERIFY(other.hold(p));
        other.quit();
        FileLock after;
        QCOMPARE(after.take(p), FileLock::Result::Taken);
    }

    // Two windows of one process are two copies as far as a file goes; a lock knows its file by any of its names.
    void oneProcessTwoLocksAndNames() {
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        QVERIFY(makeDatabase(env->file("other.hbd")));
        FileLock first, second;
        QCOMPARE(first.take(p), FileLock::Result::Taken);
        QCOMPARE(second.take(p), FileLock::Result::HeldElsewhere);
        QCOMPARE(second.holder().pid, QCoreApplication::applicationPid());
        QVERIFY(first.covers(p));
        QVERIFY(first.covers(env->dir() + "/./work/../shop.hbd"));
        QVERIFY(QFile::link(env->dir(), env->file("link")));
        QVERIFY(first.covers(env->file("link/shop.hbd")));
        QVERIFY(!first.covers(env->file("other.hbd")));
        QVERIFY(!second.covers(p));
    }

    // What another program left where the lock file goes is taken over, never followed or trusted.
    void leftoversTakenOver_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("another holder's words, no lock") << "words";
        QTest::newRow("a link to a file of value") << "link";
        QTest::newRow("a link to nowhere") << "dangling";
    }
    void leftoversTakenOver() {
        QFETCH(QString, kind);
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        const QString lockFile = FileLock::lockPath(p);
        const QString valued = env->file("valued.txt");
        QVERIFY(write(valued, "не трогать"));
        if (kind == "empty") QVERIFY(write(lockFile, {}));
        if (kind == "words") QVERIFY(write(lockFile, "user=ghost\nhost=nowhere\npid=1\nsince=2020-01-01T00:00:00Z\n"));
        if (kind == "link") QVERIFY(QFile::link(valued, lockFile));
        if (kind == "dangling") QVERIFY(QFile::link(env->file("nothing"), lockFile));

        FileLock lock;
        QCOMPARE(lock.take(p), FileLock::Result::Taken);
        QCOMPARE(contents(valued), QByteArray("не трогать"));
        QVERIFY(!QFileInfo::exists(env->file("nothing")));
        QVERIFY(!QFileInfo(lockFile).isSymLink());
        QVERIFY(!contents(lockFile).contains("ghost"));
        QCOMPARE(SecondCopy(LOCK_HOLDER).tryLock(p), QStringLiteral("held"));
    }

    // The holder's words are any program's words: only what a user or computer name holds reaches the question.
    void holderWordsAreNamesOnly() {
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        const QByteArray path = QFile::encodeName(FileLock::lockPath(p));
        const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(flock(fd, LOCK_EX | LOCK_NB) == 0);
        const QByteArray words = "user=<b>Иван</b>\r\nhost=" + QByteArray(200, 'k') + "\npid=-5\nsince=вчера\n";
        QCOMPARE(::write(fd, words.constData(), size_t(words.size())), ssize_t(words.size()));

        FileLock lock;
        QCOMPARE(lock.take(p), FileLock::Result::HeldElsewhere);
        QCOMPARE(lock.holder().user, QStringLiteral("bИванb"));
        QCOMPARE(lock.holder().host, QString(64, 'k'));
        QCOMPARE(lock.holder().pid, 0);
        QVERIFY(!lock.holder().since.isValid());
        close(fd);
    }

    // A file the system does not let this user write, or one not there, is for reading only; the folder that has no
    // room for a lock file gives no lock.
    void whatMayBeWritten() {
        const QString p = env->file("shop.hbd");
        QVERIFY(makeDatabase(p));
        QVERIFY(FileLock::mayWrite(p));
        QVERIFY(!FileLock::mayWrite(env->file("missing.hbd")));
        QVERIFY(QFile::setPermissions(p, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        QVERIFY(!FileLock::mayWrite(p));
        FileLock lock;
        QCOMPARE(lock.take(env->file("no such folder/shop.hbd")), FileLock::Result::NotWritable);
        QVERIFY(!lock.held());
    }

    // Opened for reading only, the file is read as ever and every write is refused by the engine, leaving it as it was.
    void readOnlyDatabaseRefusesWrites() {
        const QString p = env->file("shop.hbd");
        {
            auto db = makeDatabase(p);
            QVERIFY(db);
            addRecord(*db, "Группы", {"Крепёж"});
        }
        const QByteArray before = sha(p);
        Database db;
        QVERIFY(db.open(p, Database::Access::ReadOnly));
        QVERIFY(db.readOnly());
        QCOMPARE(db.countRows("Группы"), 1);
        QVERIFY(!db.exec("INSERT INTO Группы (Наименование) VALUES ('Инструмент')"));
        QCOMPARE(db.lastError().kind, DbError::Kind::ReadOnly);
        Recordset rs(db, "Группы");
        QVERIFY(rs.addNew());
        QVERIFY(rs.setField(1, "Инструмент"));
        QVERIFY(!rs.update());
        db.close();
        QCOMPARE(sha(p), before);
        QVERIFY(!QFileInfo::exists(p + "-journal"));
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "tst_filelock.moc"
