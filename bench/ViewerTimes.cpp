/*
 * Times a document viewer by the wall clock. watchViewer shows the window and polls the screen
 * every 20 ms until the pane reports its page complete and a filled screen has been seen, noting
 * whether the progress row was up meanwhile. It then optionally clicks the PDF button and waits
 * for the saved signal. describe turns the times into a graded line, and goalsHeld applies the
 * same limits as one yes or no; a negative time means that moment was never reached.
 */
#include "ViewerTimes.h"

#include "documents/HtmlPane.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPdfDocument>
#include <QPushButton>
#include <QTimer>
#include <QWebEngineView>
#include <QWidget>

namespace bench {

namespace {

constexpr double firstGoalMs = 1000;
constexpr double withoutProgressMs = 500;
// The longest either wait lasts, in milliseconds; pollUntil then returns with whatever was seen by
// then.
constexpr qint64 patienceMs = 180000;

double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Text in the lower half of the view: the page's rows fill the screen, not only its heading.
bool screenFilled(QWebEngineView* view) {
    const QImage image = view->grab().toImage();
    if (image.isNull()) return false;
    int ink = 0;
    // Every fourth pixel both ways from the middle row down is sampled, so a 1600x1000 view gives
    // 400x125 samples; the 101st sample darker than 128 counts as filled.
    for (int y = image.height() / 2; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (qGray(image.pixel(x, y)) < 128 && ++ink > 100) return true;
    return false;
}

// Runs the event loop until done() or the patience runs out, reading the screen every 20 ms on the way.
void pollUntil(const std::function<bool()>& done, const std::function<void()>& poll) {
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        poll();
        // done is checked after poll, so a moment caught in this tick ends the loop in the same
        // tick.
        if (done() || waited.elapsed() > patienceMs) loop.quit();
    });
    timer.start();
    loop.exec();
}

QString verdict(bool ok, const QString& goal) {
    return QStringLiteral("%1 (%2)").arg(ok ? QStringLiteral("ok") : QStringLiteral("MISS"), goal);
}

} // namespace

ViewerTimes watchViewer(QWidget* window, documents::HtmlPane* pane, const QElapsedTimer& since,
                        const QString& pdfPath) {
    ViewerTimes t;
    auto* progress = pane->findChild<QWidget*>(QStringLiteral("progressRow"));
    bool complete = false;
    const QMetaObject::Connection done = QObject::connect(pane, &documents::HtmlPane::pageComplete, [&] {
        complete = true;
        t.whole = ms(since);
    });
    window->show();
    // Both moments are needed, so the loop lasts until whichever of them comes later.
    pollUntil([&] { return complete && t.first >= 0; },
              [&] {
                  if (t.first < 0 && screenFilled(pane->view())) t.first = ms(since);
                  // The flag is only ever set, and only while the page is incomplete, so progress
                  // shown after completion does not count.
                  if (!complete && progress->isVisible()) t.wholeUnderProgress = true;
              });
    QObject::disconnect(done);
    // With no finished page, no PDF is attempted and pdf stays -1.
    if (pdfPath.isEmpty() || !complete) return t;

    // Removed first, so a file left by an earlier run cannot pass the exists check below.
    QFile::remove(pdfPath);
    bool saved = false;
    const QMetaObject::Connection savedOne = QObject::connect(pane, &documents::HtmlPane::saved, [&] { saved = true; });
    QElapsedTimer pdf;
    pdf.start();
    pane->findChild<QPushButton*>(QStringLiteral("cmdSavePdf"))->click();
    pollUntil([&] { return saved; }, [&] { t.pdfUnderProgress = t.pdfUnderProgress || progress->isVisible(); });
    QObject::disconnect(savedOne);
    if (saved && QFile::exists(pdfPath)) {
        t.pdf = ms(pdf);
        QPdfDocument document;
        document.load(pdfPath);
        t.pdfPages = document.pageCount();
    }
    return t;
}

QString describe(const ViewerTimes& t) {
    QString out = t.first < 0 ? QStringLiteral("first screenful not seen")
                              : QStringLiteral("first screenful %1 ms %2")
                                    .arg(t.first, 0, 'f', 0)
                                    .arg(verdict(t.first < firstGoalMs, QStringLiteral("<1 s")));
    // For example, a whole page after 5100 ms passes only if the progress row was seen before it
    // completed.
    const bool wholeOk = t.whole >= 0 && (t.whole < withoutProgressMs || t.wholeUnderProgress);
    out += QStringLiteral("; whole page %1 ms %2")
               .arg(t.whole, 0, 'f', 0)
               .arg(verdict(wholeOk, t.wholeUnderProgress ? QStringLiteral("under progress")
                                                          : QStringLiteral("<0.5 s or under progress")));
    if (t.pdf >= 0 || t.pdfPages)
        out += QStringLiteral("; PDF of %1 pages %2 ms %3")
                   .arg(t.pdfPages)
                   .arg(t.pdf, 0, 'f', 0)
                   .arg(verdict(t.pdf >= 0 && (t.pdf < 3000 || t.pdfUnderProgress),
                                t.pdfUnderProgress ? QStringLiteral("under progress") : QStringLiteral("<3 s")));
    return out;
}

bool goalsHeld(const ViewerTimes& t) {
    return t.first >= 0 && t.first < firstGoalMs && t.whole >= 0 &&
           (t.whole < withoutProgressMs || t.wholeUnderProgress) && (t.pdf < 0 || t.pdf < 3000 || t.pdfUnderProgress);
}

} // namespace bench
