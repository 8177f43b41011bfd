// A year's journal too long to be shown at once: it arrives in parts, and what is printed and saved from the viewer
// is still the whole page, the one the viewer showed when it loaded the file whole.
#include "TestFiles.h"
#include "TestSupport.h"
#include "data/Database.h"
#include "data/Tables.h"
#include "documents/Html.h"
#include "documents/HtmlPane.h"
#include "documents/PrintSetup.h"
#include "documents/ReportWindow.h"
#include "reports/Reports.h"

#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>
#include <utility>

using documents::HtmlPane;
using documents::ReportWindow;

namespace {

constexpr int patience = 120000;
// Pages of more rows than this arrive in parts. Below the viewer's usual 1,000, so that a journal just over it goes
// through every step of a long page with half the rows to lay out and print; it still prints on a dozen pages.
constexpr qsizetype wholePageRows = 500;
constexpr int orders = 560;

// What the viewer saved of the page before it showed long pages in parts: the page loaded whole into a view, and
// the PDF made of it.
struct Whole {
    QString html;
    QByteArray pdf;
};

Whole savedWhole(const QString& path) {
    QWebEngineView view;
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setUrl(QUrl::fromLocalFile(path));
    if (!loaded.wait(patience) || !loaded.first().at(0).toBool()) return {};
    Whole whole;
    QEventLoop answered;
    view.page()->toHtml([&](const QString& h) {
        whole.html = h;
        answered.quit();
    });
    answered.exec();
    view.page()->printToPdf(
        [&](const QByteArray& pdf) {
            whole.pdf = pdf;
            answered.quit();
        },
        documents::pdfLayout());
    answered.exec();
    return whole;
}

QString readSaved(const QString& path) {
    QString text;
    return documents::readTextFile(path, &text) ? text : QString();
}

QStringList pdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(patience) || p.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

QStringList pdfPages(const QByteArray& pdf, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size()) return {};
    f.close();
    return pdfPages(path);
}

QPushButton* button(QWidget* w, const char* name) {
    return w->findChild<QPushButton*>(QLatin1String(name));
}

// Presses a save button and answers its file dialog with path.
void pressSave(ReportWindow* window, ScriptedUser& user, const char* name, const QString& path) {
    user.fileAnswers = {path};
    QPushButton* b = button(window, name);
    QVERIFY(b && b->isEnabled());
    b->click();
}

bool waitSaved(QSignalSpy& saved) {
    return !saved.isEmpty() || saved.wait(patience);
}

} // namespace

class TestLongPages : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env_;
    QString expected_;        // the journal's page as the viewer saved it when it loaded it whole
    QStringList expectedPdf_; // and the text of the PDF it made of it
    QString total_;

    std::unique_ptr<ReportWindow> shown() {
        auto window = std::make_unique<ReportWindow>();
        QSignalSpy first(window->pane(), &HtmlPane::firstPartShown);
        window->show();
        if (!first.wait(patience)) return nullptr;
        return window;
    }

    bool complete(ReportWindow* window) {
        HtmlPane* pane = window->pane();
        QSignalSpy done(pane, &HtmlPane::pageComplete);
        return pane->rowsShown() == pane->rowsTotal() || done.wait(patience);
    }

