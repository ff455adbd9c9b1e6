#pragma once
// Drawing the persons of a team layer. Positions come from the team builder in
// page-height units; horizontal places follow the layer's width, vertical places its
// height, and sizes the width only, so a layer with the page's shape shows the team
// undistorted.
#include <QRectF>
#include <QSizeF>

class QPainter;
class TDocLayer;
class TkxTBPerson;

class TuTeamPaint
{
public:
    TuTeamPaint() = delete;

    // Where the cropped picture of AP lands in a layer of ALayerSize on a page of
    // APageSize, in layer units. Empty when its crop has no width or the page no area.
    static QRectF PersonRect(const TkxTBPerson &AP, const QSizeF &ALayerSize, const QSizeF &APageSize);

    // Draws the persons of a team layer in drawing order (recalculating first when the
    // order does not match the persons). Persons without a picture or without a crop
    // width are left out; nothing else is drawn, not even when none is left.
    static void PaintPersons(TDocLayer &ALayer, QPainter &ACanvas);
};
