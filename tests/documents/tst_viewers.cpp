#include "TestSupport.h"
#include "base/Paths.h"
#include "documents/Cards.h"
#include "documents/ChartPage.h"
#include "documents/Html.h"
#include "documents/HtmlPane.h"
#include "documents/LocalView.h"
#include "documents/PageParts.h"
#include "documents/PrintSetup.h"
#include "documents/RepPreview.h"
#include "documents/ReportWindow.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <sys/stat.h>

using documents::HtmlPane;
using documents::ReportWindow;

namespace {

// Long enough to show a fault, never waited out by a test that passes.
constexpr int patience = 60000;

void writeOut(const QString& html) {
    QVERIFY(documents::writeTextFile(ReportWindow::pagePath(), html, true).isEmpty());
}

// A page as the program writes it: its encoding and the common print rules in its head.
QString page(const QString& title, const QString& body) {
    return documents::joinLines(documents::withDocumentHead(
        {QStringLiteral("<html><head><title>%1</title></head><body>%2</body></html>").arg(title, body)}));
}

void click(QWidget* window, const char* button) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    QVERIFY(b);
    QVERIFY(b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
}

// Presses a save button, answers its file dialog with the path and waits for the save to end: 1 when it was
// saved, 0 when it failed, -1 when the button could not be pressed or the save never ended.
int save(ReportWindow* window, ScriptedUser& user, const char* button, const QString& answer) {
    user.fileAnswers = {answer};
    QSignalSpy saved(window->pane(), &HtmlPane::saved);
    auto* b = window->findChild<QPushButton*>(QLatin1String(button));
    if (!b || !b->isEnabled()) return -1;
    QTest::mouseClick(b, Qt::LeftButton);
    if (!saved.wait(patience)) return -1;
    return saved.first().at(1).toBool() ? 1 : 0;
}

QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(patience) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of each page of a PDF, as a reader copying it would get it.
QStringList pdfPages(const QString& path) {
    QStringList pages = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Page size in points and the left edge of the leftmost word on the first page.
struct PdfGeometry {
    double width = 0;
    double height = 0;
    double left = 1e9;
};

PdfGeometry pdfGeometry(const QString& path) {
    const QString xml =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-l"), QStringLiteral("1"), path, QStringLiteral("-")});
    PdfGeometry g;
    static const QRegularExpression pageTag(QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    static const QRegularExpression wordTag(QStringLiteral("<word xMin=\"([\\d.]+)\""));
    const auto p = pageTag.match(xml);
    if (p.hasMatch()) {
        g.width = p.captured(1).toDouble();
        g.height = p.captured(2).toDouble();
    }
    for (auto it = wordTag.globalMatch(xml); it.hasNext();)
        g.left = std::min(g.left, it.next().captured(1).toDouble());
    return g;
}

constexpr double pointsPerMillimetre = 72 / 25.4;

// Where the first page of a PDF has ink, in millimetres from its top-left corner, as a reader sees it on paper:
// a printed page is a picture, so this is read from the page drawn at 72 dots an inch.
QRectF inkOnFirstPage(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-gray"), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf});
    if (!p.waitForFinished(patience)) return {};
    const QByteArray pgm = p.readAllStandardOutput();
    // "P5\n<width> <height>\n255\n" and then one byte a dot.
    const QList<QByteArray> head = pgm.left(64).split('\n');
    if (head.size() < 4 || head[0] != "P5") return {};
    const QList<QByteArray> size = head[1].split(' ');
    const int width = size.value(0).toInt(), height = size.value(1).toInt();
    const qsizetype start = head[0].size() + head[1].size() + head[2].size() + 3;
    if (width <= 0 || pgm.size() < start + qsizetype(width) * height) return {};
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (quint8(pgm[start + qsizetype(y) * width + x]) < 128) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    const double mm = pointsPerMillimetre;
    return QRectF(left / mm, top / mm, (right + 1 - left) / mm, (bottom + 1 - top) / mm);
}

// An order of 60 lines whose names wrap over several lines of their cell, so that a row cut by a page break shows
// as the start of a name on one page and its end on the next.
documents::OrderCard longOrder() {
    documents::OrderCard order;
    order.number = "42";
    order.date = "01.04.2024";
    order.counterparty = "ООО «Ромашка»";
    for (int i = 1; i <= 60; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        order.lines.append({QStringLiteral("Начало%1 болт оцинкованный с шайбой и гайкой Конец%1").arg(n),
                            QStringLiteral("шт"), QString::number(i), QStringLiteral("10")});
    }
    order.discount = "0";
    order.total = "18300.00";
    return order;
}

std::unique_ptr<ReportWindow> shownReport(bool waitForLoad = true) {
    auto window = std::make_unique<ReportWindow>();
    QSignalSpy loaded(window->pane()->view(), &QWebEngineView::loadFinished);
    window->show();
    if (waitForLoad && !loaded.wait(patience)) return nullptr;
    return window;
}

// Answers the printer dialog by printing into a PDF file.
std::function<int(QDialog*)> printInto(const QString& path, QPageLayout* seen = nullptr,
                                       QPrintDialog::PrintDialogOptions* options = nullptr) {
    return [=](QDialog* d) {
        auto* dialog = qobject_cast<QPrintDialog*>(d);
        if (!dialog) return int(QDialog::Rejected);
        if (seen) *seen = dialog->printer()->pageLayout();
        if (options) *options = dialog->options();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    };
}

} // namespace

class TestViewers : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env;

private slots:
    void init() {
        env = std::make_unique<TestEnvironment>();
        documents::resetPrintLayout();
    }
    void cleanup() { env.reset(); }

    // A part ends where a row begins: "<tr" in any case before a blank, "/" or ">", never another tag that starts
    // with those letters.
    void rowsBeginAtRowTags_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QList<qsizetype>>("starts");
        QTest::newRow("none") << QStringLiteral("<table><td>x</td></table>") << QList<qsizetype>{};
        QTest::newRow("cases and endings")
            << QStringLiteral("<table><tr><TD>a<TR bgcolor=1><td>b<Tr/><tR\n>") << QList<qsizetype>{7, 16, 35, 40};
        QTest::newRow("lookalikes") << QStringLiteral("<track><trx><tr") << QList<qsizetype>{};
        QTest::newRow("text between") << QStringLiteral("a < b <tr>") << QList<qsizetype>{6};
    }
    void rowsBeginAtRowTags() {
        QFETCH(QString, page);
        QFETCH(QList<qsizetype>, starts);
        const std::vector<qsizetype> found = documents::rowStarts(page.toUtf8());
        QCOMPARE(QList<qsizetype>(found.begin(), found.end()), starts);
    }

