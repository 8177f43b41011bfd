#pragma once
// What the benchmark needs of the operating system's processes: the memory of the program with the web view's helper
// processes, and a fresh start of the program in a process of its own.

#include <QString>
#include <QStringList>
#include <vector>

namespace bench {

// One process of this program's tree: this one or a descendant (the web view's zygote, renderer, GPU process).
struct ProcessShare {
    int pid = 0;
    QString kind;     // "main", or the helper's --type, or its name
    double pssMb = 0; // proportional set size: shared pages divided among the processes that map them
};

// This process first, then every descendant with its share.
std::vector<ProcessShare> processTree();

// A run of this very executable with args, timed from just before it was started to the moment it reported being
// ready. The child gets the start time in the environment (see childStartedNs) and reports through the file passed
// as its last argument.
struct ChildRun {
    double ms = -1;     // -1 when the child failed
    double readMb = 0;  // read from the disk by the child and the processes it waited for
    QString report;     // the child's own line after its time
    qint64 endedNs = 0; // when the child was seen gone, in nanoseconds since boot
};
ChildRun runSelf(const QString& executable, QStringList args);

// In a child of runSelf: when the parent started it, in nanoseconds since boot; from /proc when the
// parent did not say.
qint64 childStartedNs();
qint64 sinceBootNs();
// Writes a child's result for runSelf.
bool reportToParent(const QString& resultFile, double ms, const QString& report);

} // namespace bench
