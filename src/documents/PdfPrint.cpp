#include "documents/PdfPrint.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPrinter>
#include <algorithm>

namespace documents {

namespace {
// Sharp on paper, and an A4 page stays near 35 MB while it is drawn.
constexpr int renderDpi = 300;
} // namespace

bool printPdf(const QByteArray& pdf, QPrinter* printer) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() == 0) return false;

    // The margins are in the PDF's pages already.
    printer->setFullPage(true);
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    const int dpi = std::min(printer->resolution(), renderDpi);
    QPainter painter;
    if (!painter.begin(printer)) return false;
    const QRectF paper = printer->pageLayout().fullRectPixels(printer->resolution());
    bool first = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = 0; page < document.pageCount(); ++page) {
            if (!first) printer->newPage();
            first = false;
            const QSizeF points = document.pagePointSize(page);
            const QImage rendered = document.render(page, (points * dpi / 72).toSize());
            if (rendered.isNull()) return false;
            // The page's margins come out transparent: on paper they are white, with no seam where they meet.
            QImage image(rendered.size(), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter(&image).drawImage(0, 0, rendered);
            painter.drawImage(QRectF(paper.topLeft(), points.scaled(paper.size(), Qt::KeepAspectRatio)), image);
        }
    }
    return painter.end();
}

} // namespace documents
