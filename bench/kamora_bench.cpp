// Times what a user waits for in the main window on a large file — the start with the file not in the operating
// system's cache, opening it with the dashboard, the list refreshes, a header sort, the search box, the order commands,
// the reports and the price list — and prints beside each its floor: the very statements the window ran, replayed on a
// plain SQLite connection as the window ran them (prepared once and bound again where it did so, every value read in
// its stored type, nothing kept), or for a sort a stable sort of the rows by their stored values or by ranks worked
// out beforehand. A header sort is timed both as a click between columns sorted before and as the first click after
// the list was filled again, when the column's rows have no places yet. Medians of several runs after one warm-up run;
// each operation's time includes the events it leaves behind, painting among them. Each row is graded against its goal:
// "ok (goal)" or "MISS (goal)".
//
// Running it (a fresh copy of the file for each run: the order commands add to it):
//   ninja -C build make_large_db kamora_bench
//   build/bench/make_large_db /tmp/large.hbd              # 100,000 sales orders; --scale 2 for twice as many
//   QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 build/bench/kamora_bench /tmp/large.hbd --cpu
//
// The memory figure that is graded is taken in a real window on the X platform, with the web view's processes (zygote,
// renderer, GPU) counted by their proportional share. With Xvfb (package xvfb), as root (hence no sandbox), on one
// command line:
//   QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24"
//       build/bench/kamora_bench /tmp/large.hbd --memory
// It starts the window as the program starts, shows the sales list, waits for the preview page to load and prints the
// shares. It draws as the program draws (setUpProcess, as main() calls it); a user's own QT_XCB_GL_INTEGRATION or
// QT_QUICK_BACKEND is kept, so the web view's GPU work, done in the main process on Linux, can be measured too. The
// whole bench may run under xvfb-run too; its memory line is graded only on the X platform. --sql prints what each
// floor replays.
//
// The viewer's timings ("viewer": command to first screenful, to whole page, to PDF) read the screen back, which the
// offscreen platform cannot give; run them under Xvfb the same way:
//   QTWEBENGINE_DISABLE_SANDBOX=1 xvfb-run -a -s "-screen 0 1600x1000x24" build/bench/kamora_bench /tmp/large.hbd
//       --only viewer --runs 1

#include "ExportFloor.h"
#include "Processes.h"
#include "RawFloor.h"
#include "ViewerTimes.h"
#include "app/Application.h"
#include "app/Dashboard.h"
#include "app/HelpWindows.h"
#include "app/ListExport.h"
#include "app/MainWindow.h"
#include "app/SectionModel.h"
#include "base/Clock.h"
#include "base/Conventions.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "catalogue/PriceList.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "data/Backup.h"
#include "data/Collation.h"
#include "data/Database.h"
#include "data/Dialect.h"
#include "data/IntegrityCheck.h"
#include "documents/DocumentCommands.h"
#include "documents/HtmlPane.h"
#include "documents/RepPreview.h"
#include "documents/ReportWindow.h"
#include "orders/OrderCommands.h"
#include "orders/OrderDialog.h"
#include "reports/OrderList.h"
#include "reports/PartiesReport.h"
#include "reports/ReportChart.h"
#include "reports/SalesReport.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <numeric>
#include <optional>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::RawConnection;
using bench::Recording;

struct Result {
    explicit Result(const QString& name, int rowCount = 0) : operation(name), rows(rowCount) {}
    QString operation;
    int rows = 0;
    double ours = 0;
    double floor = 0;
    int statements = -1; // the floor's statements, -1 when it runs none
    QString target;      // "" when the operation has none
    QString note;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Counts paint events, so a run can tell that the screen was really drawn before its clock stopped.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// Lets the window finish what the operation started: layouts, model resets, repaints.
void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// Waits for the window to be on the screen, at most five seconds.
void waitExposed(QWidget& w) {
    QElapsedTimer wait;
    wait.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
}

// Wall-clock time, or with --cpu the main thread's processor time: on a machine busy with other work the wall clock
// counts the waits for a core too. Everything timed here runs on the main thread.
bool cpuClock = false;
// With --sql, the statements each floor replays are printed.
bool showSql = false;

class Stopwatch {
public:
    Stopwatch() { start(); }
    void start() {
        wall_.start();
        cpu_ = threadCpuNs();
    }
    double ms() const { return double(cpuClock ? threadCpuNs() - cpu_ : wall_.nsecsElapsed()) / 1e6; }

private:
    static qint64 threadCpuNs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    QElapsedTimer wall_;
    qint64 cpu_ = 0;
};

// What the timed runs of an operation measured against its floor add up to at least, runs allowing.
constexpr double minimumTotalMs = 250;

// The median of runs timings of op, after one run that is not counted. before runs untimed ahead of each run.
double timeRuns(int runs, const std::function<void()>& op, const std::function<void()>& before = {}) {
    std::vector<double> times;
    for (int i = 0; i <= runs; ++i) {
        if (before) {
            before();
            settle();
        }
        const Stopwatch timer;
        op();
        settle();
        if (i > 0) times.push_back(timer.ms());
    }
    return median(times);
}

// What op runs on the engine, the events it leaves behind included.
Recording recorded(const std::function<void()>& op, const std::function<void()>& before = {}) {
    if (before) {
        before();
        settle();
    }
    const bench::StatementLog log;
    op();
    settle();
    return log.recording();
}

// Times op against its floor: the statements of its first run replayed on raw (and on fresh connections for the ones
// op opens), with extra (untimed for op, timed for the floor) after them. A second recorded run checks that op runs
// the same SQL each time.
void againstFloor(Result& r, RawConnection& raw, int runs, const std::function<void()>& op,
                  const std::function<void()>& before = {}, const std::function<void()>& extra = {},
                  Recording* kept = nullptr) {
    const Recording first = recorded(op, before);
    const Recording second = recorded(op, before);
    const bool same = first.sameAs(second);
    if (!same) r.note += QStringLiteral(" SQL differs from run to run");
    if (showSql) {
        std::fprintf(stderr, "--- %s: the floor's statements\n%s\n", qPrintable(r.operation),
                     qPrintable(first.describe()));
        if (!same)
            std::fprintf(stderr, "--- %s: the next run's\n%s\n", qPrintable(r.operation),
                         qPrintable(second.describe()));
    }
    // Each run of op is followed by one of the floor, so that both see the same machine: a shared machine's slow
    // spells then fall on both, not on whichever ran through them.
    bench::Replay replay(raw, first);
    if (const int differ = replay.differing())
        r.note += QStringLiteral(" floor: %1 statements bound read other rows than written out").arg(differ);
    int failed = 0;
    std::vector<double> ours, floor;
    // An operation of a few milliseconds gets more runs, up to five times as many, until its timed runs add up to a
    // quarter of a second: the median of nine such runs moves with each slow spell of a shared machine.
    double oursTotal = 0;
    for (int i = 0; i <= runs || (i <= 5 * runs && oursTotal < minimumTotalMs); ++i) {
        if (before) {
            before();
            settle();
        }
        const Stopwatch opTimer;
        op();
        settle();
        if (i > 0) {
            ours.push_back(opTimer.ms());
            oursTotal += ours.back();
        }
        replay.closeOpened();
        settle();
        const Stopwatch floorTimer;
        failed = replay.run();
        if (extra) extra();
        if (i > 0) floor.push_back(floorTimer.ms());
    }
    replay.closeOpened();
    r.ours = median(ours);
    r.floor = median(floor);
    r.statements = first.statements();
    if (failed) r.note += QStringLiteral(" floor: %1 of %2 statements failed").arg(failed).arg(r.statements);
    if (kept) *kept = first;
}

// "ok (goal)" or "MISS (goal)".
QString verdict(bool ok, const QString& goal) {
    return QStringLiteral("%1 (%2)").arg(ok ? QStringLiteral("ok") : QStringLiteral("MISS"), goal);
}

// Under limit milliseconds and, when ratio is given, within ratio of the floor: "ok (<100 ms, <=1.5x)".
QString grade(double ours, double floor, double limit, double ratio = 0, const QString& of = {}) {
    QString goal = limit >= 1000 ? QStringLiteral("<%1 s").arg(limit / 1000) : QStringLiteral("<%1 ms").arg(limit);
    if (ratio > 0) goal += QStringLiteral(", <=%1x%2").arg(ratio).arg(of.isEmpty() ? of : QLatin1Char(' ') + of);
    return verdict(ours >= 0 && ours < limit && (ratio <= 0 || (floor > 0 && ours <= ratio * floor)), goal);
}

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The memory of this process and the web view's processes, by proportional share, on one line; graded only in a real
// window (the X platform, drawn as the program draws there).
QString memoryLine(const QString& what) {
    const std::vector<bench::ProcessShare> tree = bench::processTree();
    double web = 0;
    QStringList parts;
    for (size_t i = 1; i < tree.size(); ++i) {
        web += tree[i].pssMb;
        parts << QStringLiteral("%1 %2").arg(tree[i].kind).arg(tree[i].pssMb, 0, 'f', 1);
    }
    const double total = tree.front().pssMb + web;
    const bool real = QGuiApplication::platformName() == QLatin1String("xcb") &&
                      !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("disable-gpu"));
    const QString graded = real ? verdict(total < 250, QStringLiteral("<250 MB"))
                                : QStringLiteral("for information: graded in a real window (--memory under Xvfb)");
    return QStringLiteral("memory (Pss) %1, %2 platform: main %3 MB + web view %4 MB (%5) = %6 MB - %7")
        .arg(what, QGuiApplication::platformName())
        .arg(tree.front().pssMb, 0, 'f', 1)
        .arg(web, 0, 'f', 1)
        .arg(parts.isEmpty() ? QStringLiteral("no process") : parts.join(QStringLiteral(", ")))
        .arg(total, 0, 'f', 1)
        .arg(graded);
}
// The texts of one column of the list, as a plain vector.
std::vector<QString> columnTexts(const ListView& list, int col) {
    std::vector<QString> out;
    out.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r)
        out.push_back(list.text(r, col));
    return out;
}

