#include "htmltext/HtmlText.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

double AlignedStart(double AStart, double AAvailable, double ASize, TTextAlign AAlign)
{
    switch (AAlign) {
    case TTextAlign::Leading: return AStart;
    case TTextAlign::Trailing: return AStart + AAvailable - ASize;
    case TTextAlign::Center:
    default: return AStart + (AAvailable - ASize) / 2;
    }
}

} // namespace

QSizeF THtmlText::FillHtmlText(THtmlCanvas &ACanvas, const QRectF &ARectDst, const QString &AText, bool AWordWrap,
                               double AOpacity, TTextAlign ATextAlignH, TTextAlign ATextAlignV,
                               bool ACalcDstSizeOnly)
{
    FPathList.clear();
    FLastBaseline = -std::numeric_limits<double>::infinity();
    FInkBounds = FPlacedRect = QRectF();
    FScale = 1;
    const double dw = ARectDst.width(), dh = ARectDst.height();
    if (AText.isEmpty() || !(dw > 0) || !(dh > 0))
        return {0, 0};

    // Only the width constrains the layout; the text may grow downwards freely.
    const QRectF layoutRect(ARectDst.left(), ARectDst.top(), dw, LayoutHeight);
    QPainter *const painter = ACanvas.Painter;
    {
        // Measuring hides the painter from the engine; it comes back on every exit.
        struct TRestore
        {
            THtmlCanvas &Canvas;
            QPainter *Painter;
            ~TRestore() { Canvas.Painter = Painter; }
        } restore{ACanvas, painter};
        if (ACalcDstSizeOnly)
            ACanvas.Painter = nullptr;
        TuHtmlBase html(&FFontCache);
        html.OnFillText = [this](THtmlCanvas &ACanv, const QRectF &ARect, const QString &AStr, bool, double, int AFlags,
                                 TTextAlign, TTextAlign AVAlign) { CaptureRun(ACanv, ARect, AStr, AFlags, AVAlign); };
        html.HtmlOutEx(ACanvas, layoutRect, AText, 1, LinkColor, AWordWrap, ATextAlignH, ATextAlignV);
    }

    // Ink bounds of all outlines, not of the line boxes.
    double l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    for (const TuPathItem &item : FPathList) {
        if (item.PathData.isEmpty())
            continue;
        const QRectF br = item.PathData.boundingRect();
        if (!any) {
            l = br.left(), t = br.top(), r = br.right(), b = br.bottom();
            any = true;
        } else {
            l = std::min(l, br.left()), t = std::min(t, br.top());
            r = std::max(r, br.right()), b = std::max(b, br.bottom());
        }
    }
    if (!any || !(r - l > 0 || b - t > 0))
        return {0, 0};
    FInkBounds = QRectF(QPointF(l, t), QPointF(r, b));
    const double bw = FInkBounds.width(), bh = FInkBounds.height();

    // Shrink only: the smaller of the two ratios, when either side is too large.
    if (bw > dw || bh > dh) {
        const double sx = bw > 0 ? dw / bw : std::numeric_limits<double>::infinity();
        const double sy = bh > 0 ? dh / bh : std::numeric_limits<double>::infinity();
        FScale = std::min(sx, sy);
    }
    const double pw = bw * FScale, ph = bh * FScale;
    // Vertically the block counts down to the last baseline: descenders hang below it,
    // so names with and without them share one baseline (a row of tiles). They stay
    // inside the destination all the same.
    const double baselineBottom = std::min(b, FLastBaseline);
    const double ah = (baselineBottom > t ? baselineBottom - t : bh) * FScale;
    double top = AlignedStart(ARectDst.top(), dh, ah, ATextAlignV);
    top = std::max(ARectDst.top(), std::min(top, ARectDst.bottom() - ph));
    FPlacedRect = QRectF(AlignedStart(ARectDst.left(), dw, pw, ATextAlignH), top, pw, ph);

    if (!ACalcDstSizeOnly && painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setOpacity(painter->opacity() * AOpacity);
        // Scaling through the painter keeps the paths uncopied; stroke widths are divided
        // by the scale so that the outline keeps its thickness on the device.
        painter->setTransform(QTransform(FScale, 0, 0, FScale, FPlacedRect.left() - l * FScale,
                                         FPlacedRect.top() - t * FScale),
                              true);
        for (const TuPathItem &item : FPathList) {
            if (item.PathData.isEmpty())
                continue;
            if (item.Fill.style() != Qt::NoBrush)
                painter->fillPath(item.PathData, item.Fill);
            if (item.Stroke.style() != Qt::NoPen) {
                if (FScale == 1 || item.Stroke.widthF() == 0) {
                    painter->strokePath(item.PathData, item.Stroke);
                } else {
                    QPen pen = item.Stroke;
                    pen.setWidthF(pen.widthF() / FScale);
                    painter->strokePath(item.PathData, pen);
                }
            }
        }
        painter->restore();
    }
    return {pw, ph};
}

void THtmlText::CaptureRun(THtmlCanvas &ACanvas, const QRectF &ARect, const QString &AText, int AFlags,
                           TTextAlign AVTextAlign)
{
    TuPathItem &item = FPathList.emplace_back();
    const THtmlFontInfo fi = FFontCache.Get(ACanvas.Font);
    double y = ARect.top();
    if (AVTextAlign == TTextAlign::Center)
        y = ARect.top() + (ARect.height() - fi.Height) / 2;
    else if (AVTextAlign == TTextAlign::Trailing)
        y = ARect.bottom() - fi.Height;
    const QPointF baseline(ARect.left(), y + fi.Ascent);
    FFontCache.AddText(item.PathData, baseline, ACanvas.Font, AText, (AFlags & 1) != 0);
    if (!item.PathData.isEmpty())
        FLastBaseline = std::max(FLastBaseline, baseline.y());
    item.Stroke = ACanvas.Stroke;
    item.Fill = ACanvas.Fill;
}
