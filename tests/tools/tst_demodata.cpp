/*
 * Generates two demo databases once, reads every table into memory and checks that the generated
 * business hangs together: counts, names and links, order totals, stock that never goes negative,
 * dates and numbering, stored value types, catalogue and requisites. initTestCase must run first.
 * The data-driven tests pick a fixture by the name that fixtures() gives and demo() fetches, and
 * these are the same names initTestCase stores under. The last two tests build new files of their
 * own to check that a seed repeats its data and that generateDemo refuses what it cannot fill.
 */
#include "DemoData.h"
#include "TestFiles.h"
#include "base/Conventions.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "data/Schema.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <cmath>
#include <map>

namespace {

// One table as the program reads it: rows in the table's own order, fields by name.
struct Table {
    // Turns a field name into a column index; null until readTable sets it.
    const schema::Table* def = nullptr;
    std::vector<std::vector<QVariant>> rows;

    size_t size() const { return rows.size(); }
    // Indexes the row by the field's position in the schema, so this holds only while the
    // recordset's columns come in schema order; an unknown name trips the assertion in debug
    // builds.
    QVariant at(size_t row, const char* field) const {
        const int f = def->indexOf(QString::fromUtf8(field));
        Q_ASSERT(f >= 0);
        return rows[row][size_t(f)];
    }
    QString text(size_t row, const char* field) const { return at(row, field).toString(); }
    double number(size_t row, const char* field) const { return at(row, field).toDouble(); }
};

// Reads the whole table into memory, keeping the rows in the order the Recordset returns them and
// the cells by column index.
Table readTable(Database& db, const QString& name) {
    Table t;
    t.def = schema::table(name);
    Recordset rs(db, name);
    for (bool row = rs.moveFirst(); row; row = rs.moveNext()) {
        std::vector<QVariant> cells;
        for (int f = 0; f < rs.fieldCount(); ++f)
            cells.push_back(rs.value(f));
        t.rows.push_back(cells);
    }
    return t;
}

// Every row of every table as text: two files with the same dump hold the same data.
QStringList dump(Database& db) {
    // One line per row: the table's name, then each cell as Recordset text, joined by '|'. Tables
    // come in schema order, so two dumps compare line by line.
    QStringList out;
    for (const schema::Table& t : schema::tables()) {
        Recordset rs(db, t.name);
        for (bool row = rs.moveFirst(); row; row = rs.moveNext()) {
            QStringList cells(t.name);
            for (int f = 0; f < rs.fieldCount(); ++f)
                cells << rs.text(f);
            out << cells.join(QLatin1Char('|'));
        }
    }
    return out;
}

// One fixture: where it lives, the size, last day and seed it was made with, and all its tables
// read back by name.
struct Demo {
    QString path;
    DemoSize size;
    QDate lastDay;
    quint32 seed = 0;
    std::map<QString, Table> tables;
    // tables.at throws for a name that was never read, rather than adding an empty table.
    const Table& operator[](const char* name) const { return tables.at(QString::fromUtf8(name)); }
};

// The pattern is compiled on each call and is not anchored by itself; callers anchor with ^ and $
// where the whole text must match.
bool matches(const char* pattern, const QString& s) {
    return QRegularExpression(QString::fromUtf8(pattern)).match(s).hasMatch();
}

// Exact comparison: 3.0 is whole, 3.0000001 is not.
bool whole(double v) {
    return v == std::floor(v);
}
bool inKopecks(double v) {
    return std::abs(v * 100 - std::round(v * 100)) < 1e-6;
}

// The storage class each schema kind must have on disk: numbers real, keys and integers integer,
// and every other kind, dates included, text.
QString storedType(schema::Kind kind) {
    switch (kind) {
    case schema::Kind::Number:
        return QStringLiteral("real");
    case schema::Kind::Key:
    case schema::Kind::Integer:
        return QStringLiteral("integer");
    default:
        return QStringLiteral("text");
    }
}

// Taxpayer number of a firm (10 digits) or of a sole trader (12), by the published rule: each check digit is the
// sum of the digits before it, weighted by as many of the last weights of 3 7 2 4 10 3 5 9 4 6 8, mod 11, mod 10.
bool validInn(const QString& s) {
    if (!matches("^\\d{10}(\\d{2})?$", s)) return false;
    static const int weights[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    // Checks the digit at position n against the n digits before it, using the last n weights: for
    // n = 9 the weights start at weights[2], for 10 at weights[1], and for 11 at weights[0].
    auto checkDigitAt = [&](int n) {
        int sum = 0;
        for (int i = 0; i < n; ++i)
            sum += s[i].digitValue() * weights[11 - n + i];
        // Taking mod 10 after mod 11 turns a remainder of 10 into a check digit of 0.
        return sum % 11 % 10 == s[n].digitValue();
    };
    // Ten digits carry one check digit, at the end; twelve carry two, at positions 10 and 11, and
    // both must hold.
    return s.size() == 10 ? checkDigitAt(9) : checkDigitAt(10) && checkDigitAt(11);
}

// A 20-digit account behind the three digits that stand for its bank: weighted 7, 1, 3 over and over, the last
// digits of the products sum to a multiple of 10.
bool validAccount(const QString& bankPart, const QString& account) {
    if (!matches("^\\d{20}$", account)) return false;
    // The three bank digits lead, so over 23 digits the weights run 7 1 3 seven times and end on 7
    // 1.
    const QString all = bankPart + account;
    const int weights[] = {7, 1, 3};
    int sum = 0;
    // Only the last digit of each product counts: a 7 weighted by 7 adds 9, not 49.
    for (int i = 0; i < all.size(); ++i)
        sum += all[i].digitValue() * weights[i % 3] % 10;
    return sum % 10 == 0;
}

// The stored values of the flags; ordersFollowTheCalendar fails any flag holding other text.
const QString yes = QStringLiteral("ДА");
const QString no = QStringLiteral("НЕТ");

// The two kinds of orders side by side.
struct OrderKind {
    // True for sales, the only kind whose orders carry a discount.
    bool sales;
    const char* orders;
    const char* lines;
    const char* parties;
    const char* party; // the order's counterparty field
    const char* moved; // the flag that moves stock
    const char* price; // the product's price the lines carry
};
// The two descriptions the order tests loop over, so each check runs on both sales and purchases.
const OrderKind sales = {true, "Расход", "Расход_Т", "Покупатели", "Покупатель", "Отгружен", "Цена_продажи"};
const OrderKind purchases = {false, "Приход", "Приход_Т", "Поставщики", "Поставщик", "Получен", "Цена_закупа"};

} // namespace

class TestDemoData : public QObject {
    Q_OBJECT
    TestEnvironment env;
    // The two fixtures by name, filled once by initTestCase and read by every test.
    std::map<QString, Demo> demos;

