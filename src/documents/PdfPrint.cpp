#include "documents/PdfPrint.h"

#include <QFile>
#include <QPrinter>
#include <algorithm>

namespace documents {

namespace {
// Sharp on paper, and an A4 page stays near 35 MB while it is drawn.
constexpr int renderDpi = 300;
} // namespace

PdfPrinting::PdfPrinting(const QByteArray& pdf, QPrinter* printer) : printer_(printer) {
    buffer_.setData(pdf);
    buffer_.open(QIODevice::ReadOnly);
    document_.load(&buffer_);
    if (document_.status() != QPdfDocument::Status::Ready || document_.pageCount() == 0) return;
    // The margins are in the PDF's pages already.
    printer_->setFullPage(true);
    const int copies = printer_->supportsMultipleCopies() ? 1 : std::max(1, printer_->copyCount());
    total_ = copies * document_.pageCount();
    dpi_ = std::min(printer_->resolution(), renderDpi);
    ok_ = painter_.begin(printer_);
}

PdfPrinting::~PdfPrinting() {
    if (painter_.isActive()) abort();
}

bool PdfPrinting::printNext() {
    if (!ok_ || done_ >= total_) return false;
    if (done_ > 0) printer_->newPage();
    const int page = done_ % document_.pageCount();
    const QRectF paper = printer_->pageLayout().fullRectPixels(printer_->resolution());
    const QSizeF points = document_.pagePointSize(page);
    const QImage rendered = document_.render(page, (points * dpi_ / 72).toSize());
    if (rendered.isNull()) return ok_ = false;
    // The page's margins come out transparent: on paper they are white, with no seam where they meet.
    QImage image(rendered.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter(&image).drawImage(0, 0, rendered);
    painter_.drawImage(QRectF(paper.topLeft(), points.scaled(paper.size(), Qt::KeepAspectRatio)), image);
    ++done_;
    return true;
}

bool PdfPrinting::finish() {
    const bool ended = painter_.isActive() && painter_.end();
    return ok_ && done_ == total_ && ended;
}

void PdfPrinting::abort() {
    // A printer into a file writes it as it goes: what it has written is no document.
    const QString file = printer_->outputFileName();
    printer_->abort();
    if (painter_.isActive()) painter_.end();
    if (!file.isEmpty()) QFile::remove(file);
    ok_ = false;
}

} // namespace documents
