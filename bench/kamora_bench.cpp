// Times what a user waits for in the main window on a large file — opening it with the dashboard, the list
// refreshes, a header sort and the search box — and prints beside each the floor: the same SQL on a plain SQLite
// connection, or the same comparisons on plain vectors of texts. Medians of several runs after one warm-up run;
// each operation's time includes the events it leaves behind, painting among them.
#include "BenchSql.h"
#include "RawFloor.h"
#include "app/Application.h"
#include "app/Dashboard.h"
#include "app/MainWindow.h"
#include "app/SectionModel.h"
#include "base/Clock.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "catalogue/PriceList.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "controls/Modal.h"
#include "data/Database.h"
#include "data/Dialect.h"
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
#include <QCollator>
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
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using bench::RawConnection;

struct Result {
    explicit Result(const QString& name, int rowCount = 0) : operation(name), rows(rowCount) {}
    QString operation;
    int rows = 0;
    double ours = 0;
    double floor = 0;
    QString target; // "" when the operation has none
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

// Wall-clock time, or with --cpu the main thread's processor time: on a machine busy with other work the wall clock
// counts the waits for a core too. Everything timed here runs on the main thread.
bool cpuClock = false;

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

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double residentMb() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The texts of one column of the list, as a plain vector.
std::vector<QString> columnTexts(const ListView& list, int col) {
    std::vector<QString> out;
    out.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r)
        out.push_back(list.text(r, col));
    return out;
}

// The keys a header sort compares, ready before the floor's clock starts: Russian collation keys of the texts for a
// text column, the sorter's own key texts for numbers and dates (digits and "-" collate as their codes do).
struct SortKeys {
    std::vector<QCollatorSortKey> collated;
    std::vector<QString> plain;
};

SortKeys sortKeys(const std::vector<QString>& cells, int type) {
    SortKeys k;
    if (type == ListView::SortText) {
        QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const QString& c : cells)
            k.collated.push_back(collator.sortKey(sortKey(c, type)));
    } else {
        for (const QString& c : cells)
            k.plain.push_back(sortKey(c, type));
    }
    return k;
}

