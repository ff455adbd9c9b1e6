#include "editor/canvas/HitTest.h"

#include "document/DocLayer.h"
#include "document/DocView.h"

QTransform TuHitTest::LayerToPage(const TDocLayer &ALayer)
{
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
    return p.x() >= 0 && p.y() >= 0 && p.x() <= ALayer.Width() && p.y() <= ALayer.Height();
}

TDocLayer *TuHitTest::LayerAt(const TDocView &AView, const QPointF &APagePoint)
{
    for (int i = AView.LayerCount() - 1; i >= 0; --i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (!layer->Visible() || !layer->HitTest() || layer->IsLocked())
            continue;
        if (Contains(*layer, APagePoint))
            return layer;
    }
    return nullptr;
}
