/*
 * Tests the buyer and supplier commands (add, change, delete) on a real database file that is
 * built anew for each test, with the modal dialogs and message boxes driven by a ScriptedUser.
 * Each test takes a state() snapshot of both directories and both order tables before a command
 * and compares it afterwards, so a stray write to any of them shows. ScriptedUser hands each shown
 * dialog the next entry of dialogActions and records every message and dialog name; the duplicate
 * cases depend on a second action for the dialog shown again. init builds the fixture in one
 * transaction, closes it, then opens a TestWorkspace on the same path, with fillClients filling
 * the list of each section.
 */
#include "TestSupport.h"
#include "TestWorkspace.h"
#include "base/Sections.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "parties/ClientCommands.h"
#include "parties/ClientDialog.h"
#include "parties/ClientRecords.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

using Rows = QList<QStringList>;
using State = QMap<QString, Rows>;

// These section names are also the table names: state() reads them, goToSection takes them, and
// writeFailure puts them into the trigger's SQL.
const QString buyers = QStringLiteral("Покупатели");
const QString suppliers = QStringLiteral("Поставщики");
// The title of the duplicate message, the same in both directories and for both adding and
// changing.
const QString duplicateTitle = QStringLiteral("Не возможно добавить покупателя");

// Fourteen distinct texts for a counterparty, so a field written to the wrong place shows.
QStringList details(const QString& name, const QString& tag) {
    // The order follows the dialog's boxes Text1 to Text14 and the record's fields after the key,
    // as the add tests compare added[0].mid(1) with the typed list. The tag keeps every field
    // distinct: details("Альфа", "10") gives "7710", "77010", "010" and so on.
    return {name,
            "77" + tag,
            "770" + tag,
            "0" + tag,
            "51." + tag,
            "Москва, ул. Тверская, " + tag,
            "Тверь, ул. Советская, " + tag,
            "111-" + tag,
            "222-" + tag,
            "40702810" + tag,
            "30101810" + tag,
            "Банк " + tag,
            "0445" + tag,
            "комментарий " + tag};
}

// Reads every record of the table in cursor order as text, with field 0 (the key) included. This
// is why the tests strip it with mid(1) before comparing with typed values.
Rows rows(Database* db, const QString& table) {
    Rows out;
    Recordset rs(*db, table);
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
        QStringList row;
        for (int f = 0; f < rs.fieldCount(); ++f)
            row << rs.text(f);
        out << row;
    }
    return out;
}

// Everything a counterparty command could touch: both directories and the orders that name counterparties.
State state(Database* db) {
    // Rows in the two order tables name a counterparty in their third field ("Бета" in init), so
    // renames and deletes can be seen not to touch them.
    State s;
    for (const QString& t : {buyers, suppliers, QStringLiteral("Расход"), QStringLiteral("Приход")})
        s[t] = rows(db, t);
    return s;
}

// Field 1 holds the name. Returns the first match, or -1 when no row has it.
int indexOfName(const Rows& table, const QString& name) {
    for (int i = 0; i < table.size(); ++i)
        if (table[i].value(1) == name) return i;
    return -1;
}

// Column 0 of the list holds the name, as fillClients puts it there.
QStringList listNames(const ListView* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, 0);
    return out;
}

// Gives an empty string when no row is current (currentRow() is -1), as happens after the last row
// is deleted.
QString selectedName(const ListView* list) {
    return list->currentRow() < 0 ? QString() : list->text(list->currentRow(), 0);
}

// qobject_cast gives null when the dialog is not a ClientDialog.
ClientDialog* client(QDialog* d) {
    return qobject_cast<ClientDialog*>(d);
}

// The dialog's boxes and buttons by the names of the window's design.
QLineEdit* field(QDialog* d, int n) {
    // Boxes are numbered from 1, so field(d, 1) is the name box Text1.
    return d->findChild<QLineEdit*>(QStringLiteral("Text%1").arg(n));
}
QPushButton* okButton(QDialog* d) {
    return d->findChild<QPushButton*>(QStringLiteral("cmdOK"));
}
QPushButton* cancelButton(QDialog* d) {
    return d->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
}

// Box n gets values[n - 1]. QStringList::value returns an empty string past the end, so a shorter
// list clears the remaining boxes.
void fill(QDialog* d, const QStringList& values) {
    for (int n = 1; n <= ClientDialog::fieldCount; ++n)
        field(d, n)->setText(values.value(n - 1));
}

