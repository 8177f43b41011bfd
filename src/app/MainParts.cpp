/*
 * Paints the grey section header, turns mouse input on a splitter strip into press, move and
 * release signals that each carry one coordinate, and builds the orange "Kamora" title band on a
 * white panel. HeaderBar repaints whenever set changes its text or icon. SplitterStrip reports
 * positions in its own pixels and leaves conversion and limits to whoever connects to it.
 */
#include "app/MainParts.h"

#include "base/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

HeaderBar::HeaderBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("HeaderBar"));
    // paintEvent fills the whole rectangle, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void HeaderBar::set(const QString& text, const QIcon& icon) {
    text_ = text;
    icon_ = icon;
    update();
}

void HeaderBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    const int side = Twips::toPixelsX(240);
    const int x = Twips::toPixelsX(90);
    // The icon is a 240-twip square, 90 twips in and centred vertically. The text starts at 360
    // twips, just right of the icon.
    const int y = (height() - side) / 2;
    if (!icon_.isNull()) icon_.paint(&p, QRect(x, y, side, side));
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(12);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(Twips::toPixelsX(360), 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

SplitterStrip::SplitterStrip(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), orientation_(orientation) {
    setCursor(orientation == Qt::Vertical ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // With mouse tracking on, moved is emitted on hover too, with no button held. Receivers must
    // tell a drag from a hover themselves.
    setMouseTracking(true);
}

void SplitterStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit pressed(orientation_ == Qt::Vertical ? event->position().toPoint().x() : event->position().toPoint().y());
}

void SplitterStrip::mouseMoveEvent(QMouseEvent* event) {
    emit moved(orientation_ == Qt::Vertical ? event->position().toPoint().x() : event->position().toPoint().y());
}

void SplitterStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit released();
}

QLabel* titleBand(QWidget* panel, const QString& objectName) {
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    auto* band = new QLabel(QStringLiteral("Kamora"), panel);
    band->setObjectName(objectName);
    band->setStyleSheet(QStringLiteral("background:%1; color:white; padding-left:12px;").arg(bandColour.name()));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(24);
    band->setFont(font);
    // The band is at least 525 twips tall, or the label's own hint plus 8 pixels when that is
    // taller.
    band->setFixedHeight(std::max(Twips::toPixelsY(525), band->sizeHint().height() + 8));
    return band;
}
