#include "documents/HtmlPane.h"

#include "base/WorkFile.h"
#include "controls/Modal.h"
#include "controls/PrintDialogs.h"
#include "documents/Html.h"
#include "documents/LocalView.h"
#include "documents/MailPage.h"
#include "documents/PageParts.h"
#include "documents/PdfPrint.h"
#include "documents/PrintSetup.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineView>

namespace documents {

namespace {

// The pages are laid out for print; on screen they read best a step smaller than the view's normal size. It is set
// before anything loads: set on a loaded page, it lays a long table out a second time (5.0-6.2 s against 8.8-11.5 s
// for a year's journal).
constexpr double screenZoom = 0.8;

// A page of up to this many rows is on screen within a second when loaded whole (2,000 rows: 0.8-1.2 s); a longer
// one arrives in parts. The first holds a few screenfuls: written and laid out, 500 rows of the journal took the
// renderer 0.34 s and of the VAT invoice up to 1.4 s on a busy machine, which the first screenful waits for.
constexpr qsizetype defaultWholePageRows = 1000;
qsizetype wholePageRows = defaultWholePageRows;
constexpr qsizetype firstPartRows = 200;
// Time for the web view to draw the first part before the next one keeps it busy.
constexpr int firstPartDrawMs = 100;
// A print or save shorter than this shows no progress row: it would only flicker.
constexpr int progressDelayMs = 300;

// The page a long page is written into: empty, beside the page, so that its links and pictures resolve as the page's.
QString framePath(const QString& page) {
    return QFileInfo(page).dir().filePath(QStringLiteral("view.htm"));
}

QString count(qsizetype n) {
    return QLocale(QLocale::Russian).toString(n);
}

QString withSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

} // namespace

// A long page held while it arrives, and the parts it is written in.
struct HtmlPane::Stream {
    QString path;
    QByteArray bytes; // UTF-8, as the file holds it
    std::vector<PagePart> parts;
    size_t next = 0;
    bool writing = false; // a part is with the renderer
    bool paused = false;
};

void setUpViewer(QDialog* window, const QString& name, const QString& title, QWidget* content) {
    window->setObjectName(name);
    window->setWindowTitle(title);
    window->setWindowFlags(window->windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(content);
    window->resize(900, 700);
    window->setWindowState(Qt::WindowMaximized);
    // The page takes the keys it is given, Esc among them, once it has the focus (after a click in it, or after a
    // save gave it back): a shortcut of the window's closes the viewer wherever the focus is.
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    close->setContext(Qt::WindowShortcut);
    QObject::connect(close, &QShortcut::activated, window, &QDialog::reject);
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

HtmlPane::HtmlPane(QWidget* parent, bool separatorLine) : QWidget(parent) {
    auto* buttonRow = new QWidget(this);
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(0, 0, 0, 0);
    const std::pair<const char*, void (HtmlPane::*)()> commands[] = {
        {"Печать", &HtmlPane::print},
        {"Установки печати", &HtmlPane::pageSetup},
        {"Сохранить как HTML", &HtmlPane::saveAsHtml},
        {"Сохранить как PDF", &HtmlPane::saveAsPdf},
        {"Отправить по почте...", &HtmlPane::sendByMail},
    };
    for (const auto& [caption, command] : commands) {
        auto* button = new QPushButton(QString::fromUtf8(caption), buttonRow);
        button->setAutoDefault(false); // Enter does nothing here
        connect(button, &QPushButton::clicked, this, command);
        row->addWidget(button);
        buttons_.append(button);
    }
    buttons_[0]->setObjectName(QStringLiteral("cmdPrint"));
    buttons_[1]->setObjectName(QStringLiteral("cmdPageSetup"));
    buttons_[2]->setObjectName(QStringLiteral("cmdSaveHtml"));
    buttons_[3]->setObjectName(QStringLiteral("cmdSavePdf"));
    buttons_[4]->setObjectName(QStringLiteral("cmdMail"));
    row->addStretch(1);

    progressRow_ = new QWidget(this);
    progressRow_->setObjectName(QStringLiteral("progressRow"));
    auto* progress = new QHBoxLayout(progressRow_);
    progress->setContentsMargins(0, 0, 0, 0);
    progressText_ = new QLabel(progressRow_);
    progressText_->setObjectName(QStringLiteral("progressText"));
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setObjectName(QStringLiteral("progress"));
    progressBar_->setTextVisible(false);
    cancel_ = new QPushButton(QStringLiteral("Отмена"), progressRow_);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { busy_ ? cancelJob() : pauseStream(); });
    resume_ = new QPushButton(QStringLiteral("Показать все"), progressRow_);
    resume_->setObjectName(QStringLiteral("cmdResume"));
    resume_->setAutoDefault(false);
    connect(resume_, &QPushButton::clicked, this, &HtmlPane::resumeStream);
    progress->addWidget(progressText_);
    progress->addWidget(progressBar_, 1);
    progress->addWidget(cancel_);
    progress->addWidget(resume_);
    progressRow_->hide();
    progressDelay_ = new QTimer(this);
    progressDelay_->setSingleShot(true);
    progressDelay_->setInterval(progressDelayMs);
    connect(progressDelay_, &QTimer::timeout, progressRow_, &QWidget::show);

    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("WebBrowser1"));
    makeLocalView(view_);
    view_->setZoomFactor(screenZoom);
    connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
    connect(view_, &QWebEngineView::loadFinished, this, &HtmlPane::loadFinished);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonRow);
    layout->addWidget(progressRow_);
    if (separatorLine) layout->addWidget(separator(this));
    layout->addWidget(view_, 1);
}