// The floor of a header sort: a stable sort of the row numbers by their keys.
int floorSort(const SortKeys& keys, bool descending) {
    const bool collated = !keys.collated.empty();
    std::vector<int> order(collated ? keys.collated.size() : keys.plain.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (descending) std::swap(a, b);
        return collated ? keys.collated[size_t(a)].compare(keys.collated[size_t(b)]) < 0
                        : keys.plain[size_t(a)] < keys.plain[size_t(b)];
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

// Runs op on the window's connection and says whether it prepared exactly the floor's texts, in the same order.
QString sameSql(Database* db, const std::vector<QByteArray>& floorTexts, const std::function<void()>& op) {
    std::vector<QByteArray> ran;
    {
        bench::StatementLog log(db ? db->handle() : nullptr);
        op();
        ran = log.texts();
    }
    if (ran == floorTexts) return {};
    return QStringLiteral("SQL differs: window ran %1 statements, floor %2").arg(ran.size()).arg(floorTexts.size());
}

// Left-aligned in width characters (not bytes: the names are Cyrillic).
QByteArray cell(const QString& text, int width) {
    return (text.size() >= width ? text : text + QString(width - text.size(), QLatin1Char(' '))).toUtf8();
}

void printTable(const std::vector<Result>& results) {
    std::printf("\n%s%8s %10s %10s %7s  %s\n", cell(QStringLiteral("operation"), 38).constData(), "rows", "ours ms",
                "floor ms", "ratio", "target");
    std::printf("%s\n", QByteArray(38 + 8 + 11 + 11 + 8 + 20, '-').constData());
    for (const Result& r : results) {
        const QByteArray ratio = r.floor > 0 ? QByteArray::number(r.ours / r.floor, 'f', 1) + 'x' : QByteArray("-");
        std::printf("%s%8d %10.1f %10.1f %7s  %s%s%s\n", cell(r.operation, 38).constData(), r.rows, r.ours, r.floor,
                    ratio.constData(), r.target.toUtf8().constData(), r.note.isEmpty() ? "" : "  ",
                    r.note.toUtf8().constData());
    }
}

// Every list refresh and the dashboard: within 3x of the floor and under 300 ms.
QString refreshTarget(double ours, double floor) {
    const bool ok = ours < 300 && floor > 0 && ours <= 3 * floor;
    return QStringLiteral("%1 (<300 ms, <=3x)").arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

QString sortTarget(double ours) {
    return QStringLiteral("%1 (<150 ms)").arg(ours < 150 ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

// The user of the order commands: "OK" in every dialog as it was filled, "Yes" to every question.
class ConfirmingUser : public Modal::Script {
public:
    ConfirmingUser() { Modal::setScript(this); }
    ~ConfirmingUser() override { Modal::setScript(nullptr); }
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
};

// The order commands against the sales list's refresh: under 300 ms and within 1.5x of the refresh alone.
QString orderTarget(double ours, double refresh) {
    const bool ok = ours < 300 && refresh > 0 && ours <= 1.5 * refresh;
    return QStringLiteral("%1 (<300 ms, <=1.5x refresh)").arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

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
            QObject::connect(viewer->pane()->view(), &QWebEngineView::loadFinished, &loop, [&] {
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

// The price list: under 100 ms and within 1.5x of the floor.
QString priceTarget(double ours, double floor) {
    const bool ok = ours < 100 && floor > 0 && ours <= 1.5 * floor;
    return QStringLiteral("%1 (<100 ms, <=1.5x)").arg(ok ? QStringLiteral("ok") : QStringLiteral("MISSED"));
}

int usage() {
    std::fprintf(stderr, "usage: kamora_bench DBFILE [--runs N] [--cpu] [--only TEXT]\n"
                         "  --runs N     timed runs of each operation, after one warm-up run (default 5)\n"
                         "  --cpu        time the main thread's processor time instead of the wall clock\n"
                         "  --only TEXT  only the operations whose name holds TEXT (for a profiler)\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QString file, only;
    int runs = 5;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
            if (runs < 1) return usage();
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            only = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--cpu") == 0) {
            cpuClock = true;
        } else if (argv[i][0] != '-' && file.isEmpty()) {
            file = QString::fromLocal8Bit(argv[i]);
        } else {
            return usage();
        }
    }
    if (file.isEmpty()) return usage();
    file = QFileInfo(file).absoluteFilePath();
    const auto wanted = [&](const QString& operation) { return operation.contains(only, Qt::CaseInsensitive); };

    // Headless, as on a build machine; the web view's sandbox cannot start as root.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Kamora"));
    QApplication::setApplicationName(QStringLiteral("Kamora"));
    installTranslations(app);
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));

    // A throwaway settings file and working folder: the user's own are never touched.
    QTemporaryDir tmp;
    if (!tmp.isValid()) return 1;
    Settings::useFile(tmp.filePath(QStringLiteral("settings.ini")));
    QDir(tmp.path()).mkpath(QStringLiteral("work"));
    Paths::setWorkDir(tmp.filePath(QStringLiteral("work")));
    Paths::setProgramDir(QStringLiteral(KAMORA_PROGRAM_DIR));
    Settings::setInt(Settings::Interface, QStringLiteral("mainWindowState"), 0);

    RawConnection raw;
    if (!raw.openChecked(file)) {
        std::fprintf(stderr, "kamora_bench: %s is no readable Kamora database\n", qPrintable(file));
        return 1;
    }
    // "Today" is the file's last day of trade, so the dashboard has figures to show.
    const QStringList last = raw.column("SELECT max(\"Дата\") FROM \"Расход\"");
    const QDate today = last.isEmpty() ? QDate() : QDate::fromString(last.front(), Qt::ISODate);
    if (today.isValid()) Clock::setToday(today);

    std::printf("kamora_bench: %s (%.1f MB), medians of %d runs after a warm-up, %s; Qt %s, SQLite %s, today %s\n",
                qPrintable(file), double(QFileInfo(file).size()) / (1024.0 * 1024.0), runs,
                cpuClock ? "main thread's processor time" : "wall clock", qVersion(), sqlite3_libversion(),
                qPrintable(Clock::today().toString(Qt::ISODate)));

    MainWindow w;
    w.startUp();
    w.resize(1280, 800);
    w.show();
    QElapsedTimer wait;
    wait.start();
    while (!(w.windowHandle() && w.windowHandle()->isExposed()) && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
    ListView& list = *w.recordList();
    PaintCounter paintCounter;
    list.viewport()->installEventFilter(&paintCounter);

    std::vector<Result> results;
    auto add = [&](Result r) {
        results.push_back(r);
        std::fprintf(stderr, "  %s: %.1f ms (floor %.1f ms)\n", qPrintable(r.operation), r.ours, r.floor);
    };

    // Opening the file: the defensive checks, then the home dashboard's queries.
    const bool byYear = Settings::get(Settings::Interface, QStringLiteral("MainReport"), QStringLiteral("Year")) ==
                        QStringLiteral("Year");
    const std::vector<QByteArray> dashboardSql = bench::translated(bench::dashboardSql(Clock::today(), byYear));
    if (Result r(QStringLiteral("openfile + dashboard")); wanted(r.operation)) {
        r.ours = timeRuns(runs, [&] {
            if (!w.openfile(file)) std::fprintf(stderr, "kamora_bench: the window refused the file\n");
        });
        r.rows = w.dashboard()->figures().total;
        RawConnection c;
        r.floor = timeRuns(runs, [&] {
            c.openChecked(file);
            for (const QByteArray& sql : dashboardSql)
                c.run(sql);
            c.close();
        });
        r.target = refreshTarget(r.ours, r.floor);
        add(r);
    } else if (!w.openfile(file)) {
        std::fprintf(stderr, "kamora_bench: the window refused the file\n");
        return 1;
    }
    settle();
    if (Result r(QStringLiteral("dashboard (mainrep)")); wanted(r.operation)) {
        r.note = sameSql(w.database(), dashboardSql, [&] { w.dashboard()->mainrep(w.database()); });
        r.ours = timeRuns(runs, [&] { w.dashboard()->mainrep(w.database()); });
        r.rows = w.dashboard()->figures().total;
        r.floor = timeRuns(runs, [&] {
            for (const QByteArray& sql : dashboardSql)
                raw.run(sql);
        });
        r.target = refreshTarget(r.ours, r.floor);
        add(r);
    }
    const double peakAtHome = peakMb();

    // A list refresh of the section shown: the window's SQL checked against the floor's once, then both timed.
    auto refreshCase = [&](const QString& name, const std::function<void()>& refresh,
                           const std::vector<QByteArray>& sql) {
        Result r(name);
        if (!wanted(name)) return;
        r.note = sameSql(w.database(), sql, refresh);
        const int paints = paintCounter.paints;
        r.ours = timeRuns(runs, refresh);
        if (paintCounter.paints == paints) r.note += QStringLiteral(" list not repainted");
        r.rows = list.rowCount();
        r.floor = timeRuns(runs, [&] {
            for (const QByteArray& s : sql)
                raw.run(s);
        });
        r.target = refreshTarget(r.ours, r.floor);
        add(r);
    };

    // The sales list, the largest; the memory figure is taken with it on the screen.
    w.goToSection(sections::sales);
    settle();
    refreshCase(QStringLiteral("OrderRefresh (Расход, Все)"), [&] { w.OrderRefresh(); },
                {bench::translated(bench::ordersSql(true))});
    const double peakWithSales = peakMb();
    const double residentWithSales = residentMb();

    // Header clicks on the sales list, as the header sends them. Each click is on another column than the one
    // before, so each writes its keys afresh; the last click of a round turns the same column over.
    struct SortCase {
        QString name;
        int col; // 0-based, as the header counts
        bool reverse;
    };
    const std::vector<SortCase> sorts = {{QStringLiteral("sort Расход by Дата (col 2)"), 1, false},
                                         {QStringLiteral("sort Расход by Сумма (col 5)"), 4, false},
                                         {QStringLiteral("sort Расход by Покупатель (col 3)"), 2, false},
                                         {QStringLiteral("sort Расход, same column again"), 2, true}};
    if (wanted(QStringLiteral("sort Расход"))) {
        std::vector<std::vector<double>> times(sorts.size());
        for (int i = 0; i <= runs; ++i) {
            for (size_t k = 0; k < sorts.size(); ++k) {
                const Stopwatch timer;
                emit list.headerClicked(sorts[k].col);
                settle();
                if (i > 0) times[k].push_back(timer.ms());
            }
        }
        for (size_t k = 0; k < sorts.size(); ++k) {
            const SortCase& s = sorts[k];
            const SortKeys keys = sortKeys(columnTexts(list, s.col), list.sortType(s.col));
            Result r(s.name, list.rowCount());
            r.ours = median(times[k]);
            r.target = sortTarget(r.ours);
            r.floor = timeRuns(runs, [&] { floorSort(keys, s.reverse); });
            add(r);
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
            r.target = orderTarget(r.ours, refresh);
            add(r);
        };
        orderCase(QStringLiteral("order save, new, 20 lines"),
                  [&] { orders::saveOrder(w, orders::Kind::Sales, order, std::nullopt); });
        if (selected() != order.number) results.back().note = QStringLiteral("new order not selected");
        orderCase(QStringLiteral("order edit, 20 lines (mnuSalesEdit)"), [&] { orders::mnuSalesEdit(w); });
        if (selected() != order.number) results.back().note = QStringLiteral("edited order not selected");
        orderCase(
            QStringLiteral("order delete, 20 lines (mnuSalesDel)"), [&] { orders::mnuSalesDel(w); },
            [&] { orders::saveOrder(w, orders::Kind::Sales, order, std::nullopt); });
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
        refreshCase(QStringLiteral("prihRefresh (Приход, Все)"), [&] { w.prihRefresh(); },
                    {bench::translated(bench::ordersSql(false))});
    }

    if (wanted(QStringLiteral("ProductsRefresh"))) {
        w.goToSection(sections::products);
        settle();
        // The groups query, then one products query per group, in the groups' order.
        const dialect::Query groupsQuery = dialect::translate(bench::groupsSql());
        const QStringList groups = raw.column(groupsQuery.sql.toUtf8(), groupsQuery.rowidFirst ? 2 : 1);
        std::vector<QByteArray> sql = {groupsQuery.sql.toUtf8()};
        for (const QString& g : groups)
            sql.push_back(bench::translated(bench::productsSql(g)));
        refreshCase(
            QStringLiteral("ProductsRefresh (Товары)"), [&] { w.ProductsRefresh(); }, sql);
    }

    if (wanted(QStringLiteral("ClientRefresh"))) {
        w.goToSection(sections::buyers);
        settle();
        refreshCase(QStringLiteral("ClientRefresh (Покупатели)"), [&] { w.ClientRefresh(); },
                    {bench::translated(bench::counterpartySource(false))});
    }
    if (wanted(QStringLiteral("postRefresh"))) {
        w.goToSection(sections::suppliers);
        settle();
        refreshCase(QStringLiteral("postRefresh (Поставщики)"), [&] { w.postRefresh(); },
                    {bench::translated(bench::counterpartySource(true))});
    }

    // Journals and reports: "OK" in the dialog until the page is written, against the same statement on the raw
    // connection; then, for information, the viewer until its page has loaded (Chromium's layout of the table).
    if (wanted(QStringLiteral("report"))) {
        Database& db = *w.database();
        const QDate today = Clock::today();
        const int lastYear = today.year() - 1;
        const auto pageLoaded = [](QWebEngineView* view, const std::function<void()>& show) {
            // Wall-clock time, always: the page is laid out by the web view's own processes.
            QEventLoop loop;
            QObject::connect(view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
            QElapsedTimer timer;
            timer.start();
            show();
            loop.exec();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        const auto reportCase = [&](const QString& name, QDialog& dialog, const char* okName, const QString& sql,
                                    const QString& page, const std::function<double()>& viewer) {
            Result r(name);
            auto* ok = dialog.findChild<QPushButton*>(QLatin1String(okName));
            r.note = sameSql(&db, {bench::translated(sql)}, [&] { ok->click(); });
            r.ours = timeRuns(
                runs, [&] { ok->click(); }, [&] { QFile::remove(page); });
            r.rows = raw.run(bench::translated(sql));
            r.floor = timeRuns(runs, [&] { raw.run(bench::translated(sql)); });
            const bool met = r.ours < 100 && r.ours <= 1.5 * r.floor;
            r.target = QStringLiteral("%1 (<100 ms, <=1.5x)").arg(met ? "ok" : "MISSED");
            if (!QFile::exists(page)) r.note += QStringLiteral(" no page written");
            std::vector<double> shown;
            for (int i = 0; i < std::min(runs, 3); ++i)
                shown.push_back(viewer());
            r.note += QStringLiteral(" viewer shows it in %1 ms (%2 KB)")
                          .arg(median(shown), 0, 'f', 0)
                          .arg(QFileInfo(page).size() / 1024);
            add(r);
        };

        reports::OrderList journal(db, reports::Kind::Sales, &w);
        journal.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(QDate(lastYear, 1, 1));
        journal.findChild<QDateEdit*>(QStringLiteral("DTPicker2"))->setDate(QDate(lastYear, 12, 31));
        reportCase(QStringLiteral("report: sales journal, a year"), journal, "Command1",
                   reports::journalQuery(reports::Kind::Sales, QDate(lastYear, 1, 1), QDate(lastYear, 12, 31),
                                         std::nullopt, {}),
                   reports::journalPath(), [&] {
                       documents::ReportWindow viewer(&w);
                       return pageLoaded(viewer.pane()->view(), [&] { viewer.show(); });
                   });

        reports::SalesReport year(db, reports::Kind::Sales, &w);
        year.findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
        year.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::number(lastYear));
        reportCase(QStringLiteral("report: sales by month, a year"), year, "Command1",
                   reports::yearQuery(reports::Kind::Sales, lastYear, {}), reports::reportPath(), [&] {
                       documents::RepPreview viewer(&w);
                       reports::showBars(viewer.chart(), year.chartData());
                       return pageLoaded(viewer.reportPage()->view(), [&] {
                           viewer.navigate(reports::reportPath());
                           viewer.show();
                       });
                   });

        reports::PartiesReport buyers(db, reports::Kind::Sales, &w);
        buyers.findChild<QDateEdit*>(QStringLiteral("DTPicker1"))->setDate(today.addYears(-5));
        reportCase(QStringLiteral("report: buyers, five years"), buyers, "Command2",
                   reports::partiesQuery(reports::Kind::Sales, today.addYears(-5), today, {}), reports::reportPath(),
                   [&] {
                       documents::RepPreview viewer(&w);
                       viewer.removeChartTab();
                       return pageLoaded(viewer.reportPage()->view(), [&] {
                           viewer.navigate(reports::reportPath());
                           viewer.show();
                       });
                   });
    }

    // The price list by groups: "Прайс-лист..." up to the filled dialog drawn, then "Печать" up to "out.htm" written
    // (the settings kept on the way), and up to the page shown in the viewer. The floor reads the same statements;
    // for "Печать" it also writes the same bytes to a file.
    if (wanted(QStringLiteral("price list"))) {
        w.goToSection(sections::products);
        settle();
        const dialect::Query groupsQuery = dialect::translate(bench::groupsSql());
        std::vector<QByteArray> sql = {bench::translated(QStringLiteral("Фирма")), groupsQuery.sql.toUtf8()};
        for (const QString& g : raw.column(groupsQuery.sql.toUtf8(), groupsQuery.rowidFirst ? 2 : 1))
            sql.push_back(bench::translated(bench::productsSql(g)));
        auto floorSql = [&] {
            for (const QByteArray& s : sql)
                raw.run(s);
        };
        PriceListUser user;
        user.print = false;
        Result fill(QStringLiteral("price list: menu to filled dialog"));
        fill.note = sameSql(w.database(), sql, [&] { catalogue::mnuProductsPrintPriceList(w); });
        // The dialog filled and closed with "Отмена", apart from the printing runs: a viewer just closed leaves its
        // renderer busy for a while, and that would be counted here. Each run is followed by one of the floor, so
        // that both see the same machine.
        std::vector<double> filled, fillFloor, written, shown;
        for (int i = 0; i < runs; ++i) {
            user.start.start();
            catalogue::mnuProductsPrintPriceList(w);
            settle();
            filled.push_back(user.filled);
            const Stopwatch timer;
            floorSql();
            fillFloor.push_back(timer.ms());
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
        fill.target = priceTarget(fill.ours, fill.floor);
        add(fill);
        Result print(QStringLiteral("price list: Печать to file written"), user.rows);
        print.ours = median(written);
        print.floor = timeRuns(runs, [&] {
            floorSql();
            QFile f(floorFile);
            if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        });
        print.target = priceTarget(print.ours, print.floor);
        print.note = QStringLiteral("%1 KB written").arg(bytes.size() / 1024);
        add(print);
        Result view(QStringLiteral("price list: Печать to page shown"), user.rows);
        view.ours = median(shown);
        view.note = QStringLiteral("wall clock, for information: the viewer's page laid out by its own process");
        add(view);
    }

    printTable(results);
    std::printf("\npeak memory (ru_maxrss) with the sales list shown: %.0f MB - %s (<400 MB); resident then %.0f MB\n",
                peakWithSales, peakWithSales < 400 ? "ok" : "MISSED", residentWithSales);
    std::printf("peak memory at home before any list: %.0f MB; at the end: %.0f MB (the web view's renderer process "
                "is not counted)\n",
                peakAtHome, peakMb());
    std::printf("floor: the same translated SQL on a plain SQLite connection with the program's functions, every "
                "column read as text, translation not timed; sorts: a std::stable_sort of the row numbers by keys "
                "made beforehand; search: a linear prefix scan of the column's texts\n");
    w.close();
    return 0;
}
