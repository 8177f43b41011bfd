// Times the same work on the file and on a database server: the large file is moved to the server as "Перенести на
// сервер…" moves it, then on each engine the sales list is filled as the main window fills it, the dashboard's figures
// are taken, and shipped sales orders are saved. The sales list on the server has its floor beside it: the very SELECT
// statements the list ran, with their values, sent by the client library alone and every value of every row read,
// nothing kept — what any program reading those rows from that server must wait for. Medians of several runs after a
// warm-up run, each graded against its goal: "ok (goal)" or "MISS (goal)".
//
// The server is one of the program's throwaway clusters, made and started for the bench:
//   scripts/pg-server.sh start /tmp/kamora-bench-pg
//   KAMORA_PG_SOCKET=/tmp/kamora-bench-pg build/bench/server_bench /tmp/large.hbd
//   scripts/pg-server.sh stop /tmp/kamora-bench-pg
// That cluster does not sync its writes to the disk; the bench turns syncing on for its run (the user is the cluster's
// owner), since the file it is compared with syncs every save, and a server holding real data does too. --no-sync
// leaves it off. The server database the bench makes is dropped at the end unless --keep is given.

#include "app/DashboardRecords.h"
#include "app/RecordLists.h"
#include "base/Clock.h"
#include "base/Settings.h"
#include "controls/ListSorter.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/PgConnection.h"
#include "data/ServerCopy.h"
#include "orders/OrderRecords.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

struct Sent {
    QByteArray sql;
    QList<QByteArray> values;
    QList<bool> nulls;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of each run of work after one run not counted.
std::vector<double> timeRuns(int runs, const std::function<void()>& work) {
    work();
    std::vector<double> out;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        out.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return out;
}

void line(const char* engine, const QString& what, double ms, double goal, const QString& extra = QString()) {
    std::printf("%-7s %-46s %9.1f ms   %s (< %.0f ms)%s\n", engine, qPrintable(what), ms, ms < goal ? "ok" : "MISS",
                goal, qPrintable(extra));
    std::fflush(stdout);
}

PGconn* connectRaw(const QByteArray& socket, const QByteArray& user, const QByteArray& database) {
    const char* keys[] = {"host", "dbname", "user", nullptr};
    const char* values[] = {socket.constData(), database.constData(), user.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "server_bench: %s", PQerrorMessage(c));
        PQfinish(c);
        return nullptr;
    }
    return c;
}

bool run(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok) std::fprintf(stderr, "server_bench: %s: %s", sql, PQerrorMessage(c));
    PQclear(r);
    return ok;
}

// The statements a list read sent, as a plain client sends them: the SELECT a cursor was declared for, with its values,
// in place of the cursor; the fetches from it and its closing left out.
std::vector<Sent> asPlainStatements(const std::vector<Sent>& sent) {
    static const QByteArray declared = "CURSOR WITH HOLD FOR ";
    std::vector<Sent> out;
    for (const Sent& s : sent) {
        if (s.sql.startsWith("FETCH ") || s.sql.startsWith("CLOSE ") || s.sql.contains("FROM pg_cursors")) continue;
        Sent plain = s;
        if (s.sql.startsWith("DECLARE ")) {
            const qsizetype at = s.sql.indexOf(declared);
            if (at < 0) continue;
            plain.sql = s.sql.mid(at + declared.size());
        }
        out.push_back(plain);
    }
    return out;
}

// Sends each statement and reads every value of every row; the number of rows, -1 when one fails.
qint64 replay(PGconn* c, const std::vector<Sent>& statements) {
    qint64 rows = 0;
    for (const Sent& s : statements) {
        std::vector<const char*> v(size_t(s.values.size()));
        for (qsizetype i = 0; i < s.values.size(); ++i)
            v[size_t(i)] = i < s.nulls.size() && s.nulls[i] ? nullptr : s.values[i].constData();
        PGresult* r = PQexecParams(c, s.sql.constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            std::fprintf(stderr, "server_bench: the floor's statement failed: %s", PQerrorMessage(c));
            PQclear(r);
            return -1;
        }
        const int n = PQntuples(r), fields = PQnfields(r);
        size_t bytes = 0;
        for (int row = 0; row < n; ++row)
            for (int f = 0; f < fields; ++f)
                bytes += size_t(PQgetlength(r, row, f)) + (PQgetisnull(r, row, f) ? 0 : size_t(*PQgetvalue(r, row, f)));
        rows += n;
        PQclear(r);
        if (bytes == size_t(-1)) return -1; // keeps the reads from being left out
    }
    return rows;
}

