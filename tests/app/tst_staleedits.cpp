#include "TestSupport.h"
#include "app/MainWindow.h"
#include "base/Clock.h"
#include "base/Sections.h"
#include "base/Settings.h"
#include "catalogue/ProductCommands.h"
#include "controls/ListView.h"
#include "data/Database.h"
#include "data/IntegrityCheck.h"
#include "data/Recordset.h"
#include "orders/OrderCommands.h"
#include "parties/ClientCommands.h"
#include "parties/CurrencyDialog.h"
#include "parties/FirmDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

const QString typedHere = QStringLiteral("из этого окна");

// Every table of the file, row by row, its fields joined by "|".
QStringList everything(Database& db) {
    QStringList out;
    for (const char* table : {"Группы", "Товары", "Покупатели", "Поставщики", "Расход", "Расход_Т", "Приход",
                              "Приход_Т", "Фирма", "Валюта"}) {
        Recordset rs(db, QString::fromUtf8(table));
        for (rs.moveFirst(); !rs.atEnd(); rs.moveNext()) {
            QStringList fields{QString::fromUtf8(table)};
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << rs.text(i);
            out << fields.join('|');
        }
    }
    return out;
}

QStringList listRows(const ListView& list) {
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list.columnCount(); ++c)
            cells << list.text(r, c);
        out << cells.join('|');
    }
    return out;
}

// What a dialog holds as the user sees it: every box, choice, mark and line.
QStringList shownFields(const QDialog* d) {
    QStringList out;
    for (const QLineEdit* e : d->findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty()) out << e->objectName() + '=' + e->text();
    for (const QComboBox* c : d->findChildren<QComboBox*>())
        out << c->objectName() + '=' + c->currentText();
    for (const QCheckBox* c : d->findChildren<QCheckBox*>())
        out << c->objectName() + '=' + QString::number(c->isChecked());
    if (const auto* lines = d->findChild<ListView*>(QStringLiteral("ListView1"))) out << listRows(*lines);
    return out;
}

QPushButton* okButton(const QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) return b;
    qFatal("%s has no OK button", qPrintable(d->objectName()));
    return nullptr;
}

// Which records the cases act on, by the section that lists them.
QString tableOf(const QString& section, bool group) {
    if (section == sections::products) return group ? QStringLiteral("Группы") : QStringLiteral("Товары");
    return section;
}

enum class Other { Comment, Rename, Delete };

} // namespace

Q_DECLARE_METATYPE(Other)