    // The row names here must be the keys initTestCase stores under, since demo() looks the
    // fetched name up with at().
    static void fixtures() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("демо") << QStringLiteral("демо");
        QTest::newRow("большой каталог") << QStringLiteral("большой каталог");
    }
    // Usable only inside a data-driven test, because QFETCH needs the fixture column that
    // fixtures() sets up.
    const Demo& demo() {
        QFETCH(QString, fixture);
        return demos.at(fixture);
    }

private slots:
    // Builds both fixtures before any test runs: each is created as a new file, filled by
    // generateDemo and read back whole. A failure here fails initTestCase, so none of the tests
    // run.
    void initTestCase() {
        const Demo cases[] = {
            // The shipped size, ending on a leap day.
            {env.file("demo.hbd"), DemoSize{}, QDate(2024, 2, 29), 7, {}},
            // More groups and products than the name lists hold, a crowded buyers table, three years ending on a
            // Sunday.
            {env.file("wide.hbd"), DemoSize{30, 45, 2000, 40, 400, 120, 5.0, 36}, QDate(2025, 6, 1), 11, {}},
        };
        const QString names[] = {QStringLiteral("демо"), QStringLiteral("большой каталог")};
        for (int i = 0; i < 2; ++i) {
            // A copy, so the tables read back land in the stored fixture, not in cases.
            Demo d = cases[i];
            Database db;
            QVERIFY2(db.create(d.path), qPrintable(db.error()));
            QString error;
            QVERIFY2(generateDemo(db, d.size, d.lastDay, d.seed, &error), qPrintable(error));
            for (const schema::Table& t : schema::tables())
                d.tables[t.name] = readTable(db, t.name);
            // names[i] pairs with cases[i], and each name must match a row name of fixtures().
            demos[names[i]] = d;
        }
    }

