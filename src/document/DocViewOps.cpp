// Operations by which the editor, loaders and renderers change a document's layers.
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "team/TeamBuilder.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Index 0 is the lowest layer, so this returns the bottom-most selected layer, or nullptr when
// none is selected or the page is empty.
TDocLayer *TDocView::LayerFirstSelected() const
{
    for (int i = 0; i < LayerCount(); ++i)
        if (GetLayers(i)->IsSelected())
            return GetLayers(i);
    return nullptr;
}

// Scans from the top, so this returns the top-most selected layer, or nullptr.
TDocLayer *TDocView::LayerLastSelected() const
{
    for (int i = LayerCount() - 1; i >= 0; --i)
        if (GetLayers(i)->IsSelected())
            return GetLayers(i);
    return nullptr;
}

// Returns a null QRectF when nothing is selected. The first selected layer seeds the rectangle and
// later ones only widen it. Example: bounds (0,0,10,10) and (20,5,0,0) give left 0, top 0, right
// 20, bottom 10.
QRectF TDocView::SelectionBounds() const
{
    QRectF r;
    bool any = false;
    for (int i = 0; i < LayerCount(); ++i) {
        const TDocLayer *layer = GetLayers(i);
        if (!layer->IsSelected())
            continue;
        const QRectF b = layer->BoundsRect();
        if (!any) {
            r = b;
            any = true;
        } else {
            // QRectF::united ignores empty rectangles; layers of size 0 still count.
            r.setLeft(std::min(r.left(), b.left()));
            r.setTop(std::min(r.top(), b.top()));
            r.setRight(std::max(r.right(), b.right()));
            r.setBottom(std::max(r.bottom(), b.bottom()));
        }
    }
    return r;
}

void TDocView::LayerDeleteSelected()
{
    // Runs from the top down, so deleting index i does not shift the indices still to be visited
    // below it.
    for (int i = LayerCount() - 1; i >= 0; --i)
        if (GetLayers(i)->IsSelected())
            LayerDelete(i);
    Repaint();
    RefreshLayerList();
    UpdateSelection();
}

void TDocView::LayerFullSize()
{
    for (int i = 0; i < LayerCount(); ++i) {
        TDocLayer *layer = GetLayers(i);
        if (layer->IsSelected())
            layer->SetBounds(0, 0, Document()->Width(), Document()->Height());
    }
    Repaint();
    RefreshLayerList();
    UpdateSelection();
}

// A move is possible only when some selected layer has an unselected layer directly below it; a
// selection already packed at the bottom gives false. ACheckOnly only reports this.
bool TDocView::LayerMoveSelectedDown(bool AToBottom, bool ACheckOnly)
{
    bool possible = false;
    for (int i = 1; i < LayerCount() && !possible; ++i)
        possible = GetLayers(i)->IsSelected() && !GetLayers(i - 1)->IsSelected();
    if (!possible || ACheckOnly)
        return possible;
    // From the bottom up, so a block moved one step keeps its order while the layers
    // sent to the bottom end reversed (the last one processed is lowest).
    for (int i = 0; i < LayerCount(); ++i) {
        if (!GetLayers(i)->IsSelected() || i == 0)
            continue;
        if (AToBottom)
            Document()->MoveChild(i, 0);
        else if (!GetLayers(i - 1)->IsSelected()) // a block resting on the bottom stays in order
            Document()->ExchangeChildren(i, i - 1);
    }
    Repaint();
    RefreshLayerList();
    return true;
}

// Mirrors LayerMoveSelectedDown: a move is possible when a selected layer has an unselected one
// directly above it. The loop runs from the top down, so a block keeps its order.
bool TDocView::LayerMoveSelectedUp(bool AToTop, bool ACheckOnly)
{
    bool possible = false;
    for (int i = 0; i + 1 < LayerCount() && !possible; ++i)
        possible = GetLayers(i)->IsSelected() && !GetLayers(i + 1)->IsSelected();
    if (!possible || ACheckOnly)
        return possible;
    // top is fixed before the loop; the layer at top is skipped because it cannot go higher.
    const int top = LayerCount() - 1;
    for (int i = top; i >= 0; --i) {
        if (!GetLayers(i)->IsSelected() || i == top)
            continue;
        if (AToTop)
            Document()->MoveChild(i, top);
        else if (!GetLayers(i + 1)->IsSelected()) // a block under the ceiling stays in order
            Document()->ExchangeChildren(i, i + 1);
    }
    Repaint();
    RefreshLayerList();
    return true;
}

