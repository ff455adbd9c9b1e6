#pragma once
// Gradient direction as an angle: a linear gradient is stored as start and stop points
// in the unit square and written to layout texts as one angle in degrees.
#include <QPointF>

class TuFMXTools
{
public:
    TuFMXTools() = delete;

    // Start and stop points for an angle in degrees (0 = left to right, -90 = top to
    // bottom, positive counter-clockwise on screen). Exact inverse of
    // AngleFromStartStopPosition for angles in -90 ... 90.
    static void AngleToStartStopPosition(double AAngle, QPointF &AStartPosition, QPointF &AStopPosition);
    // -atan(dy / dx) in degrees, in -90 ... 90; a vertical gradient gives +-90.
    static double AngleFromStartStopPosition(const QPointF &AStartPosition, const QPointF &AStopPosition);
};