    void namesAreUniqueAndLinked_data() { fixtures(); }
    void namesAreUniqueAndLinked() {
        const Demo& d = demo();
        const Table& groups = d["Группы"];
        const Table& products = d["Товары"];
        // Every count the generator was asked for must come out exactly; products number groups ×
        // productsPerGroup.
        QCOMPARE(int(groups.size()), d.size.groups);
        QCOMPARE(int(products.size()), d.size.groups * d.size.productsPerGroup);
        QCOMPARE(int(d["Покупатели"].size()), d.size.buyers);
        QCOMPARE(int(d["Поставщики"].size()), d.size.suppliers);
        QCOMPARE(int(d["Расход"].size()), d.size.salesOrders);
        QCOMPARE(int(d["Приход"].size()), d.size.purchaseOrders);

        // Groups and products share one name space: the editing dialogs refuse a name taken by either.
        QSet<QString> catalogue, groupNames;
        // One set for both groups and products catches a product named like a group; groupNames
        // alone is used to check that each product's group exists.
        for (size_t i = 0; i < groups.size(); ++i) {
            const QString name = groups.text(i, "Наименование");
            QVERIFY2(!name.isEmpty() && !catalogue.contains(name), qPrintable(name));
            catalogue.insert(name);
            groupNames.insert(name);
        }
        for (size_t i = 0; i < products.size(); ++i) {
            const QString name = products.text(i, "Наименование");
            QVERIFY2(!name.isEmpty() && !catalogue.contains(name), qPrintable(name));
            catalogue.insert(name);
            QVERIFY2(groupNames.contains(products.text(i, "Группа")), qPrintable(name));
        }
        // Buyers and suppliers are each checked against their own names only, so one firm may be
        // both.
        for (const char* table : {"Покупатели", "Поставщики"}) {
            QSet<QString> names;
            const Table& parties = d[table];
            for (size_t i = 0; i < parties.size(); ++i) {
                const QString name = parties.text(i, "Наименование");
                QVERIFY2(!name.isEmpty() && !names.contains(name), qPrintable(name));
                names.insert(name);
            }
        }
    }

    void ordersAddUp_data() { fixtures(); }
    void ordersAddUp() {
        const Demo& d = demo();
        const Table& products = d["Товары"];
        // Name-to-row index; it can rely on unique names, which namesAreUniqueAndLinked checks.
        std::map<QString, size_t> productRow;
        for (size_t i = 0; i < products.size(); ++i)
            productRow[products.text(i, "Наименование")] = i;
        // The most lines an order may have: with linesPerOrder 3 that is round(2·3 − 1) = 5.
        const int maxLines = qRound(2 * d.size.linesPerOrder - 1);

        for (const OrderKind& kind : {sales, purchases}) {
            const Table& orders = d[kind.orders];
            const Table& lines = d[kind.lines];
            const Table& parties = d[kind.parties];
            QSet<QString> partyNames;
            for (size_t i = 0; i < parties.size(); ++i)
                partyNames.insert(parties.text(i, "Наименование"));
            std::map<qlonglong, std::vector<size_t>> linesOf;
            // An empty entry for every order comes first, so that find below catches a line whose
            // order does not exist.
            for (size_t i = 0; i < orders.size(); ++i)
                linesOf[orders.at(i, "ID").toLongLong()];

            // Each line must belong to a known order and a known product, carry that product's
            // unit and its current price of this kind, and have a whole quantity of at least one.
            for (size_t i = 0; i < lines.size(); ++i) {
                const QString name = lines.text(i, "Наименование");
                const auto order = linesOf.find(lines.at(i, "ID_заказа").toLongLong());
                QVERIFY2(order != linesOf.end(), qPrintable(name));
                order->second.push_back(i);
                const auto product = productRow.find(name);
                QVERIFY2(product != productRow.end(), qPrintable(name));
                QCOMPARE(lines.text(i, "Ед_изм"), products.text(product->second, "Ед_изм"));
                QCOMPARE(lines.number(i, "Цена"), products.number(product->second, kind.price));
                const double qty = lines.number(i, "Кол_во");
                QVERIFY2(qty >= 1 && whole(qty), qPrintable(name));
            }

            for (size_t i = 0; i < orders.size(); ++i) {
                const std::vector<size_t>& own = linesOf[orders.at(i, "ID").toLongLong()];
                const QString number = orders.text(i, "N");
                // Every order has between one line and maxLines, and names a counterparty from its
                // own table.
                QVERIFY2(!own.empty() && int(own.size()) <= maxLines, qPrintable(number));
                QVERIFY2(partyNames.contains(orders.text(i, kind.party)), qPrintable(number));
                // The total the order dialog stores: line sums in kopecks, less the discount, rounded.
                QSet<QString> names;
                double sum = 0;
                for (size_t l : own) {
                    names.insert(lines.text(l, "Наименование"));
                    // Each line sum is turned into money text and parsed back before it is added,
                    // so the total is built from rounded line sums.
                    sum += *conv::toNumber(conv::money(lines.number(l, "Кол_во") * lines.number(l, "Цена")));
                }
                QVERIFY2(names.size() == int(own.size()), qPrintable(number)); // no product twice in an order
                // Purchases keep a discount of 0, so their stored total is the plain sum.
                double discount = 0;
                if (kind.sales) {
                    discount = orders.number(i, "Скидка");
                    QVERIFY2(QList<double>({0, 3, 5, 10}).contains(discount), qPrintable(number));
                }
                // Compared as money text, so differences below the money rounding do not fail; a
                // sum of 1000 with a discount of 5 must be stored as 950.
                QCOMPARE(conv::money(orders.number(i, "Сумма")), conv::money(sum - sum * discount / 100));
            }
        }
        // Discounts are the exception, not the rule.
        const Table& orders = d["Расход"];
        // At least one sale must carry a discount, and fewer than half may, by integer half: 50
        // orders allow at most 24.
        int discounted = 0;
        for (size_t i = 0; i < orders.size(); ++i)
            discounted += orders.number(i, "Скидка") > 0;
        QVERIFY(discounted > 0 && discounted < int(orders.size()) / 2);
    }