void HtmlPane::setWholePageRows(qsizetype rows) {
    wholePageRows = rows > 0 ? rows : defaultWholePageRows;
}

HtmlPane::~HtmlPane() {
    // The page answers its outstanding requests as it goes; they must find nothing left to do.
    closing_ = true;
    delete std::exchange(view_, nullptr);
}

void HtmlPane::navigate(const QString& path) {
    if (busy_) {
        deferredPath_ = path;
        return;
    }
    // The page's bytes, as they are: only the parts written into the view are made text, as each goes (a year's
    // journal of 500,000 orders, 43 MB, took 150 ms to read as text and 60-90 ms more to find its rows in).
    QByteArray bytes;
    QFile file(path);
    const bool read = file.open(QIODevice::ReadOnly) && (bytes = file.readAll(), file.error() == QFileDevice::NoError);
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    // A window coming back to the front finds the long page it shows, or is still writing, unchanged.
    if (read && stream_ && stream_->path == path && stream_->bytes == bytes) return;
    ++pageGeneration_;
    loading_ = true;
    loaded_ = false;
    if (read && startStream(path, std::move(bytes))) return;
    stream_.reset();
    rowsShown_ = rowsTotal_ = 0;
    hideProgress();
    view_->setUrl(QUrl::fromLocalFile(path));
}

// A long page goes into the view through the parser of an empty page, part after part: the page the view ends with
// is the one the whole file would have given, and so is what is printed and saved from it.
bool HtmlPane::startStream(const QString& path, QByteArray bytes) {
    std::vector<qsizetype> rows = rowStarts(bytes, 0, wholePageRows + 1);
    if (qsizetype(rows.size()) <= wholePageRows) return false;
    const QString frame = framePath(path);
    if (!writeTextFile(frame, QByteArray(), true).isEmpty()) return false;
    stream_ = std::make_unique<Stream>();
    stream_->path = path;
    stream_->bytes = std::move(bytes);
    // The view loads the empty page in its own process while the rest of the rows are found here; it answers once
    // this has returned.
    view_->setUrl(QUrl::fromLocalFile(frame));
    const std::vector<qsizetype> rest = rowStarts(stream_->bytes, rows.back() + 1);
    rows.insert(rows.end(), rest.begin(), rest.end());
    stream_->parts = pageParts(rows, stream_->bytes.size(), firstPartRows);
    rowsShown_ = 0;
    rowsTotal_ = qsizetype(rows.size());
    showRows();
    return true;
}

