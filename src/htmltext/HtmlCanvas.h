#pragma once
// The drawing surface the markup painter works on: a painter plus the current font,
// fill and stroke, the way a layer hands them over before painting its text.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainterPath>
#include <QRawFont>
#include <QPen>
#include <QString>
#include <vector>

#include "global/Types.h"

class QPainter;

// A font as layers describe it. Size is the em height in canvas units (pixels), so a
// size of 12 gives the same glyphs whatever the resolution of the device drawn on.
struct THtmlFont
{
    QString Family;
    double Size = 12;
    TFontStyles Style;

    bool operator==(const THtmlFont &) const = default;
};

// Fill is the text colour or gradient, Stroke the glyph outline (Qt::NoPen for none).
// A gradient fill should use QGradient::ObjectBoundingMode: it then spans each text run
// as it spans a shape.
struct THtmlCanvas
{
    QPainter *Painter = nullptr; // null: lay out and measure, draw nothing
    THtmlFont Font;
    QBrush Fill{QColor::fromRgba(0xFF000000)};
    QPen Stroke{Qt::NoPen};
};

struct THtmlFontInfo
{
    QFont Font;
    QFontMetricsF Metrics;
    double Ascent;
    double Height; // the height of a line of text in this font
};

// Qt fonts, metrics and glyph outlines for the few fonts a text uses, kept between runs
// and calls. Outlines are kept per glyph: extracting one runs the font's hinting program,
// which would otherwise dominate the cost of every repaint.
class THtmlFontCache
{
public:
    THtmlFontInfo Get(const THtmlFont &AFont);
    // Appends the outlines of AText (shaped, one line, underline and strike-out included)
    // with its baseline starting at ABaseline; the same outlines QPainterPath::addText
    // gives. ARightToLeft sets the base direction.
    void AddText(QPainterPath &APath, const QPointF &ABaseline, const THtmlFont &AFont, const QString &AText,
                 bool ARightToLeft = false);
    // Sizes outside what a font engine handles sanely are clamped.
    static QFont MakeQFont(const THtmlFont &AFont);

    static constexpr double MinFontSize = 0.25;
    static constexpr double MaxFontSize = 16384;

private:
    struct TGlyphs
    {
        QRawFont Font;
        QHash<quint32, QPainterPath> Paths;
    };
    struct TEntry
    {
        THtmlFont Key;
        THtmlFontInfo Info;
        std::vector<TGlyphs> Glyphs; // the font and the fallbacks its texts needed
    };
    TEntry &Entry(const THtmlFont &AFont);
    const QPainterPath &GlyphPath(TEntry &AEntry, const QRawFont &ARaw, quint32 AGlyph);

    std::vector<TEntry> FEntries;
    size_t FNext = 0;
};

inline QColor HtmlQColor(TAlphaColor AColor) { return QColor::fromRgba(AColor); }
