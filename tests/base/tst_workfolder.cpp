#include "TestFiles.h"
#include "base/Paths.h"
#include "base/WorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("unreadable");
}

bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

mode_t modeOf(const QString& path) {
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

} // namespace

// Working files are written in a folder that is the user's alone, and never through a link found in it.
class TestWorkFolder : public QObject {
    Q_OBJECT
    TestEnvironment env;

private slots:
    void cleanup() { Paths::setWorkDir(env.file("work")); }

    void newFolderIsOwnerOnly() {
        const QString dir = env.file("fresh/kamora");
        Paths::setWorkDir(dir);
        QCOMPARE(Paths::workDir(), dir);
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(modeOf(dir), mode_t(0700));
        QCOMPARE(Paths::takeRefusedWorkDir(), QString());
    }

    // A folder others may write in, or one of another user, could hold a link where a working file goes: the
    // program works in a private folder of its own instead, and says so once.
    void foreignFolderIsNotUsed_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("writable by all") << "0777";
        QTest::newRow("writable by the group") << "0770";
        QTest::newRow("of another user") << "owner";
        QTest::newRow("a file, not a folder") << "file";
    }
    void foreignFolderIsNotUsed() {
        QFETCH(QString, kind);
        const QString dir = env.file("found-" + kind);
        if (kind == "file") {
            QVERIFY(writeAll(dir, "не папка"));
        } else {
            QVERIFY(QDir().mkpath(dir));
            QVERIFY(::chmod(QFile::encodeName(dir).constData(), kind == "0770"   ? 0770
                                                                : kind == "0777" ? 0777
                                                                                 : 0700) == 0);
        }
        if (kind == "owner") {
            if (geteuid() != 0) QSKIP("only the superuser gives a folder to another user");
            QCOMPARE(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        }
        Paths::setWorkDir(dir);
        const QString used = Paths::workDir();
        QVERIFY(used != dir);
        QVERIFY(!used.isEmpty());
        QCOMPARE(modeOf(used), mode_t(0700));
        QCOMPARE(QFileInfo(used).ownerId(), uint(geteuid()));
        QCOMPARE(Paths::workFile("out.htm"), QDir(used).filePath("out.htm"));
        QCOMPARE(Paths::takeRefusedWorkDir(), dir);
        QCOMPARE(Paths::takeRefusedWorkDir(), QString()); // said once
        QCOMPARE(Paths::workDir(), used);                 // and the same stand-in all along
        QVERIFY(kind == "file" || QDir(dir).isEmpty());
    }

    // A link planted under a working file's name is replaced, and the file it pointed to stays as it was, whichever
    // way the file is written.
    void plantedLinkIsNotFollowed_data() {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written whole, then renamed") << false;
        QTest::newRow("written in place") << true;
    }
    void plantedLinkIsNotFollowed() {
        QFETCH(bool, inPlace);
        const QString target = env.file("precious.txt");
        QVERIFY(writeAll(target, "чужие данные"));
        const QString name = Paths::workFile(inPlace ? "temp.htm" : "out.dat");
        QFile::remove(name);
        QVERIFY(QFile::link(target, name));
        if (inPlace) {
            QFile f;
            QVERIFY(openInPlace(f, name));
            QCOMPARE(f.write("страница"), qint64(QByteArray("страница").size()));
            f.close();
        } else {
            ReplacingFile f(name);
            QVERIFY(f.open());
            QCOMPARE(f.write("страница"), qint64(QByteArray("страница").size()));
            QVERIFY(f.commit());
        }
        QCOMPARE(readAll(target), QByteArray("чужие данные"));
        QVERIFY(!QFileInfo(name).isSymLink());
        QCOMPARE(readAll(name), QByteArray("страница"));
        // Nothing but the file itself is left in the folder.
        QCOMPARE(QDir(Paths::workDir()).entryList({QFileInfo(name).fileName() + "*"}, QDir::Files | QDir::System),
                 QStringList{QFileInfo(name).fileName()});
    }

    // A file written whole replaces the old one only once all of it is written; one given up leaves it as it was.
    void uncommittedFileLeavesTheOldOne() {
        const QString name = Paths::workFile("report.htm");
        QVERIFY(writeAll(name, "старый отчёт"));
        {
            ReplacingFile f(name);
            QVERIFY(f.open());
            f.write("новый, недописанный");
        }
        QCOMPARE(readAll(name), QByteArray("старый отчёт"));
        QCOMPARE(QDir(Paths::workDir()).entryList({"report.htm*"}, QDir::Files), QStringList{"report.htm"});
    }
};

QTEST_GUILESS_MAIN(TestWorkFolder)
#include "tst_workfolder.moc"
