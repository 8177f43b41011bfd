/*
 * Tests the firm and currency settings dialogs against a real database file, with every test run
 * once per dialog through the Which switch. Each test seeds the table through start, which writes
 * in one transaction and closes that connection before a TestWorkspace opens the same file.
 * runWith queues an action on the ScriptedUser and then runs the menu command; when the dialog
 * comes up the action shows it, records its boxes, lets the test fill or end it, and returns its
 * result. Afterwards the test compares the raw table rows, the parties read functions and the
 * messages the scripted user collected.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "parties/CurrencyDialog.h"
#include "parties/FirmDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using Rows = std::vector<QStringList>;
// Registering Rows lets it serve as a QTest data column and as a QFETCH type, as writeFailure_data
// and writeFailure do.
Q_DECLARE_METATYPE(Rows)

namespace {

// Test data columns carry these values as int, so every helper below takes an int and treats
// anything other than Firm as the currency case.
enum Which { Firm, Currency };

QString tableOf(int which) {
    return which == Firm ? QStringLiteral("Фирма") : QStringLiteral("Валюта");
}
// Number of fields and of boxes: 17 for the firm and 8 for the currency, matching the lengths of
// the box lists in dialogLayout_data.
int countOf(int which) {
    return which == Firm ? 17 : 8;
}

// Gives 17 empty strings with only the first field set, e.g. firmRow("Альфа") is the name followed
// by 16 empty fields.
QStringList firmRow(const QString& name) {
    QStringList row(17);
    row[0] = name;
    return row;
}

// The currency row expected after the first opening, in box order: four forms of the major unit,
// then the same four of the minor unit.
const QStringList rouble = {"руб.", "рубль", "рубля", "рублей", "коп.", "копейка", "копейки", "копеек"};

// What the first opening of an empty table is expected to both show and store.
QStringList initialRow(int which) {
    return which == Firm ? firmRow("-") : rouble;
}

// A row whose every field says which row and field it is.
QStringList numbered(int which, const QString& prefix) {
    // For example, numbered(Currency, "старое") yields "старое 1" up to "старое 8", so a value in
    // the wrong field or from the wrong row shows up in a comparison.
    QStringList row;
    for (int i = 1; i <= countOf(which); ++i)
        row << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return row;
}

// Returns an empty list when the table cannot be opened, so a missing table reads the same as an
// empty one. Otherwise it walks moveFirst/moveNext and collects every field of each row as text,
// in recordset order.
Rows rowsOf(Database& db, const QString& table) {
    Rows out;
    Recordset rs;
    if (!rs.open(db, table)) return out;
    for (bool more = rs.moveFirst(); more; more = rs.moveNext()) {
        QStringList row;
        for (int i = 0; i < rs.fieldCount(); ++i)
            row << rs.text(i);
        out.push_back(row);
    }
    return out;
}

// Flattens the fields of the parties read result into a list so that it compares directly with a
// stored row.
QStringList reader(int which, Database& db) {
    QStringList out;
    if (which == Firm)
        for (const QString& f : parties::readFirm(db).fields)
            out << f;
    else
        for (const QString& f : parties::readCurrency(db).fields)
            out << f;
    return out;
}

// Positions start at zero while object names start at one: position 0 is "Text1". A missing box
// gives null.
QLineEdit* box(QDialog* d, int position) {
    return d->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(position + 1));
}

QStringList boxTexts(QDialog* d, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (box(d, i) ? box(d, i)->text() : QStringLiteral("<no box>"));
    return out;
}

// Sets boxes from the first one on; a list shorter than the box count leaves the later boxes as
// they were.
void fill(QDialog* d, const QStringList& values) {
    for (int i = 0; i < values.size(); ++i)
        box(d, i)->setText(values[i]);
}

void showDialog(QDialog* d) {
    d->show();
    // Waits until the window is exposed, so key clicks and visibility checks act on a dialog that
    // is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(d));
}

// Ends the dialog the way a user would: a button, a key in the first box, or the window's close box.
void finish(QDialog* d, const QString& how) {
    // OK and cancel are Command1 and Command2. Enter and Esc are sent to the first box, so the
    // dialog's default button and escape handling have to react to them.
    if (how == "OK")
        d->findChild<QPushButton*>("Command1")->click();
    else if (how == "Отмена")
        d->findChild<QPushButton*>("Command2")->click();
    else if (how == "Enter")
        QTest::keyClick(box(d, 0), Qt::Key_Return);
    else if (how == "Esc")
        QTest::keyClick(box(d, 0), Qt::Key_Escape);
    else if (how == "close box")
        d->close();
    else
        QFAIL(qPrintable("unknown way to end the dialog: " + how));
    // However it was ended, the dialog must be hidden afterwards; the failure message names the
    // way that was used.
    QVERIFY2(!d->isVisible(), qPrintable(how));
}

} // namespace

// The own firm and currency dialogs on a real database file.
class TestFirm : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Records the names of the dialogs that came up and the messages shown, and runs the queued
    // dialog actions.
    std::unique_ptr<ScriptedUser> user;
    // Opened by start on the seeded file; every read and write after seeding goes through its
    // database.
    std::unique_ptr<TestWorkspace> w;
    QString path;

    // Writes every row field by field with addNew, setField and update, then commits. An empty
    // Rows leaves the table empty, which the first-opening tests need.
    void start(int which, const Rows& rows) {
        auto db = makeDatabase(path);
        QVERIFY(db);
        Transaction tx(*db); // one write to the disk for the whole fixture
        for (const QStringList& row : rows) {
            Recordset rs(*db, tableOf(which));
            QVERIFY(rs.addNew());
            for (int i = 0; i < row.size(); ++i)
                QVERIFY(rs.setField(i, row[i]));
            QVERIFY(rs.update());
        }
        QVERIFY(tx.commit());
        // Closes the seeding connection before the workspace opens the same file, so the workspace
        // sees the committed rows.
        db.reset();
        w = std::make_unique<TestWorkspace>(path);
        QVERIFY(w->database());
        // Opening the workspace must show no message, so each test can count messages from zero.
        QCOMPARE(user->messages.size(), size_t(0));
    }

    void run(int which) {
        if (which == Firm)
            parties::mnuSettingsFirm(*w);
        else
            parties::mnuSettingsCurrency(*w);
    }

    // Shows the dialog, notes what its boxes hold, lets `act` work on it.
    void runWith(int which, QStringList* shown, const std::function<void(QDialog*)>& act) {
        // Captures which, shown and act by value, so the action is still valid when the menu
        // command runs it. It returns d->result(), the result left by however act ended the
        // dialog.
        user->dialogActions.push_back([=](QDialog* d) {
            showDialog(d);
            if (shown) *shown = boxTexts(d, countOf(which));
            act(d);
            return d->result();
        });
        // Exactly one dialog, of the kind that matches which, must come up per call; the
        // comparisons below check the count and the name.
        const size_t before = user->dialogs.size();
        run(which);
        QCOMPARE(user->dialogs.size(), before + 1);
        QCOMPARE(user->dialogs.back(), which == Firm ? QStringLiteral("FirmDialog") : QStringLiteral("CurrencyDialog"));
    }

    // Reads through the workspace's own connection, so it sees exactly what the dialog committed.
    Rows stored(int which) { return rowsOf(*w->database(), tableOf(which)); }

private slots:
    // Runs before each test function and each data row, giving every case a fresh file so no rows
    // carry over.
    void init() {
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        path = env->file("shop.hbd");
    }
    // Tears down in reverse order of creation: the workspace goes first, while its file and the
    // scripted user still exist.
    void cleanup() {
        w.reset();
        user.reset();
        env.reset();
    }

    void dialogLayout_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("caption");
        // Each box as "frame / label": the label that names it and the frame it stands in.
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("otherTexts");
        // Firm boxes outside any group box have an empty frame, hence the entries that start with
        // " / ".
        QTest::newRow("firm") << int(Firm) << "Фирма"
                              << QStringList{" / Наименование:",
                                             " / ИНН:",
                                             " / КПП:",
                                             " / ОКПО:",
                                             " / ОКВЭД:",
                                             " / Юридический адрес:",
                                             " / Физический адрес:",
                                             " / Телефон:",
                                             " / Факс:",
                                             "Банковские реквизиты / Расч. счет:",
                                             "Банковские реквизиты / Кор. счет:",
                                             "Банковские реквизиты / Банк:",
                                             "Банковские реквизиты / БИК:",
                                             "Должности / Руководитель:",
                                             "Должности / Бухгалтер:",
                                             "Должности / Кассир:",
                                             "Должности / ИП:"}
                              << QStringList{"*", "- Обязательные поля"};
        // For the currency dialog, otherTexts are the example labels in parentheses next to the
        // boxes.
        QTest::newRow("currency") << int(Currency) << "Валюта"
                                  << QStringList{"Старшая часть / Сокращенная форма:",
                                                 "Старшая часть / Именительный падеж, ед. число:",
                                                 "Старшая часть / Родительный падеж, ед. число:",
                                                 "Старшая часть / Родительный падеж, множ. число:",
                                                 "Младшая часть / Сокращенная форма:",
                                                 "Младшая часть / Именительный падеж, ед. число:",
                                                 "Младшая часть / Родительный падеж, ед. число:",
                                                 "Младшая часть / Родительный падеж, множ. число:"}
                                  << QStringList{"(руб.)", "(рубль)",   "(рубля)",   "(рублей)",
                                                 "(коп.)", "(копейка)", "(копейки)", "(копеек)"};
    }
    void dialogLayout() {
        QFETCH(int, which);
        QFETCH(QString, caption);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, otherTexts);
        // An empty table is enough here; only the layout is checked, and the dialog is ended with
        // cancel.
        start(which, {});
        runWith(which, nullptr, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), caption);
            QCOMPARE(d->parentWidget(), w->window());
            // A title bar with no minimize or maximize button, and minimum size equal to maximum
            // size, together mean a fixed-size window.
            QVERIFY(!(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            QCOMPARE(d->minimumSize(), d->maximumSize());
            QStringList found;
            for (int i = 0; i < countOf(which); ++i) {
                QString label = "<none>";
                for (QLabel* l : d->findChildren<QLabel*>())
                    if (l->buddy() == box(d, i)) label = l->text();
                QString frame;
                // Walks up to the dialog, and each group box on the way overwrites frame, so the
                // outermost group box below the dialog is the one recorded.
                for (QWidget* p = box(d, i)->parentWidget(); p && p != d; p = p->parentWidget())
                    if (auto* g = qobject_cast<QGroupBox*>(p)) frame = g->title();
                found << frame + " / " + label;
            }
            QCOMPARE(found, boxes);
            QStringList texts;
            for (QLabel* l : d->findChildren<QLabel*>())
                texts << l->text();
            for (const QString& t : otherTexts)
                QVERIFY2(texts.contains(t), qPrintable(t));
            auto* ok = d->findChild<QPushButton*>("Command1");
            auto* cancel = d->findChild<QPushButton*>("Command2");
            QVERIFY(ok && cancel);
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
            QCOMPARE(cancel->text(), QStringLiteral("Отмена"));
            finish(d, "Отмена");
        });
    }

    // The first opening adds the row at once and keeps it whichever way the dialog ends; later openings add none.
    void firstOpeningAddsTheRow_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("how");
        QTest::newRow("firm Enter") << int(Firm) << "Enter";
        QTest::newRow("firm Отмена") << int(Firm) << "Отмена";
        QTest::newRow("currency OK") << int(Currency) << "OK";
        QTest::newRow("currency close box") << int(Currency) << "close box";
    }
    void firstOpeningAddsTheRow() {
        QFETCH(int, which);
        QFETCH(QString, how);
        start(which, {});
        // On an empty table the read function gives countOf empty strings, which is what
        // QStringList(n) builds.
        QCOMPARE(reader(which, *w->database()), QStringList(countOf(which)));
        QStringList shown;
        runWith(which, &shown, [&](QDialog* d) { finish(d, how); });
        // The dialog already shows the initial row, and the row is stored even when the dialog
        // ends with cancel or the close box.
        QCOMPARE(shown, initialRow(which));
        QCOMPARE(stored(which), Rows{initialRow(which)});
        QCOMPARE(reader(which, *w->database()), initialRow(which));

        // A second opening ended with Esc shows the same row and leaves exactly one row in the
        // table.
        runWith(which, &shown, [&](QDialog* d) { finish(d, "Esc"); });
        QCOMPARE(shown, initialRow(which));
        QCOMPARE(stored(which), Rows{initialRow(which)});
        QCOMPARE(user->messages.size(), size_t(0));
    }

    // Every box lands in its own field, verbatim: apostrophes, quotes, leading zeros and emptied boxes included.
    void okSavesEveryField_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("values");
        // The firm values include quotes, apostrophes and SQL-like text; each must come back
        // unchanged from both the table and the read function.
        QTest::newRow("firm") << int(Firm) << "OK"
                              << QStringList{"ООО \"Ромашка\"",
                                             "7701234567",
                                             "770101001",
                                             "00123456",
                                             "51.47",
                                             "Москва, ул. Д'Артаньяна, 1",
                                             "г. Москва, пр-т Мира, д. 5 'офис 3'",
                                             "+7 (495) 123-45-67",
                                             "'; DELETE FROM Фирма; --",
                                             "40702810000000000001",
                                             "30101810400000000225",
                                             "ПАО \"Банк 'Северный'\"",
                                             "044525225",
                                             "О'Коннор И. И.",
                                             "Петрова А. А.",
                                             "' OR '1'='1",
                                             "ИП \"Иванов\""};
        QTest::newRow("firm, only the name") << int(Firm) << "Enter" << firmRow("Альфа");
        QTest::newRow("currency") << int(Currency) << "Enter"
                                  << QStringList{"у.е.",  "доллар",       "доллара", "долларов",
                                                 "цент'", "цент \"США\"", "цента",   "центов"};
        // Emptied boxes must be stored as empty strings and must not fall back to the old values.
        QTest::newRow("currency, emptied boxes")
            << int(Currency) << "OK" << QStringList{"", "", "рубля", "", "коп.", "", "копейки", ""};
    }
    void okSavesEveryField() {
        QFETCH(int, which);
        QFETCH(QString, how);
        QFETCH(QStringList, values);
        // Distinct old values: shown equal to old proves the dialog loaded the stored row, and one
        // stored row proves it was replaced rather than a new one added.
        const QStringList old = numbered(which, "старое");
        start(which, {old});
        QStringList shown;
        runWith(which, &shown, [&](QDialog* d) {
            fill(d, values);
            finish(d, how);
        });
        QCOMPARE(shown, old);
        QCOMPARE(stored(which), Rows{values});
        QCOMPARE(reader(which, *w->database()), values);
        QCOMPARE(user->messages.size(), size_t(0));
    }

    void cancelChangesNothing_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("how");
        QTest::newRow("firm Отмена") << int(Firm) << "Отмена";
        QTest::newRow("firm Esc") << int(Firm) << "Esc";
        QTest::newRow("firm close box") << int(Firm) << "close box";
        QTest::newRow("currency Отмена") << int(Currency) << "Отмена";
    }
    void cancelChangesNothing() {
        QFETCH(int, which);
        QFETCH(QString, how);
        const QStringList old = numbered(which, "старое");
        start(which, {old});
        runWith(which, nullptr, [&](QDialog* d) {
            // Every box gets a new value before the dialog is cancelled, so any save would show up
            // in the table.
            fill(d, numbered(which, "новое"));
            finish(d, how);
        });
        QCOMPARE(stored(which), Rows{old});
        QCOMPARE(user->messages.size(), size_t(0));
    }

    // A table holding several rows: the last one is shown and changed, the others stay as they are.
    void onlyTheLastRow_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("firm") << int(Firm);
        QTest::newRow("currency") << int(Currency);
    }
    void onlyTheLastRow() {
        QFETCH(int, which);
        // The read function returns the third row; after OK only the third row is replaced and the
        // first two stay as they are.
        const Rows old = {numbered(which, "первая"), numbered(which, "вторая"), numbered(which, "третья")};
        start(which, old);
        QCOMPARE(reader(which, *w->database()), old[2]);
        QStringList shown;
        runWith(which, &shown, [&](QDialog* d) {
            fill(d, numbered(which, "новая"));
            finish(d, "OK");
        });
        QCOMPARE(shown, old[2]);
        QCOMPARE(stored(which), (Rows{old[0], old[1], numbered(which, "новая")}));
        QCOMPARE(reader(which, *w->database()), numbered(which, "новая"));
    }

    void firmNameRequired() {
        const QStringList old = numbered(Firm, "старое");
        start(Firm, {old});
        runWith(Firm, nullptr, [&](QDialog* d) {
            // QStringList(17) clears every box, including the required name.
            fill(d, QStringList(17));
            // Clicks OK directly instead of calling finish, because the dialog must stay open here
            // and finish requires it to be hidden.
            d->findChild<QPushButton*>("Command1")->click();
            QCOMPARE(user->messages.size(), size_t(1));
            QCOMPARE(user->messages[0].text, QStringLiteral("Заполните поле 'Наименование'"));
            QCOMPARE(user->messages[0].title, QStringLiteral("Не заполнено поле"));
            QCOMPARE(user->messages[0].icon, QMessageBox::Information);
            QVERIFY(d->isVisible());
            // The refusal shows one information message, keeps the dialog open and writes nothing;
            // saving afterwards with only a name stores firmRow("Бета").
            QCOMPARE(stored(Firm), Rows{old});
            box(d, 0)->setText("Бета");
            finish(d, "Enter");
        });
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(stored(Firm), Rows{firmRow("Бета")});
    }

    // The file refuses the write or the read (here a trigger that fails a write, or the table out of reach): the
    // user is told once and the table stays as it was.
    void writeFailure_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<Rows>("before");
        QTest::addColumn<QString>("refusedBeforeOpening"); // "insert", "read" or nothing
        QTest::addColumn<bool>("refusedBeforeOk");         // the update of the row
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("shown");
        const Rows firm = {numbered(Firm, "старое")};
        const Rows currency = {numbered(Currency, "старое")};
        // For the refused-at-OK rows the UPDATE trigger is added after the boxes are filled, so
        // the opening succeeds and only the save fails.
        QTest::newRow("firm, refused at OK") << int(Firm) << firm << "" << true << "OK" << firm[0];
        QTest::newRow("currency, refused at OK") << int(Currency) << currency << "" << true << "OK" << currency[0];
        // An INSERT trigger added before opening makes the first-opening insert fail: the dialog
        // shows 17 empty boxes and the table stays empty.
        QTest::newRow("firm, row cannot be added")
            << int(Firm) << Rows{} << "insert" << false << "OK" << QStringList(17);
        QTest::newRow("currency, table cannot be read")
            << int(Currency) << Rows{} << "read" << false << "OK" << QStringList(8);
        QTest::newRow("currency, table cannot be read, cancelled")
            << int(Currency) << currency << "read" << false << "Отмена" << QStringList(8);
    }
    void writeFailure() {
        QFETCH(int, which);
        QFETCH(Rows, before);
        QFETCH(QString, refusedBeforeOpening);
        QFETCH(bool, refusedBeforeOk);
        QFETCH(QString, how);
        QFETCH(QStringList, shown);
        start(which, before);
        Database& db = *w->database();
        const QString table = tableOf(which);
        // Adds an SQLite trigger that aborts the given statement on the table with an error.
        auto refuse = [&](const QString& event) {
            QVERIFY(db.exec("CREATE TRIGGER refuse BEFORE " + event + " ON " + table +
                            " BEGIN SELECT RAISE(ABORT, 'нет места'); END;"));
        };
        if (refusedBeforeOpening == "insert") refuse("INSERT");
        // Renaming the table hides it from the dialog, which then shows empty boxes; with cancel
        // no message at all is expected.
        if (refusedBeforeOpening == "read") QVERIFY(db.exec("ALTER TABLE " + table + " RENAME TO Спрятана"));
        QStringList seen;
        QStringList kept;
        runWith(which, &seen, [&](QDialog* d) {
            fill(d, numbered(which, "новое"));
            if (refusedBeforeOk) refuse("UPDATE");
            if (how == "OK") {
                // Still open with what was typed, for another try or "Отмена".
                d->findChild<QPushButton*>("Command1")->click();
                // After a refused OK the dialog stays open and keeps what was typed, which the
                // test checks before cancelling.
                QVERIFY(d->isVisible());
                kept = boxTexts(d, countOf(which));
                finish(d, "Отмена");
            } else {
                finish(d, how);
            }
        });
        QCOMPARE(seen, shown);
        if (how == "OK") QCOMPARE(kept, numbered(which, "новое"));
        if (how == "OK") {
            QCOMPARE(user->messages.size(), size_t(1));
            QVERIFY2(user->messages[0].text.startsWith(QStringLiteral("Изменения не сохранены: ")),
                     qPrintable(user->messages[0].text));
            QCOMPARE(user->messages[0].title, QStringLiteral("Kamora"));
            QCOMPARE(user->messages[0].icon, QMessageBox::Critical);
        } else {
            QCOMPARE(user->messages.size(), size_t(0));
        }
        // Renames the table back before reading it, since rowsOf would report a missing table as
        // empty and hide any change.
        if (refusedBeforeOpening == "read") QVERIFY(db.exec("ALTER TABLE Спрятана RENAME TO " + table));
        QCOMPARE(stored(which), before);
        // A failed write must not leave a transaction open on the workspace's connection.
        QVERIFY(!db.inTransaction());
    }
};

// Builds the application object and runs every private slot of TestFirm, each one once for every
// data row.
QTEST_MAIN(TestFirm)
#include "tst_firm.moc"