// A shipped and paid sales order of three lines to the first buyer.
orders::Order sampleOrder(Database& db) {
    orders::Order o;
    o.number = orders::nextNumber(db, OrderKind::Sales);
    o.date = Clock::today();
    const QStringList buyers = orders::counterpartyNames(db, OrderKind::Sales);
    o.counterparty = buyers.value(0);
    o.discount = QStringLiteral("0");
    o.total = QStringLiteral("30.00");
    o.paid = o.shipped = true;
    return o;
}

struct Figures {
    double list = 0, dashboardYear = 0, dashboardMonth = 0, save = 0;
    int rows = 0;
};

bool tracing = false;

// With --trace: each statement sent during work, with the milliseconds since the one before it.
void trace(const char* what, const std::function<void()>& work) {
    if (!tracing) return;
    std::printf("-- %s\n", what);
    QElapsedTimer t;
    t.start();
    pg::observe([&t](const QByteArray& sql, const QList<QByteArray>& values, const QList<bool>&) {
        std::printf("  +%7.2f ms  %s  [%s]\n", double(t.nsecsElapsed()) / 1e6, sql.left(160).constData(),
                    values.join(", ").left(80).constData());
        t.restart();
    });
    work();
    std::printf("  +%7.2f ms  (end)\n", double(t.nsecsElapsed()) / 1e6);
    pg::observe({});
}

