#include "render/html/HtmlCanvas.h"

#include <QImage>
#include <cmath>

namespace {

// Fonts are bound to a 96 dpi device so that a point size of px * 72 / 96 gives exactly px
// pixels per em, fractional sizes included, independent of the screen's resolution.
const QImage &Dpi96Device()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

constexpr size_t CacheSize = 16;

} // namespace

QFont THtmlFontCache::MakeQFont(const THtmlFont &AFont)
{
    QFont base;
    // Qt matches family names without regard to letter case; "A, B" lists fallbacks.
    QStringList families;
    for (const QString &f : AFont.Family.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString name = f.trimmed(); !name.isEmpty())
            families << name;
    if (!families.isEmpty())
        base.setFamilies(families);
    QFont font(base, &Dpi96Device());
    double size = AFont.Size;
    if (!std::isfinite(size))
        size = 12;
    size = qBound(MinFontSize, size, MaxFontSize);
    font.setPointSizeF(size * 72.0 / 96.0);
    font.setBold(AFont.Style.Contains(TFontStyle::Bold));
    font.setItalic(AFont.Style.Contains(TFontStyle::Italic));
    font.setUnderline(AFont.Style.Contains(TFontStyle::Underline));
    font.setStrikeOut(AFont.Style.Contains(TFontStyle::StrikeOut));
    // Unhinted outlines and fractional advances: the text is scaled after layout.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

THtmlFontInfo THtmlFontCache::Get(const THtmlFont &AFont)
{
    for (const TEntry &e : FEntries)
        if (e.Key == AFont)
            return e.Info;
    QFont font = MakeQFont(AFont);
    QFontMetricsF metrics(font);
    THtmlFontInfo info{font, metrics, metrics.ascent(), metrics.height()};
    if (FEntries.size() < CacheSize) {
        FEntries.push_back({AFont, info});
    } else {
        FEntries[FNext] = {AFont, info};
        FNext = (FNext + 1) % CacheSize;
    }
    return info;
}
