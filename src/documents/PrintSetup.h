#pragma once
// The page set-up the user chose in a viewer. It holds while the program runs and every later print and PDF uses it;
// until it is chosen, pages print on A4 with the margins of the common print rules.

#include <QPageLayout>

namespace documents {

QPageLayout printLayout();
void setPrintLayout(const QPageLayout& layout);
void resetPrintLayout(); // back to the start-up layout

// What a saved PDF uses: always A4, in the set-up's orientation and margins.
QPageLayout pdfLayout();

} // namespace documents