Figures measure(const char* engine, Database& db, int runs, const QStringList& products,
                std::vector<Sent>* recorded = nullptr) {
    Figures f;
    ListView list;
    list.resize(1200, 700);
    uSc_ListView_Xtended_Sort sorter;
    auto refresh = [&] {
        lists::orderRefresh(list, sorter, &db, OrderKind::Sales, 1);
        QApplication::processEvents();
    };
    f.list = median(timeRuns(runs, refresh));
    f.rows = list.rowCount();
    if (recorded) {
        pg::observe([recorded](const QByteArray& sql, const QList<QByteArray>& values, const QList<bool>& nulls) {
            recorded->push_back({sql, values, nulls});
        });
        refresh();
        pg::observe({});
    }
    line(engine, QStringLiteral("sales list (%1 rows)").arg(f.rows), f.list, 150);
    f.dashboardYear = median(timeRuns(runs, [&] { computeDashboard(&db, Clock::today(), true); }));
    line(engine, QStringLiteral("dashboard, year by months"), f.dashboardYear, 100);
    f.dashboardMonth = median(timeRuns(runs, [&] { computeDashboard(&db, Clock::today(), false); }));
    line(engine, QStringLiteral("dashboard, month by days"), f.dashboardMonth, 100);
    // The order is made ready outside the clock, as the dialog has it ready when OK is pressed.
    auto ready = [&] {
        orders::Order o = sampleOrder(db);
        for (int i = 0; i < 3 && i < products.size(); ++i)
            o.lines.push_back({products[i], QStringLiteral("шт"), QStringLiteral("1"), QStringLiteral("10")});
        return o;
    };
    std::vector<double> saves;
    for (int i = 0; i <= runs; ++i) {
        const orders::Order o = ready();
        QElapsedTimer t;
        t.start();
        if (!orders::createOrder(db, OrderKind::Sales, o, false, o.number))
            std::fprintf(stderr, "server_bench: the order was not saved: %s\n", qPrintable(db.error()));
        if (i > 0) saves.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    f.save = median(saves);
    line(engine, QStringLiteral("save a shipped order of 3 lines"), f.save, 300);
    if (recorded) {
        trace("dashboard, year by months", [&] { computeDashboard(&db, Clock::today(), true); });
        const orders::Order o = ready();
        trace("save", [&] { orders::createOrder(db, OrderKind::Sales, o, false, o.number); });
    }
    const DashboardFigures d = computeDashboard(&db, Clock::today(), true);
    std::printf("%-7s dashboard figures: year %s, month %s, day %s, orders %d, unpaid %d, not shipped %d\n", engine,
                qPrintable(d.year), qPrintable(d.month), qPrintable(d.day), d.total, d.unpaid, d.undelivered);
    return f;
}

// The first few products of the file, for the orders the bench saves: which ones does not change the save's work.
QStringList productNames(const QString& path, int count) {
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT Наименование FROM Товары ORDER BY ID LIMIT ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, count);
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 7;
    bool keep = false, sync = true;
    QString file;
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--runs") && i + 1 < args.size())
            runs = args[++i].toInt();
        else if (args[i] == QLatin1String("--keep"))
            keep = true;
        else if (args[i] == QLatin1String("--no-sync"))
            sync = false;
        else if (args[i] == QLatin1String("--trace"))
            tracing = true;
        else
            file = args[i];
    }
    const QByteArray socket = qgetenv("KAMORA_PG_SOCKET");
    if (file.isEmpty() || socket.isEmpty() || runs < 1) {
        std::fprintf(stderr, "usage: KAMORA_PG_SOCKET=DIR server_bench FILE.hbd [--runs N] [--keep] [--no-sync]\n");
        return 2;
    }
    QTemporaryDir tmp;
    Settings::useFile(tmp.filePath(QStringLiteral("settings.ini")));
    const QString copy = tmp.filePath(QStringLiteral("bench.hbd"));
    if (!QFile::copy(file, copy)) {
        std::fprintf(stderr, "server_bench: cannot copy %s\n", qPrintable(file));
        return 1;
    }
    const QByteArray user = "kamora";
    const QByteArray name = "kamora_bench_" + QByteArray::number(QCoreApplication::applicationPid());
    PGconn* admin = connectRaw(socket, user, "postgres");
    if (!admin) return 1;
    if (sync && !(run(admin, "ALTER SYSTEM SET fsync = on") && run(admin, "ALTER SYSTEM SET synchronous_commit = on") &&
                  run(admin, "ALTER SYSTEM SET full_page_writes = on") && run(admin, "SELECT pg_reload_conf()")))
        return 1;
    if (!run(admin, "CREATE DATABASE " + name)) return 1;
    std::printf("server: PostgreSQL %d, socket %s, writes synced: %s; %d runs each, medians\n", PQserverVersion(admin),
                socket.constData(), sync ? "yes" : "no (--no-sync)", runs);

    int status = 0;
    {
        const ServerAddress address{QString::fromLocal8Bit(socket), 5432, QString::fromLatin1(name),
                                    QString::fromLatin1(user)};
        Database source, server;
        if (!source.open(copy) || !server.createOnServer(address)) {
            std::fprintf(stderr, "server_bench: %s%s\n", qPrintable(source.error()), qPrintable(server.error()));
            return 1;
        }
        QElapsedTimer moving;
        moving.start();
        qint64 rows = 0;
        const DbError moved = servercopy::toServer(source, server, [&rows](qint64 done, qint64) {
            rows = done;
            return true;
        });
        if (moved) {
            std::fprintf(stderr, "server_bench: the move failed: %s\n", qPrintable(moved.reason));
            return 1;
        }
        std::printf("moved to the server: %lld rows in %.1f s\n", rows, double(moving.elapsed()) / 1000);

        const QStringList products = productNames(copy, 3);
        const Figures onFile = measure("file", source, runs, products);
        std::vector<Sent> sent;
        const Figures onServer = measure("server", server, runs, products, &sent);
        PGconn* raw = connectRaw(socket, user, name);
        const std::vector<Sent> plain = asPlainStatements(sent);
        qint64 floorRows = 0;
        const double floor = median(timeRuns(runs, [&] { floorRows = replay(raw, plain); }));
        PQfinish(raw);
        std::printf("server  sales list floor: %zu statements, %lld rows, %.1f ms; ours %.1f ms = %.2fx   %s (1.5x)\n",
                    plain.size(), floorRows, floor, onServer.list, onServer.list / floor,
                    onServer.list <= 1.5 * floor ? "ok" : "MISS");
        std::printf("server / file: sales list %.2fx, dashboard %.2fx / %.2fx, save %.2fx\n",
                    onServer.list / onFile.list, onServer.dashboardYear / onFile.dashboardYear,
                    onServer.dashboardMonth / onFile.dashboardMonth, onServer.save / onFile.save);
        if (floorRows < 0) status = 1;
    }
    if (!keep) run(admin, "DROP DATABASE " + name + " WITH (FORCE)");
    if (sync) {
        run(admin, "ALTER SYSTEM RESET fsync");
        run(admin, "ALTER SYSTEM RESET synchronous_commit");
        run(admin, "ALTER SYSTEM RESET full_page_writes");
        run(admin, "SELECT pg_reload_conf()");
    }
    PQfinish(admin);
    return status;
}
