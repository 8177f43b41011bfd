#pragma once
// Puts the pages of a PDF on a printer one to one: the paper shows what the saved PDF shows, margins and all.

#include <QByteArray>

class QPrinter;

namespace documents {

// Every page of the PDF, on pages of the printer's paper size; false when the PDF cannot be read or the printer
// cannot be opened.
bool printPdf(const QByteArray& pdf, QPrinter* printer);

} // namespace documents
