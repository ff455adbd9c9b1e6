#pragma once
// The page: a rectangle element with fill and stroke whose children are the layers
// in stacking order (index 0 is the lowest).
#include <memory>

#include "document/Brush.h"
#include "document/DocElement.h"

class TDocLayer;

class TDocument : public TDocElement
{
public:
    TDocument();
    ~TDocument() override;

    TBrush Fill{TBrushKind::Solid, 0xFFE0E0E0};
    TStrokeBrush Stroke{TBrushKind::Solid, 0xFF000000};

    int LayerCount() const { return ChildrenCount(); }
    // nullptr for an index out of range.
    TDocLayer *Layers(int AIndex) const;
    // -1 when the layer is not on this page.
    int IndexOfLayer(const TDocLayer *ALayer) const;
    // Takes ownership and puts the layer on top.
    TDocLayer *AddLayer(std::unique_ptr<TDocLayer> ALayer);
};