    // Nothing is shipped that is not in the warehouse: going through the days from the stock before the first
    // order (the final stock with the flagged movements taken back), no product ever goes below zero.
    void stockFollowsTheFlags_data() { fixtures(); }
    void stockFollowsTheFlags() {
        const Demo& d = demo();
        const Table& products = d["Товары"];
        // Starts from the final stock of each product; every value must be whole and non-negative.
        std::map<QString, double> stock;
        for (size_t i = 0; i < products.size(); ++i) {
            const double s = products.number(i, "Склад");
            QVERIFY(s >= 0 && whole(s));
            stock[products.text(i, "Наименование")] = s;
        }
        std::map<QDate, std::vector<std::pair<QString, double>>> in, out;
        for (const OrderKind& kind : {purchases, sales}) {
            const Table& orders = d[kind.orders];
            const Table& lines = d[kind.lines];
            // Only orders whose flag is yes have changed the stock, so only their lines are undone
            // and replayed.
            std::map<qlonglong, QDate> movedOn; // orders whose goods have moved
            for (size_t i = 0; i < orders.size(); ++i)
                if (orders.text(i, kind.moved) == yes)
                    movedOn[orders.at(i, "ID").toLongLong()] = orders.at(i, "Дата").toDate();
            auto& moves = kind.sales ? out : in;
            for (size_t i = 0; i < lines.size(); ++i) {
                const auto order = movedOn.find(lines.at(i, "ID_заказа").toLongLong());
                if (order == movedOn.end()) continue;
                const QString name = lines.text(i, "Наименование");
                const double qty = lines.number(i, "Кол_во");
                moves[order->second].push_back({name, qty});
                // Undoes the movement: a shipped quantity goes back into stock and a received one
                // comes out, which leaves the stock as it stood before the first day.
                stock[name] += kind.sales ? qty : -qty;
            }
        }
        // Taking back every flagged movement must leave no product below zero at the start.
        for (const auto& [name, initial] : stock)
            QVERIFY2(initial >= 0, qPrintable(name));
        // Replays the history day by day up to the last day, receipts before shipments, so goods
        // received on a day can be shipped that same day. The stock is checked after every
        // shipment.
        for (QDate day = d.lastDay.addMonths(-d.size.months); day <= d.lastDay; day = day.addDays(1)) {
            for (const auto& [name, qty] : in[day])
                stock[name] += qty;
            for (const auto& [name, qty] : out[day]) {
                stock[name] -= qty;
                QVERIFY2(stock[name] >= 0, qPrintable(name + QLatin1Char(' ') + conv::date(day)));
            }
        }
    }

