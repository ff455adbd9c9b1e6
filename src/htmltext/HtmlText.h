#pragma once
// Text layers' painter: lays the markup out, captures every run as glyph outlines, then
// shrinks the whole block (never enlarges it) to fit the destination and aligns it there
// by the ink bounds of the glyphs, counting vertically only down to the last baseline.
#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "global/Types.h"
#include "htmltext/HtmlBase.h"
#include "htmltext/HtmlCanvas.h"

// One captured run: its outlines in layout coordinates with the canvas stroke and fill
// in effect when it was laid out (the fill carries the run's colour).
struct TuPathItem
{
    QPainterPath PathData;
    QPen Stroke{QColor::fromRgba(0xFFC0C0C0)};
    QBrush Fill{QColor::fromRgba(0xFFC0C0C0)};
};

class THtmlText
{
public:
    static constexpr TAlphaColor LinkColor = 0xFF87CEEB;
    static constexpr double LayoutHeight = 65535;

    // Returns the size the text block occupies after fitting; (0, 0) for an empty text,
    // an empty destination or text without ink. With ACalcDstSizeOnly nothing is drawn,
    // not even the backgrounds of the rarer tags.
    QSizeF FillHtmlText(THtmlCanvas &ACanvas, const QRectF &ARectDst, const QString &AText, bool AWordWrap,
                        double AOpacity, TTextAlign ATextAlignH, TTextAlign ATextAlignV,
                        bool ACalcDstSizeOnly = false);

    // The runs of the last call, in capture order.
    const std::vector<TuPathItem> &PathList() const { return FPathList; }
    // Ink bounds of the last call before fitting, the scale applied and the placed block.
    QRectF InkBounds() const { return FInkBounds; }
    double Scale() const { return FScale; }
    QRectF PlacedRect() const { return FPlacedRect; }

private:
    void CaptureRun(THtmlCanvas &ACanvas, const QRectF &ARect, const QString &AText, int AFlags,
                    TTextAlign AVTextAlign);

    std::vector<TuPathItem> FPathList;
    THtmlFontCache FFontCache;
    QRectF FInkBounds;
    QRectF FPlacedRect;
    double FScale = 1;
    double FLastBaseline = 0; // of the lowest run with ink, in layout coordinates
};
