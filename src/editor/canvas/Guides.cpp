/*
 * Holds the guides as a plain list of orientation and position. Positions filters it, At finds the
 * guide nearest to a point, and Paint draws every guide plus an optional dashed one.
 */
#include "editor/canvas/Guides.h"

#include <QPainter>
#include <QPen>
#include <cmath>

QList<double> TuGuides::Positions(Qt::Orientation AOrientation) const
{
    QList<double> list;
    for (const TGuide &g : Items)
        if (g.Orientation == AOrientation)
            list.append(g.Pos);
    return list;
}

int TuGuides::At(const QPointF &APagePoint, double ATolerance) const
{
    int best = -1;
    double bestDistance = ATolerance;
    for (int i = 0; i < Items.size(); ++i) {
        const TGuide &g = Items[i];
        const double d = std::abs((g.Orientation == Qt::Horizontal ? APagePoint.y() : APagePoint.x()) - g.Pos);
        // Using <= lets a later guide win a tie: guides at y 10 and y 12 with a point at y 11 give
        // the second one.
        if (d <= bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void TuGuides::Paint(QPainter &ACanvas, const QSizeF &APage, double AZoom, const TGuide *APending) const
{
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
    // At zoom 2 the pen is half a page unit wide, which is one pixel on a painter scaled by the
    // zoom.
    QPen pen(QColor::fromRgba(CColor), 1 / AZoom);
    auto line = [&](const TGuide &AGuide) {
        if (AGuide.Orientation == Qt::Horizontal)
            ACanvas.drawLine(QPointF(0, AGuide.Pos), QPointF(APage.width(), AGuide.Pos));
        else
            ACanvas.drawLine(QPointF(AGuide.Pos, 0), QPointF(AGuide.Pos, APage.height()));
    };
    ACanvas.setPen(pen);
    for (const TGuide &g : Items)
        line(g);
    if (APending) {
        pen.setStyle(Qt::DashLine);
        ACanvas.setPen(pen);
        line(*APending);
    }
    ACanvas.restore();
}