// Two windows on one file (this program's window and another connection standing for a second copy): an edit or
// delete of a record the other changed or deleted since it was read writes nothing, says so and shows the file as it
// is; a save the file refuses for a lock keeps its dialog with everything typed, and the next try saves.
class TestStaleEdits : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<ScriptedUser> user;
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<Database> other;

    Database& db() { return *w->database(); }
    ListView* list() { return w->recordList(); }

    void select(const QString& text) {
        for (int r = 0; r < list()->rowCount(); ++r)
            if (list()->text(r, 0) == text) return list()->setCurrentRow(r);
        QFAIL(qPrintable("no row " + text));
    }

    // The list as a fresh visit of the section reads it from the file.
    QStringList freshList(const QString& section) {
        w->goToSection(sections::products == section ? sections::buyers : sections::products);
        w->goToSection(section);
        return listRows(*list());
    }

    // What the other copy of the program does to the record named name.
    void otherWindow(const QString& section, bool group, const QString& name, Other what) {
        if (section == sections::sales || section == sections::purchases) {
            const OrderKind kind = section == sections::sales ? OrderKind::Sales : OrderKind::Purchase;
            Recordset key(*other, QStringLiteral("SELECT ID FROM %1 WHERE N = '%2'").arg(section, name));
            QCOMPARE(key.rowCount(), 1);
            const qlonglong id = key.value(0).toLongLong();
            if (what == Other::Delete) {
                QVERIFY2(orders::deleteOrder(*other, kind, id, name), qPrintable(other->error()));
                return;
            }
            // The other copy saves its edit of the order as this program does: the order under a new key.
            orders::Order order = *orders::storedOrder(*other, kind, id);
            order.comment = QStringLiteral("из другого окна");
            QVERIFY2(orders::changeOrder(*other, kind, id, orders::orderStamp(*other, kind, id), order, false),
                     qPrintable(other->error()));
            return;
        }
        const QString table = tableOf(section, group);
        const QString sql = what == Other::Delete ? QStringLiteral("DELETE FROM %1 WHERE Наименование = ?")
                            : what == Other::Rename ? QStringLiteral("UPDATE %1 SET Наименование = Наименование || ' "
                                                                     "(новое)' WHERE Наименование = ?")
                                                    : QStringLiteral("UPDATE %1 SET Комментарий = 'из другого окна' "
                                                                     "WHERE Наименование = ?");
        QVERIFY2(other->exec(sql.arg(table), {name}), qPrintable(other->error()));
    }

    void command(const QString& section, const QString& what) {
        if (section == sections::products) {
            if (what == "add") return catalogue::mnuProductsAdd(*w);
            if (what == "edit") return catalogue::mnuProductsEdit(*w);
            return catalogue::mnuProductsDel(*w);
        }
        if (section == sections::buyers || section == sections::suppliers) {
            if (what == "add") return parties::mnuClientAdd(*w);
            if (what == "edit") return parties::mnuClientEdit(*w);
            return parties::mnuClientDel(*w);
        }
        const bool sales = section == sections::sales;
        if (what == "add") return sales ? orders::mnuSalesAdd(*w) : orders::mnuPrihAdd(*w);
        if (what == "edit") return sales ? orders::mnuSalesEdit(*w) : orders::mnuPrihEdit(*w);
        return sales ? orders::mnuSalesDel(*w) : orders::mnuPrihDel(*w);
    }

    // The records the cases edit, one of each kind, and the order numbered 300 of both kinds.
    static void cases() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<bool>("group");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Other>("other");
        QTest::addColumn<QString>("message");
        const QString order = "Заказ № 300 изменён или удалён в другом окне. Изменения не сохранены.";
        const QString product = "Товар «Чай черный» изменён или удалён в другом окне. Изменения не сохранены.";
        const QString group = "Группа «Кофе» изменена или удалена в другом окне. Изменения не сохранены.";
        const QString buyer = "Покупатель «Альфа» изменён или удалён в другом окне. Изменения не сохранены.";
        const QString supplier = "Поставщик «Завод» изменён или удалён в другом окне. Изменения не сохранены.";
        QTest::newRow("sales order changed") << sections::sales << false << "300" << Other::Comment << order;
        QTest::newRow("sales order deleted") << sections::sales << false << "300" << Other::Delete << order;
        QTest::newRow("purchase order changed") << sections::purchases << false << "300" << Other::Comment << order;
        QTest::newRow("purchase order deleted") << sections::purchases << false << "300" << Other::Delete << order;
        QTest::newRow("product renamed") << sections::products << false << "Чай черный" << Other::Rename << product;
        QTest::newRow("product deleted") << sections::products << false << "Чай черный" << Other::Delete << product;
        QTest::newRow("group renamed") << sections::products << true << "Кофе" << Other::Rename << group;
        QTest::newRow("group deleted") << sections::products << true << "Кофе" << Other::Delete << group;
        QTest::newRow("buyer renamed") << sections::buyers << false << "Альфа" << Other::Rename << buyer;
        QTest::newRow("buyer deleted") << sections::buyers << false << "Альфа" << Other::Delete << buyer;
        QTest::newRow("supplier renamed") << sections::suppliers << false << "Завод" << Other::Rename << supplier;
        QTest::newRow("supplier deleted") << sections::suppliers << false << "Завод" << Other::Delete << supplier;
    }

    // After a stale write: the other window's work stands alone, the order 300 is there at most once, and the list
    // shows the file.
    void checkAfterStale(const QString& section, Other what, const QStringList& afterOther) {
        QCOMPARE(everything(db()), afterOther);
        QVERIFY(!db().inTransaction());
        if (section == sections::sales || section == sections::purchases)
            QCOMPARE(db().countRows(QStringLiteral("SELECT ID FROM %1 WHERE N = '300'").arg(section)),
                     what == Other::Delete ? 0 : 1);
        const QStringList shown = listRows(*list());
        QCOMPARE(shown, freshList(section));
    }

