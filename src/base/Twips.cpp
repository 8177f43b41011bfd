/*
 * Converts between twips (1440 to the inch) and screen pixels using the primary screen's logical
 * DPI; at 96 DPI, 15 twips make one pixel.
 */
#include "base/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {
double dpi(bool x) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const double v = s ? (x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY()) : 96.0;
    // When there is no screen or the DPI is not positive, 96 is used.
    return v > 0 ? v : 96.0;
}
} // namespace

double Twips::perPixelX() {
    return 1440.0 / dpi(true);
}
double Twips::perPixelY() {
    return 1440.0 / dpi(false);
}
int Twips::toPixelsX(double twips) {
    return int(std::lround(twips / perPixelX()));
}
int Twips::toPixelsY(double twips) {
    return int(std::lround(twips / perPixelY()));
}
double Twips::fromPixelsX(int pixels) {
    return pixels * perPixelX();
}
double Twips::fromPixelsY(int pixels) {
    return pixels * perPixelY();
}
