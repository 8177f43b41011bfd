// Several computers saving orders on one database at once, each a process of its own: this binary started again with
// --writer, on its own connection. Afterwards stock must be exactly what the orders moved, every order stored once,
// and no number given twice.

#include "TestFiles.h"
#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Tables.h"
#include "orders/OrderRecords.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTextStream>

using namespace orders;

namespace {

constexpr int writers = 4;
constexpr int ordersEach = 150;
const QStringList products{"Чай", "Кофе", "Сахар"};

// What writer w saves as its i-th order: a shipped sale or a received purchase of one to three of the products.
// Quantities carry hundredths, so a sum with binary noise in it shows. The writer and the check make the same.
struct Planned {
    OrderKind kind;
    QString tag; // kept in the order's comment: which writer saved it, and which of its orders it is
    std::vector<std::pair<QString, qint64>> lines; // hundredths
};

Planned planned(int writer, int i) {
    QRandomGenerator random(quint32(writer * 100003 + i));
    Planned p{
        random.bounded(2) ? OrderKind::Sales : OrderKind::Purchase, QStringLiteral("%1-%2").arg(writer).arg(i), {}};
    QStringList pool = products;
    const int count = random.bounded(1, 4);
    for (int k = 0; k < count; ++k)
        p.lines.push_back({pool.takeAt(random.bounded(int(pool.size()))), random.bounded(1, 1000) * 5});
    return p;
}

Order toOrder(const Planned& p, const QString& number) {
    Order o;
    o.number = number;
    o.date = QDate(2026, 11, 5);
    o.counterparty = "Альфа";
    o.total = "1.00";
    o.discount = "0";
    o.comment = p.tag;
    for (const auto& [name, q] : p.lines)
        o.lines.push_back({name, "шт.", conv::plain(double(q) / 100), "1"});
    return o;
}

// One writer: says "ready", waits for "go" so that all start together, then saves its orders the way the order
// dialog does: the next number proposed, and proposed again when another writer saved that number first. Any other
// failure ends it with the reason.
int runWriter(const QStringList& args) {
    QTextStream out(stdout);
    QTextStream in(stdin);
    Database db;
    const bool opened = args.at(3) == "file" ? db.open(args.at(4))
                                             : db.connect({args.at(4), args.at(5).toInt(), args.at(6), args.at(7)});
    if (!opened) {
        out << "not opened: " << db.error() << Qt::endl;
        return 1;
    }
    out << "ready" << Qt::endl;
    if (in.readLine() != "go") return 1;
    const int writer = args.at(2).toInt();
    int taken = 0;
    for (int i = 0; i < ordersEach; ++i) {
        const Planned p = planned(writer, i);
        for (;;) {
            const QString number = nextNumber(db, p.kind);
            if (createOrder(db, p.kind, toOrder(p, number), false, number)) break;
            if (db.lastError().kind != DbError::Kind::Stale) {
                out << "order " << p.tag << " not saved: " << db.error() << Qt::endl;
                return 1;
            }
            ++taken;
        }
    }
    out << "numbers taken by others first: " << taken << Qt::endl;
    return 0;
}

Order order(const QString& number, std::vector<Line> lines) {
    Order o = toOrder({OrderKind::Sales, "", {}}, number);
    o.lines = std::move(lines);
    return o;
}

QMap<QString, QString> stock(Database& db) {
    QMap<QString, QString> out;
    Recordset rs(db, tables::products);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        out[rs.text(tables::product::name)] = rs.text(tables::product::stock);
    return out;
}

} // namespace

class TestConcurrentOrders : public QObject {
    Q_OBJECT

private slots:
    // A number proposed to this user and saved by another meanwhile is refused with nothing written, and the next
    // one is proposed; a number typed by hand may still repeat one, as it always could.
    void proposedNumberTakenMeanwhile_data() {
        QTest::addColumn<QString>("proposed"); // what the program proposed; the order keeps "2" either way
        QTest::addColumn<QString>("before");   // the number an order saved meanwhile has
        QTest::addColumn<bool>("saved");
        QTest::newRow("proposal taken meanwhile") << "2"
                                                  << "2" << false;
        QTest::newRow("proposal still free") << "2"
                                             << "5" << true;
        QTest::newRow("typed by hand over a stored one") << "3"
                                                         << "2" << true;
        QTest::newRow("no proposal, a stored number") << ""
                                                      << "2" << true;
    }
    void proposedNumberTakenMeanwhile() {
        QFETCH(QString, proposed);
        QFETCH(QString, before);
        QFETCH(bool, saved);
        TestEnvironment env;
        const auto db = makeDatabase(env.file("shop.hbd"));
        QVERIFY(db);
        addRecord(*db, tables::products, {"1", "Чай", "", "", "шт.", "10", "15", "10", ""});
        QVERIFY(createOrder(*db, OrderKind::Sales, order("1", {}), false));
        QVERIFY(createOrder(*db, OrderKind::Sales, order(before, {{"Чай", "шт.", "1", "1"}}), false));
        const int count = db->countRows(tables::sales);
        const auto id = createOrder(*db, OrderKind::Sales, order("2", {{"Чай", "шт.", "2.5", "1"}}), true, proposed);
        QCOMPARE(id.has_value(), saved);
        QCOMPARE(db->countRows(tables::sales), count + (saved ? 1 : 0));
        QCOMPARE(stock(*db)["Чай"], QString(saved ? "6.5" : "9"));
        QCOMPARE(counterpartyNames(*db, OrderKind::Sales), saved ? QStringList{"Альфа"} : QStringList{});
        if (!saved) {
            QCOMPARE(db->lastError().kind, DbError::Kind::Stale);
            QCOMPARE(nextNumber(*db, OrderKind::Sales), QString("3"));
        }
        QVERIFY(!db->inTransaction());
    }

