/*
 * Converts a fixed portrait list of paper presets with TuBmpTools::ConvertUnits at a given
 * resolution. Caption and SizeIn serve the page settings' display and fields. Match maps a page
 * size back to an index into Presets, so the list's order is what that index means.
 */
#include "editor/dialogs/PaperSizes.h"

#include <algorithm>
#include <cmath>

#include "placement/BmpTools.h"

namespace {

QString Number(double AValue)
{
    // Four significant digits without trailing zeros: 8.5 stays "8.5", 297 stays "297".
    return QString::number(AValue, 'g', 4);
}

QSizeF InPixels(const TPaperSize &APaper, double ADpi)
{
    return QSizeF(TuBmpTools::ConvertUnits(APaper.Width, ADpi, ADpi, APaper.Unit, TuUnits::Pixel),
                  TuBmpTools::ConvertUnits(APaper.Height, ADpi, ADpi, APaper.Unit, TuUnits::Pixel));
}

} // namespace

const QList<TPaperSize> &TuPaperSizes::Presets()
{
    // Built once on the first call; the returned reference stays valid for the rest of the run.
    static const QList<TPaperSize> presets = {
        {QStringLiteral("A3"), 297, 420, TuUnits::MM},
        {QStringLiteral("A4"), 210, 297, TuUnits::MM},
        {QStringLiteral("A5"), 148, 210, TuUnits::MM},
        {QStringLiteral("US Letter"), 8.5, 11, TuUnits::Inch},
        {QStringLiteral("Legal"), 8.5, 14, TuUnits::Inch},
        {QStringLiteral("Tabloid"), 11, 17, TuUnits::Inch},
        {QStringLiteral("4 × 6 in"), 4, 6, TuUnits::Inch},
        {QStringLiteral("5 × 7 in"), 5, 7, TuUnits::Inch},
        {QStringLiteral("8 × 10 in"), 8, 10, TuUnits::Inch},
        {QStringLiteral("10 × 13 in"), 10, 13, TuUnits::Inch},
        {QStringLiteral("11 × 14 in"), 11, 14, TuUnits::Inch},
        {QStringLiteral("12 × 18 in"), 12, 18, TuUnits::Inch},
        {QStringLiteral("13 × 19 in"), 13, 19, TuUnits::Inch},
    };
    return presets;
}

QString TuPaperSizes::Caption(const TPaperSize &APaper)
{
    // The lab sizes carry their size in the name already.
    if (APaper.Name.endsWith(QLatin1String(" in")))
        return APaper.Name;
    return QStringLiteral("%1 (%2 × %3 %4)")
        .arg(APaper.Name, Number(APaper.Width), Number(APaper.Height),
             APaper.Unit == TuUnits::MM ? QStringLiteral("mm") : QStringLiteral("in"));
}

QSizeF TuPaperSizes::SizeIn(const TPaperSize &APaper, TuUnits AUnits, double ADpi, bool ALandscape)
{
    double w = TuBmpTools::ConvertUnits(APaper.Width, ADpi, ADpi, APaper.Unit, AUnits);
    double h = TuBmpTools::ConvertUnits(APaper.Height, ADpi, ADpi, APaper.Unit, AUnits);
    // Only pixels are rounded, so a value such as 2480.3 becomes 2480 while millimetres and inches
    // keep their fractions.
    if (AUnits == TuUnits::Pixel) {
        w = std::nearbyint(w);
        h = std::nearbyint(h);
    }
    // Presets are stored portrait, so landscape just swaps the two sides.
    return ALandscape ? QSizeF(h, w) : QSizeF(w, h);
}

int TuPaperSizes::Match(double AWidthPixel, double AHeightPixel, double ADpi)
{
    // Sorting the page's sides into shorter and longer lets a landscape page match its portrait
    // preset.
    const double shorter = std::min(AWidthPixel, AHeightPixel);
    const double longer = std::max(AWidthPixel, AHeightPixel);
    const QList<TPaperSize> &presets = Presets();
    for (int i = 0; i < presets.size(); ++i) {
        const QSizeF px = InPixels(presets[i], ADpi);
        // The one-pixel slack absorbs the rounding SizeIn applies; the first preset within it
        // wins.
        if (std::abs(px.width() - shorter) <= 1 && std::abs(px.height() - longer) <= 1)
            return i;
    }
    return -1;
}
