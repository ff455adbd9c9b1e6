#pragma once
// Drawing primitives the layer painters share (brushes, rectangles with shaped corners
// and chosen sides, the missing-image drawing) and the painting of each layer kind.
#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include "document/Brush.h"
#include "global/Types.h"

class QPainter;
class TDocLayer;
class THtmlText;

// Saves the painter's state and restores it on every way out, also when an error of
// image loading passes through.
class TPainterSaver
{
public:
    explicit TPainterSaver(QPainter &APainter);
    ~TPainterSaver();
    TPainterSaver(const TPainterSaver &) = delete;
    TPainterSaver &operator=(const TPainterSaver &) = delete;

private:
    QPainter &FPainter;
};

class TuLayerPaint
{
public:
    TuLayerPaint() = delete;

    // Colour of kind None layers and of the lines of the missing-image drawing.
    static constexpr TAlphaColor NoneColor = 0xFFFF0000;
    static constexpr TAlphaColor FillerColor = 0xFF87CEEB;     // composite filler tile
    static constexpr TAlphaColor FillerLineColor = 0xFF000000; // its outline
    static constexpr TAlphaColor TeamColor = 0xFF87CEFA;       // team layer without persons
    static constexpr float TeamOpacity = 0.5f;
    static constexpr int DefaultTileCount = 23;
    // A photo that cannot be read: neutral grey with a camera glyph in a darker grey.
    static constexpr TAlphaColor UnavailableColor = 0xFFC8C8C8;
    static constexpr TAlphaColor UnavailableInkColor = 0xFF8C8C8C;

    // Kind None gives no brush; a gradient spans the bounds of whatever it fills.
    static QBrush ToQBrush(const TBrush &ABrush);
    // Qt::NoPen for kind None or a thickness of 0 or less.
    static QPen ToQPen(const TStrokeBrush &AStroke);

    // ARect with the corners in ACorners shaped by the radii and the corner type (the
    // radii are limited to half the width and height; square without radius).
    static QPainterPath RectPath(const QRectF &ARect, double ARadiusX, double ARadiusY, TCorners ACorners,
                                 TCornerType ACornerType);
    // The outline of the sides in ASides only: consecutive sides form one line, and a
    // side takes the half of each shaped corner next to it. All four give RectPath.
    static QPainterPath RectSidesPath(const QRectF &ARect, double ARadiusX, double ARadiusY, TCorners ACorners,
                                      TSides ASides, TCornerType ACornerType);

    static void FillRect(QPainter &ACanvas, const QRectF &ARect, double ARadiusX, double ARadiusY,
                         TCorners ACorners, double AOpacity, const TBrush &ABrush, TCornerType ACornerType);
    // The line is centred on the rectangle's edge.
    static void StrokeRectSides(QPainter &ACanvas, const QRectF &ARect, double ARadiusX, double ARadiusY,
                                TCorners ACorners, double AOpacity, TSides ASides, const TStrokeBrush &AStroke,
                                TCornerType ACornerType);

    // A red dashed cross and frame with AText in bold black fitted into the middle.
    static void FillBitmapDummy(QPainter &ACanvas, const QRectF &ARect, const QString &AText);

    // The stand-in for a photo that cannot be read: ARect in neutral grey, a small camera
    // glyph in its middle and "photo not available" under it. Unlike the missing-image
    // drawing it tells nothing about the layout, so it can go onto a written page.
    static void FillPhotoNotAvailable(QPainter &ACanvas, const QRectF &ARect);

    // Recomputes a composite layer's tile grid as its paint does: one cell per photo
    // (23 without photos) of the tile shape, over the layer's size.
    static void UpdateCompositeGrid(TDocLayer &ALayer);

    // Name of the container item holding a composite layer's tile preview.
    static QString PreviewName(const TDocLayer &ALayer);

    // The text painter all text layers of a thread share (one per thread: tiles may
    // render off the interface thread).
    static THtmlText &HtmlText();
    // How much a text layer's painting shrinks its text to fit (1 when it fits as it
    // is), measured without drawing.
    static double TextFitScale(const TDocLayer &ALayer);

    // Draws the layer in its own coordinates (0, 0, Width, Height), after bringing its
    // effects up to date for a layer shown at AAbsoluteScale (1 for export). The page
    // compositor places the result and runs the effects.
    static void Paint(TDocLayer &ALayer, QPainter &ACanvas, double AAbsoluteScale = 1);

    // The content of one layer by its kind in its own coordinates (0, 0, Width,
    // Height), with the opacity it paints at. Effects are not applied here.
    static void PaintContent(TDocLayer &ALayer, QPainter &ACanvas);
};

// Team layers with persons: draws the persons and returns true, or returns false when
// the layer shall show its placeholder instead (render/TeamPaint.cpp).
bool PaintTeamPersons(TDocLayer &ALayer, QPainter &ACanvas);