    void ordersFollowTheCalendar_data() { fixtures(); }
    void ordersFollowTheCalendar() {
        const Demo& d = demo();
        // Start of the history, itself excluded. For example, 12 months back from 2024-02-29 is
        // 2023-02-28, because addMonths clamps to the last day of the month.
        const QDate before = d.lastDay.addMonths(-d.size.months);
        for (const OrderKind& kind : {sales, purchases}) {
            const Table& orders = d[kind.orders];
            std::map<qlonglong, QDate> byNumber;
            int open = 0, old = 0, oldOpen = 0;
            for (size_t i = 0; i < orders.size(); ++i) {
                const QString number = orders.text(i, "N");
                const QDate date = orders.at(i, "Дата").toDate();
                QVERIFY2(date > before && date <= d.lastDay, qPrintable(number));
                // Order numbers are positive integers with no leading zero, and the result of
                // emplace rejects a duplicate.
                QVERIFY2(matches("^[1-9]\\d*$", number), qPrintable(number));
                QVERIFY2(byNumber.emplace(number.toLongLong(), date).second, qPrintable(number));
                const QString paid = orders.text(i, "Оплачен"), moved = orders.text(i, kind.moved);
                QVERIFY2((paid == yes || paid == no) && (moved == yes || moved == no), qPrintable(number));
                // An order is open while it is unpaid or its goods have not moved.
                const bool isOpen = paid == no || moved == no;
                open += isOpen;
                // More than 45 days before the last day counts as old business.
                if (date.daysTo(d.lastDay) > 45) {
                    ++old;
                    oldOpen += isOpen;
                }
            }
            // Numbers are given in date order, as the order dialog proposes them.
            QDate previous = before;
            for (const auto& [number, date] : byNumber) {
                QVERIFY2(date >= previous, qPrintable(QString::number(number)));
                previous = date;
            }
            // Numbering starts at 1.
            QCOMPARE(byNumber.begin()->first, qlonglong(1));
            QVERIFY(open > 0);
            // At most one in twenty old orders may still be open: 100 old orders allow 5.
            QVERIFY(oldOpen * 20 <= old); // old business is settled
        }

        const Table& orders = d["Расход"];
        std::map<QString, int> perMonth;
        int today = 0, paidToday = 0, recentUnpaid = 0, recentUnshipped = 0;
        for (size_t i = 0; i < orders.size(); ++i) {
            const QDate date = orders.at(i, "Дата").toDate();
            // Sales are counted per month under an MM.yyyy key.
            ++perMonth[date.toString(QStringLiteral("MM.yyyy"))];
            today += date == d.lastDay;
            paidToday += date == d.lastDay && orders.text(i, "Оплачен") == yes;
            // Within 14 days of the last day counts as recent.
            if (date.daysTo(d.lastDay) <= 14) {
                recentUnpaid += orders.text(i, "Оплачен") == no;
                recentUnshipped += orders.text(i, "Отгружен") == no;
            }
        }
        // Each of the last months, the current one included, must hold at least one sale;
        // operator[] yields 0 for a month with none.
        for (int m = 0; m < d.size.months; ++m) {
            const QString month = d.lastDay.addMonths(-m).toString(QStringLiteral("MM.yyyy"));
            QVERIFY2(perMonth[month] > 0, qPrintable(month));
        }
        // The dashboard shows figures for the day, and recent orders are still being worked on.
        QVERIFY(today >= 2);
        QVERIFY(paidToday >= 1);
        QVERIFY(recentUnpaid > 0 && recentUnshipped > 0);
    }

