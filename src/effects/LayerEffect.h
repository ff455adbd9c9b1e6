#pragma once
// The effect objects a layer carries. Each one filters the premultiplied ARGB
// buffer the layer was painted into. Lengths are layer units unless noted; AScale
// is the buffer's pixels per unit (1 for export, the zoom in an editor view).
#include <QImage>
#include <QMargins>
#include <QRect>
#include <QSize>

#include "global/Types.h"

// In the order in which a layer's effect list is read.
enum class TEffectKind { Shadow, Monochrome, Contrast, Reflection, Bevel, GaussianBlur };

class TLayerEffect
{
public:
    virtual ~TLayerEffect() = default;
    virtual TEffectKind Kind() const = 0;

    // Room the effect draws into around a layer that covers ALayerSize pixels of
    // the buffer. Zero for effects that only change the layer's own pixels.
    virtual QMargins Margins(const QSize &ALayerSize, double AScale) const;

    // Filters ABuffer in place; ALayerRect is where the layer was painted in it.
    virtual void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const = 0;

    bool Enabled = true;
};

class TShadowEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::Shadow;
    TEffectKind Kind() const override { return KindOf; }
    QMargins Margins(const QSize &ALayerSize, double AScale) const override;
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;

    double Direction = 45;  // degrees, clockwise from the right: 45 is down and to the right
    double Distance = 6;    // units
    double Opacity = 1;
    TAlphaColor ShadowColor = 0xFF000000;
    double Softness = 0.6;  // blur of the shadow; 1 blurs by 5 units

private:
    struct TGeometry { int Dx; int Dy; double Sigma; };
    TGeometry Geometry(double AScale) const;
};

class TMonochromeEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::Monochrome;
    TEffectKind Kind() const override { return KindOf; }
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;
};

class TContrastEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::Contrast;
    TEffectKind Kind() const override { return KindOf; }
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;

    double Brightness = 0;  // added to channel values in 0..1
    double Contrast = 1;    // factor about the middle grey
};

class TReflectionEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::Reflection;
    TEffectKind Kind() const override { return KindOf; }
    QMargins Margins(const QSize &ALayerSize, double AScale) const override;
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;

    double Length = 0.8;  // fraction of the layer height that is mirrored
    int Offset = 0;       // units between the layer and its reflection
    double Opacity = 1;

private:
    int LengthPixels(int ALayerHeight) const;
    int OffsetPixels(double AScale) const;
};

class TGaussianBlurEffect final : public TLayerEffect
{
public:
    static constexpr TEffectKind KindOf = TEffectKind::GaussianBlur;
    TEffectKind Kind() const override { return KindOf; }
    QMargins Margins(const QSize &ALayerSize, double AScale) const override;
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const override;

    // The blur's standard deviation in buffer pixels; the effect scaling of
    // TLayerEffects brings it to the render scale.
    double BlurAmount = 1;
};
