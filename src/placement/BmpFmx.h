#pragma once
// Drawing a bitmap into a frame by paint mode, alignment, zoom and pan, and
// drawing a plain text as a filled path. The rectangle computation is kept
// apart from the drawing so that it can be used and checked without pixels.
#include "global/Types.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>

// The part of the bitmap to draw and where it goes on the canvas.
struct TPaintRects
{
    QRectF Src;
    QRectF Dest;
};

class TuBmpFmx
{
public:
    // Source and destination for drawing a bitmap of ABitmapSize into ADestRect.
    // ASrcRect selects the part of the bitmap to use (the whole bitmap when empty).
    //  Stretch: the whole source squeezed into the whole destination.
    //  Inside:  the whole source visible, letter-boxed and aligned.
    //  Outside: the destination filled, the source cropped to its shape; the
    //           alignments choose which part remains.
    //  Scaled:  as Outside, zoomed by AScale about the part chosen by the deltas
    //           (-1 .. +1 pans from edge to edge); a scale of 0 or less counts as 1.
    // In every mode the destination is finally moved by (ADeltaX, ADeltaY) units.
    static TPaintRects CalcPaintRects(const QSizeF &ABitmapSize, const QRectF &ASrcRect, const QRectF &ADestRect,
                                      TBmpPaintMode APaintMode, THorzRectAlign AAlignH, TVertRectAlign AAlignV,
                                      double AScale, double ADeltaX, double ADeltaY);
    static TPaintRects CalcPaintRects(const QImage &ABitmap, const QRectF &ASrcRect, const QRectF &ADestRect,
                                      TBmpPaintMode APaintMode, THorzRectAlign AAlignH, TVertRectAlign AAlignV,
                                      double AScale, double ADeltaX, double ADeltaY);

    // Draws ABitmap by CalcPaintRects at AOpacity (multiplied with the canvas
    // opacity); smooth scaling unless AHighSpeed. A null bitmap or an inactive
    // canvas draws nothing. The canvas state is left as it was.
    static void DrawBitmapEx(const QImage &ABitmap, QPainter &ACanvas, const QRectF &ASrcRect,
                             const QRectF &ADestRect, TBmpPaintMode APaintMode, THorzRectAlign AAlignH,
                             TVertRectAlign AAlignV, double AScale, double ADeltaX, double ADeltaY, double AOpacity,
                             bool AHighSpeed);

    // Lays AText out in a box of AMaxSize at the origin (line breaks at CR LF,
    // CR or LF; word wrap at spaces when AWordWrap) and returns the glyph
    // outlines. Lines are aligned horizontally in the box width and the block
    // vertically in the box height; text larger than the box overflows it.
    static QPainterPath TextToPath(const QString &AText, const QFont &AFont, const QSizeF &AMaxSize, bool AWordWrap,
                                   TTextAlign AAlignH, TTextAlign AAlignV);

    // Draws AText in ADestRect with the canvas font (give it a pixel size),
    // filled with the canvas brush and outlined with the canvas pen at
    // AOpacity. Text that does not fit is shrunk uniformly to fit; it is never
    // enlarged.
    static void DrawText(QPainter &ACanvas, const QRectF &ADestRect, const QString &AText, bool AWordWrap,
                         double AOpacity, TTextAlign AAlignH, TTextAlign AAlignV);
};
