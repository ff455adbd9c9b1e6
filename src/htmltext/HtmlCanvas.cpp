/*
 * Turns THtmlFont descriptions into Qt fonts measured at 96 dpi, keeps up to 16 font entries with
 * their metrics, and converts text runs into filled glyph outlines. AddText looks up or builds an
 * entry through Entry and MakeQFont, lays the text out as one unwrapped line with QTextLayout,
 * then copies each glyph's cached outline from GlyphPath to the baseline. Glyph outlines are
 * cached per entry and per raw font, so they are dropped whenever their entry is replaced.
 */
#include "htmltext/HtmlCanvas.h"

#include <QGlyphRun>
#include <QImage>
#include <QTextLayout>
#include <cmath>

namespace {

// Fonts are bound to a 96 dpi device so that a point size of px * 72 / 96 gives exactly px
// pixels per em, fractional sizes included, independent of the screen's resolution.
const QImage &Dpi96Device()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per meter is about 96 dpi (96 / 0.0254 ≈ 3779.5).
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return device;
}

constexpr size_t CacheSize = 16;
constexpr qsizetype MaxGlyphsPerFont = 4096;

} // namespace

QFont THtmlFontCache::MakeQFont(const THtmlFont &AFont)
{
    QFont base;
    // Qt matches family names without regard to letter case; "A, B" lists fallbacks.
    QStringList families;
    // If no family name remains after trimming and skipping empty parts, the default family of
    // QFont stays in place.
    for (const QString &f : AFont.Family.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const QString name = f.trimmed(); !name.isEmpty())
            families << name;
    if (!families.isEmpty())
        base.setFamilies(families);
    QFont font(base, &Dpi96Device());
    double size = AFont.Size;
    // NaN or infinite sizes fall back to 12 before clamping.
    if (!std::isfinite(size))
        size = 12;
    size = qBound(MinFontSize, size, MaxFontSize);
    // Example: a size of 16 gives 12 points, which at 96 dpi is 12 * 96 / 72 = 16 pixels per em.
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

THtmlFontCache::TEntry &THtmlFontCache::Entry(const THtmlFont &AFont)
{
    // Linear search, comparing whole descriptions with THtmlFont's equality.
    for (TEntry &e : FEntries)
        if (e.Key == AFont)
            return e;
    QFont font = MakeQFont(AFont);
    QFontMetricsF metrics(font);
    TEntry entry{AFont, THtmlFontInfo{font, metrics, metrics.ascent(), metrics.height()}, {}};
    // Once the cache is full, slots are overwritten in rotation from FNext, whatever their use.
    // With FNext at 15, slot 15 is replaced and FNext wraps to 0.
    if (FEntries.size() < CacheSize) {
        FEntries.push_back(std::move(entry));
        return FEntries.back();
    }
    TEntry &slot = FEntries[FNext];
    FNext = (FNext + 1) % CacheSize;
    slot = std::move(entry);
    return slot;
}

THtmlFontInfo THtmlFontCache::Get(const THtmlFont &AFont) { return Entry(AFont).Info; }

const QPainterPath &THtmlFontCache::GlyphPath(TEntry &AEntry, const QRawFont &ARaw, quint32 AGlyph)
{
    TGlyphs *glyphs = nullptr;
    // Fallback fonts give glyph runs with other raw fonts, so glyph indexes are kept per raw font.
    for (TGlyphs &g : AEntry.Glyphs)
        if (g.Font == ARaw) {
            glyphs = &g;
            break;
        }
    if (!glyphs) {
        AEntry.Glyphs.push_back({ARaw, {}});
        glyphs = &AEntry.Glyphs.back();
    }
    auto it = glyphs->Paths.constFind(AGlyph);
    if (it != glyphs->Paths.constEnd())
        return *it;
    // The whole table for this raw font is dropped, so the new glyph is its first entry.
    if (glyphs->Paths.size() >= MaxGlyphsPerFont) // bounded for texts that use whole scripts
        glyphs->Paths.clear();
    return *glyphs->Paths.insert(AGlyph, ARaw.pathForGlyph(AGlyph));
}

void THtmlFontCache::AddText(QPainterPath &APath, const QPointF &ABaseline, const THtmlFont &AFont,
                             const QString &AText, bool ARightToLeft)
{
    if (AText.isEmpty())
        return;
    TEntry &entry = Entry(AFont);
    const QFont &font = entry.Info.Font;
    APath.setFillRule(Qt::WindingFill); // outlines whose contours overlap stay filled
    QTextLayout layout(AText, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    option.setWrapMode(QTextOption::NoWrap);
    // AlignAbsolute stops the left alignment from being mirrored when the direction is right to
    // left.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); // right to left too
    if (ARightToLeft)
        option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return;
    }
    layout.endLayout(); // an unwrapped line of unlimited width
    const QRectF natural = line.naturalTextRect();
    // Shifts the layout so the text's left edge lands at the baseline x. Run positions sit on a
    // baseline one ascent below the line top, so with an ascent of 12 and a baseline y of 40, dy
    // is 28.
    const double dx = ABaseline.x() - natural.left();
    const double dy = ABaseline.y() - line.ascent();
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            QPainterPath glyph = GlyphPath(entry, raw, indexes[i]);
            // Glyphs without an outline, such as spaces, add nothing.
            if (glyph.isEmpty())
                continue;
            glyph.translate(positions[i].x() + dx, positions[i].y() + dy);
            APath.addPath(glyph);
        }
    }
    // Decorations as the platform's text-to-path conversion draws them.
    const QFontMetricsF &m = entry.Info.Metrics;
    const double width = natural.width();
    if (font.underline())
        APath.addRect(ABaseline.x(), ABaseline.y() + m.underlinePos(), width, m.lineWidth());
    if (font.strikeOut())
        APath.addRect(ABaseline.x(), ABaseline.y() - m.ascent() / 3, width, m.lineWidth());
}