// What a header sort's floor orders by, ready before its clock starts: the values as stored (a number column's
// numbers, a date column's days) or, for a text column, each row's place among the column's distinct texts in the
// Russian collation, worked out beforehand. A sort can do no less than order the rows by these.
std::vector<double> floorKeys(const std::vector<QString>& cells, int type) {
    std::vector<double> keys;
    keys.reserve(cells.size());
    if (type == ListView::SortText) {
        std::vector<QByteArray> collated;
        collated.reserve(cells.size());
        for (const QString& c : cells)
            collated.push_back(collation::sortKey(sortKey(c, type)));
        std::vector<QByteArray> distinct = collated;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        for (const QByteArray& k : collated)
            keys.push_back(double(std::lower_bound(distinct.begin(), distinct.end(), k) - distinct.begin()));
    } else if (type == ListView::SortDate) {
        for (const QString& c : cells) {
            const QDate d = conv::toDate(c);
            keys.push_back(d.isValid() ? double(d.toJulianDay()) : -1e300);
        }
    } else {
        for (const QString& c : cells)
            keys.push_back(conv::toNumber(c).value_or(0.0));
    }
    return keys;
}

// The floor of a header sort: a stable sort of the row numbers by their keys.
int floorSort(const std::vector<double>& keys, bool descending) {
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return descending ? keys[size_t(b)] < keys[size_t(a)] : keys[size_t(a)] < keys[size_t(b)];
    });
    return order.empty() ? -1 : order.front();
}

// The first row whose text begins with prefix, letter case ignored: what the search box looks for.
int firstWithPrefix(const std::vector<QString>& texts, const QString& prefix) {
    for (size_t r = 0; r < texts.size(); ++r)
        if (texts[r].startsWith(prefix, Qt::CaseInsensitive)) return int(r);
    return -1;
}

// The shortest prefix that finds a row as near the end of the list as possible, and that row.
std::pair<QString, int> prefixNearEnd(const std::vector<QString>& texts) {
    for (int r = int(texts.size()) - 1; r >= 0; --r) {
        for (int len = 1; len <= texts[size_t(r)].size(); ++len) {
            const QString p = texts[size_t(r)].left(len);
            if (firstWithPrefix(texts, p) == r) return {p, r};
        }
    }
    return {QString(), -1};
}

