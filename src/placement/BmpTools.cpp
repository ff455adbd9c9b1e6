/*
 * Rectangle geometry for fitting and aligning one rectangle in another, panning, rotated bounds,
 * paths and unit conversion, plus a search for the inked part of an image. FitRect is the core: it
 * scales a rectangle by one ratio, keeping its aspect, until it just fits the area, and centres it
 * there. PlaceRect, both kinds of PlaceRectFInto and FitPathIntoRect build on it, then align or
 * offset the result. CalcNonTransparentRect reads alpha through a reader that converts the image
 * only when its format needs it.
 */
#include "placement/BmpTools.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

TuOrientation TuBmpTools::Orientation(double AAspect)
{
    // An aspect of exactly 1, a square, counts as landscape.
    return AAspect >= 1 ? TuOrientation::Landscape : TuOrientation::Portrait;
}

TuOrientation TuBmpTools::Orientation(double AWidth, double AHeight)
{
    // A zero height is passed as aspect 0, which counts as portrait.
    return Orientation(AHeight == 0 ? 0.0 : AWidth / AHeight);
}

TuOrientation TuBmpTools::Orientation(const QImage &ABitmap)
{
    return Orientation(double(ABitmap.width()), double(ABitmap.height()));
}

TuOrientation TuBmpTools::Orientation(const QRectF &ARect)
{
    return Orientation(ARect.width(), ARect.height());
}

THorzRectAlign TuBmpTools::TextAlignToHorzRectAlign(TTextAlign AAlign)
{
    switch (AAlign) {
    case TTextAlign::Leading:
        return THorzRectAlign::Left;
    case TTextAlign::Trailing:
        return THorzRectAlign::Right;
    case TTextAlign::Center:
        break;
    }
    // Center, and any value not listed, reaches this return after the switch.
    return THorzRectAlign::Center;
}

TVertRectAlign TuBmpTools::TextAlignToVertRectAlign(TTextAlign AAlign)
{
    switch (AAlign) {
    case TTextAlign::Leading:
        return TVertRectAlign::Top;
    case TTextAlign::Trailing:
        return TVertRectAlign::Bottom;
    case TTextAlign::Center:
        break;
    }
    return TVertRectAlign::Center;
}

QRectF TuBmpTools::FitRect(const QRectF &ARect, const QRectF &AArea, double &ARatio)
{
    // The ratio is 1 whenever the area has no size, and the rectangle then comes back unchanged.
    ARatio = 1;
    if (AArea.width() <= 0 || AArea.height() <= 0)
        return ARect;
    const double rw = ARect.width() / AArea.width();
    const double rh = ARect.height() / AArea.height();
    // The larger ratio is the one that makes both sides fit: 400x200 into 100x100 gives 4 and 2,
    // so 4, and a 100x50 result at (0, 25) for an area at the origin. A ratio below 1 enlarges.
    ARatio = rw > rh ? rw : rh;
    // NaN counts as no size too.
    if (ARatio == 0 || std::isnan(ARatio))
        return ARect;
    const double w = ARect.width() / ARatio;
    const double h = ARect.height() / ARatio;
    const QPointF c = AArea.center();
    // Only the size of ARect is used; the result is centred on the area whatever ARect's position.
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

QRectF TuBmpTools::FitRect(const QRectF &ARect, const QRectF &AArea)
{
    double ratio;
    return FitRect(ARect, AArea, ratio);
}

QRectF TuBmpTools::PlaceRect(const QRectF &ARect, const QRectF &AArea, THorzRectAlign AAlignH,
                             TVertRectAlign AAlignV)
{
    QRectF r = ARect;
    // Unlike PlaceRectFInto, this only shrinks: a rectangle that already fits keeps its size and
    // is only moved.
    if (r.width() > AArea.width() || r.height() > AArea.height())
        r = FitRect(r, AArea);
    const double w = r.width();
    const double h = r.height();
    double x = 0, y = 0;
    switch (AAlignH) {
    case THorzRectAlign::Left:
        x = AArea.left();
        break;
    case THorzRectAlign::Right:
        x = AArea.right() - w;
        break;
    case THorzRectAlign::Center:
        x = (AArea.left() + AArea.right() - w) / 2;
        break;
    }
    switch (AAlignV) {
    case TVertRectAlign::Top:
        y = AArea.top();
        break;
    case TVertRectAlign::Bottom:
        y = AArea.bottom() - h;
        break;
    case TVertRectAlign::Center:
        y = (AArea.top() + AArea.bottom() - h) / 2;
        break;
    }
    return QRectF(x, y, w, h);
}

QRectF TuBmpTools::CenterRect(const QRectF &ARect, const QRectF &AArea)
{
    QRectF r = ARect;
    // Only the position changes; the size stays even when it exceeds the area.
    r.moveCenter(AArea.center());
    return r;
}

QRectF TuBmpTools::PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, THorzRectAlign AAlignH,
                                  TVertRectAlign AAlignV)
{
    // FitRect first makes the rectangle touch the area on one side, enlarging it if needed, so
    // PlaceRect only aligns it.
    return PlaceRect(FitRect(ARect, AArea), AArea, AAlignH, AAlignV);
}