// The user types the values and presses OK.
std::function<int(QDialog*)> typeAndOk(const QStringList& values) {
    // The values are captured by copy, so the action still works after the caller's list is gone.
    // It returns d->result() after the click as its answer for the dialog.
    return [values](QDialog* d) {
        fill(d, values);
        okButton(d)->click();
        return d->result();
    };
}

// Saves what the dialog shows, through fields(), before cancelling. It is used for the second
// showing after a refused name. The list pointed to must outlive the command.
std::function<int(QDialog*)> seeAndCancel(QStringList* seen) {
    return [seen](QDialog* d) {
        *seen = client(d)->fields();
        cancelButton(d)->click();
        return d->result();
    };
}

// The directory's list as the main window shows it: name, physical address, telephone, fax, comment, the key.
QString fillClients(ListView& list, Database& db, bool suppliers) {
    // Five visible columns 1500 wide, then two zero-width columns. Column 5 holds the key (field
    // 0) and column 6 an empty string. The visible columns take fields 1, 7, 8, 9 and 14. The
    // fixture's directories give "Всего клиентов: 4".
    for (const char* caption : {"Наименование", "Физ. адрес", "Телефон", "Факс", "Комментарий"})
        list.addColumn(QString::fromUtf8(caption), 1500);
    list.addColumn(QString(), 0);
    list.addColumn(QString(), 0);
    // clientTable chooses the supplier or buyer table from the flag.
    Recordset rs(db, parties::clientTable(suppliers));
    for (rs.moveFirst(); !rs.atEnd(); rs.moveNext())
        list.addRow({rs.text(1), rs.text(7), rs.text(8), rs.text(9), rs.text(14), rs.text(0), QString()});
    return QStringLiteral("Всего клиентов: ") + QString::number(list.rowCount());
}

} // namespace

// The buyer and supplier commands on a real database file and record list, for each of the two directories.
class TestClients : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    // Opened on path after init has written the fixture. It gives the record list and the database
    // through the accessors below.
    std::unique_ptr<TestWorkspace> w;
    QString path;

    ListView* list() const { return w->recordList(); }
    Database* db() const { return w->database(); }
    // Selects a row by its shown name. An absent name fails the check with that name printed.
    void select(const QString& name) {
        const int row = listNames(list()).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->setCurrentRow(row);
    }

    // Each directory has four names; the last (ownOnly) is not in the other directory.
    static void tables() {
        // Columns shared by the addDuplicateThenNewName and remove data functions. Each test
        // fetches only the columns it needs.
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ownOnly");
        QTest::addColumn<QString>("addDuplicate");
        QTest::addColumn<QString>("deleteQuestion");
        tableRow("buyers", buyers);
        tableRow("suppliers", suppliers);
    }
    static void tableRow(const char* tag, const QString& section) {
        // The own-only names match init's fourth records: "Завод" for suppliers, "Клиент" for
        // buyers.
        const bool sup = section == suppliers;
        QTest::newRow(tag) << section << (sup ? "Завод" : "Клиент")
                           << (sup ? "Такой поставщик уже существует" : "Такай покупатель уже существует")
                           << (sup ? "Вы уверены что хотите удалить выбранного поставщика из списка?"
                                   : "Вы уверены что хотите удалить выбранного покупателя из списка?");
    }