void HtmlPane::writeNextPart() {
    Stream& s = *stream_;
    if (s.writing || s.next >= s.parts.size()) return;
    s.writing = true;
    const qsizetype from = s.next == 0 ? 0 : s.parts[s.next - 1].end;
    const PagePart part = s.parts[s.next];
    const bool last = s.next + 1 == s.parts.size();
    // Asking for the body's height waits for the rows to be laid out, so what is counted is what can be seen.
    QString script = s.next == 0 ? QStringLiteral("document.open();") : QString();
    script += QStringLiteral("document.write(") +
              scriptString(QString::fromUtf8(QByteArrayView(s.bytes).sliced(from, part.end - from))) +
              QStringLiteral(");");
    if (last) script += QStringLiteral("document.close();");
    script += QStringLiteral("document.body ? document.body.offsetHeight : 0");
    const quint64 generation = pageGeneration_;
    view_->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [this, generation](const QVariant&) {
        if (closing_ || generation != pageGeneration_ || !stream_) return;
        Stream& s = *stream_;
        s.writing = false;
        const bool first = s.next == 0;
        rowsShown_ = s.parts[s.next].rows;
        ++s.next;
        if (first) emit firstPartShown();
        if (s.next == s.parts.size()) {
            loading_ = false;
            loaded_ = true;
            busy_ ? showJob() : hideProgress();
            emit pageComplete();
            auto job = std::move(pending_);
            pending_ = nullptr;
            if (job) job();
            return;
        }
        if (!s.paused) {
            showRows();
            QTimer::singleShot(first ? firstPartDrawMs : 0, this, [this, generation] {
                if (generation == pageGeneration_ && stream_ && !stream_->paused) writeNextPart();
            });
        }
    });
}

void HtmlPane::pauseStream() {
    if (!stream_ || stream_->next >= stream_->parts.size()) return;
    stream_->paused = true;
    showRows();
}

void HtmlPane::resumeStream() {
    if (!stream_ || !stream_->paused) return;
    stream_->paused = false;
    showRows();
    if (stream_->next > 0) writeNextPart();
}

void HtmlPane::loadFinished(bool ok) {
    if (stream_ && loading_ && stream_->next == 0 && ok) {
        writeNextPart();
        return;
    }
    if (stream_ && ok) return; // the view's own answer to the parts written into it
    stream_.reset();
    loading_ = false;
    loaded_ = ok;
    auto job = std::move(pending_);
    pending_ = nullptr;
    if (ok && job) {
        job();
    } else if (busy_) {
        endJob(); // nothing to print or save
    } else {
        hideProgress();
    }
    emit pageComplete();
}

void HtmlPane::whenLoaded(std::function<void()> job) {
    if (loading_) {
        pending_ = std::move(job);
        // The rest of a page the user stopped comes now: a print or save takes the whole page.
        resumeStream();
    } else if (loaded_) {
        job();
    }
}

bool HtmlPane::runJob(const QString& text, std::function<void()> job) {
    if (!loading_ && !loaded_) return false;
    busy_ = true;
    jobText_ = text;
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
    // While a long page arrives its rows are the progress; the job's own comes after them.
    if (!stream_ || !loading_) showJob();
    whenLoaded(std::move(job));
    return true;
}

void HtmlPane::showJob() {
    progressText_->setText(jobText_);
    progressBar_->setRange(0, 0);
    cancel_->show();
    resume_->hide();
    if (!progressRow_->isVisible()) progressDelay_->start();
}

// The rows of a long page shown so far; stopped, the row stays to say so and offers the rest.
void HtmlPane::showRows() {
    const bool paused = stream_ && stream_->paused;
    cancel_->setVisible(!paused);
    resume_->setVisible(paused);
    showProgress(QStringLiteral("Показано строк: %1 из %2").arg(count(rowsShown_), count(rowsTotal_)), rowsShown_,
                 rowsTotal_);
}

