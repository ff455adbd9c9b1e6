/*
 * Computes which part of a bitmap to draw and where, then draws it, and turns plain text into
 * glyph outlines drawn as one filled and stroked path. CalcPaintRects works on a destination moved
 * to the origin and places the result on the canvas last. DrawBitmapEx checks its inputs, calls it
 * and draws under a saved painter state. DrawText builds the path with TextToPath in a box at the
 * origin, shrinks the path when its bounds exceed the box, then moves it to the destination.
 */
#include "placement/BmpFmx.h"

#include "placement/BmpTools.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

TPaintRects TuBmpFmx::CalcPaintRects(const QSizeF &ABitmapSize, const QRectF &ASrcRect, const QRectF &ADestRect,
                                     TBmpPaintMode APaintMode, THorzRectAlign AAlignH, TVertRectAlign AAlignV,
                                     double AScale, double ADeltaX, double ADeltaY)
{
    // An empty source rectangle means the whole bitmap; the modes below compute sizes and offsets
    // against a destination at the origin.
    const QRectF area = ASrcRect.isEmpty() ? QRectF(QPointF(0, 0), ABitmapSize) : ASrcRect;
    const QRectF d0(0, 0, ADestRect.width(), ADestRect.height());

    TPaintRects r;
    switch (APaintMode) {
    case TBmpPaintMode::Stretch:
        r.Src = area;
        r.Dest = d0;
        break;
    case TBmpPaintMode::Inside:
        r.Src = area;
        // The source is scaled, up or down, to the largest size with its own aspect inside the
        // destination, then aligned; e.g. a 400x200 source in a 100x100 destination gives 100x50,
        // at y 0 for top alignment.
        r.Dest = TuBmpTools::PlaceRectFInto(area, d0, AAlignH, AAlignV);
        break;
    case TBmpPaintMode::Outside:
        r.Dest = d0;
        // Here the roles swap: the destination's shape is fitted into the source, so a 100x100
        // destination over a 400x200 source takes a 200x200 crop, at x 100 when centred.
        r.Src = TuBmpTools::PlaceRectFInto(d0, area, AAlignH, AAlignV);
        break;
    case TBmpPaintMode::Scaled: {
        r.Dest = d0;
        // A zero or negative zoom would divide by zero or mirror; treat as none.
        const double scale = (AScale > 0 && std::isfinite(AScale)) ? AScale : 1.0;
        // t starts as the Outside crop, and dividing by the zoom shrinks it: zoom 2 turns a
        // 200x200 crop into 100x100, which deltas of 0 place at x 150 in a 400-wide source. A zoom
        // below 1 makes t overflow the source, and PlaceRectFInto fits it back, so it draws as
        // zoom 1.
        QRectF t = TuBmpTools::FitRect(d0, area);
        t.setWidth(t.width() / scale);
        t.setHeight(t.height() / scale);
        r.Src = TuBmpTools::PlaceRectFInto(t, area, ADeltaX, ADeltaY);
        break;
    }
    }
    // The deltas move the destination in every mode, after the Scaled mode has also used them to
    // pan the source.
    r.Dest.translate(ADestRect.left() + ADeltaX, ADestRect.top() + ADeltaY);
    return r;
}

TPaintRects TuBmpFmx::CalcPaintRects(const QImage &ABitmap, const QRectF &ASrcRect, const QRectF &ADestRect,
                                     TBmpPaintMode APaintMode, THorzRectAlign AAlignH, TVertRectAlign AAlignV,
                                     double AScale, double ADeltaX, double ADeltaY)
{
    return CalcPaintRects(QSizeF(ABitmap.width(), ABitmap.height()), ASrcRect, ADestRect, APaintMode, AAlignH,
                          AAlignV, AScale, ADeltaX, ADeltaY);
}