    // The program reads numbers as REAL, dates as ISO text and keys as integers.
    void valuesHaveTheirStoredTypes_data() { fixtures(); }
    void valuesHaveTheirStoredTypes() {
        Database db;
        // Opens the file directly and asks how each value is stored, which the QVariants in Table
        // do not show.
        QVERIFY(db.open(demo().path));
        for (const schema::Table& t : schema::tables()) {
            for (const schema::Field& f : t.fields) {
                const QString source =
                    QStringLiteral("SELECT DISTINCT typeof([%1]) AS kind FROM [%2]").arg(f.name, t.name);
                Recordset rs(db, source);
                QVERIFY2(rs.isOpen() && rs.rowCount() >= 1, qPrintable(source));
                const QString expected = storedType(f.kind);
                for (bool row = rs.moveFirst(); row; row = rs.moveNext())
                    QVERIFY2(rs.text(0) == expected,
                             qPrintable(t.name + QLatin1Char('.') + f.name + ": " + rs.text(0)));
                if (f.kind != schema::Kind::Date) continue;
                // Appending '' gives each date as its stored text, which must be a valid date in
                // exactly YYYY-MM-DD form.
                Recordset raw(db, QStringLiteral("SELECT [%1] || '' AS stored FROM [%2]").arg(f.name, t.name));
                QVERIFY(raw.rowCount() > 0);
                for (bool row = raw.moveFirst(); row; row = raw.moveNext())
                    QVERIFY2(conv::fromIsoDate(raw.text(0)).isValid() && matches("^\\d{4}-\\d{2}-\\d{2}$", raw.text(0)),
                             qPrintable(raw.text(0)));
            }
        }
    }

    void catalogueLooksReal_data() { fixtures(); }
    void catalogueLooksReal() {
        const Demo& d = demo();
        const Table& products = d["Товары"];
        // The countries in noCustoms are the ones whose products must have no declaration number.
        const QStringList units = {"шт.", "кг", "упак.", "л", "м", "компл."};
        const QStringList noCustoms = {"Россия", "Беларусь", "Казахстан"};
        int imported = 0;
        for (size_t i = 0; i < products.size(); ++i) {
            const QString name = products.text(i, "Наименование");
            QVERIFY2(units.contains(products.text(i, "Ед_изм")), qPrintable(name));
            const double buy = products.number(i, "Цена_закупа"), sell = products.number(i, "Цена_продажи");
            QVERIFY2(buy > 0 && inKopecks(buy) && inKopecks(sell), qPrintable(name));
            // The markup lies between 15 and 60 percent, with half a kopeck of slack: a buying
            // price of 100 allows selling prices from 114.995 to 160.005.
            QVERIFY2(sell >= buy * 1.15 - 0.005 && sell <= buy * 1.6 + 0.005, qPrintable(name));
            const QString country = products.text(i, "Страна");
            const QString declaration = products.text(i, "N декларации");
            QVERIFY2(!country.isEmpty(), qPrintable(name));
            if (noCustoms.contains(country)) {
                QVERIFY2(declaration.isEmpty(), qPrintable(name));
                continue;
            }
            ++imported;
            // Customs post / release date / number; the goods were cleared before the history starts.
            QVERIFY2(matches("^\\d{8}/\\d{6}/\\d{7}$", declaration), qPrintable(name + ": " + declaration));
            // Characters 9 to 14 are the release date as ddMMyy. Qt reads yy as 19yy, so 100 years
            // are added: 150320 gives 15.03.2020.
            const QDate released = QDate::fromString(declaration.mid(9, 6), QStringLiteral("ddMMyy")).addYears(100);
            QVERIFY2(released.isValid() && released < d.lastDay.addMonths(-d.size.months), qPrintable(declaration));
        }
        // Imported products must exist, but not every product may be imported.
        QVERIFY(imported > 0 && imported < int(products.size()));
    }

    // The tax number rule itself, on numbers of known firms and on numbers worked out by hand.
    void taxNumberRule_data() {
        QTest::addColumn<QString>("inn");
        QTest::addColumn<bool>("valid");
        // 7·2 + 7·4 + 0·10 + 7·3 + 0·5 + 8·9 + 3·4 + 8·6 + 9·8 = 267 = 24·11 + 3: the check digit is 3.
        QTest::newRow("a bank") << "7707083893" << true;
        QTest::newRow("a gas company") << "7736050003" << true;
        QTest::newRow("another bank") << "7728168971" << true;
        QTest::newRow("a sole trader") << "500100732259" << true;
        QTest::newRow("another sole trader") << "773606580408" << true;
        QTest::newRow("last digit off") << "7707083894" << false;
        QTest::newRow("second check digit off") << "500100732258" << false;
        QTest::newRow("first check digit off") << "500100732269" << false;
        // The valid ten-digit number with 00 appended passes the pattern but fails the check digit
        // at position 10.
        QTest::newRow("a firm's number with two more digits") << "770708389300" << false;
        QTest::newRow("eleven digits") << "77070838931" << false;
        QTest::newRow("nine digits") << "770708389" << false;
        QTest::newRow("a letter") << "77070838a3" << false;
    }
    void taxNumberRule() {
        QFETCH(QString, inn);
        QFETCH(bool, valid);
        QCOMPARE(validInn(inn), valid);
    }

