#pragma once
// Backup copies of a database file: made from a connection of their own while the program goes on working on the file,
// written under a temporary name, checked and only then renamed, so that a copy under its final name is always whole
// and sound. Copies of the open file live in a folder of their own, are named by the moment they were made and are
// thinned out by a keeping rule; the windows above only choose, show and report.

#include "data/DbError.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace backup {

// Which copies stay: every copy of the last days, the newest of each week of the last weeks and of each month of the
// last months. The newest copy of all stays whatever its age.
struct KeepRule {
    int days = 7;
    int weeks = 8;
    int months = 12;
};
// The rule the settings give.
KeepRule keepRule();
// For each copy, made at the moments given (in any order), whether the rule keeps it on the day today.
std::vector<bool> kept(const std::vector<QDateTime>& made, const QDate& today, const KeepRule& rule);

// "demo-2026-12-13-101500.hbd" for the file demo.hbd at that moment.
QString copyName(const QString& databasePath, const QDateTime& at);
// The moment a file of that name was made when it is a copy of the database file, invalid otherwise.
QDateTime copyTime(const QString& databasePath, const QString& fileName);
// The folder of the file's copies: the one the settings name, or the per-user data folder's backups/<file name>.
QString folderOf(const QString& databasePath);
// A free name in folderOf for a copy made at at: a second later while one of that second is there.
QString newCopyPath(const QString& databasePath, const QDateTime& at);

struct Copy {
    QString path;
    QDateTime made;
    qint64 size = 0;
};
// The copies of the file in its folder, newest first.
std::vector<Copy> copiesOf(const QString& databasePath);
std::vector<Copy> copiesIn(const QString& folder, const QString& databasePath);
// Whether a copy was made on that day.
bool madeOn(const QString& databasePath, const QDate& day);

// What a copy holds, for the user to choose by: its orders (sales and purchases) and the result of its checks. The
// quick checks read the header, the version and the tables; the full one every page.
struct Contents {
    int orders = -1; // -1 when the copy cannot be read
    DbError check;
};
enum class Depth { Quick, Full };
Contents examine(const QString& copyPath, Depth depth);
// The newest copy that passes the full check, "" when none does.
QString newestSound(const QString& databasePath);

// Deletes the copies of the file the keeping rule does not keep on the program's today, and temporary files a copy cut
// off by a crash left behind. Meant right after a copy was made and checked, which is then the newest, sound one.
void thinOut(const QString& databasePath);
// The same in folder, on the day and by the rule given: for a thread that may not read the settings.
void thinOut(const QString& folder, const QString& databasePath, const QDate& today, const KeepRule& rule);

// The file's count of changes as the engine keeps it in the header: different after any write, read without a
// connection. -1 when the file cannot be read.
qint64 changeCounter(const QString& databasePath);

struct CopySteps {
    int pages = 256; // read at a time: the file is free for the program's own writes between two reads
    // Each time some pages were copied: done and total pages. False stops the copy.
    std::function<bool(qint64 done, qint64 total)> progress;
};

// Copies the database file at source to target, as the file stands between two writes of any connection. The copy is
// made as target + ".part", checked with the engine's quick check and renamed to target when sound; the source is
// only read. On failure nothing is left at target's place and the reason says why, in words that name no file.
DbError copyDatabase(const QString& source, const QString& target, const CopySteps& steps = {});

} // namespace backup

// One copy made on a thread of its own, reported back on the thread that started it.
class BackupJob : public QObject {
    Q_OBJECT
public:
    explicit BackupJob(QObject* parent = nullptr);
    // Waits for a copy under way: a copy begun is finished or cut off, never left half written.
    ~BackupJob() override;

    // Copies source to target; with thin, the keeping rule is applied to source's copies once the copy stands.
    void start(const QString& source, const QString& target, bool thin);
    // Stops the copy under way at its next step; its temporary file is removed.
    void cancel();
    // Waits until the copy under way ends; finished still comes through the event loop.
    void wait();
    bool running() const;

    struct Run;

signals:
    void progress(int percent);
    void finished(const QString& target, const DbError& result);

private:
    std::shared_ptr<Run> run_;
    std::thread thread_;
};
