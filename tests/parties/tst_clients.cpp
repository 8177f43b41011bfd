#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/Recordset.h"
#include "parties/ClientCommands.h"
#include "parties/ClientDialog.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <sqlite3.h>

namespace {

using Rows = QList<QStringList>;
using State = QMap<QString, Rows>;

const QString buyers = QStringLiteral("Покупатели");
const QString suppliers = QStringLiteral("Поставщики");
const QString duplicateTitle = QStringLiteral("Не возможно добавить покупателя");

// Fourteen distinct texts for a counterparty, so a field written to the wrong place shows.
QStringList details(const QString& name, const QString& tag) {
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

void add(Database& db, const QString& table, const QStringList& fields) {
    Recordset rs(db, table);
    QVERIFY(rs.addNew());
    for (int i = 0; i < fields.size(); ++i)
        QVERIFY2(rs.setField(i + 1, fields[i]), qPrintable(fields[i]));
    QVERIFY(rs.update());
}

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
    State s;
    for (const QString& t : {buyers, suppliers, QStringLiteral("Расход"), QStringLiteral("Приход")})
        s[t] = rows(db, t);
    return s;
}

int indexOfName(const Rows& table, const QString& name) {
    for (int i = 0; i < table.size(); ++i)
        if (table[i].value(1) == name) return i;
    return -1;
}

QStringList listNames(const ListView* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, 0);
    return out;
}

QString selectedName(const ListView* list) {
    return list->currentRow() < 0 ? QString() : list->text(list->currentRow(), 0);
}

ClientDialog* client(QDialog* d) {
    return qobject_cast<ClientDialog*>(d);
}

void fill(QDialog* d, const QStringList& values) {
    for (int n = 1; n <= ClientDialog::fieldCount; ++n)
        client(d)->field(n)->setText(values.value(n - 1));
}

// The user types the values and presses OK.
std::function<int(QDialog*)> typeAndOk(const QStringList& values) {
    return [values](QDialog* d) {
        fill(d, values);
        client(d)->okButton()->click();
        return d->result();
    };
}

std::function<int(QDialog*)> seeAndCancel(QStringList* seen) {
    return [seen](QDialog* d) {
        *seen = client(d)->fields();
        client(d)->cancelButton()->click();
        return d->result();
    };
}

// Another program writing to the file: it holds the writer's lock, so our writes are refused while reads go on and
// the list rebuilt after the failure can be compared with the file.
class OtherWriter {
public:
    explicit OtherWriter(const QString& path) {
        sqlite3_open(QFile::encodeName(path).constData(), &h_);
        locked_ = sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~OtherWriter() { release(); }
    bool locked() const { return locked_; }
    void release() {
        if (!h_) return;
        sqlite3_exec(h_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(h_);
        h_ = nullptr;
    }

private:
    sqlite3* h_ = nullptr;
    bool locked_ = false;
};

} // namespace

// The buyer and supplier commands on a real main window and database file, for each of the two directories.
class TestClients : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;
    QString path;

    ListView* list() const { return w->recordList(); }
    Database* db() const { return w->database(); }
    void select(const QString& name) {
        const int row = listNames(list()).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        list()->setCurrentRow(row);
    }