    void requisitesAreValid_data() { fixtures(); }
    void requisitesAreValid() {
        // The account check itself, on a bank's published details.
        QVERIFY(validAccount("025", "30101810400000000225"));
        QVERIFY(!validAccount("025", "30101810500000000225"));

        const Demo& d = demo();
        for (const char* table : {"Покупатели", "Поставщики"}) {
            const Table& parties = d[table];
            int commented = 0, soleTraders = 0;
            for (size_t i = 0; i < parties.size(); ++i) {
                const QString name = parties.text(i, "Наименование");
                // A name starting with ИП marks a sole trader; every other name must be a company
                // opening with ООО « or АО «.
                const bool soleTrader = name.startsWith(QStringLiteral("ИП "));
                soleTraders += soleTrader;
                QVERIFY2(soleTrader || name.startsWith(QStringLiteral("ООО «")) ||
                             name.startsWith(QStringLiteral("АО «")),
                         qPrintable(name));
                const QString inn = parties.text(i, "ИНН"), bik = parties.text(i, "БИК");
                // Sole traders have a 12-digit tax number, no КПП and a 10-digit ОКПО; companies
                // have a 10-digit number, a 9-digit КПП and an 8-digit ОКПО.
                QVERIFY2(validInn(inn) && inn.size() == (soleTrader ? 12 : 10), qPrintable(name + ": " + inn));
                QVERIFY2(soleTrader ? parties.text(i, "КПП").isEmpty() : matches("^\\d{9}$", parties.text(i, "КПП")),
                         qPrintable(name));
                QVERIFY2(matches(soleTrader ? "^\\d{10}$" : "^\\d{8}$", parties.text(i, "ОКПО")), qPrintable(name));
                QVERIFY2(matches("^\\d{2}\\.\\d{2}$", parties.text(i, "ОКВЭД")), qPrintable(name));
                QVERIFY2(matches("^04\\d{7}$", bik), qPrintable(name));
                // The settlement account is checked against the last three BIK digits, and the
                // correspondent account against 0 followed by BIK digits 5 and 6: BIK 044525225
                // gives 225 and 025.
                QVERIFY2(validAccount(bik.right(3), parties.text(i, "Расч_счет")), qPrintable(name));
                const QString corr = parties.text(i, "Кор_счет");
                QVERIFY2(corr.startsWith(QStringLiteral("301")) && corr.endsWith(bik.right(3)) &&
                             validAccount(QLatin1Char('0') + bik.mid(4, 2), corr),
                         qPrintable(name + ": " + corr));
                for (const char* field : {"Юр_адрес", "Физ_адрес"})
                    QVERIFY2(matches("^\\d{6}, г\\. .+, д\\. \\d+", parties.text(i, field)), qPrintable(name));
                // A phone has either a three-digit code followed by ddd-dd-dd or a four-digit code
                // followed by dd-dd-dd.
                for (const char* field : {"Телефон", "Факс"})
                    QVERIFY2(
                        matches("^\\+7 \\((\\d{3}\\) \\d{3}|\\d{4}\\) \\d{2})-\\d{2}-\\d{2}$", parties.text(i, field)),
                        qPrintable(name + ": " + parties.text(i, field)));
                QVERIFY2(!parties.text(i, "Банк").isEmpty(), qPrintable(name));
                commented += !parties.text(i, "Комментарий").isEmpty();
            }
            // Comments and sole traders must each appear on some rows, but not on all of them.
            QVERIFY(commented > 0 && commented < int(parties.size()));
            QVERIFY(soleTraders > 0 && soleTraders < int(parties.size()));
        }
    }

