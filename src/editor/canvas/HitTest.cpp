/*
 * Maps page points into each layer's unrotated frame and tests them against its size. Layers are
 * walked from the last index down, so the first match is the topmost. LayerAt and CompositeAt only
 * change which layers may match.
 */
#include "editor/canvas/HitTest.h"

#include "document/DocLayer.h"
#include "document/DocView.h"

QTransform TuHitTest::LayerToPage(const TDocLayer &ALayer)
{
    // Example: a 100 x 50 layer at (10, 20) turns about (60, 45).
    const double cx = ALayer.Width() / 2.0, cy = ALayer.Height() / 2.0;
    QTransform t;
    t.translate(ALayer.X() + cx, ALayer.Y() + cy);
    t.rotate(ALayer.RotationAngle());
    t.translate(-cx, -cy);
    return t;
}

QTransform TuHitTest::PageToLayer(const TDocLayer &ALayer)
{
    return LayerToPage(ALayer).inverted();
}

bool TuHitTest::Contains(const TDocLayer &ALayer, const QPointF &APagePoint)
{
    const QPointF p = PageToLayer(ALayer).map(APagePoint);
    // Points on the edges count as inside.
    return p.x() >= 0 && p.y() >= 0 && p.x() <= ALayer.Width() && p.y() <= ALayer.Height();
}

TDocLayer *TuHitTest::TopmostAt(const TDocView &AView, const QPointF &APagePoint,
                                 const std::function<bool(const TDocLayer &)> &AAccept)
{
    for (int i = AView.LayerCount() - 1; i >= 0; --i) {
        TDocLayer *layer = AView.GetLayers(i);
        // The cheap visibility and filter checks run before the point is transformed.
        if (layer->Visible() && AAccept(*layer) && Contains(*layer, APagePoint))
            return layer;
    }
    return nullptr;
}

TDocLayer *TuHitTest::LayerAt(const TDocView &AView, const QPointF &APagePoint)
{
    return TopmostAt(AView, APagePoint, [](const TDocLayer &L) { return L.HitTest() && !L.IsLocked(); });
}

TDocLayer *TuHitTest::CompositeAt(const TDocView &AView, const QPointF &APagePoint)
{
    return TopmostAt(AView, APagePoint, [](const TDocLayer &L) { return L.LayerType() == TLayerType::Composite; });
}