private slots:
    void init() {
        if (testOnServer() && QTest::currentTestFunction() == QLatin1String("lockedSaveKeepsTheDialog"))
            QSKIP("the lock taken here is the file engine's; a server's writer waits for another's");
        env = std::make_unique<TestEnvironment>();
        user = std::make_unique<ScriptedUser>();
        Clock::setToday(QDate(2024, 6, 29));
        // On a server the two windows are two connections to one database of it.
        const ServerAddress address = testOnServer() ? emptyServerDatabase() : ServerAddress{};
        const QString path = testOnServer() ? address.uri() : env->file("shop.hbd");
        auto file = std::make_unique<Database>();
        QVERIFY(testOnServer() ? file->createOnServer(address) : file->create(path));
        {
            Transaction tx(*file);
            addRecord(*file, "Группы", {"Чай", ""});
            addRecord(*file, "Группы", {"Кофе", ""});
            addRecord(*file, "Товары", {"Чай", "Чай черный", "", "", "упак.", "100", "150.5", "12", ""});
            addRecord(*file, "Товары", {"Кофе", "Кофе молотый", "", "", "кг", "500", "720", "1", ""});
            addRecord(*file, "Покупатели", {"Альфа"});
            addRecord(*file, "Покупатели", {"Бета"});
            addRecord(*file, "Поставщики", {"Завод"});
            addRecord(*file, "Поставщики", {"Фабрика"});
            addRecord(*file, "Расход", {"299", "01.02.2024", "Бета", "150.50", "0", "ДА", "ДА", ""});
            addRecord(*file, "Расход", {"300", "01.02.2024", "Альфа", "301", "0", "ДА", "ДА", ""});
            addRecord(*file, "Расход_Т", {"2", "Чай черный", "упак.", "2", "150.5"});
            addRecord(*file, "Приход", {"300", "01.02.2024", "Завод", "500", "ДА", "ДА", ""});
            addRecord(*file, "Приход_Т", {"1", "Кофе молотый", "кг", "1", "500"});
            QVERIFY(tx.commit());
        }
        file.reset();
        Settings::set(Settings::Interface, "bdname", path);
        w = std::make_unique<MainWindow>();
        QSignalSpy checked(&w->integrityCheck(), &IntegrityCheck::finished);
        w->startUp();
        w->resize(900, 600);
        w->showAtStart();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The background check reads the file: the other copy's locks wait until it has. A server has no file to check.
        QVERIFY(testOnServer() || !checked.isEmpty() || checked.wait());
        user->messages.clear();
        other = std::make_unique<Database>();
        QVERIFY2(testOnServer() ? other->connect(address) : other->open(path), qPrintable(other->error()));
    }
    void cleanup() {
        other.reset();
        w.reset();
        user.reset();
        env.reset();
        Clock::setToday(QDate());
    }

    // The other copy changes or deletes the record while this window's dialog has it open; "OK" writes nothing.
    void staleEdit_data() { cases(); }
    void staleEdit() {
        QFETCH(QString, section);
        QFETCH(bool, group);
        QFETCH(QString, name);
        QFETCH(Other, other);
        QFETCH(QString, message);
        w->goToSection(section);
        select(name);
        QStringList afterOther;
        int result = -1;
        bool visible = true;
        user->dialogActions.push_back([&](QDialog* d) {
            d->show();
            otherWindow(section, group, name, other);
            afterOther = everything(db());
            // Something typed here, which the write would have put over the other window's work.
            const char* box = section == sections::products ? (group ? "Text8" : "Text6") : "Text2";
            child<QLineEdit>(d, QString::fromLatin1(box))->setText(typedHere);
            okButton(d)->click();
            result = d->result();
            visible = d->isVisible();
            return d->result();
        });
        command(section, "edit");
        QCOMPARE(user->dialogs.size(), size_t(1));
        QCOMPARE(user->messages.size(), size_t(1));
        QCOMPARE(user->messages[0].text, message);
        QCOMPARE(user->messages[0].title, QStringLiteral("Kamora"));
        QCOMPARE(user->messages[0].icon, QMessageBox::Warning);
        // A stale edit cannot be tried again: the dialog went, as cancelled.
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(!visible);
        checkAfterStale(section, other, afterOther);
    }

    // The list still shows the record as it was when the other copy changed or deleted it; "Да" deletes nothing.
    void staleDelete_data() { cases(); }
    void staleDelete() {
        QFETCH(QString, section);
        QFETCH(bool, group);
        QFETCH(QString, name);
        QFETCH(Other, other);
        QFETCH(QString, message);
        w->goToSection(section);
        select(name);
        otherWindow(section, group, name, other);
        const QStringList afterOther = everything(db());
        user->messageAnswers = {QMessageBox::Yes};
        command(section, "delete");
        QCOMPARE(user->messages.size(), size_t(2));
        QCOMPARE(user->messages[0].icon, QMessageBox::Question);
        QCOMPARE(user->messages[1].text, message);
        checkAfterStale(section, other, afterOther);
    }

    // Edits through this window alone are never refused, and a second edit of order 300 replaces it again.
    void ownEditsPass() {
        w->goToSection(sections::sales);
        for (const QString& comment : {QStringLiteral("первое"), QStringLiteral("второе")}) {
            select("300");
            user->dialogActions.push_back([&](QDialog* d) {
                child<QLineEdit>(d, "Text2")->setText(comment);
                okButton(d)->click();
                return d->result();
            });
            command(sections::sales, "edit");
        }
        QVERIFY(user->messages.empty());
        QCOMPARE(db().countRows("SELECT ID FROM Расход WHERE N = '300'"), 1);
        QCOMPARE(db().countRows("SELECT ID FROM Расход WHERE Комментарий = 'второе'"), 1);
        QCOMPARE(db().countRows("Расход_Т"), 1);
    }

    // Another program holds the file while "OK" is pressed: the dialog stays with everything typed and says why; once
    // the file is free, "OK" again saves what was typed.
    void lockedSaveKeepsTheDialog_data() {
        QTest::addColumn<QString>("section"); // "" for the settings dialogs
        QTest::addColumn<QString>("select");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("box");
        QTest::newRow("product added") << sections::products << "Чай черный"
                                       << "add"
                                       << "Text1";
        QTest::newRow("product changed") << sections::products << "Чай черный"
                                         << "edit"
                                         << "Text6";
        QTest::newRow("group changed") << sections::products << "Кофе"
                                       << "edit"
                                       << "Text8";
        QTest::newRow("buyer added") << sections::buyers << "Альфа"
                                     << "add"
                                     << "Text1";
        QTest::newRow("supplier changed") << sections::suppliers << "Завод"
                                          << "edit"
                                          << "Text2";
        QTest::newRow("sales order changed") << sections::sales << "300"
                                             << "edit"
                                             << "Text2";
        QTest::newRow("purchase order changed") << sections::purchases << "300"
                                                << "edit"
                                                << "Text2";
        QTest::newRow("own firm") << ""
                                  << ""
                                  << "firm"
                                  << "Text1";
        QTest::newRow("currency") << ""
                                  << ""
                                  << "currency"
                                  << "Text1";
    }
    void lockedSaveKeepsTheDialog() {
        QFETCH(QString, section);
        QFETCH(QString, select);
        QFETCH(QString, command);
        QFETCH(QString, box);
        if (!section.isEmpty()) {
            w->goToSection(section);
            this->select(select);
        }
        QStringList before, typed, kept;
        bool stayed = false;
        int result = -1;
        user->dialogActions.push_back([&](QDialog* d) {
            d->show();
            child<QLineEdit>(d, box)->setText(typedHere);
            typed = shownFields(d);
            before = everything(db()); // with the row the settings dialogs add to an empty table
            [&] { QVERIFY2(other->exec("BEGIN EXCLUSIVE"), qPrintable(other->error())); }();
            okButton(d)->click();
            stayed = d->isVisible() && d->result() != QDialog::Accepted;
            kept = shownFields(d);
            // Unchanged while the dialog waited for another try.
            [&] { QCOMPARE(everything(*other), before); }();
            [&] { QVERIFY(other->exec("ROLLBACK")); }();
            okButton(d)->click();
            result = d->result();
            return d->result();
        });
        if (command == "firm")
            parties::mnuSettingsFirm(*w);
        else if (command == "currency")
            parties::mnuSettingsCurrency(*w);
        else
            this->command(section, command);
        QCOMPARE(user->dialogs.size(), size_t(1));
        QVERIFY(stayed);
        QCOMPARE(kept, typed);
        // The order dialogs ask their questions first, on what they could read.
        const auto failure = std::find_if(user->messages.begin(), user->messages.end(), [](const Modal::Message& m) {
            return m.text == QStringLiteral("Изменения не сохранены: файл базы данных занят другой программой.");
        });
        QVERIFY(failure != user->messages.end());
        QCOMPARE(failure->icon, QMessageBox::Critical);
        // The second "OK" saved it.
        QCOMPARE(result, int(QDialog::Accepted));
        QVERIFY(everything(db()).join('\n').contains(typedHere));
        QVERIFY(!db().inTransaction());
    }
};

QTEST_MAIN(TestStaleEdits)
#include "tst_staleedits.moc"