void HtmlPane::endJob() {
    busy_ = false;
    printing_.reset();
    hideProgress();
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
    if (!deferredPath_.isEmpty()) navigate(std::exchange(deferredPath_, QString()));
}

// What the renderer still does for the job is thrown away when it answers; nothing is written.
void HtmlPane::cancelJob() {
    ++jobGeneration_;
    nextRender_ = nullptr;
    if (printing_) printing_->abort();
    pending_ = nullptr;
    const bool partShown = stream_ && stream_->next < stream_->parts.size();
    if (partShown) stream_->paused = true;
    endJob();
    if (partShown && stream_) showRows();
}

void HtmlPane::showProgress(const QString& text, qsizetype done, qsizetype total) {
    progressText_->setText(text);
    progressBar_->setRange(0, int(total));
    progressBar_->setValue(int(done));
    progressDelay_->stop();
    progressRow_->show();
}

void HtmlPane::hideProgress() {
    progressDelay_->stop();
    progressRow_->hide();
}

void HtmlPane::tell(const QString& message) {
    Modal::message(this, message, window()->windowTitle(), QMessageBox::Warning);
}

void HtmlPane::print() {
    if (busy_) return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPageLayout(printLayout());
    const auto options = QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                         QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize;
    if (!Modal::print(this, printer.get(), options)) return;
    printer_ = std::move(printer);
    // The page goes to paper as the PDF that would be saved with the same layout: the view's own printing would
    // drop the margins of the page set-up.
    runJob(QStringLiteral("Подготовка к печати"), [this] {
        const quint64 generation = jobGeneration_;
        renderPdf(
            [this, generation](const QByteArray& pdf) {
                if (generation == jobGeneration_) printPages(pdf);
            },
            printer_->pageLayout(), printer_->pageRanges());
    });
}

// The renderer makes one PDF at a time and drops a request made while it makes another, even one whose answer will
// be thrown away: a request waits for the answer before it.
void HtmlPane::renderPdf(std::function<void(const QByteArray&)> done, const QPageLayout& layout,
                         const QPageRanges& ranges) {
    if (rendering_) {
        nextRender_ = [this, done, layout, ranges] { renderPdf(done, layout, ranges); };
        return;
    }
    rendering_ = true;
    // A long table's heading row goes to the top of every printed page: for the PDF only, the first row of a table
    // whose cells are all bold becomes the table's head, and goes back once the PDF is made, so the page saved as
    // HTML stays the page the program wrote.
    static const QString headsUp =
        QStringLiteral("(function(){for(const t of document.querySelectorAll('table')){"
                       "if(t.tHead||t.rows.length<3||!t.rows[0].cells.length)continue;const r=t.rows[0];"
                       "if(![...r.cells].every(c=>c.tagName==='TH'||c.querySelector('b')))continue;"
                       "const h=t.createTHead();h.setAttribute('data-print-head','');h.appendChild(r);}})()");
    static const QString headsBack = QStringLiteral(
        "(function(){for(const h of document.querySelectorAll('thead[data-print-head]')){const t=h.parentNode;"
        "const b=t.tBodies[0];for(const r of [...h.rows].reverse())b?b.insertBefore(r,b.firstChild):t.appendChild(r);"
        "h.remove();}})()");
    view_->page()->runJavaScript(
        headsUp, QWebEngineScript::ApplicationWorld, [this, done, layout, ranges](const QVariant&) {
            if (closing_) return;
            view_->page()->printToPdf(
                [this, done](const QByteArray& pdf) {
                    if (closing_) return;
                    view_->page()->runJavaScript(headsBack, QWebEngineScript::ApplicationWorld);
                    rendering_ = false;
                    done(pdf);
                    if (auto next = std::exchange(nextRender_, nullptr)) next();
                },
                layout, ranges);
        });
}

