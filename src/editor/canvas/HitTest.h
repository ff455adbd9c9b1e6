#pragma once
// Which layer lies under a page point: the topmost first, through the layer's rotation
// about its centre. Hidden layers and layers that ignore the pointer (locked ones) let
// the press fall through to what lies beneath.
#include <QPointF>
#include <QTransform>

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
    // nullptr when only the page (or nothing) is there.
    static TDocLayer *LayerAt(const TDocView &AView, const QPointF &APagePoint);
};
