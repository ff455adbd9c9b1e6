#pragma once
// Bevel: lights the layer's pixels by the slope of a height map made from its
// blurred alpha, so edges facing the light brighten and the others darken.
#include <vector>

#include "effects/LayerEffect.h"

class TuBevelEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::Bevel;
    TEffectKind Kind() const override { return KindOf; }
    QMargins Margins(const QSize &ALayerSize, double AScale) const override;
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;

    double Direction = 45;  // degrees of the light
    int Size = 10;          // blur radius of the height map in buffer pixels; 0 or less: no change

    // The filter itself, on a premultiplied ARGB32 image.
    static void Process(QImage &AImage, double ADirection, int ASize);

    // Stack blur of the image's alpha with ARadius (edges repeat), as heights 0..1,
    // row by row.
    static std::vector<float> HeightMap(const QImage &AImage, int ARadius);

    // Room around the layer the bevel's drawing area takes, in units.
    static constexpr double MarginUnits = 5;
};
