// The main window on a database server: a database chosen in "Подключиться к серверу…" opens as a file does, one that
// is not ours is refused and the window keeps what it had, a password the server asks is typed for the connection
// and written nowhere, and a business moved to the server and saved back to a file keeps every row.

#include "TestSupport.h"
#include "app/MainWindow.h"
#include "app/ServerDialog.h"
#include "base/Paths.h"
#include "base/RecentFiles.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "controls/ListView.h"
#include "controls/NumberBox.h"
#include "controls/ProgressWindow.h"
#include "data/Database.h"
#include "data/IntegrityCheck.h"
#include "data/Schema.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QUrl>

namespace {

QAction* item(const QObject& window, const QString& name) {
    return child<QAction>(window, name);
}

// The user fills the server dialog with address and presses "OK".
std::function<int(QDialog*)> answerServer(const ServerAddress& address) {
    return [address](QDialog* d) {
        auto* dialog = qobject_cast<ServerDialog*>(d);
        if (!dialog) return int(QDialog::Rejected);
        dialog->setAddress(address);
        child<QPushButton>(d, QStringLiteral("Command1"))->click();
        return dialog->isHidden() && !dialog->cancelled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
}

// The user watches the progress window until the copy ends it.
int watchProgress(QDialog* d) {
    return d->exec();
}

// The user presses "Отмена" as soon as the bar first moves.
int cancelAtFirstStep(QDialog* d) {
    auto* bar = child<QProgressBar>(d, QStringLiteral("ProgressBar"));
    QObject::connect(bar, &QProgressBar::valueChanged, d, [d] { child<QPushButton>(d, "CancelButton")->click(); });
    return d->exec();
}

QStringList firstColumn(const ListView* list) {
    QStringList out;
    for (int r = 0; r < list->rowCount(); ++r)
        out << list->text(r, 0);
    return out;
}

QStringList recentEntries(MainWindow& w) {
    w.fillRecentMenu();
    QStringList out;
    for (QAction* a : child<QMenu>(w, QStringLiteral("mnuFileRecent"))->actions())
        out << a->text() + QLatin1Char('|') + a->toolTip();
    return out;
}

// A server database of ours with two buyers.
ServerAddress serverWithBuyers(const QString& password = QString()) {
    const ServerAddress address = password.isEmpty() ? emptyServerDatabase() : passwordServerDatabase(password);
    Database db;
    if (address.database.isEmpty() || !db.createOnServer(address, password)) return {};
    addRecord(db, QStringLiteral("Покупатели"), {QStringLiteral("Альфа")});
    addRecord(db, QStringLiteral("Покупатели"), {QStringLiteral("Бета «сервер»")});
    return address;
}

} // namespace

class TestServerWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<MainWindow> w;
    QString file; // a file of the window's, open before each case

    // Everything in the working folder and the test's folder but what the test put there itself: what the window
    // wrote beside a server database.
    QStringList writtenFiles() const {
        QStringList out;
        for (const QString& dir : {env->dir(), Paths::workDir()})
            for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
                if (!QStringList{"settings.ini", "work", "share", "shop.hbd", "temp.htm"}.contains(f.fileName()))
                    out << f.fileName();
        return out;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        file = env->file(QStringLiteral("shop.hbd"));
        {
            auto db = makeDatabase(file);
            QVERIFY(db);
            addRecord(*db, QStringLiteral("Покупатели"), {QStringLiteral("Из файла")});
        }
        w = std::make_unique<MainWindow>();
        w->startUp();
        QVERIFY(w->openfile(file));
    }
    void cleanup() {
        w.reset();
        env.reset();
    }

    // The lists show the server's rows, the title names "база@host", and what only a file has (its copies, its
    // restore, its lock and check) is greyed or left alone: nothing is written beside the server database, even when
    // it is left.
    void connectOpensServerDatabase() {
        const ServerAddress address = serverWithBuyers();
        QVERIFY(!address.database.isEmpty());
        ScriptedUser user;
        user.dialogActions = {answerServer(address)};
        const QStringList before = writtenFiles();
        item(*w, "mnuFileConnect")->trigger();
        QCOMPARE(user.dialogs, std::vector<QString>{"ServerDialog"});
        QVERIFY(user.messages.empty());
        QCOMPARE(w->basename(), address.uri());
        QCOMPARE(w->windowTitle(), QStringLiteral("Kamora - %1@%2").arg(address.database, address.host));
        w->goToSection(sections::buyers);
        QCOMPARE(firstColumn(w->recordList()), (QStringList{"Альфа", "Бета «сервер»"}));

        QVERIFY(!item(*w, "mnuFileBackup")->isEnabled());
        QVERIFY(!item(*w, "mnuFileRestore")->isEnabled());
        QVERIFY(!item(*w, "mnuFileToServer")->isEnabled());
        QVERIFY(item(*w, "mnuFileToFile")->isEnabled());
        QVERIFY(!w->integrityCheck().running());
        QCOMPARE(w->restoreTarget(), QString());
        // Greyed items do nothing when reached another way either.
        w->backupCopy();
        w->restoreFromCopy();
        QVERIFY(user.messages.empty() && user.fileRequests.empty());
        QVERIFY(item(*w, "mnuSalesAdd")->isEnabled()); // the server database is written to

        item(*w, "mnuFileClose")->trigger();
        QCOMPARE(writtenFiles(), before);
        QVERIFY(!item(*w, "mnuFileToFile")->isEnabled());
    }

