#pragma once
// The guides pulled from the rulers: lines across the page that layers snap to. They
// belong to the view, not to the document (a layout file does not keep them).
#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <Qt>

class QPainter;

class TuGuides
{
public:
    struct TGuide
    {
        Qt::Orientation Orientation; // Horizontal: a line at y = Pos; Vertical: at x = Pos
        double Pos;
    };
    static constexpr QRgb CColor = 0xFF00A0E0;

    QList<TGuide> Items;

    // Page positions of the guides of one orientation.
    QList<double> Positions(Qt::Orientation AOrientation) const;
    // The guide nearest to APagePoint within ATolerance page units, or -1.
    int At(const QPointF &APagePoint, double ATolerance) const;
    // One screen pixel wide at AZoom, across the page; APending (when valid) is a guide
    // being pulled from a ruler.
    void Paint(QPainter &ACanvas, const QSizeF &APage, double AZoom, const TGuide *APending = nullptr) const;
};