// Left-aligned in width characters (not bytes: the names are Cyrillic).
QByteArray cell(const QString& text, int width) {
    return (text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '))).toUtf8();
}

void printTable(const std::vector<Result>& results) {
    std::printf("\n%s%8s %10s %10s %7s %5s  %s\n", cell(QStringLiteral("operation"), 38).constData(), "rows", "ours ms",
                "floor ms", "ratio", "sql", "target");
    std::printf("%s\n", QByteArray(38 + 8 + 11 + 11 + 8 + 6 + 24, '-').constData());
    for (const Result& r : results) {
        const QByteArray ratio = r.floor > 0 ? QByteArray::number(r.ours / r.floor, 'f', 1) + 'x' : QByteArray("-");
        const QByteArray statements = r.statements >= 0 ? QByteArray::number(r.statements) : QByteArray("-");
        std::printf("%s%8d %10.1f %10.1f %7s %5s  %s%s%s\n", cell(r.operation, 38).constData(), r.rows, r.ours, r.floor,
                    ratio.constData(), statements.constData(), r.target.toUtf8().constData(),
                    r.note.isEmpty() ? "" : "  ", r.note.trimmed().toUtf8().constData());
    }
}

// The user of the order commands: "OK" in every dialog as it was filled, "Yes" to every question.
class ConfirmingUser : public Modal::Script {
public:
    ConfirmingUser() : before_(Modal::script()) { Modal::setScript(this); }
    ~ConfirmingUser() override { Modal::setScript(before_); }
    std::function<void(OrderDialog&)> fill;
    int dialog(QDialog* d) override {
        if (auto* o = qobject_cast<OrderDialog*>(d); o && fill) fill(*o);
        if (auto* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"))) ok->click();
        return d->result();
    }
    QMessageBox::StandardButton message(const Modal::Message& m) override {
        return m.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString file(const Modal::FileRequest&) override { return {}; }
    QString input(const Modal::Input&, bool* ok) override {
        *ok = false;
        return {};
    }

private:
    Modal::Script* before_;
};

// A message the window shows by itself while the bench runs (an automatic backup copy that failed) is printed and
// answered, instead of waiting for a user who is not there.
class MessagePrinter : public ConfirmingUser {
public:
    QMessageBox::StandardButton message(const Modal::Message& m) override {
        std::fprintf(stderr, "kamora_bench: the window said: %s\n", qPrintable(m.text));
        return ConfirmingUser::message(m);
    }
    int dialog(QDialog* d) override {
        std::fprintf(stderr, "kamora_bench: the window showed the dialog \"%s\"\n", qPrintable(d->windowTitle()));
        return ConfirmingUser::dialog(d);
    }
};

// The price list's user: waits for the filled dialog to be drawn, presses "Печать" (or "Отмена"), and waits for the
// viewer to show the page. Times are taken from start, the moment the command was given.
class PriceListUser : public ConfirmingUser {
public:
    bool print = true;
    Stopwatch start;
    double filled = 0, written = 0, shown = 0; // ms; shown by the wall clock, the page being laid out elsewhere
    int rows = 0;
    QElapsedTimer wall;
    int dialog(QDialog* d) override {
        if (auto* viewer = qobject_cast<documents::ReportWindow*>(d)) {
            bool loaded = false;
            QEventLoop loop;
            QObject::connect(viewer->pane(), &documents::HtmlPane::pageComplete, &loop, [&] {
                loaded = true;
                loop.quit();
            });
            viewer->show();
            QElapsedTimer limit;
            limit.start();
            while (!loaded && limit.elapsed() < 60000)
                loop.exec();
            shown = loaded ? double(wall.nsecsElapsed()) / 1e6 : -1;
            viewer->reject();
            return QDialog::Rejected;
        }
        d->show();
        settle();
        filled = start.ms();
        if (auto* l = d->findChild<ListView*>(QStringLiteral("ListView1"))) rows = l->rowCount();
        const Stopwatch timer;
        wall.start();
        if (auto* b = d->findChild<QPushButton*>(print ? QStringLiteral("Command1") : QStringLiteral("Command2")))
            b->click();
        written = timer.ms();
        return d->result();
    }
};

// The user of a command that ends in the viewer: "OK" (or "Печать") in its dialog once it is drawn, the moment the
// clock starts; then the viewer watched until its whole page is in, and saved as PDF when a file is named.
class ViewerUser : public ConfirmingUser {
public:
    QElapsedTimer since;
    QString pdf;
    bench::ViewerTimes times;
    int rows = 0; // of the page, when it came in parts
    int dialog(QDialog* d) override {
        if (auto* viewer = qobject_cast<documents::ReportWindow*>(d)) {
            times = bench::watchViewer(viewer, viewer->pane(), since, pdf);
            rows = int(viewer->pane()->rowsTotal());
            viewer->reject();
            return QDialog::Rejected;
        }
        d->show();
        settle();
        QPushButton* ok = d->findChild<QPushButton*>(QStringLiteral("Command1"));
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (!ok && b->text() == QLatin1String("OK")) ok = b;
        since.start();
        if (ok) ok->click();
        return d->result();
    }
    QString file(const Modal::FileRequest&) override { return pdf; }
};

// Drops the harmless complaint of the offscreen and minimal platforms about the web view's size hints.
QtMessageHandler passOn = nullptr;
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QLatin1String("does not support propagateSizeHints()"))) return;
    if (passOn) {
        passOn(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

// The start of the program as its main() makes it, with a settings file of its own naming the file to open.
void startAsTheProgram(QApplication& app, const QTemporaryDir& tmp, const QString& file) {
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    installTranslations(app);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    // A throwaway settings file and working folder: the user's own are never touched.
    Settings::useFile(tmp.filePath(QStringLiteral("settings.ini")));
    QDir(tmp.path()).mkpath(QStringLiteral("work"));
    Paths::setWorkDir(tmp.filePath(QStringLiteral("work")));
    // Icons and templates are read from the program folder, as the program itself reads them.
    Paths::setProgramDir(QStringLiteral(KAMORA_PROGRAM_DIR));
    if (!file.isEmpty()) Settings::set(Settings::Interface, QStringLiteral("bdname"), file);
}

// The child of the cold start: the program started as a user starts it, until its window is usable with the file open
// and the home dashboard drawn; the time since the process was started goes to the parent.
int startChild(int argc, char** argv, const QString& file, const QDate& today, const QString& result) {
    const qint64 started = bench::childStartedNs();
    setUpProcess();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    startAsTheProgram(app, tmp, file);
    // The dashboard shows the file's last days of trade, as in the rest of the bench.
    if (today.isValid()) Clock::setToday(today);
    auto* splash = new SplashScreen; // deletes itself when it closes
    splash->show();
    app.processEvents();
    MainWindow w;
    splash->closeWhenActivated(&w);
    HomeDashboard* dashboard = w.dashboard();
    struct DashboardPaints : QObject {
        QWidget* dashboard = nullptr;
        bool painted = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            auto* widget = qobject_cast<QWidget*>(o);
            if (e->type() == QEvent::Paint && widget && (widget == dashboard || dashboard->isAncestorOf(widget)))
                painted = true;
            return false;
        }
    } paints;
    paints.dashboard = dashboard;
    app.installEventFilter(&paints);
    w.startUp();
    w.showAtStart();
    QElapsedTimer limit;
    limit.start();
    const auto usable = [&] {
        return w.windowHandle() && w.windowHandle()->isExposed() && w.database() && dashboard->isVisible() &&
               paints.painted;
    };
    while (!usable() && limit.elapsed() < 30000)
        app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    settle();
    const double ms = double(bench::sinceBootNs() - started) / 1e6;
    const bool ok = usable();
    bench::reportToParent(result, ok ? ms : -1,
                          ok ? QStringLiteral("%1 sales orders on the dashboard").arg(dashboard->figures().total)
                             : QStringLiteral("the window was not usable within 30 s"));
    app.removeEventFilter(&paints);
    return ok ? 0 : 1;
}

// The sales list shown and its first order in the preview pane, so that the web view's processes have drawn a page;
// false when the page did not load within a minute.
bool showSalesPreview(QApplication& app, MainWindow& w) {
    bool loaded = false;
    QObject::connect(w.previewPane(), &QWebEngineView::loadFinished, &app, [&](bool ok) { loaded = ok; });
    w.goToSection(sections::sales);
    settle();
    QElapsedTimer wait;
    wait.start();
    while (!loaded && wait.elapsed() < 60000)
        app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return loaded;
}

// The program started as a user starts it, in a process of its own, its window shown with the file open; then work,
// whose result is the process's. The window and the application go after it, as at the end of main().
int asTheProgram(int argc, char** argv, const QString& file, const QDate& today,
                 const std::function<int(QApplication&, MainWindow&)>& work) {
    setUpProcess();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    startAsTheProgram(app, tmp, file);
    if (today.isValid()) Clock::setToday(today);
    MainWindow w;
    w.startUp();
    w.showAtStart();
    waitExposed(w);
    if (!w.database()) {
        std::fprintf(stderr, "kamora_bench: the window did not open %s\n", qPrintable(file));
        return 1;
    }
    return work(app, w);
}

// The child of the close: the sales list shown with its first order in the preview pane (the web view's processes
// up) and the file's background check under way; then the window is closed and main() returns. The moment of the
// close, in milliseconds since boot, goes to the parent, which sees when the process is gone.
int closeChild(int argc, char** argv, const QString& file, const QDate& today, const QString& result) {
    return asTheProgram(argc, argv, file, today, [&result](QApplication& app, MainWindow& w) {
        if (!showSalesPreview(app, w)) return 1;
        const double closing = double(bench::sinceBootNs()) / 1e6;
        if (!bench::reportToParent(result, closing,
                                   w.integrityCheck().running() ? QStringLiteral("with the file's check under way")
                                                                : QStringLiteral("after the file's check")))
            return 1;
        w.close();
        // The event loop returns once the last window has closed.
        QCoreApplication::processEvents();
        return 0;
    });
}

// The memory figure alone: the sales list shown and its first order in the preview pane (so the web view's processes
// have drawn a page).
int memoryFigure(int argc, char** argv, const QString& file, const QDate& today) {
    return asTheProgram(argc, argv, file, today, [](QApplication& app, MainWindow& w) {
        if (!showSalesPreview(app, w)) {
            std::fprintf(stderr, "kamora_bench: the preview page did not load\n");
            return 1;
        }
        // The page's first frames are drawn and sent after it has loaded.
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 2000)
            app.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        std::printf("%s\n", qPrintable(memoryLine(QStringLiteral("with the sales list shown (%1 rows, window %2x%3)")
                                                      .arg(w.recordList()->rowCount())
                                                      .arg(w.width())
                                                      .arg(w.height()))));
        w.close();
        return 0;
    });
}

int usage() {
    std::fprintf(stderr,
                 "usage: kamora_bench DBFILE [--runs N] [--cpu] [--only TEXT] [--sql] | DBFILE --memory\n"
                 "  --runs N     timed runs of each operation, after one warm-up run (default 9)\n"
                 "  --cpu        time the main thread's processor time instead of the wall clock\n"
                 "  --only TEXT  only the operations whose name holds TEXT, or one of TEXT|TEXT... (for a profiler)\n"
                 "  --sql        print the statements each floor replays\n"
                 "  --memory     only the memory with the sales list shown, in a real window (see the top of\n"
                 "               kamora_bench.cpp for running it under Xvfb)\n");
    return 2;
}

// The file's last day of trade, "today" for the dashboard so that it has figures to show.
QDate lastDayOf(const QString& file) {
    RawConnection c;
    if (!c.open(file, true)) return {};
    const QStringList last = c.column("SELECT max(\"Дата\") FROM \"Расход\"");
    return last.isEmpty() ? QDate() : QDate::fromString(last.front(), Qt::ISODate);
}

} // namespace