    void firmAndCurrencyHaveOneRow_data() { fixtures(); }
    void firmAndCurrencyHaveOneRow() {
        const Demo& d = demo();
        const Table& firm = d["Фирма"];
        QCOMPARE(int(firm.size()), 1);
        // Every field of the firm row except ИП must be filled; rows[0][f] relies on the fields
        // coming in schema order.
        for (size_t f = 0; f < firm.def->fields.size(); ++f) {
            const QString field = firm.def->fields[f].name;
            if (field != QStringLiteral("ИП")) QVERIFY2(!firm.rows[0][f].toString().isEmpty(), qPrintable(field));
        }
        QVERIFY(firm.text(0, "Наименование").startsWith(QStringLiteral("ООО «")));
        QVERIFY(validInn(firm.text(0, "ИНН")) && firm.text(0, "ИНН").size() == 10);
        QVERIFY(matches("^\\d{9}$", firm.text(0, "КПП")));
        const QString bik = firm.text(0, "БИК");
        QVERIFY(matches("^04\\d{7}$", bik));
        QVERIFY(validAccount(bik.right(3), firm.text(0, "Расч_счет")));
        QVERIFY(firm.text(0, "Кор_счет").startsWith(QStringLiteral("301")) &&
                validAccount(QLatin1Char('0') + bik.mid(4, 2), firm.text(0, "Кор_счет")));

        const Table& currency = d["Валюта"];
        QCOMPARE(int(currency.size()), 1);
        QStringList forms;
        // The fields of the currency row, in schema order, must be exactly these forms.
        for (const QVariant& v : currency.rows[0])
            forms << v.toString();
        QCOMPARE(forms, QStringList({"руб.", "рубль", "рубля", "рублей", "коп.", "копейка", "копейки", "копеек"}));
    }

    void sameSeedSameFile() {
        // Not data-driven: only the demo fixture is generated again.
        const Demo& d = demos.at(QStringLiteral("демо"));
        Database original;
        QVERIFY(original.open(d.path));
        const QStringList expected = dump(original);
        for (const quint32 seed : {d.seed, d.seed + 1}) {
            // A file name of its own for each seed, so neither run overwrites the fixture.
            const QString path = env.file(QStringLiteral("again%1.hbd").arg(seed));
            Database db;
            QVERIFY(db.create(path));
            QString error;
            QVERIFY2(generateDemo(db, d.size, d.lastDay, seed, &error), qPrintable(error));
            const QStringList rows = dump(db);
            // The same seed must give a dump equal line for line, and the next seed must change
            // something.
            if (seed == d.seed)
                QCOMPARE(rows, expected);
            else
                QVERIFY(rows != expected);
        }
    }

    // A file that already holds data, or a size that makes no sense, is left as it was.
    void refusesWhatItCannotFill() {
        const Demo& d = demos.at(QStringLiteral("демо"));
        const QString filled = env.file(QStringLiteral("filled.hbd"));
        // A copy, so the refused attempt cannot alter the fixture that other tests read.
        QVERIFY(QFile::copy(d.path, filled));
        Database db;
        QVERIFY(db.open(filled));
        const QStringList before = dump(db);
        QString error;
        QVERIFY(!generateDemo(db, d.size, d.lastDay, d.seed, &error));
        QVERIFY(!error.isEmpty());
        // Refusing must leave the file's data exactly as it was.
        QCOMPARE(dump(db), before);

        // Each size differs from the default in one field, set to zero.
        DemoSize noProducts, noBuyers, noDays;
        noProducts.productsPerGroup = 0;
        noBuyers.buyers = 0;
        noDays.months = 0;
        for (const DemoSize& size : {noProducts, noBuyers, noDays}) {
            Database empty;
            const QString path = env.file(QStringLiteral("refused.hbd"));
            // Removed first, so each case starts from a newly created file.
            QFile::remove(path);
            QVERIFY(empty.create(path));
            error.clear();
            QVERIFY(!generateDemo(empty, size, d.lastDay, d.seed, &error));
            QVERIFY(!error.isEmpty());
            // A refused size leaves the new file without a single row.
            QVERIFY(dump(empty).isEmpty());
        }
        Database closed;
        // A Database that was never opened must be refused too. Only the result is checked here,
        // since error still holds the text from the previous case.
        QVERIFY(!generateDemo(closed, d.size, d.lastDay, d.seed, &error));
    }
};

// Runs without a GUI application, since no test here shows a window.
QTEST_GUILESS_MAIN(TestDemoData)
#include "tst_demodata.moc"
