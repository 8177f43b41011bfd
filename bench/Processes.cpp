/*
 * Gives the benchmark a view of its own process tree and a timed fresh start of itself.
 * processTree walks /proc for this process's descendants and their proportional memory. runSelf
 * spawns the executable with its start time in the environment and a result file as the last
 * argument. The child reads that time with childStartedNs and answers through reportToParent
 * before exiting.
 */
#include "Processes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <ctime>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

// The parent sets this to its boot-clock reading only around the spawn; the child reads it back in
// childStartedNs.
const char* const startedVariable = "KAMORA_BENCH_STARTED_NS";

QByteArray readProcFile(const QString& path) {
    // The files of /proc tell no size: read until the end.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fields of /proc/PID/stat after the name, which is in parentheses and may hold spaces: [0] is the state.
QList<QByteArray> statFields(int pid) {
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype end = stat.lastIndexOf(')');
    // The name is cut off at the last ')', since the name itself may hold ')'. The +2 also skips
    // the following space, so [1] is the parent pid and [19] the start time in clock ticks.
    return end < 0 ? QList<QByteArray>() : stat.mid(end + 2).split(' ');
}

double pssMb(int pid) {
    // smaps_rollup gives Pss in kB: a line "Pss: 20480 kB" yields 20.0. The result is 0 when the
    // file or the line is missing.
    for (const QByteArray& line : readProcFile(QStringLiteral("/proc/%1/smaps_rollup").arg(pid)).split('\n'))
        if (line.startsWith("Pss:")) return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

QString kindOf(int pid) {
    // cmdline separates arguments by NUL. A helper with a --type= argument is named by its value,
    // any other process by its comm name.
    const QList<QByteArray> args = readProcFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
    for (const QByteArray& a : args)
        if (a.startsWith("--type=")) return QString::fromUtf8(a.mid(7));
    return QString::fromUtf8(readProcFile(QStringLiteral("/proc/%1/comm").arg(pid)).trimmed());
}

} // namespace

qint64 sinceBootNs() {
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    // The boot clock keeps counting across suspend and shares its origin with the start times in
    // /proc, so the parent's and the child's readings compare.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::vector<ProcessShare> processTree() {
    std::multimap<int, int> children; // parent -> child
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool number = false;
        const int pid = e.toInt(&number);
        if (!number) continue;
        const QList<QByteArray> f = statFields(pid);
        if (f.size() > 1) children.emplace(f[1].toInt(), pid);
    }
    std::vector<ProcessShare> out;
    const int self = int(getpid());
    out.push_back({self, QStringLiteral("main"), pssMb(self)});
    // A breadth-first walk from this process. An index is used rather than an iterator because
    // push_back inside the loop may reallocate out.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto [first, last] = children.equal_range(out[i].pid);
        for (auto it = first; it != last; ++it) {
            // A zygote's children are the renderers: forked, they keep its command line.
            QString kind = kindOf(it->second);
            if (out[i].kind == QLatin1String("zygote") && kind == out[i].kind) kind = QStringLiteral("renderer");
            out.push_back({it->second, kind, pssMb(it->second)});
        }
    }
    return out;
}

ChildRun runSelf(const QString& executable, QStringList args) {
    ChildRun run;
    QTemporaryDir dir;
    if (!dir.isValid()) return run;
    const QString result = dir.filePath(QStringLiteral("result"));
    args << result;
    std::vector<QByteArray> bytes;
    bytes.push_back(QFile::encodeName(executable));
    for (const QString& a : args)
        bytes.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);

    const qint64 started = sinceBootNs();
    // posix_spawn hands the child environ as it stands at the call, so the variable is set just
    // before it and unset right after.
    setenv(startedVariable, QByteArray::number(started).constData(), 1);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    unsetenv(startedVariable);
    if (rc != 0) return run;
    int status = 0;
    rusage usage{};
    // A spawn failure, a crash or a non-zero exit leaves run at its defaults, with ms -1.
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
    run.endedNs = sinceBootNs();
    // ru_inblock counts 512-byte blocks, so 2048 blocks give 1.0 MB. wait4's usage covers the
    // child and the descendants it waited for.
    run.readMb = double(usage.ru_inblock) * 512.0 / (1024.0 * 1024.0);
    const QList<QByteArray> lines = readProcFile(result).split('\n');
    bool ok = false;
    // The result file holds the time on its first line and the report on its second. A missing or
    // unparsable first line leaves ms at -1.
    run.ms = lines.value(0).toDouble(&ok);
    if (!ok) run.ms = -1;
    run.report = QString::fromUtf8(lines.value(1));
    return run;
}

qint64 childStartedNs() {
    bool ok = false;
    const qint64 ns = qEnvironmentVariable(startedVariable).toLongLong(&ok);
    if (ok) return ns;
    // Clock ticks since boot: a hundredth of a second, coarse but without the parent's help.
    const QList<QByteArray> f = statFields(int(getpid()));
    // Field 19 is the start time in ticks since boot, scaled to ns; at 100 ticks a second, each
    // tick is 10000000 ns. Without the field, the current time stands in.
    return f.size() > 19 ? f[19].toLongLong() * (1000000000 / sysconf(_SC_CLK_TCK)) : sinceBootNs();
}

bool reportToParent(const QString& resultFile, double ms, const QString& report) {
    QFile f(resultFile);
    // The time goes out with one decimal, so 12.345 becomes "12.3". The result is false when the
    // file cannot be opened or nothing is written.
    return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(ms, 'f', 1) + '\n' + report.toUtf8()) > 0;
}

} // namespace bench
