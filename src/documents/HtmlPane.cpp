#include "documents/HtmlPane.h"

#include "base/WorkFile.h"
#include "controls/Modal.h"
#include "controls/PrintDialogs.h"
#include "documents/Html.h"
#include "documents/LocalView.h"
#include "documents/MailPage.h"
#include "documents/PdfPrint.h"
#include "documents/PrintSetup.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace documents {

namespace {

// The pages are laid out for print; on screen they read best a step smaller than the view's normal size.
constexpr double screenZoom = 0.8;

QString withSuffix(const QString& path, const QString& suffix) {
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + suffix : path;
}

QString saveTo(QWidget* parent, const QString& title, const QString& filter) {
    Modal::FileRequest request;
    request.kind = Modal::FileRequest::Save;
    request.title = title;
    request.filter = filter;
    request.directory = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    request.lastFolder = true;
    return Modal::file(parent, request);
}

} // namespace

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

    view_ = new QWebEngineView(this);
    view_->setObjectName(QStringLiteral("WebBrowser1"));
    makeLocalView(view_);
    connect(view_, &QWebEngineView::loadStarted, this, [this] { loading_ = true; });
    connect(view_, &QWebEngineView::loadFinished, this, &HtmlPane::loadFinished);
    connect(view_, &QWebEngineView::pdfPrintingFinished, this, [this](const QString& path, bool ok) {
        if (closing_) return;
        // The page's process writes the file for its own user alone.
        if (ok) giveUsualMode(path);
        if (!ok) tell(cannotWriteMessage(path));
        emit saved(path, ok);
        endJob();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttonRow);
    if (separatorLine) layout->addWidget(separator(this));
    layout->addWidget(view_, 1);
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
    loading_ = true;
    loaded_ = false;
    view_->setUrl(QUrl::fromLocalFile(path));
}

void HtmlPane::loadFinished(bool ok) {
    loading_ = false;
    loaded_ = ok;
    if (ok) view_->setZoomFactor(screenZoom);
    auto job = std::move(pending_);
    pending_ = nullptr;
    if (ok && job) job();
}

void HtmlPane::whenLoaded(std::function<void()> job) {
    if (loading_)
        pending_ = std::move(job);
    else if (loaded_)
        job();
}

void HtmlPane::startJob() {
    busy_ = true;
    for (QPushButton* b : buttons_)
        b->setEnabled(false);
}

void HtmlPane::endJob() {
    busy_ = false;
    for (QPushButton* b : buttons_)
        b->setEnabled(true);
    if (!deferredPath_.isEmpty()) navigate(std::exchange(deferredPath_, QString()));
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
    whenLoaded([this] {
        startJob();
        view_->printToPdf(
            [this](const QByteArray& pdf) {
                if (closing_) return;
                const bool ok = printPdf(pdf, printer_.get());
                emit printed(ok);
                endJob();
            },
            printer_->pageLayout(), printer_->pageRanges());
    });
}

void HtmlPane::pageSetup() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(printLayout());
    if (Modal::pageSetup(this, &printer)) setPrintLayout(printer.pageLayout());
}

void HtmlPane::saveAsHtml() {
    if (busy_) return;
    QString path = saveTo(this, QStringLiteral("Сохранить веб-страницу"),
                          QStringLiteral("Веб-страница, только HTML (*.htm *.html)"));
    if (path.isEmpty()) return;
    path = withSuffix(path, QStringLiteral("htm"));
    whenLoaded([this, path] {
        startJob();
        view_->page()->toHtml([this, path](const QString& html) {
            if (closing_) return;
            const QString failure = writeTextFile(path, html, true);
            if (!failure.isEmpty()) tell(failure);
            emit saved(path, failure.isEmpty());
            endJob();
        });
    });
}

void HtmlPane::saveAsPdf() {
    if (busy_) return;
    QString path = saveTo(this, QStringLiteral("Сохранить как PDF"), QStringLiteral("Документ PDF (*.pdf)"));
    if (path.isEmpty()) return;
    path = withSuffix(path, QStringLiteral("pdf"));
    whenLoaded([this, path] {
        startJob();
        view_->printToPdf(path, pdfLayout());
    });
}

void HtmlPane::sendByMail() {
    if (busy_) return;
    whenLoaded([this] {
        QFile page(view_->url().toLocalFile());
        const QString html = page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
        const QString title = mail::pageTitle(html);
        const QString recipient = mail::recipientOf(page.fileName(), html);
        startJob();
        view_->printToPdf(
            [this, title, recipient](const QByteArray& pdf) {
                if (closing_) return;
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
