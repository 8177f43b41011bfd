#pragma once
// The picture of form КО-1: the order on the left, the dotted cut line, the tear-off receipt on the right. One
// drawing serves the screen, the printer and the PDF file, each at its own resolution, so paper is as sharp as the
// device allows. Positions are millimetres from the form's top left corner.

#include "documents/CashReceipt.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QPainter;
class QPagedPaintDevice;

namespace documents {

QSizeF prihFormSize();
// Where the field's text stands; a click there edits it.
QRectF prihFieldRect(PrihField field);
// The field whose place holds the point, Count when none.
PrihField prihFieldAt(QPointF mm);

// The form with the receipt's texts, its top left corner at origin (device pixels), pxPerMm pixels a millimetre.
void drawPrihForm(QPainter& painter, const CashReceipt& receipt, QPointF origin, double pxPerMm);
// The form at the top left of the page's printable area, at true size unless the page is too small for it; false
// when the device cannot be painted on.
bool printPrihForm(QPagedPaintDevice& device, const CashReceipt& receipt);

} // namespace documents
