#include "documents/PrintSetup.h"

#include <QPageSize>

namespace documents {

namespace {

// Left, top, right, bottom as in the @page rule of the common print rules.
QPageLayout startLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 15, 12, 15),
                       QPageLayout::Millimeter);
}

QPageLayout& current() {
    static QPageLayout layout = startLayout();
    return layout;
}

} // namespace

QPageLayout printLayout() {
    return current();
}

void setPrintLayout(const QPageLayout& layout) {
    if (layout.isValid()) current() = layout;
}

void resetPrintLayout() {
    current() = startLayout();
}

QPageLayout pdfLayout() {
    const QPageLayout& chosen = current();
    return QPageLayout(QPageSize(QPageSize::A4), chosen.orientation(), chosen.margins(QPageLayout::Millimeter),
                       QPageLayout::Millimeter);
}

} // namespace documents