private slots:
    // A year's journal of some hundred orders more than a page loaded whole takes, written as the command writes it.
    void initTestCase() {
        env_ = std::make_unique<TestEnvironment>();
        HtmlPane::setWholePageRows(wholePageRows);
        std::unique_ptr<Database> db = makeDatabase(env_->file(QStringLiteral("year.hbd")));
        QVERIFY(db);
        QVERIFY(db->exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO Расход (N, Дата, Покупатель, Сумма, Скидка, Оплачен, Отгружен) "
                           "SELECT i, date('2023-01-01', '+' || (i % 365) || ' days'), 'Покупатель ' || (i % 97), "
                           "i + 0.5, 5, 'ДА', 'НЕТ' FROM n")
                .arg(orders)));
        const reports::Outcome out =
            reports::writeJournal(*db,
                                  {OrderKind::Sales, QDate(2023, 1, 1), QDate(2023, 12, 31), std::nullopt,
                                   reports::StatusFilter(), reports::defaultJournalColumns()},
                                  ReportWindow::pagePath());
        QVERIFY(out.written);
        // 1 + 2 + ... + n orders, each of so many roubles and fifty kopecks.
        total_ = QStringLiteral("Итого на сумму: %1.00").arg(qint64(orders) * (orders + 1) / 2 + orders / 2);
        QVERIFY(readSaved(ReportWindow::pagePath()).contains(total_));
        const Whole whole = savedWhole(ReportWindow::pagePath());
        expected_ = whole.html;
        expectedPdf_ = pdfPages(whole.pdf, env_->file(QStringLiteral("whole.pdf")));
        QVERIFY(expected_.contains(total_));
        QCOMPARE(expected_.count(QStringLiteral("<tr>")), orders + 1);
    }
    void cleanupTestCase() {
        HtmlPane::setWholePageRows(0);
        env_.reset();
    }

    // The page arrives in parts under a count of its rows; saved as HTML and as PDF it is the whole journal, the
    // same page and the same PDF as when the viewer loaded it whole.
    void savedAndPrintedWhole() {
        auto window = shown();
        QVERIFY(window);
        HtmlPane* pane = window->pane();
        QCOMPARE(pane->rowsTotal(), qsizetype(orders));
        QVERIFY(complete(window.get()));
        QVERIFY(!window->findChild<QWidget*>(QStringLiteral("progressRow"))->isVisible());

        ScriptedUser user;
        QSignalSpy saved(pane, &HtmlPane::saved);
        const QString html = env_->file(QStringLiteral("journal.htm"));
        pressSave(window.get(), user, "cmdSaveHtml", html);
        QVERIFY(waitSaved(saved));
        QCOMPARE(saved.takeFirst().at(1).toBool(), true);
        QCOMPARE(readSaved(html), expected_);

        const QString pdf = env_->file(QStringLiteral("journal.pdf"));
        pressSave(window.get(), user, "cmdSavePdf", pdf);
        QVERIFY(waitSaved(saved));
        QCOMPARE(saved.takeFirst().at(1).toBool(), true);
        const QStringList pages = pdfPages(pdf);
        QVERIFY(pages.size() > 10);
        // The same lines as the page loaded whole gives, but for the heading row repeated on top of every page.
        const auto lines = [](const QStringList& pages, bool headsOnce) {
            QStringList out;
            bool headSeen = false;
            for (const QString& page : pages)
                for (const QString& line : page.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                    const QString l = line.simplified();
                    const bool head = l.startsWith(QStringLiteral("Номер Дата"));
                    if (head && headsOnce && std::exchange(headSeen, true)) continue;
                    if (!l.isEmpty()) out << l;
                }
            return out;
        };
        QCOMPARE(lines(pages, true), lines(expectedPdf_, false));
        static const QRegularExpression rowDate(QStringLiteral("\\d\\d\\.\\d\\d\\.2023"));
        qsizetype dates = 0;
        for (const QString& page : pages)
            dates += page.count(rowDate);
        QCOMPARE(dates, qsizetype(orders + 2)); // and the period's two dates in the heading
        // The heading row on top of every page, as the table goes on.
        for (const QString& page : pages)
            QVERIFY2(page.contains(QStringLiteral("Номер")) && page.contains(QStringLiteral("Сумма")),
                     qPrintable(page.left(200)));
        QVERIFY(pages.last().contains(total_));
        QVERIFY(user.messages.empty());
    }

    // "Отмена" while the rows arrive keeps those shown and stops the rest, and the row says so; a save then takes the
    // whole page.
    void stoppedPageSavesWhole() {
        auto window = shown();
        QVERIFY(window);
        HtmlPane* pane = window->pane();
        auto* row = window->findChild<QWidget*>(QStringLiteral("progressRow"));
        QVERIFY(row->isVisible());
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("progressText"))->text(),
                 QStringLiteral("Показано строк: 200 из ") + QLocale(QLocale::Russian).toString(orders));
        button(window.get(), "cmdCancel")->click();
        QVERIFY(row->isVisible());
        QVERIFY(!button(window.get(), "cmdCancel")->isVisible());
        QVERIFY(button(window.get(), "cmdResume")->isVisible());
        QCOMPARE(pane->rowsShown(), qsizetype(200));

        ScriptedUser user;
        QSignalSpy saved(pane, &HtmlPane::saved);
        const QString html = env_->file(QStringLiteral("stopped.htm"));
        pressSave(window.get(), user, "cmdSaveHtml", html);
        QVERIFY(waitSaved(saved));
        QCOMPARE(pane->rowsShown(), pane->rowsTotal());
        QCOMPARE(readSaved(html), expected_);
    }

    // "Показать все" brings the rest of a stopped page, and the progress row goes once it is all there.
    void stoppedPageResumed() {
        auto window = shown();
        QVERIFY(window);
        HtmlPane* pane = window->pane();
        button(window.get(), "cmdCancel")->click();
        QSignalSpy done(pane, &HtmlPane::pageComplete);
        button(window.get(), "cmdResume")->click();
        QVERIFY(done.wait(patience));
        QCOMPARE(pane->rowsShown(), pane->rowsTotal());
        QVERIFY(!window->findChild<QWidget*>(QStringLiteral("progressRow"))->isVisible());
    }

    // A PDF or a print stopped on the way leaves no file, not even once the renderer has answered.
    void stoppedPdfAndPrintLeaveNoFile() {
        auto window = shown();
        QVERIFY(window);
        QVERIFY(complete(window.get()));
        HtmlPane* pane = window->pane();
        ScriptedUser user;
        QSignalSpy saved(pane, &HtmlPane::saved);
        const QString stopped = env_->file(QStringLiteral("stopped.pdf"));
        pressSave(window.get(), user, "cmdSavePdf", stopped);
        QVERIFY(pane->busy());
        button(window.get(), "cmdCancel")->click();
        QVERIFY(!pane->busy());

        // The renderer answers in turn: by the time the second PDF is written, the first has been thrown away.
        const QString next = env_->file(QStringLiteral("next.pdf"));
        pressSave(window.get(), user, "cmdSavePdf", next);
        QVERIFY(waitSaved(saved));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().at(0).toString(), next);
        QCOMPARE(saved.first().at(1).toBool(), true);
        QVERIFY(QFile::exists(next));
        QVERIFY(!QFile::exists(stopped));

        // A print of two pages is stopped at its first on paper: the file it was printing into goes.
        const QString printed = env_->file(QStringLiteral("printed.pdf"));
        user.dialogActions.push_back([&](QDialog* d) {
            auto* dialog = qobject_cast<QPrintDialog*>(d);
            if (!dialog) return int(QDialog::Rejected);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(printed);
            dialog->printer()->setPageRanges(QPageRanges::fromString(QStringLiteral("1-2")));
            return int(QDialog::Accepted);
        });
        auto* text = window->findChild<QLabel*>(QStringLiteral("progressText"));
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("progress"));
        QString seen;
        connect(bar, &QProgressBar::valueChanged, this, [&] {
            if (seen.isEmpty() && text->text().startsWith(QStringLiteral("Печать: страница"))) {
                seen = text->text();
                button(window.get(), "cmdCancel")->click();
            }
        });
        QSignalSpy printedSpy(pane, &HtmlPane::printed);
        button(window.get(), "cmdPrint")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), patience);
        QCOMPARE(seen, QStringLiteral("Печать: страница 1 из 2"));
        QVERIFY(!pane->busy());
        QVERIFY(!QFile::exists(printed));
        QVERIFY(printedSpy.isEmpty());
    }

    // The viewer closes at once while the rows still arrive, and what the renderer answers later finds nothing.
    void closesWhileArriving() {
        auto window = shown();
        QVERIFY(window);
        QVERIFY(window->pane()->rowsShown() < window->pane()->rowsTotal());
        window->reject();
        QVERIFY(!window->isVisible());
        window.reset();

        QVERIFY(documents::writeTextFile(ReportWindow::pagePath(), QStringLiteral("<html><body>x</body></html>"), true)
                    .isEmpty());
        ReportWindow next;
        QSignalSpy done(next.pane(), &HtmlPane::pageComplete);
        next.show();
        QVERIFY(done.wait(patience));
        QCOMPARE(next.pane()->rowsTotal(), qsizetype(0));
    }
};

QTEST_MAIN(TestLongPages)
#include "tst_longpages.moc"