private slots:
    // Runs before every test function and data row, so each starts on a fresh file. Both
    // directories hold Альфа, Бета and Вега (tags 10–12 for buyers, 20–22 for suppliers) plus one
    // own-only name. Each order table holds one order naming Бета.
    void init() {
        env = std::make_unique<TestEnvironment>();
        path = env->file("shop.hbd");
        auto file = makeDatabase(path);
        QVERIFY(file);
        Transaction tx(*file); // one write to the disk for the whole fixture
        const QStringList shared = {"Альфа", "Бета", "Вега"};
        for (int i = 0; i < shared.size(); ++i) {
            addRecord(*file, buyers, details(shared[i], QString::number(10 + i)));
            addRecord(*file, suppliers, details(shared[i], QString::number(20 + i)));
        }
        addRecord(*file, buyers, details("Клиент", "13"));
        addRecord(*file, suppliers, details("Завод", "23"));
        addRecord(*file, "Расход", {"9", "28.12.2004", "Бета", "100", "0", "ДА", "ДА", ""});
        addRecord(*file, "Приход", {"1", "01.02.2005", "Бета", "300", "ДА", "НЕТ", ""});
        // The commit must succeed before the handle is dropped. file.reset() then closes the
        // fixture's handle before the workspace opens the same path.
        QVERIFY(tx.commit());
        file.reset();
        w = std::make_unique<TestWorkspace>(path);
        QVERIFY(w->database());
        // Lets the workspace build the record list of each section through fillClients, with the
        // flag choosing the table.
        w->setFill(sections::buyers, [](ListView& list, Database& db) { return fillClients(list, db, false); });
        w->setFill(sections::suppliers, [](ListView& list, Database& db) { return fillClients(list, db, true); });
        QVERIFY(w->show());
    }
    // The workspace goes before the environment that gave its database path.
    void cleanup() {
        w.reset();
        env.reset();
    }

    // Builds the dialog directly, without a command. It checks the object name and title, that
    // there are no minimise or maximise buttons, that all boxes start empty, that the size is
    // fixed, and that it is centred on the main window.
    void dialogHandshake() {
        ScriptedUser user;
        ClientDialog d(w->window());
        QCOMPARE(d.objectName(), QString("ClientDialog"));
        QCOMPARE(d.windowTitle(), QString("Поставщик\\Покупатель"));
        QVERIFY(!(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        for (int n = 1; n <= ClientDialog::fieldCount; ++n) {
            auto* box = d.findChild<QLineEdit*>(QString("Text%1").arg(n));
            QVERIFY(box);
            QVERIFY(box->text().isEmpty());
        }
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.minimumSize(), d.maximumSize());
        // Difference of the frame centres. Up to 4 pixels in |x| + |y| is allowed for rounding.
        const QPoint offCentre = d.frameGeometry().center() - w->window()->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        // Enter reaches OK; an empty name is refused and the dialog stays with what was typed.
        field(&d, 8)->setText("111");
        // Return in the name box reaches the default OK button. With an empty name this gives one
        // information message, the dialog stays open, and box 8 keeps "111".
        QTest::keyClick(field(&d, 1), Qt::Key_Return);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QString("Заполните поле 'Наименование'"));
        QCOMPARE(user.messages[0].title, QString("Не заполнено поле"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Information);
        QVERIFY(d.isVisible());
        QCOMPARE(field(&d, 8)->text(), QString("111"));

        field(&d, 1)->setText("Альфа");
        QTest::keyClick(field(&d, 1), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // After an accept, name() gives the typed name. After Escape it gives the "-cancel-"
        // marker, and after unload() "-unload-".
        QCOMPARE(d.name(), QString("Альфа"));

        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-cancel-"));

        // The close box cannot unload it: it hides as cancelled, and the fields stay for the command to read.
        field(&d, 1)->setText("Бета");
        d.show();
        // close() returns false because the close is refused. The dialog still hides with
        // "-cancel-", and box 8 still holds "111".
        QVERIFY(!d.close());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-cancel-"));
        QCOMPARE(field(&d, 8)->text(), QString("111"));

        d.show();
        d.unload();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-unload-"));
        // Unloading raises no message: the count is still the one from the empty name.
        QCOMPARE(user.messages.size(), size_t(1));
    }

    // Rows cover a name found only in the other directory and a letter-case variant of an own
    // name. Both must be accepted, so the duplicate check is per directory and tells case apart.
    void addAccepted_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        // A name of the other directory, and one that differs from an own name only in letter case.
        QTest::newRow("buyers: a supplier's name") << buyers << "Завод";
        QTest::newRow("suppliers: a buyer's name") << suppliers << "Клиент";
        QTest::newRow("buyers: letter case") << buyers << "альфа";
        QTest::newRow("suppliers: letter case") << suppliers << "АЛЬФА";
    }
    void addAccepted() {
        QFETCH(QString, section);
        QFETCH(QString, name);
        w->goToSection(section);
        const State before = state(db());
        const QStringList typed = details(name, "99");
        ScriptedUser user;
        QPointer<QDialog> shown;
        // A QPointer becomes null when its QObject is deleted, which shows afterwards that the
        // command destroyed the dialog.
        user.dialogActions = {[&](QDialog* d) {
            shown = d;
            return typeAndOk(typed)(d);
        }};
        parties::mnuClientAdd(*w);

        QCOMPARE(user.dialogs, std::vector<QString>{"ClientDialog"});
        QVERIFY(user.messages.empty());
        QVERIFY(shown.isNull()); // unloaded at the end of the command
        State after = state(db());
        // The new record is taken as whatever follows the old rows. Putting the old rows back into
        // after[section] lets the full compare show that no other table changed.
        const Rows added = after[section].mid(before[section].size());
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0].mid(1), typed);
        after[section] = before[section];
        QCOMPARE(after, before);

        // The list grows by one and the new row is current. Column 1 shows typed[6] (field 7, the
        // physical address), column 4 typed[13] (the comment), column 5 the new key, and focus
        // returns to the list.
        QCOMPARE(list()->rowCount(), before[section].size() + 1);
        QCOMPARE(selectedName(list()), name);
        const int row = list()->currentRow();
        QCOMPARE(list()->text(row, 1), typed[6]);
        QCOMPARE(list()->text(row, 4), typed[13]);
        QCOMPARE(list()->text(row, 5), added[0][0]);
        QCOMPARE(w->window()->focusWidget(), static_cast<QWidget*>(list()));
    }

    void refused_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        for (const QString& section : {buyers, suppliers}) {
            const bool sup = section == suppliers;
            for (bool edit : {false, true}) {
                // The expected duplicate text is chosen per directory and, for buyers, per add or
                // change. The title is duplicateTitle in every case.
                const QString dup = sup    ? "Такой поставщик уже существует"
                                    : edit ? "Такой покупатель уже существует"
                                           : "Такай покупатель уже существует";
                // Builds tags such as "Покупатели, add: duplicate", so each row names its
                // directory, command and way of leaving.
                auto row = [&](const char* how, const QString& message, const QString& title) {
                    const QString tag = section + (edit ? ", change: " : ", add: ") + how;
                    QTest::newRow(qPrintable(tag)) << section << edit << QString(how) << message << title;
                };
                row("duplicate", dup, duplicateTitle);
                row("empty name", "Заполните поле 'Наименование'", "Не заполнено поле");
                row("-cancel- as name", QString(), QString());
                row("cancel button", QString(), QString());
                row("escape", QString(), QString());
                row("close box", QString(), QString());
            }
        }
    }
    // Nothing is written however the dialog is left without a valid new name.
    void refused() {
        // Every row expects no write and an unchanged row count. Only the duplicate row expects
        // the dialog to be shown a second time.
        QFETCH(QString, section);
        QFETCH(bool, edit);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(QString, title);
        w->goToSection(section);
        // A change needs a current row. With Бета selected, any write would land on Бета's record.
        if (edit) select("Бета");
        const State before = state(db());
        // Бета's fields without the key, to compare with what the dialog shows again after a
        // refused change.
        const QStringList stored = before[section][indexOfName(before[section], "Бета")].mid(1);
        // "Альфа" exists in both directories and so is a duplicate. An empty name is refused.
        // Every other row types "Новый", which would be taken if it reached OK unchanged.
        const QStringList typed = details(how == "duplicate" ? "Альфа" : how == "empty name" ? "" : "Новый", "77");

        ScriptedUser user;
        bool stayedOpen = false;
        QStringList shownAgain;
        user.dialogActions.push_back([&](QDialog* d) {
            fill(d, typed);
            d->show();
            // The marker name is typed into the name box and then OK is pressed. The row expects
            // no message and no write, the same as a cancel.
            if (how == "-cancel- as name") field(d, 1)->setText("-cancel-");
            if (how == "cancel button")
                cancelButton(d)->click();
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else if (how == "close box")
                d->close();
            else
                okButton(d)->click();
            // A refused empty name leaves the dialog open, so the action cancels it to let the
            // command finish.
            if (how == "empty name") {
                stayedOpen = d->isVisible();
                cancelButton(d)->click();
            }
            return d->result();
        });
        // Only reached when a duplicate brings the dialog back. It records what is shown and
        // cancels.
        user.dialogActions.push_back(seeAndCancel(&shownAgain));
        if (edit)
            parties::mnuClientEdit(*w);
        else
            parties::mnuClientAdd(*w);

        QCOMPARE(state(db()), before);
        QCOMPARE(user.messages.size(), size_t(message.isEmpty() ? 0 : 1));
        if (!message.isEmpty()) {
            QCOMPARE(user.messages[0].text, message);
            QCOMPARE(user.messages[0].title, title);
            QCOMPARE(user.messages[0].icon, QMessageBox::Information);
        }
        if (how == "empty name") QVERIFY(stayedOpen);
        // A refused name brings the dialog back: adding keeps what was typed, changing starts from the record.
        QCOMPARE(user.dialogs.size(), size_t(how == "duplicate" ? 2 : 1));
        // After a duplicate, adding shows the typed fields again, while changing shows Бета's
        // stored fields again.
        if (how == "duplicate") QCOMPARE(shownAgain, edit ? stored : typed);
        QCOMPARE(list()->rowCount(), before[section].size());
        if (edit) QCOMPARE(selectedName(list()), QString("Бета"));
    }

    void addDuplicateThenNewName_data() { tables(); }
    // The own-only name exists in this directory only, so adding it is refused. Return in the
    // comment box (14) reaches OK.
    void addDuplicateThenNewName() {
        QFETCH(QString, section);
        QFETCH(QString, ownOnly);
        QFETCH(QString, addDuplicate);
        w->goToSection(section);
        const State before = state(db());
        QStringList typed = details(ownOnly, "55");
        ScriptedUser user;
        bool focusInName = false;
        user.dialogActions = {[&](QDialog* d) {
                                  d->show();
                                  fill(d, typed);
                                  QTest::keyClick(field(d, 14), Qt::Key_Return);
                                  return d->result();
                              },
                              [&](QDialog* d) {
                                  // Shown again with the focus back in the name.
                                  d->show();
                                  // The second showing must put the focus back in the name box
                                  // before the new name is typed.
                                  focusInName = d->focusWidget() == field(d, 1);
                                  field(d, 1)->setText("Новый");
                                  okButton(d)->click();
                                  return d->result();
                              }};
        parties::mnuClientAdd(*w);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, addDuplicate);
        QVERIFY(focusInName);
        // The stored row should hold the second name with the other fields as first typed. The
        // fields are kept across the refusal.
        typed[0] = "Новый";
        const Rows after = state(db())[section];
        QCOMPARE(after.size(), before[section].size() + 1);
        QCOMPARE(after.last().mid(1), typed);
        QCOMPARE(selectedName(list()), QString("Новый"));
    }

    void change_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::newRow("buyers: new name") << buyers << "Бета-Трейд";
        QTest::newRow("suppliers: new name") << suppliers << "Бета-Трейд";
        QTest::newRow("buyers: own name kept") << buyers << "Бета";
        QTest::newRow("suppliers: own name kept") << suppliers << "Бета";
        QTest::newRow("buyers: a supplier's name") << buyers << "Завод";
        QTest::newRow("suppliers: a buyer's name") << suppliers << "Клиент";
    }
    // Rows include keeping Бета's own name (not a duplicate of itself) and taking a name from the
    // other directory.
    void change() {
        QFETCH(QString, section);
        QFETCH(QString, name);
        w->goToSection(section);
        select("Бета");
        const State before = state(db());
        const int index = indexOfName(before[section], "Бета");
        const QStringList stored = before[section][index].mid(1);
        QStringList typed = stored;
        typed[0] = name;
        // typed[7] is field 8, shown in list column 2. typed[13] empties the comment, to check
        // that a cleared box is written as empty.
        typed[7] = "999-99";
        typed[13] = "";
        ScriptedUser user;
        QStringList shown;
        user.dialogActions = {[&](QDialog* d) {
            shown = client(d)->fields();
            return typeAndOk(typed)(d);
        }};
        parties::mnuClientEdit(*w);

        QVERIFY(user.messages.empty());
        // The dialog opens filled with the selected record's fields.
        QCOMPARE(shown, stored);
        State expected = before;
        // The key stays and every other field takes the typed value. No other table's row is
        // expected to change.
        expected[section][index] = QStringList{before[section][index][0]} + typed;
        // The orders keep the name they were made with.
        QCOMPARE(state(db()), expected);
        QCOMPARE(list()->rowCount(), before[section].size());
        QCOMPARE(selectedName(list()), name);
        QCOMPARE(list()->text(list()->currentRow(), 2), QString("999-99"));
    }

    void remove_data() { tables(); }
    // Deleting rows one by one: the selection stays at the row's place, moves up at the end, and goes with the last.
    void remove() {
        QFETCH(QString, section);
        QFETCH(QString, ownOnly);
        QFETCH(QString, deleteQuestion);
        w->goToSection(section);
        const State before = state(db());
        QCOMPARE(listNames(list()), QStringList({"Альфа", "Бета", "Вега", ownOnly}));
        ScriptedUser user;
        // Only the first question is answered No. The steps below expect each later question to
        // lead to the delete.
        user.messageAnswers = {QMessageBox::No};

        select("Бета");
        parties::mnuClientDel(*w);
        QCOMPARE(user.messages.size(), size_t(1));
        // The question names who goes, and Enter answers it "Нет".
        QCOMPARE(user.messages[0].text, deleteQuestion + "\n«Бета»");
        QCOMPARE(user.messages[0].title, QString("Удаление"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Question);
        // The question offers Yes and No, with No as the default.
        QCOMPARE(user.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(user.messages[0].defaultButton, QMessageBox::No);
        QCOMPARE(state(db()), before);
        QCOMPARE(list()->rowCount(), 4);

        struct Step {
            QString name;
            QStringList left;
            QString selected;
        };
        // Trace: Бета at row 1 goes and Вега moves into row 1. The own-only name at row 2 is last,
        // so the selection moves up to Вега. Альфа at row 0 goes, leaving Вега at row 0. Вега goes
        // and currentRow becomes -1.
        const std::vector<Step> steps = {
            {"Бета", {"Альфа", "Вега", ownOnly}, "Вега"}, // the next row takes the place
            {ownOnly, {"Альфа", "Вега"}, "Вега"},         // the last row goes: the new last one
            {"Альфа", {"Вега"}, "Вега"},
            {"Вега", {}, ""}, // the only row goes: nothing selected
        };
        State expected = before;
        for (const Step& step : steps) {
            select(step.name);
            parties::mnuClientDel(*w);
            QCOMPARE(user.messages.back().text, deleteQuestion + "\n«" + step.name + "»");
            // The expected rows drop the deleted name's record, mirroring the list.
            expected[section].removeAt(indexOfName(expected[section], step.name));
            QCOMPARE(state(db()), expected);
            QCOMPARE(listNames(list()), step.left);
            QCOMPARE(selectedName(list()), step.selected);
        }
        QCOMPARE(list()->currentRow(), -1);
        QCOMPARE(user.messages.size(), size_t(1 + steps.size()));

        // An empty list offers nothing to delete or change.
        parties::mnuClientDel(*w);
        parties::mnuClientEdit(*w);
        // Neither command asks a question or shows a dialog on an empty list.
        QCOMPARE(user.messages.size(), size_t(1 + steps.size()));
        QVERIFY(user.dialogs.empty());
    }

    void quotedNames_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renamed");
        for (const QString& section : {buyers, suppliers}) {
            // Names holding single quotes. The second is shaped like a query condition and is
            // renamed with a trailing "--" added.
            QTest::newRow(qPrintable(section + ": O'Brien")) << section << "O'Brien"
                                                             << "O'Brien & Sons'";
            QTest::newRow(qPrintable(section + ": x' OR '1'='1")) << section << "x' OR '1'='1"
                                                                  << "x' OR '1'='1' --";
        }
    }
    // Names that would change a query pasted together without quoting are kept, found and removed like any other.
    void quotedNames() {
        QFETCH(QString, section);
        QFETCH(QString, name);
        QFETCH(QString, renamed);
        w->goToSection(section);
        const State before = state(db());
        const QStringList typed = details(name, "42");
        ScriptedUser user;
        user.dialogActions = {typeAndOk(typed)};
        parties::mnuClientAdd(*w);
        QVERIFY(user.messages.empty());
        State expected = before;
        const Rows now = state(db())[section];
        QCOMPARE(now.size(), before[section].size() + 1);
        expected[section] << now.last();
        QCOMPARE(now.last().mid(1), typed);
        QCOMPARE(state(db()), expected);
        QCOMPARE(selectedName(list()), name);

        // Added again: found, and refused.
        QStringList ignored;
        // The second add with the same name is refused as a duplicate, so the lookup matches the
        // quoted name. The second action cancels the dialog shown again.
        user.dialogActions = {typeAndOk(typed), seeAndCancel(&ignored)};
        parties::mnuClientAdd(*w);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].title, duplicateTitle);
        QCOMPARE(state(db()), expected);

        select(name);
        QStringList changed = typed;
        changed[0] = renamed;
        user.dialogActions = {typeAndOk(changed)};
        parties::mnuClientEdit(*w);
        // The change adds no message, so the count stays at the duplicate's one.
        QCOMPARE(user.messages.size(), size_t(1));
        // The added record keeps its key and takes the renamed fields.
        expected[section].last() = QStringList{now.last()[0]} + changed;
        QCOMPARE(state(db()), expected);
        QCOMPARE(selectedName(list()), renamed);

        // Yes lets the delete through. Afterwards the state equals the one before the add, so the
        // renamed record is gone.
        user.messageAnswers = {QMessageBox::Yes};
        select(renamed);
        parties::mnuClientDel(*w);
        QCOMPARE(state(db()), before);
        QCOMPARE(listNames(list()).size(), before[section].size());
    }

    void trimmedNames_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused as a name already there
        for (const QString& section : {buyers, suppliers}) {
            // An empty expected name marks a refusal. "   " trims to nothing and is refused as an
            // empty name, while "Альфа " and " Альфа" trim to a name that already exists.
            QTest::newRow(qPrintable(section + ": new name")) << section << false << "  Новый "
                                                              << "Новый";
            QTest::newRow(qPrintable(section + ": another's name")) << section << false << "Альфа "
                                                                    << "";
            QTest::newRow(qPrintable(section + ": changed to another's")) << section << true << " Альфа"
                                                                          << "";
            QTest::newRow(qPrintable(section + ": own name kept")) << section << true << "Бета  "
                                                                   << "Бета";
            QTest::newRow(qPrintable(section + ": only spaces")) << section << false << "   "
                                                                 << "";
        }
    }
    // A name is kept without the spaces at either end, so "Альфа " is the name "Альфа".
    void trimmedNames() {
        QFETCH(QString, section);
        QFETCH(bool, edit);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        w->goToSection(section);
        if (edit) select("Бета");
        const State before = state(db());
        ScriptedUser user;
        QStringList values = details(typed, "31");
        user.dialogActions = {[&](QDialog* d) {
                                  fill(d, values);
                                  okButton(d)->click();
                                  if (d->isVisible()) cancelButton(d)->click(); // the empty name was refused
                                  return d->result();
                              },
                              [](QDialog* d) {
                                  cancelButton(d)->click();
                                  return d->result();
                              }};
        // Every refused row gets exactly one message, either duplicate or empty name, and no
        // write.
        edit ? parties::mnuClientEdit(*w) : parties::mnuClientAdd(*w);
        if (stored.isEmpty()) {
            QCOMPARE(user.messages.size(), size_t(1));
            QCOMPARE(state(db()), before);
            return;
        }
        QVERIFY(user.messages.empty());
        // Only the name is trimmed. The other thirteen fields are stored as typed.
        values[0] = stored;
        const Rows after = state(db())[section];
        // The record is looked up by the trimmed name: for a change it is Бета's own record, for
        // an add the new one.
        const int index = indexOfName(after, stored);
        QVERIFY(index >= 0);
        QCOMPARE(after[index].mid(1), values);
        QCOMPARE(after.size(), before[section].size() + (edit ? 0 : 1));
        QCOMPARE(selectedName(list()), stored);
    }

    void pasteCut_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("fromMenu"); // the context menu's "Вставить" rather than Ctrl+V
        // Box limits: 255 for the name and the address, 50 for box 2, 2000 for the comment.
        QTest::newRow("name, Ctrl+V") << 1 << 255 << false;
        QTest::newRow("name, menu") << 1 << 255 << true;
        QTest::newRow("tax number") << 2 << 50 << false;
        QTest::newRow("address") << 6 << 255 << true;
        QTest::newRow("comment") << 14 << 2000 << false;
    }
    // A paste longer than the box takes is cut at its limit and the user is told; a key typed into a full box is
    // refused without a word; a paste that fits is taken whole.
    void pasteCut() {
        QFETCH(int, box);
        QFETCH(int, limit);
        QFETCH(bool, fromMenu);
        ScriptedUser user;
        ClientDialog d(w->window());
        d.show();
        QLineEdit* edit = field(&d, box);
        edit->setFocus();
        auto paste = [&](const QString& text) {
            // With fromMenu set, QLineEdit::paste is called directly, the same action the context
            // menu's item runs.
            QApplication::clipboard()->setText(text);
            if (fromMenu)
                edit->paste();
            else
                QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        };
        // limit − 1 characters fit wholly, with no message. Typing "ab" then adds only "a",
        // reaching the limit, and "b" is dropped silently. For the name that is 254 × 'я' plus
        // "a", 255 in all.
        paste(QString(limit - 1, QChar(u'я')));
        QCOMPARE(edit->text().size(), limit - 1);
        QVERIFY(user.messages.empty());
        QTest::keyClicks(edit, "ab");
        QCOMPARE(edit->text(), QString(limit - 1, QChar(u'я')) + "a");
        QVERIFY(user.messages.empty());

        // selectAll makes the paste replace the text. limit + 40 characters (295 for the name) are
        // cut to limit (255), with one message naming the limit.
        edit->selectAll();
        paste(QString(limit + 40, QChar(u'ж')));
        QCOMPARE(edit->text(), QString(limit, QChar(u'ж')));
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QString("Вставленный текст длиннее %1 знаков и обрезан.").arg(limit));
        QCOMPARE(user.messages[0].title, QString("Слишком длинный текст"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Information);
    }

    void writeFailure_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("command");
        for (const QString& section : {buyers, suppliers})
            for (const char* command : {"add", "change", "delete"})
                QTest::newRow(qPrintable(section + ": " + command)) << section << QString(command);
    }
    // The write is refused by the file (here a trigger that fails it): nothing changes, the user is told once, the
    // list shows the file.
    void writeFailure() {
        QFETCH(QString, section);
        QFETCH(QString, command);
        w->goToSection(section);
        select("Бета");
        const State before = state(db());
        ScriptedUser user;
        // The trigger fires on the statement the command issues. RAISE(ABORT) is SQLite's way of
        // failing that statement with the given text.
        const QString event = command == "add" ? "INSERT" : command == "change" ? "UPDATE" : "DELETE";
        bool refusing = false;
        auto refuse = [&] {
            // refusing records whether CREATE TRIGGER itself succeeded, so the test cannot pass
            // without the trigger in place.
            refusing = db()->exec("CREATE TRIGGER refuse BEFORE " + event + " ON " + section +
                                  " BEGIN SELECT RAISE(ABORT, 'нет места'); END;");
        };
        auto refuseThenOk = [&](QDialog* d) {
            fill(d, details("Новый", "66"));
            refuse(); // while the user is still in the dialog
            okButton(d)->click();
            return d->result();
        };
        if (command == "add") {
            user.dialogActions = {refuseThenOk};
            parties::mnuClientAdd(*w);
        } else if (command == "change") {
            user.dialogActions = {refuseThenOk};
            parties::mnuClientEdit(*w);
        } else {
            // For delete the trigger is added before the command, and Yes lets the delete reach
            // the database.
            refuse();
            user.messageAnswers = {QMessageBox::Yes};
            parties::mnuClientDel(*w);
        }
        QVERIFY(refusing);
        // A delete asks its question first, so the error is the last message. It is critical, and
        // its text starts with "Изменения не сохранены: ".
        const size_t questions = command == "delete" ? 1 : 0;
        QCOMPARE(user.messages.size(), questions + 1);
        const Modal::Message& m = user.messages.back();
        QVERIFY2(m.text.startsWith("Изменения не сохранены: "), qPrintable(m.text));
        QCOMPARE(m.icon, QMessageBox::Critical);

        // The list must show the names as the file holds them, in the same order. A failed delete
        // keeps Бета selected, and no transaction may be left open.
        QStringList names;
        for (const QStringList& row : before[section])
            names << row[1];
        QCOMPARE(listNames(list()), names);
        if (command == "delete") QCOMPARE(selectedName(list()), QString("Бета"));
        QVERIFY(!db()->inTransaction());
        QCOMPARE(state(db()), before);
    }
};

// QTEST_MAIN creates a QApplication, which these tests need because they show widgets and use the
// clipboard.
QTEST_MAIN(TestClients)
#include "tst_clients.moc"
