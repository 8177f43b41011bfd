#include "TestFiles.h"
#include "data/FileReplace.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray sha(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Larger than one read of the copy, and not a multiple of it, so a copy that drops a partial block shows.
QByteArray sourceBytes() {
    QByteArray bytes;
    for (int i = 0; i < 200'000; ++i)
        bytes += char(i * 7 % 251);
    return bytes;
}

// The superuser writes in any folder; without the capability that lets it, it meets the folder's permissions as a
// user does. Only the effective set is cleared, so the destructor can give it back.
class WithoutOverride {
public:
    WithoutOverride() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutOverride() {
        if (active_) syscall(SYS_capset, &header_, saved_);
    }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

} // namespace

// Replacing a file by a copy of another: the new database of "Создать" now, a backup restored next.
class TestFileReplace : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    QString source;

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        source = env->file("normal.hbt");
        QVERIFY(write(source, sourceBytes()));
    }
    void cleanup() { env.reset(); }

    void replaces_data() {
        QTest::addColumn<bool>("oldTarget");
        QTest::addColumn<bool>("oldBackup");  // a .bak of an earlier replace
        QTest::addColumn<bool>("oldStaging"); // a staging file a crash left
        QTest::newRow("over a file") << true << false << false;
        QTest::newRow("where no file was") << false << false << false;
        QTest::newRow("over a file with an older .bak") << true << true << false;
        QTest::newRow("a crash's staging file left") << true << false << true;
        QTest::newRow("nothing there but a staging file") << false << false << true;
    }
    void replaces() {
        QFETCH(bool, oldTarget);
        QFETCH(bool, oldBackup);
        QFETCH(bool, oldStaging);
        const QString target = env->file("shop.hbd");
        const QString backup = target + ".bak";
        const QString staging = target + ".new";
        const QByteArray before = "прежние данные";
        if (oldTarget) QVERIFY(write(target, before));
        if (oldBackup) QVERIFY(write(backup, QByteArray(300'000, 'b')));
        if (oldStaging) QVERIFY(write(staging, QByteArray(300'000, 's')));

        QVERIFY(!replaceFile(source, target));

        QCOMPARE(sha(target), sha(source));
        QVERIFY(!QFileInfo::exists(staging));
        if (oldTarget)
            QCOMPARE(contents(backup), before);
        else
            QCOMPARE(QFileInfo::exists(backup), oldBackup);
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadOther | QFile::WriteOwner),
                 QFile::ReadOther | QFile::WriteOwner);
    }

    // The copy is made and on the disk before the target is touched, so the caller can let go of the target between
    // the steps; a copy never put in place goes with the operation.
    void stagesBeforeTouchingTheTarget() {
        const QString target = env->file("shop.hbd");
        QVERIFY(write(target, "прежние данные"));
        const QByteArray before = sha(target);
        {
            FileReplace replace(target);
            QVERIFY(!replace.stage(source));
            QCOMPARE(sha(FileReplace::stagingPath(target)), sha(source));
            QCOMPARE(sha(target), before);
            QVERIFY(!QFileInfo::exists(FileReplace::backupPath(target)));
        }
        QVERIFY(!QFileInfo::exists(FileReplace::stagingPath(target)));
        QCOMPARE(sha(target), before);

        FileReplace replace(target);
        const DbError notStaged = replace.commit();
        QCOMPARE(notStaged.kind, DbError::Kind::Failed);
        QCOMPARE(sha(target), before);
        QVERIFY(!replace.stage(source));
        QVERIFY(!replace.commit());
        QCOMPARE(sha(target), sha(source));
        QCOMPARE(sha(FileReplace::backupPath(target)), before);
        QVERIFY(!QFileInfo::exists(FileReplace::stagingPath(target)));
    }

    // Whatever fails, the old target is as it was, byte for byte, and nothing half made is left beside it.
    void failsCleanly_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<DbError::Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("no source") << "no source" << DbError::Kind::Missing << "не найден файл «%1»."; // %1: the source
        QTest::newRow("source a folder") << "source a folder" << DbError::Kind::NotAFile << "«%1» — не файл.";
        QTest::newRow("unwritable folder")
            << "unwritable folder" << DbError::Kind::ReadOnly << "нет доступа к папке или на диске нет места.";
        QTest::newRow("target folder a file")
            << "target folder a file" << DbError::Kind::NotAFile << "нет доступа к папке или на диске нет места.";
        QTest::newRow("disk full") << "disk full" << DbError::Kind::Full
                                   << "нет доступа к папке или на диске нет места.";
        QTest::newRow("old file cannot be kept") << "old file cannot be kept" << DbError::Kind::NotAFile
                                                 << "не удалось сохранить прежний файл как «%2»."; // %2: the .bak
    }
    void failsCleanly() {
        QFETCH(QString, fault);
        QFETCH(DbError::Kind, kind);
        QFETCH(QString, reason);
        const QString folder = env->file("books");
        QVERIFY(QDir().mkpath(folder));
        QString target = folder + "/shop.hbd";
        QVERIFY(write(target, "прежние данные"));
        QString from = source;
        if (fault == "no source") from = env->file("nowhere.hbt");
        if (fault == "source a folder") from = folder;
        if (fault == "target folder a file") target = target + "/shop.hbd"; // the old file stands where a folder is
        if (fault == "old file cannot be kept") {
            QVERIFY(QDir().mkpath(target + ".bak/kept")); // a folder of that name, not to be removed
        }
        const QString old = fault == "target folder a file" ? folder + "/shop.hbd" : target;
        const QByteArray before = sha(old);
        const QStringList namesBefore = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        DbError error;
        if (fault == "unwritable folder") {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            {
                const WithoutOverride asUser;
                QFile probe(folder + "/probe");
                if (probe.open(QIODevice::WriteOnly)) {
                    probe.remove();
                    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
                    QSKIP("this process writes in any folder");
                }
                error = replaceFile(from, target);
            }
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        } else if (fault == "disk full") {
            const FileSizeLimit full(100'000);
            error = replaceFile(from, target);
        } else {
            error = replaceFile(from, target);
        }

        QCOMPARE(error.kind, kind);
        QCOMPARE(error.reason, reason.replace("%1", QDir::toNativeSeparators(from))
                                   .replace("%2", QDir::toNativeSeparators(target + ".bak")));
        QCOMPARE(sha(old), before);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), namesBefore);
        if (fault == "old file cannot be kept") QVERIFY(QFileInfo(target + ".bak/kept").isDir());
    }
};

QTEST_GUILESS_MAIN(TestFileReplace)
#include "tst_filereplace.moc"
