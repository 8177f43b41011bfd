#include "orders/OrderRules.h"

#include "base/Decimal.h"

#include <QTest>

using namespace orders;

namespace {

// Changes as "name:+2 other:-4", products whose lines cancel out left off.
QString describe(const std::vector<StockChange>& changes) {
    QStringList out;
    for (const StockChange& c : changes)
        if (c.change != 0) out << c.name + (c.change > 0 ? ":+" : ":") + QString::number(c.change);
    return out.join(' ');
}

// The same changes the other way round: what a purchase does where a sale does the opposite.
QString reversed(const QString& sales) {
    QString out = sales;
    for (QChar& ch : out)
        ch = ch == '+' ? QChar('-') : ch == '-' ? QChar('+') : ch;
    return out;
}

} // namespace

class TestOrderRules : public QObject {
    Q_OBJECT
private slots:
    // Every row of the stock table, for sales and with the signs swapped for purchases. The order as stored had
    // 5 of A and 2 of B; the dialog leaves it with 3 of A and 4 of C.
    void stockTable_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("storedShipped");
        QTest::addColumn<bool>("shipped");
        QTest::addColumn<QString>("expected");
        struct Row {
            const char* tag;
            Operation op;
            bool stored;
            bool shipped;
            const char* sales;
        };
        const Row rows[] = {
            {"create, ticked", Operation::Create, false, true, "A:-3 C:-4"},
            {"create, clear", Operation::Create, false, false, ""},
            {"edit, stored ДА, ticked", Operation::Edit, true, true, "A:+2 B:+2 C:-4"},
            {"edit, stored НЕТ, ticked", Operation::Edit, false, true, "A:-3 C:-4"},
            // What left the shelf comes back; the edited quantities never left it.
            {"edit, stored ДА, clear", Operation::Edit, true, false, "A:+5 B:+2"},
            {"edit, stored НЕТ, clear", Operation::Edit, false, false, ""},
            {"delete, stored ДА", Operation::Delete, true, false, "A:+5 B:+2"},
            {"delete, stored НЕТ", Operation::Delete, false, false, ""},
            // The new flag means nothing to a delete, the stored one nothing to a create.
            {"delete, stored ДА, flag ticked", Operation::Delete, true, true, "A:+5 B:+2"},
            {"create, stored ДА, ticked", Operation::Create, true, true, "A:-3 C:-4"},
        };
        for (const Row& r : rows) {
            QTest::addRow("sales: %s", r.tag)
                << int(OrderKind::Sales) << int(r.op) << r.stored << r.shipped << QString::fromUtf8(r.sales);
            QTest::addRow("purchase: %s", r.tag) << int(OrderKind::Purchase) << int(r.op) << r.stored << r.shipped
                                                 << reversed(QString::fromUtf8(r.sales));
        }
    }
    void stockTable() {
        QFETCH(int, kind);
        QFETCH(int, operation);
        QFETCH(bool, storedShipped);
        QFETCH(bool, shipped);
        QFETCH(QString, expected);
        const std::vector<LineQuantity> stored{{"A", 5}, {"B", 2}};
        const std::vector<LineQuantity> dialog{{"A", 3}, {"C", 4}};
        QCOMPARE(describe(stockChanges(OrderKind(kind), Operation(operation), storedShipped, shipped, stored, dialog)),
                 expected);
    }

    // The same quantities kept: a shipped order edited without change moves nothing, and says so per product.
    void unchangedEditNetsToZero() {
        const std::vector<LineQuantity> lines{{"A", 0.1}, {"B", 7}};
        const auto changes = stockChanges(OrderKind::Sales, Operation::Edit, true, true, lines, lines);
        QCOMPARE(changes.size(), size_t(2));
        for (const StockChange& c : changes)
            QCOMPARE(c.change, 0.0);
    }

    void addQuantityCarriesNoNoise() {
        double stock = 1;
        for (int i = 0; i < 10; ++i)
            stock = addQuantity(stock, -0.1);
        QCOMPARE(stock, 0.0);
        QVERIFY(!std::signbit(stock));
        double in = 0;
        for (int i = 0; i < 3; ++i)
            in = addQuantity(in, 0.1);
        QCOMPARE(in, 0.3);
        QCOMPARE(addQuantity(2.25, -0.05), 2.2);
        QCOMPARE(addQuantity(1e6, 0.001), 1000000.001);
        QCOMPARE(addQuantity(-3, 5), 2.0);
    }

    void totals_data() {
        QTest::addColumn<QStringList>("sums");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("total");
        const QStringList two{money::lineSum("3", "12.50"), money::lineSum("1", "0.10")};
        QTest::newRow("no discount") << two << "0"
                                     << "37.60";
        QTest::newRow("10 %") << two << "10"
                              << "33.84";
        QTest::newRow("100 %") << two << "100"
                               << "0.00";
        QTest::newRow("fraction of a per cent") << two << "2.5"
                                                << "36.66";
        QTest::newRow("discount no number") << two << ""
                                            << "37.60";
        QTest::newRow("no lines") << QStringList() << "10"
                                  << "0.00";
        QTest::newRow("half a cent rounds up") << QStringList{money::lineSum("1", "2.675")} << "0"
                                               << "2.68";
        // A binary double lands just under these halves and used to round them down.
        QTest::newRow("1000.55 less 10 %") << QStringList{"1000.55"} << "10"
                                           << "900.50";
        QTest::newRow("0.35 less 10 %") << QStringList{"0.35"} << "10"
                                        << "0.32";
        QTest::newRow("1.5 x 0.15") << QStringList{money::lineSum("1.5", "0.15")} << "0"
                                    << "0.23";
    }
    void totals() {
        QFETCH(QStringList, sums);
        QFETCH(QString, discount);
        QFETCH(QString, total);
        QCOMPARE(orderTotal(sums, discount), total);
    }

    void lineSums() {
        QCOMPARE(money::lineSum("3", "12.50"), QString("37.50"));
        QCOMPARE(money::lineSum("1", "0.10"), QString("0.10"));
        QCOMPARE(money::lineSum("1.5", "3.33"), QString("5.00"));
        QCOMPARE(money::lineSum("0", "99.99"), QString("0.00"));
    }
};

QTEST_APPLESS_MAIN(TestOrderRules)
#include "tst_orderrules.moc"