    // Each directory has four names; the last (ownOnly) is not in the other directory.
    static void tables() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("ownOnly");
        QTest::addColumn<QString>("addDuplicate");
        QTest::addColumn<QString>("deleteQuestion");
        tableRow("buyers", buyers);
        tableRow("suppliers", suppliers);
    }
    static void tableRow(const char* tag, const QString& section) {
        const bool sup = section == suppliers;
        QTest::newRow(tag) << section << (sup ? "Завод" : "Клиент")
                           << (sup ? "Такой поставщик уже существует" : "Такай покупатель уже существует")
                           << (sup ? "Вы уверены что хотите удалить выбранного поставщика из списка?"
                                   : "Вы уверены что хотите удалить выбранного покупателя из списка?");
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        path = env->file("shop.hbd");
        auto file = makeDatabase(path);
        QVERIFY(file);
        const QStringList shared = {"Альфа", "Бета", "Вега"};
        for (int i = 0; i < shared.size(); ++i) {
            add(*file, buyers, details(shared[i], QString::number(10 + i)));
            add(*file, suppliers, details(shared[i], QString::number(20 + i)));
        }
        add(*file, buyers, details("Клиент", "13"));
        add(*file, suppliers, details("Завод", "23"));
        add(*file, "Расход", {"9", "28.12.2004", "Бета", "100", "0", "ДА", "ДА", ""});
        add(*file, "Приход", {"1", "01.02.2005", "Бета", "300", "ДА", "НЕТ", ""});
        file.reset();
        Settings::set(Settings::Interface, "bdname", path);
        w = std::make_unique<MainWindow>();
        w->startUp();
        w->resize(760, 560); // inside the offscreen screen, which dialogs are kept within
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanup() {
        w.reset();
        env.reset();
    }

    void dialogHandshake() {
        ScriptedUser user;
        ClientDialog d(w.get());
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
        const QPoint offCentre = d.frameGeometry().center() - w->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offCentre.x()).arg(offCentre.y())));

        // Enter reaches OK; an empty name is refused and the dialog stays with what was typed.
        d.field(8)->setText("111");
        QTest::keyClick(d.field(1), Qt::Key_Return);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, QString("Заполните поле 'Наименование'"));
        QCOMPARE(user.messages[0].title, QString("Не заполнено поле"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Information);
        QVERIFY(d.isVisible());
        QCOMPARE(d.field(8)->text(), QString("111"));

        d.field(1)->setText("Альфа");
        QTest::keyClick(d.field(1), Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.name(), QString("Альфа"));

        d.show();
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-cancel-"));

        // The close box cannot unload it: it hides as cancelled, and the fields stay for the command to read.
        d.field(1)->setText("Бета");
        d.show();
        QVERIFY(!d.close());
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-cancel-"));
        QCOMPARE(d.field(8)->text(), QString("111"));

        d.show();
        d.unload();
        QVERIFY(!d.isVisible());
        QCOMPARE(d.name(), QString("-unload-"));
        QCOMPARE(user.messages.size(), size_t(1));
    }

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
        user.dialogActions = {[&](QDialog* d) {
            shown = d;
            return typeAndOk(typed)(d);
        }};
        parties::mnuClientAdd(*w);

        QCOMPARE(user.dialogs, std::vector<QString>{"ClientDialog"});
        QVERIFY(user.messages.empty());
        QVERIFY(shown.isNull()); // unloaded at the end of the command
        State after = state(db());
        const Rows added = after[section].mid(before[section].size());
        QCOMPARE(added.size(), 1);
        QCOMPARE(added[0].mid(1), typed);
        after[section] = before[section];
        QCOMPARE(after, before);

        QCOMPARE(list()->rowCount(), before[section].size() + 1);
        QCOMPARE(selectedName(list()), name);
        const int row = list()->currentRow();
        QCOMPARE(list()->text(row, 1), typed[6]);
        QCOMPARE(list()->text(row, 4), typed[13]);
        QCOMPARE(list()->text(row, 5), added[0][0]);
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(list()));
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
                const QString dup = sup    ? "Такой поставщик уже существует"
                                    : edit ? "Такой покупатель уже существует"
                                           : "Такай покупатель уже существует";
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
        QFETCH(QString, section);
        QFETCH(bool, edit);
        QFETCH(QString, how);
        QFETCH(QString, message);
        QFETCH(QString, title);
        w->goToSection(section);
        if (edit) select("Бета");
        const State before = state(db());
        const QStringList stored = before[section][indexOfName(before[section], "Бета")].mid(1);
        const QStringList typed = details(how == "duplicate" ? "Альфа" : how == "empty name" ? "" : "Новый", "77");

        ScriptedUser user;
        bool stayedOpen = false;
        QStringList shownAgain;
        user.dialogActions.push_back([&](QDialog* d) {
            fill(d, typed);
            d->show();
            if (how == "-cancel- as name") client(d)->field(1)->setText("-cancel-");
            if (how == "cancel button")
                client(d)->cancelButton()->click();
            else if (how == "escape")
                QTest::keyClick(d, Qt::Key_Escape);
            else if (how == "close box")
                d->close();
            else
                client(d)->okButton()->click();
            if (how == "empty name") {
                stayedOpen = d->isVisible();
                client(d)->cancelButton()->click();
            }
            return d->result();
        });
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
        if (how == "duplicate") QCOMPARE(shownAgain, edit ? stored : typed);
        QCOMPARE(list()->rowCount(), before[section].size());
        if (edit) QCOMPARE(selectedName(list()), QString("Бета"));
    }

    void addDuplicateThenNewName_data() { tables(); }
    void addDuplicateThenNewName() {
        QFETCH(QString, section);
        QFETCH(QString, ownOnly);
        QFETCH(QString, addDuplicate);
        w->goToSection(section);
        const State before = state(db());
        QStringList typed = details(ownOnly, "55");
        ScriptedUser user;
        user.dialogActions = {typeAndOk(typed), [&](QDialog* d) {
                                  client(d)->field(1)->setText("Новый");
                                  client(d)->okButton()->click();
                                  return d->result();
                              }};
        parties::mnuClientAdd(*w);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, addDuplicate);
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
        QCOMPARE(shown, stored);
        State expected = before;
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
        user.messageAnswers = {QMessageBox::No};

        select("Бета");
        parties::mnuClientDel(*w);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, deleteQuestion);
        QCOMPARE(user.messages[0].title, QString("Удаление"));
        QCOMPARE(user.messages[0].icon, QMessageBox::Question);
        QCOMPARE(user.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(state(db()), before);
        QCOMPARE(list()->rowCount(), 4);

        struct Step {
            QString name;
            QStringList left;
            QString selected;
        };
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
        QCOMPARE(user.messages.size(), size_t(1 + steps.size()));
        QVERIFY(user.dialogs.empty());
    }

    void quotedNames_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("renamed");
        for (const QString& section : {buyers, suppliers}) {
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
        QCOMPARE(user.messages.size(), size_t(1));
        expected[section].last() = QStringList{now.last()[0]} + changed;
        QCOMPARE(state(db()), expected);
        QCOMPARE(selectedName(list()), renamed);

        user.messageAnswers = {QMessageBox::Yes};
        select(renamed);
        parties::mnuClientDel(*w);
        QCOMPARE(state(db()), before);
        QCOMPARE(listNames(list()).size(), before[section].size());
    }

    void writeFailure_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("command");
        for (const QString& section : {buyers, suppliers})
            for (const char* command : {"add", "change", "delete"})
                QTest::newRow(qPrintable(section + ": " + command)) << section << QString(command);
    }
    // The file is locked by another program: nothing changes, the user is told once, the list shows the file.
    void writeFailure() {
        QFETCH(QString, section);
        QFETCH(QString, command);
        w->goToSection(section);
        select("Бета");
        const State before = state(db());
        ScriptedUser user;
        std::unique_ptr<OtherWriter> other;
        auto lockThenOk = [&](QDialog* d) {
            fill(d, details("Новый", "66"));
            other = std::make_unique<OtherWriter>(path); // while the user is still in the dialog
            client(d)->okButton()->click();
            return d->result();
        };
        if (command == "add") {
            user.dialogActions = {lockThenOk};
            parties::mnuClientAdd(*w);
        } else if (command == "change") {
            user.dialogActions = {lockThenOk};
            parties::mnuClientEdit(*w);
        } else {
            other = std::make_unique<OtherWriter>(path);
            user.messageAnswers = {QMessageBox::Yes};
            parties::mnuClientDel(*w);
        }
        QVERIFY(other && other->locked());
        const size_t questions = command == "delete" ? 1 : 0;
        QCOMPARE(user.messages.size(), questions + 1);
        const Modal::Message& m = user.messages.back();
        QVERIFY2(m.text.startsWith("Изменения не сохранены"), qPrintable(m.text));
        QCOMPARE(m.icon, QMessageBox::Critical);

        QStringList names;
        for (const QStringList& row : before[section])
            names << row[1];
        QCOMPARE(listNames(list()), names);
        if (command == "delete") QCOMPARE(selectedName(list()), QString("Бета"));
        other->release();
        QCOMPARE(state(db()), before);
    }
};

QTEST_MAIN(TestClients)
#include "tst_clients.moc"