int main(int argc, char** argv) {
    QString file, only, childResult;
    QDate childToday;
    bool child = false, memory = false, closing = false;
    int runs = 9;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1) return usage();
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--cpu") == 0) {
            cpuClock = true;
        } else if (std::strcmp(argv[i], "--sql") == 0) {
            showSql = true;
        } else if (std::strcmp(argv[i], "--memory") == 0) {
            memory = true;
        } else if (std::strcmp(argv[i], "--close-child") == 0 && i + 2 < argc) {
            closing = true;
            childToday = QDate::fromString(QString::fromLocal8Bit(argv[++i]), Qt::ISODate);
            childResult = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--start-child") == 0 && i + 2 < argc) {
            child = true;
            childToday = QDate::fromString(QString::fromLocal8Bit(argv[++i]), Qt::ISODate);
            childResult = QString::fromLocal8Bit(argv[++i]);
        } else if (argv[i][0] != '-' && file.isEmpty()) {
            file = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (file.isEmpty()) return usage();
    file = QFileInfo(file).absoluteFilePath();
    const QStringList onlyAny = only.split(QLatin1Char('|'));
    const auto wanted = [&](const QString& operation) {
        return std::any_of(onlyAny.begin(), onlyAny.end(),
                           [&](const QString& text) { return operation.contains(text, Qt::CaseInsensitive); });
    };
    // A block of several operations runs when one of them is wanted; each then asks for itself.
    const auto wantedAny = [&](std::initializer_list<QString> operations) {
        return std::any_of(operations.begin(), operations.end(), wanted);
    };
    passOn = qInstallMessageHandler(quietMessages);

    // Headless, as on a build machine, unless a real window is asked for; the web view's sandbox cannot start as root.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", memory ? "xcb" : "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", memory ? "--no-sandbox" : "--no-sandbox --disable-gpu");
    if (child) return startChild(argc, argv, file, childToday, childResult);
    if (closing) return closeChild(argc, argv, file, childToday, childResult);

    if (!Database::isKamoraFile(file)) {
        std::fprintf(stderr, "kamora_bench: %s is no Kamora database\n", qPrintable(file));
        return 1;
    }
    const QDate today = lastDayOf(file);
    if (memory) return memoryFigure(argc, argv, file, today);

    std::vector<Result> results;
    auto add = [&](Result r) {
        results.push_back(r);
        std::fprintf(stderr, "  %s: %.1f ms (floor %.1f ms)\n", qPrintable(r.operation), r.ours, r.floor);
    };

    // The start, first, while this process holds nothing: the program in a process of its own, once with the file
    // dropped from the operating system's cache before each run, once with it cached. Always by the wall clock.
    std::optional<size_t> coldStart;
    if (wanted(QStringLiteral("start"))) {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        const QStringList args = {file, QStringLiteral("--start-child"), today.toString(Qt::ISODate)};
        const auto starts = [&](bool evict, Result& r) {
            std::vector<double> times, read;
            double cached = 0;
            QString report;
            for (int i = 0; i < std::min(runs, 3); ++i) {
                if (evict) cached = std::max(cached, bench::evictFromCache(file));
                const bench::ChildRun c = bench::runSelf(self, args);
                if (c.ms < 0) {
                    r.note = QStringLiteral("the program did not start: ") + c.report;
                    r.ours = -1;
                    return;
                }
                times.push_back(c.ms);
                r.rows = c.report.section(QLatin1Char(' '), 0, 0).toInt();
                read.push_back(c.readMb);
                report = c.report;
            }
            r.ours = median(times);
            r.note = QStringLiteral("wall clock; %1%2 MB read from the disk; %3")
                         .arg(evict ? QStringLiteral("%1% of the file cached at start; ").arg(cached * 100, 0, 'f', 1)
                                    : QString())
                         .arg(median(read), 0, 'f', 1)
                         .arg(report);
        };
        Result cold(QStringLiteral("start, file not in the OS cache"));
        starts(true, cold);
        cold.target = grade(cold.ours, 0, 1000);
        add(cold);
        coldStart = results.size() - 1;
        Result warm(QStringLiteral("start, file in the OS cache"));
        starts(false, warm);
        add(warm);
    }

    // The close: from the window's close to the process gone, with the web view's processes up and the file's
    // background check under way, in a process of its own. Always by the wall clock.
    if (wanted(QStringLiteral("close"))) {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        const QStringList args = {file, QStringLiteral("--close-child"), today.toString(Qt::ISODate)};
        Result r(QStringLiteral("close, sales list shown"));
        std::vector<double> times;
        QString report;
        for (int i = 0; i < std::min(runs, 3); ++i) {
            const bench::ChildRun c = bench::runSelf(self, args);
            if (c.ms < 0) {
                r.note = QStringLiteral("the program did not close cleanly");
                times.clear();
                break;
            }
            times.push_back(double(c.endedNs) / 1e6 - c.ms);
            report = c.report;
        }
        r.ours = times.empty() ? -1 : median(times);
        if (!times.empty()) r.note = QStringLiteral("wall clock; ") + report;
        r.target = grade(r.ours, 0, 500);
        add(r);
    }

    setUpProcess();
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    startAsTheProgram(app, tmp, QString());
    Settings::setInt(Settings::Interface, QStringLiteral("mainWindowState"), 0);
    if (today.isValid()) Clock::setToday(today);
    // Every connection the window opens from here on is watched, so that its statements can be replayed.
    bench::watchConnections();
    RawConnection raw;
    if (!raw.open(file)) {
        std::fprintf(stderr, "kamora_bench: %s cannot be opened\n", qPrintable(file));
        return 1;
    }

    std::printf("kamora_bench: %s (%.1f MB), medians of %d runs after a warm-up (an operation measured against its "
                "floor: up to %d runs, until they add up to %.0f ms), %s; Qt %s, SQLite %s, today %s\n",
                qPrintable(file), double(QFileInfo(file).size()) / (1024.0 * 1024.0), runs, 5 * runs, minimumTotalMs,
                cpuClock ? "main thread's processor time" : "wall clock", qVersion(), sqlite3_libversion(),
                qPrintable(Clock::today().toString(Qt::ISODate)));

    const MessagePrinter printer;
    MainWindow w;
    w.startUp();
    w.resize(1280, 800);
    w.show();
    waitExposed(w);
    ListView& list = *w.recordList();
    PaintCounter paintCounter;
    list.viewport()->installEventFilter(&paintCounter);

    // Opening the file: the open checks, then the home dashboard's queries; the floor opens its connections afresh.
    Recording opening;
    if (Result r(QStringLiteral("openfile + dashboard")); wanted(r.operation)) {
        againstFloor(
            r, raw, runs,
            [&] {
                if (!w.openfile(file)) std::fprintf(stderr, "kamora_bench: the window refused the file\n");
            },
            {}, {}, &opening);
        r.rows = w.dashboard()->figures().total;
        r.target = grade(r.ours, r.floor, 300, 3);
        add(r);
    } else {
        bool opened = false;
        opening = recorded([&] { opened = w.openfile(file); });
        if (!opened) {
            std::fprintf(stderr, "kamora_bench: the window refused the file\n");
            return 1;
        }
    }
    settle();
    if (Result r(QStringLiteral("dashboard (mainrep)")); wanted(r.operation)) {
        againstFloor(r, raw, runs, [&] { w.dashboard()->mainrep(w.database()); });
        r.rows = w.dashboard()->figures().total;
        r.target = grade(r.ours, r.floor, 50);
        add(r);
    }
    const double peakAtHome = peakMb();

    // A backup copy of the open file, as the program makes one when a file is opened or left: on a thread of its own,
    // the window's thread only starting it and hearing of its progress. Graded on the window's thread's processor time
    // over the whole copy, what the user could feel; the copy's wall time (with its quick check and its forcing to the
    // disk) in the note. The floor: the engine's backup of the whole file in one step between plain connections.
    if (Result r(QStringLiteral("backup copy in the background")); wanted(r.operation)) {
        const auto threadMs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
        };
        std::vector<double> mainThread, wall, floors;
        QString failure;
        for (int i = 0; i <= std::min(runs, 5); ++i) {
            const QString target = tmp.filePath(QStringLiteral("copy.hbd"));
            BackupJob job;
            QEventLoop loop;
            QObject::connect(&job, &BackupJob::finished, &loop, [&](const QString&, const DbError& e) {
                if (e) failure = e.reason;
                loop.quit();
            });
            const double cpu = threadMs();
            QElapsedTimer timer;
            timer.start();
            job.start(file, target, false);
            loop.exec();
            if (i > 0) {
                wall.push_back(double(timer.nsecsElapsed()) / 1e6);
                mainThread.push_back(threadMs() - cpu);
            }
            QFile::remove(target);
            const QByteArray plain = QFile::encodeName(tmp.filePath(QStringLiteral("floor.hbd")));
            QFile::remove(QString::fromLocal8Bit(plain));
            QElapsedTimer floorTimer;
            floorTimer.start();
            sqlite3 *from = nullptr, *to = nullptr;
            sqlite3_open_v2(QFile::encodeName(file).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_open(plain.constData(), &to);
            sqlite3_exec(to, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
            if (sqlite3_backup* b = sqlite3_backup_init(to, "main", from, "main")) {
                sqlite3_backup_step(b, -1);
                sqlite3_backup_finish(b);
            }
            sqlite3_close(to);
            sqlite3_close(from);
            if (i > 0) floors.push_back(double(floorTimer.nsecsElapsed()) / 1e6);
            QFile::remove(QString::fromLocal8Bit(plain));
        }
        r.ours = median(mainThread);
        r.floor = median(floors);
        r.target = grade(r.ours, 0, 50);
        r.note = QStringLiteral("main thread's processor time; the copy took %1 ms by the wall clock (%2 MB)")
                     .arg(median(wall), 0, 'f', 0)
                     .arg(double(QFileInfo(file).size()) / (1024.0 * 1024.0), 0, 'f', 1);
        if (!failure.isEmpty()) r.note += QStringLiteral("; failed: ") + failure;
        add(r);
    }

    // A list refresh of the section shown, against the statements it ran.
    auto refreshCase = [&](const QString& name, const std::function<void()>& refresh, bool ratio = true) {
        Result r(name);
        if (!wanted(name)) return;
        const int paints = paintCounter.paints;
        againstFloor(r, raw, runs, refresh);
        if (paintCounter.paints == paints) r.note += QStringLiteral(" list not repainted");
        r.rows = list.rowCount();
        r.target = grade(r.ours, r.floor, 100, ratio ? 1.5 : 0);
        add(r);
    };

    // The sales list, the largest; the memory figure is taken with it on the screen.
    w.goToSection(sections::sales);
    settle();
    refreshCase(QStringLiteral("OrderRefresh (Расход, Все)"), [&] { w.OrderRefresh(); });
    const double peakWithSales = peakMb();
    const QString memoryWithSales =
        memoryLine(QStringLiteral("with the sales list shown (%1 rows)").arg(list.rowCount()));

    // Header clicks on the sales list, as the header sends them. Each click is on another column than the one
    // before, so each writes its keys afresh; the last click of a round turns the same column over.
    struct SortCase {
        QString name;
        int col; // 0-based, as the header counts
        bool reverse;
        double limit;
        double ratio;
    };
    const std::vector<SortCase> sorts = {{QStringLiteral("sort Расход by Дата (col 2)"), 1, false, 150, 0},
                                         {QStringLiteral("sort Расход by Сумма (col 5)"), 4, false, 50, 1.5},
                                         {QStringLiteral("sort Расход by Покупатель (col 3)"), 2, false, 50, 1.5},
                                         {QStringLiteral("sort Расход, same column again"), 2, true, 150, 0}};
    if (wanted(QStringLiteral("sort Расход"))) {
        std::vector<std::vector<double>> times(sorts.size());
        // The floor sorts the rows as the click found them (in the order of the click before), not as it left them.
        std::vector<std::vector<double>> keys(sorts.size());
        for (int i = 0; i <= runs; ++i) {
            for (size_t k = 0; k < sorts.size(); ++k) {
                if (i == runs) keys[k] = floorKeys(columnTexts(list, sorts[k].col), list.sortType(sorts[k].col));
                const Stopwatch timer;
                emit list.headerClicked(sorts[k].col);
                settle();
                if (i > 0) times[k].push_back(timer.ms());
            }
        }
        for (size_t k = 0; k < sorts.size(); ++k) {
            const SortCase& s = sorts[k];
            Result r(s.name, list.rowCount());
            r.ours = median(times[k]);
            r.floor = timeRuns(runs, [&] { floorSort(keys[k], s.reverse); });
            r.target = grade(r.ours, r.floor, s.limit, s.ratio);
            add(r);
        }
        // The first click on a column after the list was filled again: its rows have no places yet, which the clicks
        // above had from the click before. The list is refreshed sorted by its number column before each.
        for (size_t k = 1; k < 3; ++k) {
            const SortCase& s = sorts[k];
            Result r(s.name + QStringLiteral(", first after a refresh"), list.rowCount());
            emit list.headerClicked(0);
            w.OrderRefresh();
            settle();
            keys[k] = floorKeys(columnTexts(list, s.col), list.sortType(s.col));
            r.ours = timeRuns(
                runs, [&] { emit list.headerClicked(s.col); },
                [&] {
                    emit list.headerClicked(0);
                    w.OrderRefresh();
                });
            r.floor = timeRuns(runs, [&] { floorSort(keys[k], false); });
            r.target = grade(r.ours, r.floor, s.limit, s.ratio);
            add(r);
        }
    }

    // The sales list as shown to Excel and to CSV; Excel against libxlsxwriter writing the same cells from a loop.
    if (wanted(QStringLiteral("export"))) {
        const std::optional<table_export::Table> table = lists::shownTable(w);
        const QString xlsx = tmp.filePath(QStringLiteral("sales.xlsx")),
                      csv = tmp.filePath(QStringLiteral("sales.csv"));
        if (table) {
            const bench::ExcelFloor floor(*table);
            Result excel(QStringLiteral("export Расход to Excel"), table->rowCount);
            excel.ours = timeRuns(runs, [&] {
                if (!table_export::writeExcel(*table, xlsx).ok()) excel.note = QStringLiteral("the export failed");
            });
            excel.floor = timeRuns(runs, [&] {
                if (!floor.write(xlsx)) excel.note = QStringLiteral("the floor failed");
            });
            excel.note += QStringLiteral(" %1 MB").arg(double(QFileInfo(xlsx).size()) / (1024.0 * 1024.0), 0, 'f', 1);
            excel.target = grade(excel.ours, excel.floor, 2000, 2);
            add(excel);
            Result text(QStringLiteral("export Расход to CSV"), table->rowCount);
            text.ours = timeRuns(runs, [&] {
                if (!table_export::writeCsv(*table, csv).ok()) text.note = QStringLiteral("the export failed");
            });
            text.note += QStringLiteral(" %1 MB").arg(double(QFileInfo(csv).size()) / (1024.0 * 1024.0), 0, 'f', 1);
            text.target = grade(text.ours, 0, 1000);
            add(text);
        }
    }

    // The search box on the sales list in the order of its numbers: a prefix that finds the last rows.
    if (wanted(QStringLiteral("search"))) {
        emit list.headerClicked(0);
        settle();
        const std::vector<QString> numbers = columnTexts(list, 0);
        const auto [prefix, row] = prefixNearEnd(numbers);
        Result r(QStringLiteral("search \"%1\" -> row %2").arg(prefix).arg(row), list.rowCount());
        r.ours = timeRuns(
            runs, [&] { w.searchBox()->setText(prefix); }, [&] { w.searchBox()->clear(); });
        if (list.currentRow() != row) r.note = QStringLiteral("found row %1").arg(list.currentRow());
        r.floor = timeRuns(runs, [&] { firstWithPrefix(numbers, prefix); });
        add(r);
        w.searchBox()->clear();
        settle();
    }

    // The order commands on the sales list, each with the list rebuilt and the order selected; the floor column holds
    // the list's refresh alone, which every command includes.
    if (wanted(QStringLiteral("order"))) {
        w.goToSection(sections::sales);
        settle();
        const double refresh = timeRuns(runs, [&] { w.OrderRefresh(); });
        orders::Order order;
        order.number = QStringLiteral("999999");
        order.date = Clock::today();
        order.counterparty = raw.column("SELECT \"Наименование\" FROM \"Покупатели\" LIMIT 1").value(0);
        order.discount = QStringLiteral("5");
        order.comment = QStringLiteral("bench");
        for (const QString& name : raw.column("SELECT \"Наименование\" FROM \"Товары\" LIMIT 20"))
            order.lines.push_back({name, QStringLiteral("шт."), QStringLiteral("2"), QStringLiteral("10.50")});
        order.total = QStringLiteral("399.00");
        ConfirmingUser user;
        auto selected = [&] { return list.currentRow() >= 0 ? list.text(list.currentRow(), 0) : QString(); };
        auto orderCase = [&](const QString& name, const std::function<void()>& op,
                             const std::function<void()>& before = {}) {
            Result r(name);
            r.ours = timeRuns(runs, op, before);
            r.rows = list.rowCount();
            r.floor = refresh;
            r.target = grade(r.ours, refresh, 300, 1.5, QStringLiteral("refresh"));
            add(r);
        };
        orderCase(QStringLiteral("order save, new, 20 lines"),
                  [&] { orders::saveOrder(w, OrderKind::Sales, order, std::nullopt); });
        if (selected() != order.number) results.back().note = QStringLiteral("new order not selected");
        orderCase(QStringLiteral("order edit, 20 lines (mnuSalesEdit)"), [&] { orders::mnuSalesEdit(w); });
        if (selected() != order.number) results.back().note = QStringLiteral("edited order not selected");
        orderCase(
            QStringLiteral("order delete, 20 lines (mnuSalesDel)"), [&] { orders::mnuSalesDel(w); },
            [&] { orders::saveOrder(w, OrderKind::Sales, order, std::nullopt); });
        Result all(QStringLiteral("order create, whole command (mnuSalesAdd)"));
        all.ours = timeRuns(runs, [&] {
            user.fill = [&](OrderDialog& d) { d.setFields(order, false); };
            orders::mnuSalesAdd(w);
        });
        all.rows = list.rowCount();
        all.floor = refresh;
        all.note = QStringLiteral("for information: the dialog's number and buyers included");
        add(all);
        user.fill = nullptr;
    }

    if (wanted(QStringLiteral("prihRefresh"))) {
        w.goToSection(sections::purchases);
        settle();
        refreshCase(QStringLiteral("prihRefresh (Приход, Все)"), [&] { w.prihRefresh(); });
    }
    if (wanted(QStringLiteral("ProductsRefresh"))) {
        w.goToSection(sections::products);
        settle();
        refreshCase(QStringLiteral("ProductsRefresh (Товары)"), [&] { w.ProductsRefresh(); });
    }
    if (wanted(QStringLiteral("ClientRefresh"))) {
        w.goToSection(sections::buyers);
        settle();
        refreshCase(QStringLiteral("ClientRefresh (Покупатели)"), [&] { w.ClientRefresh(); });
    }
    // The suppliers' 500 rows: the list's painting outweighs their reading, so no ratio is asked of it.
    if (wanted(QStringLiteral("postRefresh"))) {
        w.goToSection(sections::suppliers);
        settle();
        refreshCase(
            QStringLiteral("postRefresh (Поставщики)"), [&] { w.postRefresh(); }, false);
    }

    // Journals and reports: "OK" in the dialog until the page is written, against the statements it ran replayed;
    // then, for information, the viewer until the whole page is in (a long one arrives in parts; see "viewer").
    const QString journalReport = QStringLiteral("report: sales journal, a year");
    const QString yearReport = QStringLiteral("report: sales by month, a year");
    const QString buyersReport = QStringLiteral("report: buyers, five years");
    if (wantedAny({journalReport, yearReport, buyersReport})) {
        Database& db = *w.database();
        const int lastYear = today.year() - 1;
        const auto pageLoaded = [](documents::HtmlPane* pane, const std::function<void()>& show) {
            // Wall-clock time, always: the page is laid out by the web view's own processes.
            QEventLoop loop;
            QObject::connect(pane, &documents::HtmlPane::pageComplete, &loop, &QEventLoop::quit);
            QElapsedTimer timer;
            timer.start();
            show();
            loop.exec();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        // Every report is graded against the statements it ran, replayed.
        const auto reportCase = [&](const QString& name, QDialog& dialog, const char* okName, const QString& page,
                                    const std::function<double()>& viewer) {
            if (!wanted(name)) return;
            Result r(name);
            auto* ok = dialog.findChild<QPushButton*>(QLatin1String(okName));
            Recording ran;
            againstFloor(
                r, raw, runs, [&] { ok->click(); }, [&] { QFile::remove(page); }, {}, &ran);
            r.rows = 0;
            for (const Recording::Event& e : ran.events)
                if (e.kind == Recording::Event::Run) r.rows = std::max(r.rows, raw.run(e.text));
            r.target = grade(r.ours, r.floor, 100, 1.5);
            if (!QFile::exists(page)) r.note += QStringLiteral(" no page written");
            std::vector<double> shown;
            for (int i = 0; i < std::min(runs, 3); ++i)
                shown.push_back(viewer());
            r.note += QStringLiteral(" viewer shows it in %1 ms (%2 KB)")
                          .arg(median(shown), 0, 'f', 0)
                          .arg(QFileInfo(page).size() / 1024);
            add(r);
        };

        reports::OrderList journal(db, OrderKind::Sales, &w);
        journal.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(lastYear, 1, 1));
        journal.findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(lastYear, 12, 31));
        reportCase(journalReport, journal, "Command1", reports::journalPath(), [&] {
            documents::ReportWindow viewer(&w);
            return pageLoaded(viewer.pane(), [&] { viewer.show(); });
        });

        reports::SalesReport year(db, OrderKind::Sales, &w);
        year.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
        year.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(lastYear));
        reportCase(yearReport, year, "Command1", reports::reportPath(), [&] {
            documents::RepPreview viewer(&w);
            reports::showBars(viewer.chart(), year.chartData());
            return pageLoaded(viewer.reportPage(), [&] {
                viewer.navigate(reports::reportPath());
                viewer.show();
            });
        });

        reports::PartiesReport buyers(db, OrderKind::Sales, &w);
        buyers.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(today.addYears(-5));
        reportCase(buyersReport, buyers, "Command2", reports::reportPath(), [&] {
            documents::RepPreview viewer(&w);
            viewer.removeChartTab();
            return pageLoaded(viewer.reportPage(), [&] {
                viewer.navigate(reports::reportPath());
                viewer.show();
            });
        });
    }

    // The price list by groups: "Прайс-лист..." up to the filled dialog drawn, then "Печать" up to "out.htm" written
    // (the settings kept on the way), and up to the page shown in the viewer. The floor of the first replays the
    // statements the command ran up to the filled dialog; "Печать" prints what the dialog read, so its floor is those
    // statements again and the same bytes written to a file.
    if (wanted(QStringLiteral("price list"))) {
        w.goToSection(sections::products);
        settle();
        PriceListUser user;
        user.print = false;
        Result fill(QStringLiteral("price list: menu to filled dialog"));
        const Recording filling = recorded([&] { catalogue::mnuProductsPrintPriceList(w); });
        if (!filling.sameAs(recorded([&] { catalogue::mnuProductsPrintPriceList(w); })))
            fill.note = QStringLiteral("SQL differs from run to run");
        bench::Replay replay(raw, filling);
        if (const int differ = replay.differing())
            fill.note += QStringLiteral(" floor: %1 statements bound read other rows than written out").arg(differ);
        // The dialog filled and closed with "Отмена", apart from the printing runs: a viewer just closed leaves its
        // renderer busy for a while, and that would be counted here. Each run is followed by one of the floor, so
        // that both see the same machine.
        std::vector<double> filled, fillFloor, written, shown;
        int failed = 0;
        for (int i = 0; i < runs; ++i) {
            user.start.start();
            catalogue::mnuProductsPrintPriceList(w);
            settle();
            filled.push_back(user.filled);
            const Stopwatch timer;
            failed = replay.run();
            fillFloor.push_back(timer.ms());
            replay.closeOpened();
        }
        user.print = true;
        for (int i = 0; i <= runs; ++i) {
            user.start.start();
            catalogue::mnuProductsPrintPriceList(w);
            settle();
            if (i == 0) continue;
            written.push_back(user.written);
            shown.push_back(user.shown);
        }
        const QString page = documents::ReportWindow::pagePath();
        QFile out(page);
        const QByteArray bytes = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
        const QString floorFile = tmp.filePath(QStringLiteral("floor.htm"));
        fill.rows = user.rows;
        fill.ours = median(filled);
        fill.floor = median(fillFloor);
        fill.statements = filling.statements();
        fill.target = grade(fill.ours, fill.floor, 100, 1.5);
        if (failed) fill.note += QStringLiteral(" floor: %1 statements failed").arg(failed);
        add(fill);
        Result print(QStringLiteral("price list: Печать to file written"), user.rows);
        print.ours = median(written);
        print.floor = timeRuns(runs, [&] {
            replay.run();
            QFile f(floorFile);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        });
        replay.closeOpened();
        print.statements = filling.statements();
        print.target = grade(print.ours, print.floor, 100, 1.5);
        print.note = QStringLiteral("%1 KB written").arg(bytes.size() / 1024);
        add(print);
        Result view(QStringLiteral("price list: Печать to page shown"), user.rows);
        view.ours = median(shown);
        view.note = QStringLiteral("wall clock, for information: the viewer's page laid out by its own process");
        add(view);
    }

    // The viewer as the user sees it, by the wall clock in a real window (run under Xvfb: the offscreen platform draws
    // no page to read back): from the command to the first screenful, to the whole page in the view, and for the
    // price list and a VAT invoice of 1,000 lines the PDF saved from it. One run each: a run is many seconds long.
    const QString journalViewer = QStringLiteral("viewer: sales journal, a year");
    const QString buyersViewer = QStringLiteral("viewer: buyers, five years");
    const QString priceViewer = QStringLiteral("viewer: price list (Печать)");
    const QString invoiceViewer = QStringLiteral("viewer: VAT invoice, 1000 lines");
    if (wantedAny({journalViewer, buyersViewer, priceViewer, invoiceViewer})) {
        Database& db = *w.database();
        const int lastYear = today.year() - 1;
        const QString pdf = tmp.filePath(QStringLiteral("viewer.pdf"));
        const auto viewerCase = [&](const QString& name, const bench::ViewerTimes& t, int rows) {
            Result r(name, rows);
            r.ours = t.first;
            r.target = verdict(bench::goalsHeld(t), QStringLiteral("first <1 s, nothing >0.5 s without progress"));
            r.note = bench::describe(t);
            add(r);
        };
        const auto okOf = [](QDialog& d, const char* name) { return d.findChild<QPushButton*>(QLatin1String(name)); };
        if (wanted(journalViewer)) {
            reports::OrderList journal(db, OrderKind::Sales, &w);
            journal.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(lastYear, 1, 1));
            journal.findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(lastYear, 12, 31));
            QElapsedTimer since;
            since.start();
            okOf(journal, "Command1")->click();
            documents::ReportWindow viewer(&w);
            const bench::ViewerTimes t = bench::watchViewer(&viewer, viewer.pane(), since);
            viewerCase(journalViewer, t, int(viewer.pane()->rowsTotal()));
        }
        if (wanted(buyersViewer)) {
            reports::PartiesReport buyers(db, OrderKind::Sales, &w);
            buyers.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(today.addYears(-5));
            QElapsedTimer since;
            since.start();
            okOf(buyers, "Command2")->click();
            documents::RepPreview viewer(&w);
            viewer.removeChartTab();
            viewer.navigate(reports::reportPath());
            const bench::ViewerTimes t = bench::watchViewer(&viewer, viewer.reportPage(), since);
            viewerCase(buyersViewer, t, int(viewer.reportPage()->rowsTotal()));
        }
        if (wanted(priceViewer)) {
            w.goToSection(sections::products);
            settle();
            ViewerUser user;
            user.pdf = pdf;
            catalogue::mnuProductsPrintPriceList(w);
            settle();
            viewerCase(priceViewer, user.times, user.rows);
        }
        if (wanted(invoiceViewer)) {
            // A sales order of 1,000 lines, its VAT invoice printed from the list, and the order deleted again.
            w.goToSection(sections::sales);
            settle();
            orders::Order order;
            order.number = QStringLiteral("999998");
            order.date = Clock::today();
            order.counterparty = raw.column("SELECT \"Наименование\" FROM \"Покупатели\" LIMIT 1").value(0);
            order.discount = QStringLiteral("0");
            for (const QString& name : raw.column("SELECT \"Наименование\" FROM \"Товары\" LIMIT 1000"))
                order.lines.push_back({name, QStringLiteral("шт."), QStringLiteral("2"), QStringLiteral("10.50")});
            order.total = QString::number(order.lines.size() * 21) + QStringLiteral(".00");
            ViewerUser user;
            orders::saveOrder(w, OrderKind::Sales, order, std::nullopt);
            settle();
            user.pdf = pdf;
            documents::mnuSalesPrintShFact(w);
            settle();
            viewerCase(invoiceViewer, user.times, user.rows);
            user.pdf.clear();
            orders::mnuSalesDel(w);
            settle();
        }
    }

    // The floor of the cold start: the opening's statements replayed with the file dropped from the cache again.
    if (coldStart && !opening.events.empty()) {
        bench::Replay replay(raw, opening);
        std::vector<double> times;
        for (int i = 0; i < std::min(runs, 3); ++i) {
            bench::evictFromCache(file);
            QElapsedTimer timer;
            timer.start();
            replay.run();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            replay.closeOpened();
        }
        results[*coldStart].floor = median(times);
        results[*coldStart].statements = opening.statements();
    }

    printTable(results);
    std::printf("\n%s\n", qPrintable(memoryWithSales));
    std::printf(
        "peak memory of this process (ru_maxrss): at home before any list %.0f MB, with the sales list %.0f MB, "
        "at the end %.0f MB\n",
        peakAtHome, peakWithSales, peakMb());
    std::printf(
        "floor: the statements the window ran for the operation (\"sql\": how many), replayed on plain SQLite "
        "connections without the per-call mutex as the window ran them (prepared where it prepared them, bound "
        "again where it bound them again), each value read in its stored type; the open and the start "
        "open their connections afresh as the window did; sorts: a std::stable_sort of the rows as the click found "
        "them, by their stored values or by their names' places in the collation worked out beforehand; search: a "
        "linear prefix scan of the column's texts; order commands: the sales "
        "list's refresh; the start: the open and dashboard statements with the file out of the cache\n");
    w.close();
    return 0;
}
