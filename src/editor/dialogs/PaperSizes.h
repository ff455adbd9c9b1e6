#pragma once
// The paper sizes the page settings offer: ISO A3 to A5, the North American sizes and
// the print sizes photo labs sell, each in either orientation. Sizes are kept portrait
// in the unit they are defined in (millimetres or inches) and converted at the page's
// resolution.
#include <QList>
#include <QSizeF>
#include <QString>

#include "global/Types.h"

struct TPaperSize
{
    QString Name;  // "A4", "US Letter", "8 × 10 in"
    double Width;  // portrait: the shorter side
    double Height;
    TuUnits Unit;  // MM or Inch
};

namespace TuPaperSizes {

// In the order the page settings list them.
const QList<TPaperSize> &Presets();
// "A4 (210 × 297 mm)", "US Letter (8.5 × 11 in)", "8 × 10 in".
QString Caption(const TPaperSize &APaper);
// The size in AUnits at ADpi, landscape (longer side across) when ALandscape; whole
// pixels for Pixel.
QSizeF SizeIn(const TPaperSize &APaper, TuUnits AUnits, double ADpi, bool ALandscape);
// The preset a page of this many pixels at ADpi has, in either orientation (within a
// pixel), or -1 for a size of its own.
int Match(double AWidthPixel, double AHeightPixel, double ADpi);

} // namespace TuPaperSizes