    // The first part holds the first rows, each later part twice the rows of the one before, the last the rest and
    // the end of the page; every part ends where a row begins.
    void partsDoubleToTheEnd_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("rowsAfter"); // rows begun by the end of each part
        QTest::newRow("fewer than the first part") << 3 << 5 << QList<int>{3};
        QTest::newRow("exactly the first part") << 5 << 5 << QList<int>{5};
        QTest::newRow("one row more") << 6 << 5 << QList<int>{5, 6};
        QTest::newRow("doubling") << 40 << 5 << QList<int>{5, 15, 35, 40};
        QTest::newRow("doubling to the row") << 35 << 5 << QList<int>{5, 15, 35};
        QTest::newRow("no rows") << 0 << 5 << QList<int>{0};
    }
    void partsDoubleToTheEnd() {
        QFETCH(int, rows);
        QFETCH(int, first);
        QFETCH(QList<int>, rowsAfter);
        QString page = QStringLiteral("<table>");
        for (int r = 0; r < rows; ++r)
            page += QStringLiteral("<tr><td>%1</td>").arg(r);
        page += QStringLiteral("</table>");
        const std::vector<qsizetype> starts = documents::rowStarts(page.toUtf8());
        QCOMPARE(starts.size(), size_t(rows));
        const std::vector<documents::PagePart> parts = documents::pageParts(starts, page.size(), first);
        QList<int> seen;
        for (const documents::PagePart& p : parts) {
            seen << int(p.rows);
            if (&p != &parts.back()) QCOMPARE(p.end, starts[size_t(p.rows)]);
        }
        QCOMPARE(seen, rowsAfter);
        QCOMPARE(parts.back().end, page.size());
    }

    // Any text, the page's line ends and the characters that end a script's line among them, comes through a
    // script literal as it was.
    void scriptStringsKeepTheText() {
        const QString text = QStringLiteral("a\"b\\c\r\nd\ne</script>\u2028\u2029ё'«»");
        QWebEngineView view;
        documents::makeLocalView(&view);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.setHtml(QStringLiteral("<html></html>"));
        QVERIFY(loaded.wait(patience));
        QVariant back;
        QEventLoop answered;
        view.page()->runJavaScript(documents::scriptString(text), QWebEngineScript::ApplicationWorld,
                                   [&](const QVariant& v) {
                                       back = v;
                                       answered.quit();
                                   });
        answered.exec();
        QCOMPARE(back.toString(), text);
    }

    // A long order card saved as PDF: A4 pages, the table's head on each, every row whole on one page. Its rows are
    // two lines high, so the first page, below the card's title, takes 25 of them and a full page 28.
    void orderCardAsPdf() {
        writeOut(documents::cardPage(documents::orderCard(longOrder())));
        auto window = shownReport();
        QVERIFY(window);
        ScriptedUser user;
        const QString pdf = env->file(QStringLiteral("card.pdf"));
        QCOMPARE(save(window.get(), user, "cmdSavePdf", pdf), 1);
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QCOMPARE(user.fileRequests[0].title, QStringLiteral("Сохранить как PDF"));
        QCOMPARE(user.fileRequests[0].filter, QStringLiteral("Документ PDF (*.pdf)"));
        QCOMPARE(user.fileRequests[0].kind, Modal::FileRequest::Save);

        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 3);
        for (const QString& text : pages)
            QCOMPARE(text.count(QStringLiteral("Наименование")), 1);
        int previous = 0;
        for (int i = 1; i <= 60; ++i) {
            const QString n = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            int start = -1, end = -1;
            for (int p = 0; p < pages.size(); ++p) {
                if (pages[p].contains(QStringLiteral("Начало") + n)) start = start < 0 ? p : -2;
                if (pages[p].contains(QStringLiteral("Конец") + n)) end = end < 0 ? p : -2;
            }
            QVERIFY2(start >= previous && start == end,
                     qPrintable(QStringLiteral("row %1: pages %2, %3").arg(i).arg(start).arg(end)));
            previous = start;
        }
        QVERIFY(pages.last().contains(QStringLiteral("Всего: 18300.00")));
        const PdfGeometry g = pdfGeometry(pdf);
        QCOMPARE(qRound(g.width), 595);
        QCOMPARE(qRound(g.height), 842);
    }

    // The page set-up holds for the rest of the run: a later window prints and saves with its margins, and a print
    // asked for while the page still loads waits for it.
    void pageSetupHoldsForLaterPrints() {
        writeOut(page(QStringLiteral("Карточка"),
                      QStringLiteral("<p>Поле слева ") +
                          QStringLiteral("и текст до самого правого поля страницы ").repeated(8) +
                          QStringLiteral("</p>")));
        ScriptedUser user;
        {
            auto first = shownReport();
            QVERIFY(first);
            user.dialogActions.push_back([](QDialog* d) {
                auto* dialog = qobject_cast<QPageSetupDialog*>(d);
                if (!dialog) return int(QDialog::Rejected);
                dialog->printer()->setPageMargins(QMarginsF(40, 15, 12, 15), QPageLayout::Millimeter);
                return int(QDialog::Accepted);
            });
            click(first.get(), "cmdPageSetup");
            // A set-up the user cancels changes nothing.
            user.dialogActions.push_back([](QDialog* d) {
                qobject_cast<QPageSetupDialog*>(d)->printer()->setPageMargins(QMarginsF(5, 5, 5, 5),
                                                                              QPageLayout::Millimeter);
                return int(QDialog::Rejected);
            });
            click(first.get(), "cmdPageSetup");
        }
        QCOMPARE(user.dialogs, std::vector<QString>({"PageSetupDialog", "PageSetupDialog"}));

        auto second = shownReport(false);
        QVERIFY(second);
        const QString printed = env->file(QStringLiteral("printed.pdf"));
        QPageLayout offered;
        user.dialogActions.push_back(printInto(printed, &offered));
        QSignalSpy printedSpy(second->pane(), &HtmlPane::printed);
        click(second.get(), "cmdPrint");
        QVERIFY(printedSpy.wait(patience));
        QCOMPARE(printedSpy.first().at(0).toBool(), true);
        QCOMPARE(offered.margins(QPageLayout::Millimeter), QMarginsF(40, 15, 12, 15));
        QCOMPARE(user.dialogs.back(), QStringLiteral("PrintDialog"));
        // On paper the text starts at the left margin and wraps before the right one.
        const QRectF ink = inkOnFirstPage(printed);
        QVERIFY2(qAbs(ink.left() - 40) < 1.5, qPrintable(QString::number(ink.left())));
        QVERIFY2(qAbs(ink.top() - 15) < 4, qPrintable(QString::number(ink.top())));
        QVERIFY2(ink.right() < 210 - 12 && ink.right() > 150, qPrintable(QString::number(ink.right())));

        const QString saved = env->file(QStringLiteral("saved"));
        QCOMPARE(save(second.get(), user, "cmdSavePdf", saved), 1);
        const PdfGeometry g = pdfGeometry(saved + QStringLiteral(".pdf"));
        QCOMPARE(qRound(g.width), 595);
        QVERIFY2(qAbs(g.left - 40 * pointsPerMillimetre) < 3, qPrintable(QString::number(g.left)));
    }

    // The page as shown is saved, even when the file has changed on disk since.
    void saveAsHtmlWritesTheShownPage() {
        writeOut(page(QStringLiteral("один"), QStringLiteral("<p>Страница один: A&amp;B</p>")));
        auto window = shownReport();
        QVERIFY(window);
        writeOut(page(QStringLiteral("два"), QStringLiteral("<p>Страница два</p>")));
        ScriptedUser user;
        const QString target = env->file(QStringLiteral("копия"));
        QCOMPARE(save(window.get(), user, "cmdSaveHtml", target), 1);
        QCOMPARE(user.fileRequests.at(0).title, QStringLiteral("Сохранить веб-страницу"));
        QCOMPARE(user.fileRequests.at(0).filter, QStringLiteral("Веб-страница, только HTML (*.htm *.html)"));
        QFile f(target + QStringLiteral(".htm"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains(QStringLiteral("Страница один: A&amp;B")));
        QVERIFY(!text.contains(QStringLiteral("Страница два")));
    }

    void saveFailureIsTold() {
        writeOut(page(QStringLiteral("x"), QStringLiteral("x")));
        auto window = shownReport();
        QVERIFY(window);
        ScriptedUser user;
        const QString pdf = env->file(QStringLiteral("нет такой папки/x.pdf"));
        QCOMPARE(save(window.get(), user, "cmdSavePdf", pdf), 0);
        QCOMPARE(user.messages.size(), size_t(1));
        QCOMPARE(user.messages[0].text, documents::cannotWriteMessage(pdf));
        QCOMPARE(user.messages[0].icon, QMessageBox::Warning);
        QVERIFY(window->findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->isEnabled());
    }

    // Esc closes the viewer wherever the focus is: in the page after a click in it, or after a save.
    void escapeClosesFromThePage_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("click in the page") << "click";
        QTest::newRow("after saving as PDF") << "pdf";
        QTest::newRow("after saving as HTML") << "html";
    }
    void escapeClosesFromThePage() {
        QFETCH(QString, before);
        writeOut(page(QStringLiteral("страница"), QStringLiteral("<p>Текст страницы</p>")));
        auto window = shownReport();
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QWidget* page = window->pane()->view()->focusProxy();
        QVERIFY(page);
        ScriptedUser user;
        if (before == QLatin1String("pdf"))
            QCOMPARE(save(window.get(), user, "cmdSavePdf", env->file(QStringLiteral("x.pdf"))), 1);
        if (before == QLatin1String("html"))
            QCOMPARE(save(window.get(), user, "cmdSaveHtml", env->file(QStringLiteral("x.htm"))), 1);
        if (before == QLatin1String("click")) {
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(20, 20));
            QTRY_VERIFY_WITH_TIMEOUT(page->hasFocus(), patience);
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), patience);
        QCOMPARE(window->result(), int(QDialog::Rejected));
    }

    // The first save starts at home where there is no ~/Documents, the next where the last one went; the files get
    // the mode of the user's other files.
    void savesStartInTheLastFolder() {
        const QByteArray home = qgetenv("HOME");
        const QString newHome = env->file(QStringLiteral("home"));
        const QString elsewhere = env->file(QStringLiteral("документы"));
        QVERIFY(QDir().mkpath(newHome) && QDir().mkpath(elsewhere));
        qputenv("HOME", QFile::encodeName(newHome));
        const mode_t umaskWas = ::umask(022);
        writeOut(page(QStringLiteral("x"), QStringLiteral("<p>x</p>")));
        auto window = shownReport();
        ScriptedUser user;
        const int html = window ? save(window.get(), user, "cmdSaveHtml", elsewhere + QStringLiteral("/a")) : -1;
        const int pdf = window ? save(window.get(), user, "cmdSavePdf", elsewhere + QStringLiteral("/b")) : -1;
        qputenv("HOME", home);
        ::umask(umaskWas);
        QCOMPARE(html, 1);
        QCOMPARE(pdf, 1);
        QCOMPARE(user.fileRequests.size(), size_t(2));
        QCOMPARE(user.fileRequests[0].directory, QDir::cleanPath(newHome));
        QCOMPARE(user.fileRequests[1].directory, elsewhere);
        const auto usual = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto mode = [](const QString& path) {
            return QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        };
        QCOMPARE(mode(elsewhere + QStringLiteral("/a.htm")), usual);
        QCOMPARE(mode(elsewhere + QStringLiteral("/b.pdf")), usual);
    }

    // Coming back to the viewer from another window shows what the file holds now.
    void activationRereadsThePage() {
        writeOut(page(QStringLiteral("первая"), QString()));
        auto window = shownReport();
        QVERIFY(window);
        QCOMPARE(window->pane()->view()->title(), QStringLiteral("первая"));
        writeOut(page(QStringLiteral("вторая"), QString()));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(window->pane()->view()->title(), QStringLiteral("первая"));
        QSignalSpy loaded(window->pane()->view(), &QWebEngineView::loadFinished);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        QVERIFY(loaded.wait(patience));
        QCOMPARE(window->pane()->view()->title(), QStringLiteral("вторая"));
    }

    void onlyOwnPagesAreFollowed_data() {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("followed");
        const QUrl local = QUrl::fromLocalFile(QStringLiteral("/tmp/out.htm"));
        QTest::newRow("own page") << local << int(QWebEnginePage::NavigationTypeTyped) << true;
        QTest::newRow("reread") << local << int(QWebEnginePage::NavigationTypeReload) << true;
        QTest::newRow("clicked link") << local << int(QWebEnginePage::NavigationTypeLinkClicked) << false;
        QTest::newRow("web address") << QUrl(QStringLiteral("https://example.com/"))
                                     << int(QWebEnginePage::NavigationTypeTyped) << false;
        QTest::newRow("another machine") << QUrl(QStringLiteral("file://server/share/x.htm"))
                                         << int(QWebEnginePage::NavigationTypeTyped) << false;
    }
    void onlyOwnPagesAreFollowed() {
        QFETCH(QUrl, url);
        QFETCH(int, type);
        QFETCH(bool, followed);
        QCOMPARE(documents::acceptsNavigation(url, QWebEnginePage::NavigationType(type)), followed);
    }

    void chartSavedAsPicture_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("bitmap") << "chart.bmp"
                                << "chart.bmp" << QByteArray("bmp");
        QTest::newRow("png") << "chart.PNG"
                             << "chart.PNG" << QByteArray("png");
        QTest::newRow("no extension") << "chart"
                                      << "chart.bmp" << QByteArray("bmp");
    }
    void chartSavedAsPicture() {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QByteArray, format);
        documents::RepPreview preview;
        preview.chart()->setTitle(QStringLiteral("Продажи"));
        preview.show();
        preview.tabs()->setCurrentIndex(1);
        ScriptedUser user;
        user.fileAnswers = {env->file(answer)};
        click(&preview, "cmdSaveChart");
        QCOMPARE(user.fileRequests.size(), size_t(1));
        QCOMPARE(user.fileRequests[0].title, QStringLiteral("Сохранить график как рисунок BMP"));
        QCOMPARE(user.fileRequests[0].filter, QStringLiteral("Windows Bitmap (*.bmp);;PNG (*.png)"));
        QImageReader reader(env->file(written));
        QCOMPARE(reader.format(), format);
        QCOMPARE(reader.size(), preview.chartPage()->chartView()->size() * preview.devicePixelRatio());
    }

    // The chart alone on one page: neither the buttons nor the tabs are printed, and the window stays as it was.
    void chartPrintedAlone() {
        documents::RepPreview preview;
        auto* set = new QBarSet(QStringLiteral("Сумма"));
        *set << 120 << 340 << 210;
        auto* series = new QBarSeries;
        series->append(set);
        preview.chart()->addSeries(series);
        preview.chart()->setTitle(QStringLiteral("Продажи по месяцам"));
        preview.show();
        preview.tabs()->setCurrentIndex(1);
        ScriptedUser user;
        const QString pdf = env->file(QStringLiteral("chart.pdf"));
        QPrintDialog::PrintDialogOptions options;
        user.dialogActions.push_back(printInto(pdf, nullptr, &options));
        click(&preview, "cmdPrintChart");
        QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintPageRange));
        QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintSelection));
        const QStringList pages = pdfPages(pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY(pages[0].contains(QStringLiteral("Продажи по месяцам")));
        QVERIFY(!pages[0].contains(QStringLiteral("Сохранить")));
        QVERIFY(!pages[0].contains(QStringLiteral("Отчет")));
        QVERIFY(preview.tabs()->isVisible());
        QCOMPARE(preview.tabs()->currentIndex(), 1);
    }
};

QTEST_MAIN(TestViewers)
#include "tst_viewers.moc"