QRectF TuBmpTools::PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, TTextAlign AAlignH, TTextAlign AAlignV)
{
    // Leading maps to left or top and Trailing to right or bottom.
    return PlaceRectFInto(ARect, AArea, TextAlignToHorzRectAlign(AAlignH), TextAlignToVertRectAlign(AAlignV));
}

QRectF TuBmpTools::PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, double ADeltaX, double ADeltaY)
{
    QRectF r = ARect;
    if (r.width() > AArea.width() || r.height() > AArea.height())
        r = FitRect(r, AArea);
    const double w = r.width();
    const double h = r.height();
    // A delta of -1 puts the rectangle at the area's left or top, 0 centres it and +1 puts it at
    // the right or bottom; width 100 in a 400-wide area with delta 0 gives x 150. Deltas outside
    // -1..+1 move it past the area.
    const double x = AArea.left() + (AArea.right() - w - AArea.left()) * (ADeltaX + 1) / 2;
    const double y = AArea.top() + (AArea.bottom() - h - AArea.top()) * (ADeltaY + 1) / 2;
    return QRectF(x, y, w, h);
}

QRectF TuBmpTools::RotatedOuterBoundsRect(const QRectF &ARect, double AAngle)
{
    // An empty or inverted rectangle has no bounds and gives a zero rectangle at the origin.
    if (ARect.right() <= ARect.left() || ARect.bottom() <= ARect.top())
        return QRectF(0, 0, 0, 0);
    // A half turn about the centre maps the rectangle onto itself, so these angles need no
    // computation.
    if (AAngle == 0 || AAngle == 180)
        return ARect;
    // The angle is in degrees; the four corners are turned about the centre and their extremes
    // taken, so 100x50 at 90 degrees gives 50x100 about the same centre.
    const double rad = AAngle * M_PI / 180.0;
    const double cs = std::cos(rad);
    const double sn = std::sin(rad);
    const QPointF c = ARect.center();
    const QPointF corners[4] = {ARect.topLeft(), ARect.topRight(), ARect.bottomRight(), ARect.bottomLeft()};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        const double dx = corners[i].x() - c.x();
        const double dy = corners[i].y() - c.y();
        // y grows downwards, so this turns clockwise on screen for positive angles.
        const double x = c.x() + dx * cs - dy * sn;
        const double y = c.y() + dx * sn + dy * cs;
        if (i == 0) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return QRectF(QPointF(minX, minY), QPointF(maxX, maxY));
}

