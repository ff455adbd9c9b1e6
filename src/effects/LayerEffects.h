#pragma once
// The effects of one layer: at most one object per kind, kept in the order in
// which they were created, built from the layer's Effect list (Name=Value lines).
//
// Use while composing a layer at AScale buffer pixels per unit:
//   UpdateEffects(layer.Effect); ScaleEffects(AScale);
//   m = Margins(layerPixels, AScale);   buffer = layer size + m, layer painted at (m.left, m.top)
//   Apply(buffer, layerRect, AScale);   then draw the buffer shifted back by m
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <memory>
#include <vector>

#include "effects/BevelEffect.h"
#include "effects/LayerEffect.h"

class TLayerEffects
{
public:
    TLayerEffects();
    ~TLayerEffects();
    TLayerEffects(const TLayerEffects &) = delete;
    TLayerEffects &operator=(const TLayerEffects &) = delete;

    // Brings the effect objects in line with AEffect: an enabled kind gets its object
    // (a new one goes last) with the list's settings, a disabled kind loses it. An
    // empty list changes nothing. Returns whether anything changed, i.e. whether the
    // layer must be composed anew. Throws EKvConvertError for a contrast, reflection,
    // bevel or blur setting that does not read while that effect is enabled.
    bool UpdateEffects(const QStringList &AEffect);

    // Sizes the first effect for a layer shown at AAbsoluteScale (1 for export):
    // a first bevel gets BevelSize * 5 * scale, a first blur GaussianBlurAmount * 5 *
    // scale. Later effects keep the values UpdateEffects gave them.
    void ScaleEffects(double AAbsoluteScale);

    int Count() const { return int(FEffects.size()); }
    bool IsEmpty() const { return FEffects.empty(); }
    TLayerEffect *Item(int AIndex) const { return FEffects.at(size_t(AIndex)).get(); }
    TLayerEffect *First() const { return FEffects.empty() ? nullptr : FEffects.front().get(); }
    TLayerEffect *Find(TEffectKind AKind) const;
    template <typename T>
    T *Find() const { return static_cast<T *>(Find(T::KindOf)); }

    // Room all enabled effects together need around a layer of ALayerSize pixels.
    QMargins Margins(const QSize &ALayerSize, double AScale) const;
    // Runs the enabled effects over ABuffer in creation order.
    void Apply(QImage &ABuffer, const QRect &ALayerRect, double AScale) const;
    // ALayer grown by Margins and passed through the effects; ALayerOrigin receives
    // where ALayer's top-left corner lies in the result.
    QImage Applied(const QImage &ALayer, double AScale, QPoint *ALayerOrigin = nullptr) const;

private:
    int IndexOf(TEffectKind AKind) const;
    template <typename T>
    T &Ensure(bool &AChanged);
    void Remove(TEffectKind AKind, bool &AChanged);

    std::vector<std::unique_ptr<TLayerEffect>> FEffects;
    // The list values the scaling starts from.
    int FBevelSize = 10;
    double FBlurAmount = 1;
};