// One page at a time, each in a turn of its own, so the window goes on answering between them.
void HtmlPane::printPages(const QByteArray& pdf) {
    printing_ = std::make_unique<PdfPrinting>(pdf, printer_.get());
    if (!printing_->ok()) {
        printing_->abort();
        emit printed(false);
        endJob();
        return;
    }
    printNextPage(jobGeneration_);
}

void HtmlPane::printNextPage(quint64 generation) {
    if (generation != jobGeneration_ || !printing_) return;
    if (printing_->printed() < printing_->pages() && printing_->printNext()) {
        if (printing_->pages() > 1)
            showProgress(
                QStringLiteral("Печать: страница %1 из %2").arg(count(printing_->printed()), count(printing_->pages())),
                printing_->printed(), printing_->pages());
        QTimer::singleShot(0, this, [this, generation] { printNextPage(generation); });
        return;
    }
    const bool ok = printing_->printed() == printing_->pages() && printing_->finish();
    if (!ok) printing_->abort();
    emit printed(ok);
    endJob();
}

void HtmlPane::pageSetup() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printLayout());
    if (Modal::pageSetup(this, &printer)) setPrintLayout(printer.pageLayout());
}

void HtmlPane::saveAsHtml() {
    if (busy_) return;
    QString path = Modal::saveDocument(this, QStringLiteral("Сохранить веб-страницу"),
                                       QStringLiteral("Веб-страница, только HTML (*.htm *.html)"));
    if (path.isEmpty()) return;
    path = withSuffix(path, QStringLiteral("htm"));
    runJob(QStringLiteral("Сохранение страницы"), [this, path] {
        const quint64 generation = jobGeneration_;
        view_->page()->toHtml([this, path, generation](const QString& html) {
            if (closing_ || generation != jobGeneration_) return;
            const QString failure = writeTextFile(path, html, true);
            if (!failure.isEmpty()) tell(failure);
            emit saved(path, failure.isEmpty());
            endJob();
        });
    });
}

void HtmlPane::saveAsPdf() {
    if (busy_) return;
    QString path =
        Modal::saveDocument(this, QStringLiteral("Сохранить как PDF"), QStringLiteral("Документ PDF (*.pdf)"));
    if (path.isEmpty()) return;
    path = withSuffix(path, QStringLiteral("pdf"));
    // The PDF comes back whole and is written in one piece, so a PDF stopped or failed on the way leaves no file.
    runJob(QStringLiteral("Подготовка PDF"), [this, path] {
        const quint64 generation = jobGeneration_;
        renderPdf(
            [this, path, generation](const QByteArray& pdf) {
                if (generation != jobGeneration_) return;
                QString failure = pdf.isEmpty() ? cannotWriteMessage(path) : writeTextFile(path, pdf, false);
                if (failure.isEmpty() && !giveUsualMode(path)) failure = cannotWriteMessage(path);
                if (!failure.isEmpty()) tell(failure);
                emit saved(path, failure.isEmpty());
                endJob();
            },
            pdfLayout());
    });
}

void HtmlPane::sendByMail() {
    if (busy_) return;
    // A long page shows in a frame of its own: the page written is what goes out.
    const QString path = stream_ ? stream_->path : view_->url().toLocalFile();
    runJob(QStringLiteral("Подготовка PDF"), [this, path] {
        const quint64 generation = jobGeneration_;
        QString html;
        readTextFile(path, &html);
        const QString title = mail::pageTitle(html);
        const QString recipient = mail::recipientOf(path, html);
        renderPdf(
            [this, generation, title, recipient](const QByteArray& pdf) {
                if (generation != jobGeneration_) return;
                endJob();
                if (pdf.isEmpty())
                    tell(QStringLiteral("Не удалось сделать PDF из страницы."));
                else
                    mail::sendPdf(this, pdf, title, recipient);
            },
            pdfLayout());
    });
}

} // namespace documents