    void writersLoseNothing() {
        TestEnvironment env;
        Database db;
        QStringList target;
        if (testOnServer()) {
            const ServerAddress a = emptyServerDatabase();
            QVERIFY(!a.database.isEmpty());
            QVERIFY2(db.createOnServer(a), qPrintable(db.error()));
            target = QStringList{"server", a.host, QString::number(a.port), a.database, a.user};
        } else {
            QVERIFY2(db.create(env.file("shop.hbd")), qPrintable(db.error()));
            target = QStringList{"file", env.file("shop.hbd")};
        }
        QMap<QString, qint64> expected; // hundredths
        const QStringList start{"100", "0", "-3.5"};
        for (int i = 0; i < products.size(); ++i) {
            addRecord(db, tables::products, {"1", products[i], "", "", "шт.", "10", "15", start[i], ""});
            expected[products[i]] = qint64(start[i].toDouble() * 100);
        }

        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < writers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::MergedChannels);
            p->start(QCoreApplication::applicationFilePath(), QStringList{"--writer", QString::number(w)} + target);
            QVERIFY(p->waitForStarted());
            // Each wait ends as soon as the writer speaks or ends.
            while (!p->canReadLine())
                QVERIFY(p->waitForReadyRead());
            QCOMPARE(p->readLine().trimmed(), QByteArray("ready"));
            processes.push_back(std::move(p));
        }
        // Each "go" is sent before any writer is waited for: a process's writes otherwise wait for its own turn.
        for (auto& p : processes) {
            p->write("go\n");
            QVERIFY(p->waitForBytesWritten());
        }
        for (auto& p : processes) {
            QVERIFY(p->waitForFinished(-1));
            const QByteArray said = p->readAll();
            QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, said.constData());
            qInfo("%s", said.trimmed().constData());
        }

        // Every order once, under a number of its own: the numbers of each kind run 1, 2, 3, ... with none twice.
        QMap<QString, std::pair<OrderKind, qlonglong>> stored; // tag: kind, key
        for (OrderKind kind : {OrderKind::Sales, OrderKind::Purchase}) {
            const tables::OrderFields& f = tables::of(kind).fields;
            QSet<QString> numbers;
            Recordset rs(db, tables::of(kind).orders);
            for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
                const QString tag = rs.text(f.comment);
                QVERIFY2(!stored.contains(tag), qPrintable("order " + tag + " stored twice"));
                stored[tag] = {kind, rs.value(f.id).toLongLong()};
                QVERIFY2(!numbers.contains(rs.text(f.number)), qPrintable("number " + rs.text(f.number) + " twice"));
                numbers << rs.text(f.number);
            }
            for (int n = 1; n <= numbers.size(); ++n)
                QVERIFY2(numbers.contains(QString::number(n)), qPrintable(QString("number %1 missing").arg(n)));
        }
        QCOMPARE(stored.size(), writers * ordersEach);
        for (int w = 0; w < writers; ++w)
            for (int i = 0; i < ordersEach; ++i) {
                const Planned p = planned(w, i);
                QVERIFY2(stored.contains(p.tag), qPrintable("order " + p.tag + " lost"));
                QCOMPARE(stored[p.tag].first, p.kind);
                const auto o = storedOrder(db, p.kind, stored[p.tag].second);
                QVERIFY(o);
                QCOMPARE(o->lines, toOrder(p, o->number).lines);
                for (const auto& [name, q] : p.lines)
                    expected[name] += p.kind == OrderKind::Purchase ? q : -q;
            }
        // Stock is the start plus what every order moved, to the hundredth.
        const auto now = stock(db);
        for (const QString& name : products)
            QCOMPARE(now[name], conv::plain(double(expected[name]) / 100));
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--writer") return runWriter(app.arguments());
    TestConcurrentOrders test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrentorders.moc"
