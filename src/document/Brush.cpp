/*
 * Converts a gradient's start and stop positions to and from a single angle through shared
 * helpers.
 */
#include "document/Brush.h"

#include "global/FMXTools.h"

double TGradient::Angle() const
{
    return TuFMXTools::AngleFromStartStopPosition(StartPosition, StopPosition);
}

void TGradient::SetAngle(double AAngle)
{
    TuFMXTools::AngleToStartStopPosition(AAngle, StartPosition, StopPosition);
}
