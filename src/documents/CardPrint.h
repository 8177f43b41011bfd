#pragma once
// A card printed: the page goes into "out.htm" of the working folder and the viewer shows it.

#include <QString>

class QWidget;

namespace documents {

// Writes page into "out.htm" and shows it in the viewer over parent. A file that cannot be written is told and no
// viewer opens, so no older page is ever shown in the card's place.
void printCard(QWidget* parent, const QString& page);

} // namespace documents