void TuBmpFmx::DrawBitmapEx(const QImage &ABitmap, QPainter &ACanvas, const QRectF &ASrcRect,
                            const QRectF &ADestRect, TBmpPaintMode APaintMode, THorzRectAlign AAlignH,
                            TVertRectAlign AAlignV, double AScale, double ADeltaX, double ADeltaY, double AOpacity,
                            bool AHighSpeed)
{
    if (ABitmap.isNull() || !ACanvas.isActive())
        return;
    const TPaintRects r =
        CalcPaintRects(ABitmap, ASrcRect, ADestRect, APaintMode, AAlignH, AAlignV, AScale, ADeltaX, ADeltaY);
    if (r.Src.isEmpty() || r.Dest.isEmpty())
        return;
    // Saving first keeps the opacity and smoothing changes from reaching the caller's painter.
    ACanvas.save();
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    ACanvas.setRenderHint(QPainter::SmoothPixmapTransform, !AHighSpeed);
    ACanvas.drawImage(r.Dest, ABitmap, r.Src);
    ACanvas.restore();
}

QPainterPath TuBmpFmx::TextToPath(const QString &AText, const QFont &AFont, const QSizeF &AMaxSize, bool AWordWrap,
                                  TTextAlign AAlignH, TTextAlign AAlignV)
{
    QString text = AText;
    // CR LF is replaced first so that it gives one break rather than two; the layout breaks lines
    // at the Unicode line separator.
    text.replace(QStringLiteral("\r\n"), QChar(QChar::LineSeparator));
    text.replace(QChar('\r'), QChar(QChar::LineSeparator));
    text.replace(QChar('\n'), QChar(QChar::LineSeparator));

    const double boxW = std::max(0.0, AMaxSize.width());
    const double boxH = std::max(0.0, AMaxSize.height());

    QTextLayout layout(text, AFont);
    QTextOption option;
    option.setWrapMode(AWordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    // Lines start at x 0 whatever the script direction; alignment is applied below.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    // Each created line takes the text that fits the box width, or all text up to the next
    // separator without wrap; y sums the line heights into the block height.
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(boxW);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    // dy turns negative for a block taller than the box: a 140-high block centred in a 100 box
    // gives -20, so it overflows on both sides.
    double dy = 0;
    if (AAlignV == TTextAlign::Center)
        dy = (boxH - y) / 2;
    else if (AAlignV == TTextAlign::Trailing)
        dy = boxH - y;

    QPainterPath path;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double w = line.naturalTextWidth();
        double dx = 0;
        // Each line is aligned on its own by its natural width, so a short centred line gets a
        // larger offset than a long one.
        if (AAlignH == TTextAlign::Center)
            dx = (boxW - w) / 2;
        else if (AAlignH == TTextAlign::Trailing)
            dx = boxW - w;
        const QPointF offset(dx, dy);
        const QList<QGlyphRun> runs = line.glyphRuns();
        for (const QGlyphRun &run : runs) {
            const QRawFont font = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            // Both lists are indexed together and the loop stops at the shorter one; empty
            // outlines add nothing and are skipped.
            for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                const QPainterPath glyph = font.pathForGlyph(glyphs[g]);
                if (!glyph.isEmpty())
                    path.addPath(glyph.translated(positions[g] + offset));
            }
        }
    }
    return path;
}

void TuBmpFmx::DrawText(QPainter &ACanvas, const QRectF &ADestRect, const QString &AText, bool AWordWrap,
                        double AOpacity, TTextAlign AAlignH, TTextAlign AAlignV)
{
    if (!ACanvas.isActive() || AText.isEmpty())
        return;
    const QSizeF box(std::max(0.0, ADestRect.width()), std::max(0.0, ADestRect.height()));
    QPainterPath path = TextToPath(AText, ACanvas.font(), box, AWordWrap, AAlignH, AAlignV);
    if (path.isEmpty())
        return;
    const QRectF b = path.boundingRect();
    // FitPathIntoRect also enlarges, so it is called only when the bounds exceed the box, which
    // keeps the text from growing.
    if (b.width() > box.width() || b.height() > box.height())
        TuBmpTools::FitPathIntoRect(path, QRectF(QPointF(0, 0), box), AAlignH, AAlignV);
    // Layout and fitting work at the origin; the path is moved to the destination only now.
    path.translate(ADestRect.topLeft());

    ACanvas.save();
    ACanvas.setOpacity(ACanvas.opacity() * AOpacity);
    ACanvas.fillPath(path, ACanvas.brush());
    // The pen outlines the glyphs only when one is set; the fill always uses the canvas brush.
    if (ACanvas.pen().style() != Qt::NoPen)
        ACanvas.strokePath(path, ACanvas.pen());
    ACanvas.restore();
}
