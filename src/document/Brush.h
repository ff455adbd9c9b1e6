#pragma once
// Fill and stroke of the page and of every layer. Plain values: a layer owns its
// brushes by value and copies them freely.
#include <QPointF>
#include <array>

#include "global/Types.h"

class TGradientPoint
{
public:
    TAlphaColor Color = 0xFF000000;
    float Offset = 0;
    bool operator==(const TGradientPoint &) const = default;
};

class TGradient
{
public:
    TGradientStyle Style = TGradientStyle::Linear;
    // Two stops: 0 at offset 0, 1 at offset 1.
    std::array<TGradientPoint, 2> Points{TGradientPoint{0xFF000000, 0}, TGradientPoint{0xFFFFFFFF, 1}};
    // Direction of a linear gradient in the unit square of the shape. Kept in double
    // precision so that an angle read from text is written back unchanged.
    QPointF StartPosition{0, 0};
    QPointF StopPosition{0, 1};

    // The direction as written to layout texts (-90 ... 90 degrees).
    double Angle() const;
    void SetAngle(double AAngle);

    bool operator==(const TGradient &) const = default;
};

class TBrush
{
public:
    TBrush() = default;
    TBrush(TBrushKind AKind, TAlphaColor AColor) : Kind(AKind), Color(AColor) {}

    TBrushKind Kind = TBrushKind::Solid;
    TAlphaColor Color = 0xFFFFFFFF;
    TGradient Gradient;

    bool operator==(const TBrush &) const = default;
};

class TStrokeBrush : public TBrush
{
public:
    TStrokeBrush() = default;
    TStrokeBrush(TBrushKind AKind, TAlphaColor AColor) : TBrush(AKind, AColor) {}

    float Thickness = 1;
    TStrokeDash Dash = TStrokeDash::Solid;
    TStrokeCap Cap = TStrokeCap::Flat;

    bool operator==(const TStrokeBrush &) const = default;
};
