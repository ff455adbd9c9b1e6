#pragma once
// Rectangle and path geometry shared by the painters: orientation, fitting and
// placing a rectangle in an area, rotated bounds, the inked part of a bitmap.
// Rectangles are floating point in page units (left, top, right, bottom);
// integer rectangles (QRect) are pixel areas of bitmaps.
#include "global/Types.h"

#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QRectF>

enum class TuOrientation { Portrait, Landscape };

class TuBmpTools
{
public:
    // Width / height >= 1 is Landscape (a square counts as landscape); a zero
    // height gives aspect 0, which is Portrait.
    // Page units: the value goes to pixels at ADPIOld, then to AUnitsNew at ADPINew;
    // each step in double precision, stored as single.
    static float ConvertUnits(float AValue, float ADPIOld, float ADPINew, TuUnits AUnitsOld, TuUnits AUnitsNew);
    static float PixelToUnits(float AValuePixel, float ADPI, TuUnits AUnits);
    // Rounded to the nearest pixel, halves to the even neighbour.
    static int UnitsToPixel(float AValueUnits, float ADPI, TuUnits AUnits);

    static TuOrientation Orientation(double AAspect);
    static TuOrientation Orientation(double AWidth, double AHeight);
    static TuOrientation Orientation(const QImage &ABitmap);
    static TuOrientation Orientation(const QRectF &ARect);

    static THorzRectAlign TextAlignToHorzRectAlign(TTextAlign AAlign);
    static TVertRectAlign TextAlignToVertRectAlign(TTextAlign AAlign);

    // Scales ARect uniformly (larger or smaller) to the largest size that fits
    // AArea and centres it there. ARatio receives the divisor used (ARect size /
    // result size). An area without width or height gives ARect with ratio 1; a
    // rectangle without size is returned unchanged (ratio 0).
    static QRectF FitRect(const QRectF &ARect, const QRectF &AArea, double &ARatio);
    static QRectF FitRect(const QRectF &ARect, const QRectF &AArea);
    // Aligns ARect in AArea; a rectangle larger than the area is fitted first,
    // a smaller one keeps its size.
    static QRectF PlaceRect(const QRectF &ARect, const QRectF &AArea, THorzRectAlign AAlignH,
                            TVertRectAlign AAlignV);
    // Moves ARect so that its centre is the centre of AArea.
    static QRectF CenterRect(const QRectF &ARect, const QRectF &AArea);

    // Fits ARect into AArea (enlarging or shrinking) and aligns it.
    static QRectF PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, THorzRectAlign AAlignH,
                                 TVertRectAlign AAlignV);
    static QRectF PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, TTextAlign AAlignH, TTextAlign AAlignV);
    // Keeps the size (unless larger than the area, then fitted) and positions by
    // deltas in -1 .. +1: -1 left/top, 0 middle, +1 right/bottom.
    static QRectF PlaceRectFInto(const QRectF &ARect, const QRectF &AArea, double ADeltaX, double ADeltaY);

    // Smallest axis-parallel rectangle holding ARect rotated by AAngle degrees
    // about its centre. An empty rectangle gives (0, 0, 0, 0).
    static QRectF RotatedOuterBoundsRect(const QRectF &ARect, double AAngle);

    // Bounds of the pixels with alpha above AAlphaThreshold within ARect (the
    // whole bitmap when ARect is empty), scanning every AStep-th row and column,
    // so the result is approximate to the step. Right and bottom are exclusive.
    // A side whose scan finds nothing keeps its value; an unreadable bitmap gives
    // the start rectangle back.
    static QRect CalcNonTransparentRect(const QImage &ABitmap, const QRect &ARect, int AAlphaThreshold, int AStep);

    // Scales APath uniformly so that its bounds fit ADest and aligns it there.
    // Returns the scale factor applied (1 when the path has no extent). Leading and
    // Trailing align to ADest's own edges rather than to the origin, so that a
    // destination away from (0, 0) keeps the path inside it.
    static double FitPathIntoRect(QPainterPath &APath, const QRectF &ADest, TTextAlign AAlignH, TTextAlign AAlignV);
};