namespace {

// Reads alpha from 32-bit scan lines without copying the bitmap when it is
// already in a 32-bit alpha format.
class TAlphaReader
{
public:
    explicit TAlphaReader(const QImage &ABitmap)
    {
        // QImage shares pixel data on assignment, so these formats are kept without a copy; any
        // other format is converted once to premultiplied ARGB.
        if (ABitmap.format() == QImage::Format_ARGB32 || ABitmap.format() == QImage::Format_ARGB32_Premultiplied)
            FImage = ABitmap;
        else
            FImage = ABitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    bool IsValid() const { return !FImage.isNull(); }
    int Alpha(int AX, int AY) const
    {
        // No bounds check here: the caller in this file reads only inside the image rectangle.
        return qAlpha(reinterpret_cast<const QRgb *>(FImage.constScanLine(AY))[AX]);
    }

private:
    QImage FImage;
};

} // namespace

QRect TuBmpTools::CalcNonTransparentRect(const QImage &ABitmap, const QRect &ARect, int AAlphaThreshold, int AStep)
{
    // An empty ARect means the whole image; a null image, an area outside the image or a failed
    // conversion returns this start rectangle unchanged.
    const QRect start = ARect.isEmpty() ? QRect(0, 0, ABitmap.width(), ABitmap.height()) : ARect;
    if (ABitmap.isNull())
        return start;
    // Only pixels that exist are read.
    const QRect area = start.intersected(ABitmap.rect());
    if (area.isEmpty())
        return start;
    if (!ABitmap.hasAlphaChannel())
        return area; // every pixel is opaque

    const TAlphaReader px(ABitmap);
    if (!px.IsValid())
        return start;
    // A step below 1 counts as 1; larger steps test only every step-th row and column, so a found
    // edge is a sampled one.
    const int step = std::max(1, AStep);

    // Exclusive right and bottom, as QRect::x() + width().
    int left = area.left();
    int top = area.top();
    int right = area.left() + area.width();
    int bottom = area.top() + area.height();

    // The lambdas read left, top, right and bottom by reference, so each later scan covers only
    // the rows and columns the earlier scans kept.
    auto rowHasInk = [&](int AY) {
        for (int x = left; x < right; ++x)
            if (px.Alpha(x, AY) > AAlphaThreshold)
                return true;
        return false;
    };
    auto colHasInk = [&](int AX) {
        for (int y = top; y < bottom; ++y)
            if (px.Alpha(AX, y) > AAlphaThreshold)
                return true;
        return false;
    };

    // A pixel counts as ink only with alpha above the threshold. When no pixel does, no scan moves
    // its edge and the whole area comes back.
    for (int y = top; y < bottom; y += step)
        if (rowHasInk(y)) {
            top = y;
            break;
        }
    // The row (column) found last holds ink, so it stays inside the bounds.
    for (int y = bottom - 1; y >= top; y -= step)
        if (rowHasInk(y)) {
            // With ink only in rows 3 to 5 of rows 0 to 9, this gives top 3 and bottom 6.
            bottom = y + 1;
            break;
        }
    for (int x = left; x < right; x += step)
        if (colHasInk(x)) {
            left = x;
            break;
        }
    for (int x = right - 1; x > left; x -= step)
        if (colHasInk(x)) {
            right = x + 1;
            break;
        }
    // A QRect built from two points takes both corners as inclusive, hence the minus ones.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

double TuBmpTools::FitPathIntoRect(QPainterPath &APath, const QRectF &ADest, TTextAlign AAlignH, TTextAlign AAlignV)
{
    const QRectF bounds = APath.boundingRect();
    double ratio = 0;
    const QRectF fitted = FitRect(bounds, ADest, ratio);
    // A near-zero ratio means a path without size; it is left alone and the factor reported as 1.
    if (std::abs(ratio) < 0.0001)
        return 1;
    // Bounds of 200x50 fitted into 100x100 give ratio 2 and factor 0.5, a 100x25 result centred at
    // y 37.5.
    const double factor = 1 / ratio;

    // FitRect's centred position is kept for Center; Leading and Trailing snap to the
    // destination's edges.
    double x = fitted.left();
    if (AAlignH == TTextAlign::Leading)
        x = ADest.left();
    else if (AAlignH == TTextAlign::Trailing)
        x = ADest.right() - fitted.width();
    double y = fitted.top();
    if (AAlignV == TTextAlign::Leading)
        y = ADest.top();
    else if (AAlignV == TTextAlign::Trailing)
        y = ADest.bottom() - fitted.height();

    // QTransform applies the last call first: the path's corner moves to the origin, is scaled,
    // then moved to (x, y).
    QTransform t;
    t.translate(x, y);
    t.scale(factor, factor);
    t.translate(-bounds.left(), -bounds.top());
    APath = t.map(APath);
    return factor;
}

float TuBmpTools::ConvertUnits(float AValue, float ADPIOld, float ADPINew, TuUnits AUnitsOld, TuUnits AUnitsNew)
{
    // The value goes to pixels at the old resolution, then to the new units at the new one; 2.54
    // cm at 96 dpi is 96 pixels, which at 300 dpi is 0.32 inch.
    double px = AValue;
    switch (AUnitsOld) {
    case TuUnits::Pixel: break;
    case TuUnits::Inch: px = px * ADPIOld; break;
    case TuUnits::CM: px = px / 2.54 * ADPIOld; break;
    case TuUnits::MM: px = px / 25.4 * ADPIOld; break;
    }
    // The pixel count is rounded to float between the two steps.
    const float pixels = float(px);
    double v = pixels;
    switch (AUnitsNew) {
    case TuUnits::Pixel: break;
    case TuUnits::Inch: v = v / ADPINew; break;
    case TuUnits::CM: v = v * 2.54 / ADPINew; break;
    case TuUnits::MM: v = v * 25.4 / ADPINew; break;
    }
    return float(v);
}

float TuBmpTools::PixelToUnits(float AValuePixel, float ADPI, TuUnits AUnits)
{
    return ConvertUnits(AValuePixel, ADPI, ADPI, TuUnits::Pixel, AUnits);
}

int TuBmpTools::UnitsToPixel(float AValueUnits, float ADPI, TuUnits AUnits)
{
    // nearbyint rounds in the current rounding mode, by default to nearest with halves to even, so
    // 2.5 pixels gives 2.
    return int(std::nearbyint(double(ConvertUnits(AValueUnits, ADPI, ADPI, AUnits, TuUnits::Pixel))));
}
