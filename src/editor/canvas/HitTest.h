#pragma once
// Which layer lies under a page point: the topmost first, through the layer's rotation
// about its centre. Hidden layers and layers that ignore the pointer (locked ones) let
// the press fall through to what lies beneath.
#include <QPointF>
#include <QTransform>
#include <functional>

class TDocLayer;
class TDocView;

class TuHitTest
{
public:
    TuHitTest() = delete;

    // Page units to the layer's own coordinates (0, 0, Width, Height), undoing its
    // rotation about its centre.
    static QTransform PageToLayer(const TDocLayer &ALayer);
    static QTransform LayerToPage(const TDocLayer &ALayer);
    static bool Contains(const TDocLayer &ALayer, const QPointF &APagePoint);
    // The topmost visible layer under the point that AAccept takes; nullptr when none.
    static TDocLayer *TopmostAt(const TDocView &AView, const QPointF &APagePoint,
                                const std::function<bool(const TDocLayer &)> &AAccept);
    // What a press selects; nullptr when only the page (or nothing) is there.
    static TDocLayer *LayerAt(const TDocView &AView, const QPointF &APagePoint);
    // Where dropped photos go: the topmost visible composite layer, locked or not.
    static TDocLayer *CompositeAt(const TDocView &AView, const QPointF &APagePoint);
};