    // The dialog starts from the last server connected to, and "OK" keeps it open, saying why, while the database
    // is not named or the port is no port; cancelled, it changes nothing.
    void dialogStartsFromLastAndChecks_data() {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("message");
        QTest::newRow("no database") << "  "
                                     << "5432"
                                     << "Заполните поле 'База данных'";
        QTest::newRow("port 0") << "kamora"
                                << "0"
                                << "Укажите номер порта от 1 до 65535.";
    }
    void dialogStartsFromLastAndChecks() {
        QFETCH(QString, database);
        QFETCH(QString, port);
        QFETCH(QString, message);
        const ServerAddress last{QStringLiteral("db.shop.local"), 6543, QStringLiteral("магазин"),
                                 QStringLiteral("ivan")};
        recent::connected(last.uri());
        recent::opened(file);
        ScriptedUser user;
        ServerAddress shown;
        bool stayed = false;
        user.dialogActions = {[&](QDialog* d) {
            auto* dialog = qobject_cast<ServerDialog*>(d);
            shown = dialog->address();
            child<QLineEdit>(d, QStringLiteral("DatabaseBox"))->setText(database);
            // Typed, as the user does: a port the program filled in is one it knows to be good.
            auto* portText =
                child<QLineEdit>(child<NumberBox>(d, QStringLiteral("PortBox")), QStringLiteral("txtText"));
            portText->selectAll();
            typeKeys(portText, port);
            dialog->show();
            child<QPushButton>(d, QStringLiteral("Command1"))->click();
            stayed = dialog->isVisible();
            return int(QDialog::Rejected);
        }};
        item(*w, "mnuFileConnect")->trigger();
        QCOMPARE(shown, last);
        QVERIFY(stayed);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, message);
        QCOMPARE(w->basename(), file);
    }

    // A database that is not ours, or none at all, is refused with its reason; the file open stays open and shown.
    void refusedKeepsWhatWasOpen_data() {
        QTest::addColumn<QString>("database"); // "": an empty database of the server
        QTest::addColumn<QString>("reason");
        QTest::newRow("another program's database") << ""
                                                    << "это база данных другой программы, а не Kamora.";
        QTest::newRow("no such database") << "kamora_none_such"
                                          << "на сервере нет такой базы данных.";
    }
    void refusedKeepsWhatWasOpen() {
        QFETCH(QString, database);
        QFETCH(QString, reason);
        ServerAddress address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        if (!database.isEmpty()) address.database = database;
        Database* open = w->database();
        ScriptedUser user;
        user.dialogActions = {answerServer(address)};
        item(*w, "mnuFileConnect")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(user.messages[0].text, QStringLiteral("Не удалось открыть базу данных «%1» на сервере «%2»: %3")
                                            .arg(address.database, address.host, reason));
        QCOMPARE(w->database(), open);
        QCOMPARE(w->basename(), file);
        w->goToSection(sections::buyers);
        QCOMPARE(firstColumn(w->recordList()), QStringList{"Из файла"});
        QVERIFY(item(*w, "mnuFileBackup")->isEnabled());
        for (const QString& entry : recentEntries(*w))
            QVERIFY2(!entry.contains(address.database), qPrintable(entry));
    }

    // The password the server asks for is asked in a password prompt and written nowhere: not in the recent menu,
    // not in the settings file, which brings the database back at the next start (asking again) and in the menu.
    void passwordAskedAndKeptNowhere() {
        const QString password = QStringLiteral("Секрет-42");
        const ServerAddress address = serverWithBuyers(password);
        QVERIFY(!address.user.isEmpty());
        {
            ScriptedUser user;
            user.dialogActions = {answerServer(address)}; // the prompt is cancelled: nothing changes, nothing is said
            item(*w, "mnuFileConnect")->trigger();
            QCOMPARE(user.inputs.size(), size_t(1));
            QVERIFY(user.messages.empty());
            QCOMPARE(w->basename(), file);
        }
        {
            ScriptedUser user;
            user.dialogActions = {answerServer(address)};
            user.inputAnswers = {password};
            item(*w, "mnuFileConnect")->trigger();
            QCOMPARE(user.inputs.size(), size_t(1));
            QVERIFY(user.inputs[0].password);
            QVERIFY2(user.inputs[0].prompt.contains(address.user), qPrintable(user.inputs[0].prompt));
            QVERIFY(user.messages.empty());
            QCOMPARE(w->basename(), address.uri());
        }
        const QStringList recent = recentEntries(*w);
        QCOMPARE(recent.size(), 2);
        QVERIFY2(recent[0].startsWith(QStringLiteral("&1 %1@%2|").arg(address.database, address.host)),
                 qPrintable(recent[0]));
        QVERIFY2(recent[0].contains(address.user), qPrintable(recent[0]));
        QVERIFY2(recent[1].startsWith(QStringLiteral("&2 ") + file), qPrintable(recent[1]));
        w->close();
        w.reset();
        QFile settings(env->settingsFile());
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(settings.readAll());
        QVERIFY(!text.contains(password));
        QVERIFY(!text.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))));
        QVERIFY2(text.contains(address.database), qPrintable(text));

        // The next start opens the last run's database, the password asked again.
        ScriptedUser user;
        user.inputAnswers = {password};
        w = std::make_unique<MainWindow>();
        w->startUp();
        QCOMPARE(user.inputs.size(), size_t(1));
        QCOMPARE(w->basename(), address.uri());
        w->goToSection(sections::buyers);
        QCOMPARE(firstColumn(w->recordList()).size(), 2);

        // Chosen from the recent menu, the file and then the server database open again.
        QMenu* menu = child<QMenu>(*w, QStringLiteral("mnuFileRecent"));
        w->fillRecentMenu();
        menu->actions().at(1)->trigger();
        QCOMPARE(w->basename(), file);
        user.inputAnswers = {password};
        w->fillRecentMenu();
        menu->actions().at(1)->trigger();
        QCOMPARE(w->basename(), address.uri());
        QCOMPARE(user.inputs.size(), size_t(2));
        QVERIFY(user.messages.empty());
    }

    // A password the server does not take is asked again, saying so, until the right one comes or the user gives up;
    // giving up says nothing more and leaves the window as it was.
    void wrongPasswordAskedAgain() {
        const QString password = QStringLiteral("Секрет-42");
        const ServerAddress address = serverWithBuyers(password);
        QVERIFY(!address.user.isEmpty());
        {
            ScriptedUser user;
            user.dialogActions = {answerServer(address)};
            user.inputAnswers = {QStringLiteral("не тот"), QStringLiteral("и не этот")};
            item(*w, "mnuFileConnect")->trigger();
            QCOMPARE(user.inputs.size(), size_t(3));
            QVERIFY(!user.inputs[0].prompt.contains(QStringLiteral("не принял")));
            for (size_t i : {1, 2}) {
                QVERIFY2(user.inputs[i].prompt.startsWith(QStringLiteral("Сервер не принял пароль. ")),
                         qPrintable(user.inputs[i].prompt));
                QVERIFY(user.inputs[i].password);
            }
            QVERIFY(user.messages.empty());
            QCOMPARE(w->basename(), file);
        }
        ScriptedUser user;
        user.dialogActions = {answerServer(address)};
        user.inputAnswers = {QStringLiteral("не тот"), password};
        item(*w, "mnuFileConnect")->trigger();
        QCOMPARE(user.inputs.size(), size_t(2));
        QVERIFY(user.messages.empty());
        QCOMPARE(w->basename(), address.uri());
        w->goToSection(sections::buyers);
        QCOMPARE(firstColumn(w->recordList()).size(), 2);
    }

    // The demonstration file moved to the server and saved back into a file gives the same rows in all three.
    void demoThereAndBackIdentical() {
        const QString demo = env->file(QStringLiteral("demo.hbd"));
        QVERIFY(QFile::copy(QStringLiteral(DEMO_FILE), demo));
        QVERIFY(w->openfile(demo));
        const ServerAddress address = emptyServerDatabase();
        QVERIFY(!address.database.isEmpty());
        ScriptedUser user;
        QVERIFY(item(*w, "mnuFileToServer")->isEnabled());
        user.dialogActions = {answerServer(address), watchProgress};
        user.messageAnswers = {QMessageBox::Yes};
        item(*w, "mnuFileToServer")->trigger();
        QCOMPARE(user.dialogs, (std::vector<QString>{"ServerDialog", "ProgressWindow"}));
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].icon, QMessageBox::Question);
        QCOMPARE(w->basename(), address.uri());

        const QString back = env->file(QStringLiteral("back.hbd"));
        user.dialogActions = {watchProgress};
        user.fileAnswers = {back};
        item(*w, "mnuFileToFile")->trigger();
        QCOMPARE(user.messages.size(), size_t(2));
        QCOMPARE(user.messages[1].icon, QMessageBox::Information);

        Database original, copy;
        QVERIFY(original.open(demo, Database::Access::ReadOnly));
        QVERIFY(copy.open(back, Database::Access::ReadOnly));
        QVERIFY(rowsIn(original) > 0);
        for (const schema::Table& t : schema::tables()) {
            const QList<QVariantList> rows = rowsOf(original, t);
            QCOMPARE(rowsOf(*w->database(), t), rows);
            QCOMPARE(rowsOf(copy, t), rows);
        }
    }

    // A move into a server database that holds records, or a copy onto a file that exists, is refused with a message
    // that says which side refused, and both sides stay as they were.
    void refusedCopiesTouchNeither() {
        const ServerAddress occupied = serverWithBuyers();
        QVERIFY(!occupied.database.isEmpty());
        ScriptedUser user;
        user.dialogActions = {answerServer(occupied), watchProgress};
        item(*w, "mnuFileToServer")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].icon, QMessageBox::Critical);
        QCOMPARE(user.messages[0].text,
                 QStringLiteral("Не удалось перенести записи в базу данных «%1» на сервере «%2»: база данных на "
                                "сервере не пуста: в таблице «Покупатели» уже есть записи.\nЗаписи на сервер не "
                                "перенесены, файл базы данных не изменён.")
                     .arg(occupied.database, occupied.host));
        QCOMPARE(w->basename(), file);

        QVERIFY(w->openServer(occupied));
        const QString existing = env->file(QStringLiteral("existing.hbd"));
        {
            QFile f(existing);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("мой файл") > 0);
        }
        user.fileAnswers = {existing};
        item(*w, "mnuFileToFile")->trigger();
        QCOMPARE(user.messages.size(), size_t(2));
        QCOMPARE(user.messages[1].icon, QMessageBox::Warning);
        QVERIFY2(user.messages[1].text.contains(QStringLiteral("уже существует")), qPrintable(user.messages[1].text));
        QFile f(existing);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("мой файл"));
        w->goToSection(sections::buyers);
        QCOMPARE(firstColumn(w->recordList()).size(), 2);
    }

    // "Отмена" in the progress window, at the first step or before the copy began, leaves the server database
    // without a row and no file; the window keeps what it had and says nothing more.
    void cancelLeavesNothing_data() {
        QTest::addColumn<bool>("started"); // whether the copy had begun when "Отмена" was pressed
        QTest::newRow("at the first step") << true;
        QTest::newRow("before the copy began") << false;
    }
    void cancelLeavesNothing() {
        QFETCH(bool, started);
        const std::function<int(QDialog*)> cancel =
            started ? cancelAtFirstStep : [](QDialog*) { return int(QDialog::Rejected); };
        const ServerAddress address = serverWithBuyers();
        QVERIFY(!address.database.isEmpty());
        ScriptedUser user;
        const ServerAddress target = emptyServerDatabase();
        user.dialogActions = {answerServer(target), cancel};
        item(*w, "mnuFileToServer")->trigger();
        QVERIFY(user.messages.empty());
        QCOMPARE(w->basename(), file);
        {
            Database server;
            QVERIFY2(server.connect(target), qPrintable(server.error()));
            QCOMPARE(rowsIn(server), 0);
        }
        // The move tried again into the same database goes through.
        user.dialogActions = {answerServer(target), watchProgress};
        user.messageAnswers = {QMessageBox::No};
        item(*w, "mnuFileToServer")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].icon, QMessageBox::Question);
        QCOMPARE(w->basename(), file);

        QVERIFY(w->openServer(address));
        const QString copy = env->file(QStringLiteral("copy.hbd"));
        user.dialogActions = {cancel};
        user.fileAnswers = {copy};
        item(*w, "mnuFileToFile")->trigger();
        QCOMPARE(user.messages.size(), size_t(1));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".new")));
    }
};

QTEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
