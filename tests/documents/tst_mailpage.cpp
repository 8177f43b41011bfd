// "Отправить по почте...": the page's title, file name and address, and the viewer handing the real PDF to the
// desktop's mail handler. A stand-in xdg-email on PATH records what it was given; the PDF is the viewer's own.

#include "TestSupport.h"
#include "base/Paths.h"
#include "base/Settings.h"
#include "data/Database.h"
#include "documents/Html.h"
#include "documents/MailPage.h"
#include "documents/MergeTemplate.h"
#include "documents/ReportWindow.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using documents::ReportWindow;

namespace {

// Long enough to show a fault, never waited out by a test that passes.
constexpr int patience = 60000;

const QString invoice =
    QStringLiteral("<html><head><title>Счет на оплату</title></head><body><h1>Счет на оплату № 296 от 12.12.2026</h1>"
                   "<p>Покупатель: ООО &laquo;Альфа&raquo;, почта: buyer@alfa-torg.ru</p></body></html>");

} // namespace

class TestMailPage : public QObject {
    Q_OBJECT
    QByteArray path_;

private slots:
    void init() { path_ = qgetenv("PATH"); }
    void cleanup() { qputenv("PATH", path_); }

    void titles_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("title");
        QTest::newRow("heading") << invoice << "Счет на оплату № 296 от 12.12.2026";
        QTest::newRow("bold, a journal")
            << "<html><body><font face=Arial size=3><b>Журнал расхода</b><HR></body></html>"
            << "Журнал расхода";
        QTest::newRow("title alone") << "<html><head><title>Накладная</title></head><body>x</body></html>"
                                     << "Накладная";
        QTest::newRow("entities and breaks") << "<h1>A&amp;B\r\n  № 7</h1>"
                                             << "A&B № 7";
        QTest::newRow("nothing") << "<html><body>текст</body></html>"
                                 << "Документ";
    }
    void titles() {
        QFETCH(QString, html);
        QFETCH(QString, title);
        QCOMPARE(mail::pageTitle(html), title);
    }

    void fileNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("invoice") << "Счет № 296 от 12.12.2026"
                                 << "Счет № 296 от 12.12.2026.pdf";
        QTest::newRow("slashes and colons") << "УПД: 5/2026"
                                            << "УПД 5 2026.pdf";
        QTest::newRow("hidden") << "..\\..\\x"
                                << "x.pdf";
        QTest::newRow("empty") << ""
                               << "Документ.pdf";
    }
    void fileNames() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(mail::pdfName(title), name);
    }

    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("in a comment") << "звонить после 10, почта: Ivan.Petrov@mail.example.ru."
                                      << "Ivan.Petrov@mail.example.ru";
        QTest::newRow("first of two") << "a@b.ru; c@d.ru"
                                      << "a@b.ru";
        QTest::newRow("none") << "ООО «Альфа» @ Москва"
                              << "";
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(mail::emailIn(text), address);
    }

    // Whom a page goes to: the address it shows, else the comment of the buyer a document names in its data file.
    void recipients_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("invoice of a buyer with an address in his comment")
            << "<h1>Счет № 1</h1><b>ООО «Альфа»</b>, ИНН 7701"
            << "zakaz@alfa.ru";
        QTest::newRow("address on the page first") << "<h1>Счет № 1</h1>ООО «Альфа» info@shown.ru"
                                                   << "info@shown.ru";
        QTest::newRow("a page of another party") << "<b>Карточка</b> ООО «Бета»"
                                                 << "";
    }
    void recipients() {
        QFETCH(QString, page);
        QFETCH(QString, recipient);
        TestEnvironment env;
        // The database open in the window, a file or a server's, as the window keeps it.
        const ServerAddress address = testOnServer() ? emptyServerDatabase() : ServerAddress{};
        const QString file = testOnServer() ? address.uri() : env.file("shop.hbd");
        auto db = std::make_unique<Database>();
        QVERIFY(testOnServer() ? db->createOnServer(address) : db->create(file));
        addRecord(
            *db, "Покупатели",
            {"ООО «Альфа»", "7701", "", "", "", "", "", "", "", "", "", "", "", "звонить с 10; почта zakaz@alfa.ru"});
        addRecord(*db, "Покупатели", {"ООО «Бета»"});
        db.reset();
        Settings::set(Settings::Key::DatabaseFile, file);
        documents::DocumentData data;
        data.add("#покупатель_название", "ООО «Альфа»");
        QVERIFY(documents::writeDataFile(Paths::workFile("out.dat"), data).isEmpty());
        QCOMPARE(mail::recipientOf(ReportWindow::pagePath(), page), recipient);
        // A page of its own file is no document of the data file.
        if (!page.contains("info@")) QCOMPARE(mail::recipientOf(env.file("other.htm"), page), QString());
    }

    // The viewer's button: the PDF lands in the working folder under the page's title, and the handler is given
    // its path, the title as the subject and the address the page names; each as an argument of its own.
    void viewerHandsPdfToMailProgram_data() {
        QTest::addColumn<QString>("handler"); // the stand-in's script, "" for no xdg-email at all
        QTest::addColumn<bool>("noProgram");  // the user is told there is no mail program
        QTest::newRow("mail program") << "exit 0" << false;
        QTest::newRow("xdg-email finds none") << "exit 3" << true;
        QTest::newRow("no xdg-email") << "" << true;
    }
    void viewerHandsPdfToMailProgram() {
        QFETCH(QString, handler);
        QFETCH(bool, noProgram);
        TestEnvironment env;
        QTemporaryDir bin;
        const QString record = bin.filePath("args");
        if (!handler.isEmpty()) {
            QFile script(bin.filePath("xdg-email"));
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n%2\n").arg(record, handler).toUtf8());
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.path().toUtf8());
        QVERIFY(documents::writeTextFile(ReportWindow::pagePath(), invoice, true).isEmpty());

        ScriptedUser user;
        user.messageAnswers = {QMessageBox::No};
        ReportWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* mailButton = child<QPushButton>(window, "cmdMail");
        QCOMPARE(mailButton->text(), "Отправить по почте...");
        mailButton->click();

        const QString pdf = Paths::workFile("Счет на оплату № 296 от 12.12.2026.pdf");
        if (noProgram) {
            QTRY_VERIFY_WITH_TIMEOUT(!user.messages.empty(), patience);
            QVERIFY2(user.messages[0].text.startsWith("Почтовая программа не найдена."),
                     qPrintable(user.messages[0].text));
            QVERIFY(user.messages[0].text.contains(QFileInfo(pdf).fileName()));
            QCOMPARE(user.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), patience);
            QVERIFY(user.messages.empty());
        }
        if (!handler.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record), patience);
            QFile args(record);
            QVERIFY(args.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
                     QStringList(
                         {"--attach", pdf, "--subject", "Счет на оплату № 296 от 12.12.2026", "buyer@alfa-torg.ru"}));
        }
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(5).startsWith("%PDF"));
    }
};

QTEST_MAIN(TestMailPage)
#include "tst_mailpage.moc"
