#pragma once
// Sizes kept in settings and given in the layout are twips, 1440 to the inch.
namespace Twips {
double perPixelX();
double perPixelY();
int toPixelsX(double twips);
int toPixelsY(double twips);
double fromPixelsX(int pixels);
double fromPixelsY(int pixels);
} // namespace Twips
