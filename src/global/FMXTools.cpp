#include "global/FMXTools.h"

#include <cmath>
#include <numbers>

namespace {

double Stretch(double AValue)
{
    if (AValue == 0)
        return 1;
    const double k = std::fabs(1 / AValue);
    return k >= 1 && k <= 1.42 ? k : 1;
}

} // namespace

// The points run along (cos a, -sin a) from the centre. The writer's formula
// below reads that direction back as a, so an angle in -90 ... 90 survives a
// read/write cycle unchanged; -90 is top to bottom.
void TuFMXTools::AngleToStartStopPosition(double AAngle, QPointF &AStartPosition, QPointF &AStopPosition)
{
    const double a = AAngle * std::numbers::pi / 180.0;
    double c = std::cos(a);
    double s = std::sin(a);
    // cos(+-90 deg) is not exactly zero in floating point; a vertical gradient must
    // read back as exactly +-90.
    if (std::fabs(c) < 1e-15)
        c = 0;
    if (std::fabs(s) < 1e-15)
        s = 0;
    const double f = std::max(Stretch(c), Stretch(s)) * 0.5;
    AStartPosition = QPointF(0.5 - c * f, 0.5 + s * f);
    AStopPosition = QPointF(0.5 + c * f, 0.5 - s * f);
}

double TuFMXTools::AngleFromStartStopPosition(const QPointF &AStartPosition, const QPointF &AStopPosition)
{
    const double dx = AStopPosition.x() - AStartPosition.x();
    const double dy = AStopPosition.y() - AStartPosition.y();
    if (dx == 0 && dy == 0)
        return 0; // no direction at all
    // dx = 0 gives a signed infinity and so +-90.
    return -std::atan(dy / dx) * 180.0 / std::numbers::pi;
}
