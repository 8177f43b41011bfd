#pragma once
// Puts the pages of a PDF on a printer one to one: the paper shows what the saved PDF shows, margins and all. A long
// document goes one page at a time, so its window can show how far it is and stop it.

#include <QBuffer>
#include <QByteArray>
#include <QPainter>
#include <QPdfDocument>

class QPrinter;

namespace documents {

class PdfPrinting {
public:
    // Reads the PDF and opens the printer; ok() says whether both worked.
    PdfPrinting(const QByteArray& pdf, QPrinter* printer);
    ~PdfPrinting();
    bool ok() const { return ok_; }
    int pages() const { return total_; } // every copy's pages
    int printed() const { return done_; }
    // The next page on paper; false when it cannot be drawn, or every page is done.
    bool printNext();
    // Ends the print run; false when it failed on the way.
    bool finish();
    // Stops the print run: the printer's job is dropped, and a file it was printing into is removed.
    void abort();

private:
    QPrinter* printer_;
    QBuffer buffer_;
    QPdfDocument document_;
    QPainter painter_;
    bool ok_ = false;
    int total_ = 0;
    int done_ = 0;
    int dpi_ = 0;
};

} // namespace documents