bool TDocView::LayerSelectedAlign(TLayerAlign ALayerAlign, bool AAlignToPage, bool ACheckOnly)
{
    const bool distribute = ALayerAlign == TLayerAlign::DistributeH || ALayerAlign == TLayerAlign::DistributeV;
    // Aligning needs 2 selected layers and distributing needs 3; aligning to the page needs one
    // fewer, since the page supplies the reference rectangle. Example: DistributeH to the page
    // needs 2, so selected.size()-1 is never 0.
    const int needed = (distribute ? 3 : 2) - (AAlignToPage ? 1 : 0);
    if (LayerSelectedCount() < needed || ACheckOnly)
        return LayerSelectedCount() >= needed;

    // r is fixed before any layer moves, so moving one layer does not change where the others go.
    const QRectF r = AAlignToPage ? QRectF(0, 0, Document()->Width(), Document()->Height()) : SelectionBounds();
    std::vector<TDocLayer *> selected;
    for (int i = LayerCount() - 1; i >= 0; --i)
        if (GetLayers(i)->IsSelected())
            selected.push_back(GetLayers(i));

    if (distribute) {
        const bool horz = ALayerAlign == TLayerAlign::DistributeH;
        auto pos = [horz](const TDocLayer *l) { return horz ? l->X() : l->Y(); };
        auto extent = [horz](const TDocLayer *l) { return double(horz ? l->Width() : l->Height()); };
        // stable_sort keeps the top-down collection order for layers at equal positions.
        std::stable_sort(selected.begin(), selected.end(),
                         [&](const TDocLayer *a, const TDocLayer *b) { return pos(a) < pos(b); });
        double sum = 0;
        for (const TDocLayer *l : selected)
            sum += extent(l);
        // Free space is split evenly between neighbours. Example: r from 0 to 100, widths 10, 20,
        // 10: sum 40, gap 30, so X becomes 0, 40 and 90, ending at the right edge. The gap goes
        // negative, and the layers overlap, when they are wider than r together.
        const double gap = ((horz ? r.width() : r.height()) - sum) / double(selected.size() - 1);
        double at = horz ? r.left() : r.top();
        for (TDocLayer *l : selected) {
            if (horz)
                l->SetX(float(at));
            else
                l->SetY(float(at));
            at += extent(l) + gap;
        }
    } else {
        // Each layer uses its own bounds; only X or Y changes, never the size.
        for (TDocLayer *l : selected) {
            const QRectF b = l->BoundsRect();
            switch (ALayerAlign) {
            case TLayerAlign::Left: l->SetX(float(r.left())); break;
            case TLayerAlign::CenterH: l->SetX(float(r.left() + (r.width() - b.width()) / 2)); break;
            case TLayerAlign::Right: l->SetX(float(r.right() - b.width())); break;
            case TLayerAlign::Top: l->SetY(float(r.top())); break;
            case TLayerAlign::CenterV: l->SetY(float(r.top() + (r.height() - b.height()) / 2)); break;
            case TLayerAlign::Bottom: l->SetY(float(r.bottom() - b.height())); break;
            default: break;
            }
        }
    }
    UpdateSelection();
    return true;
}

void TDocView::AdjustLayer(TDocLayer *ALayer, const QRectF &AOldBounds, const QRectF &ANewBounds)
{
    // A frame without extent has no scale to map from.
    if (!ALayer || AOldBounds.width() == 0 || AOldBounds.height() == 0)
        return;
    // Maps the layer proportionally from the old frame to the new one. Example: frame
    // (0,0,100,100) becomes (0,0,200,50), and layer (10,10,20,20) becomes (20,5,40,10).
    const double sx = ANewBounds.width() / AOldBounds.width();
    const double sy = ANewBounds.height() / AOldBounds.height();
    const QRectF b = ALayer->BoundsRect();
    const float left = float(ANewBounds.left() + (b.left() - AOldBounds.left()) * sx);
    const float top = float(ANewBounds.top() + (b.top() - AOldBounds.top()) * sy);
    const float width = float(b.width() * sx);
    const float height = float(b.height() * sy);
    // SetBounds is called only when one of the computed floats differs from the current value.
    if (left != ALayer->X() || top != ALayer->Y() || width != ALayer->Width() || height != ALayer->Height())
        ALayer->SetBounds(left, top, width, height);
    // A team is arranged again only when the frame's size changed noticeably; moving
    // the frame, or the tiny steps of a drag, keep the arrangement.
    if (ALayer->LayerType() == TLayerType::Team && ALayer->kxTB
        && (std::abs(ANewBounds.width() - AOldBounds.width()) > 0.2
            || std::abs(ANewBounds.height() - AOldBounds.height()) > 0.2)) {
        // The team gets the scaled size before ReCalc. The 0.2 threshold compares the frames, not
        // the layer.
        ALayer->kxTB->SetLayerWidth(width);
        ALayer->kxTB->SetLayerHeight(height);
        ALayer->kxTB->ReCalc(false, false);
    }
}

// Every affected layer is mapped with the same old and new frames.
void TDocView::AdjustLayers(const QRectF &AOldBounds, const QRectF &ANewBounds, bool AOnlySelected)
{
    for (int i = 0; i < LayerCount(); ++i) {
        TDocLayer *layer = GetLayers(i);
        if (!AOnlySelected || layer->IsSelected())
            AdjustLayer(layer, AOldBounds, ANewBounds);
    }
}

bool TDocView::SelectAll(bool ASelect, bool ACheckOnly)
{
    const int count = LayerCount();
    const int selected = LayerSelectedCount();
    // Selecting changes something when the page has layers and not all are selected; deselecting
    // changes something when any layer is selected. With nothing to change, or with ACheckOnly,
    // the result is only reported.
    const bool changes = ASelect ? (count > 0 && selected < count) : selected > 0;
    if (!changes || ACheckOnly)
        return changes;
    for (int i = 0; i < count; ++i)
        GetLayers(i)->SetIsSelected(ASelect);
    return true;
}
