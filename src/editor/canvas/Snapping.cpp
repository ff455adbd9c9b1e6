/*
 * Computes how far a dragged rectangle must shift to meet a target, one axis at a time, and the
 * lines to draw where it met. Targets lists the positions on one axis: the page's edges and
 * centre, each object's edges and centre, and the guides. Nearest picks the smallest shift within
 * Tolerance among them and tries the grid only when none is near. Move and Resize apply that
 * shift, then AddLines collects every target the result lies on.
 */
#include "editor/canvas/Snapping.h"

#include <algorithm>
#include <cmath>

namespace {

// Features that lie on a target after snapping differ from it by rounding only.
constexpr double COnLine = 1e-6;

} // namespace

QList<TuSnapping::TTarget> TuSnapping::Targets(Qt::Orientation AOrientation) const
{
    const bool vertical = AOrientation == Qt::Vertical;
    QList<TTarget> targets;
    const double across = vertical ? Page.height() : Page.width();
    const double along = vertical ? Page.width() : Page.height();
    for (double pos : {0.0, along / 2, along})
        targets.append({pos, 0, across, false});
    for (const QRectF &r : Objects) {
        const double from = vertical ? r.top() : r.left();
        const double to = vertical ? r.bottom() : r.right();
        const double lo = vertical ? r.left() : r.top();
        const double hi = vertical ? r.right() : r.bottom();
        for (double pos : {lo, (lo + hi) / 2, hi})
            targets.append({pos, from, to, false});
    }
    for (double pos : vertical ? GuidesX : GuidesY)
        targets.append({pos, 0, across, false});
    return targets;
}

TuSnapping::TMatch TuSnapping::Nearest(Qt::Orientation AOrientation, const QList<double> &AFeatures,
                                       const QList<double> &AGridFeatures) const
{
    TMatch best;
    auto consider = [&](double ADelta) {
        // The smallest shift within Tolerance is kept; on a tie the one found first stays.
        if (std::abs(ADelta) <= Tolerance && (!best.Found || std::abs(ADelta) < std::abs(best.Delta))) {
            best.Delta = ADelta;
            best.Found = true;
        }
    };
    const QList<TTarget> targets = Targets(AOrientation);
    for (double feature : AFeatures)
        for (const TTarget &t : targets)
            consider(t.Pos - feature);
    // The grid is tried only when no page, object or guide target is near, and never with a step
    // of 0 or less.
    if (best.Found || GridStep <= 0)
        return best;
    for (double feature : AGridFeatures)
        consider(std::round(feature / GridStep) * GridStep - feature);
    return best;
}

void TuSnapping::AddLines(QList<TSnapLine> &ALines, Qt::Orientation AOrientation, const QList<double> &AFeatures,
                          double AFrom, double ATo) const
{
    for (const TTarget &t : Targets(AOrientation)) {
        const bool on = std::any_of(AFeatures.begin(), AFeatures.end(),
                                    [&t](double AFeature) { return std::abs(AFeature - t.Pos) < COnLine; });
        if (!on)
            continue;
        // The line spans the dragged rectangle and the target together. Targets at one place, such
        // as the page centre and an object's centre, merge into one line that covers both.
        const double from = std::min(AFrom, t.From), to = std::max(ATo, t.To);
        // One line per place, as long as all it joins.
        auto same = std::find_if(ALines.begin(), ALines.end(), [&](const TSnapLine &L) {
            return L.Orientation == AOrientation && std::abs(L.Pos - t.Pos) < COnLine;
        });
        if (same == ALines.end()) {
            ALines.append({AOrientation, t.Pos, from, to});
        } else {
            same->From = std::min(same->From, from);
            same->To = std::max(same->To, to);
        }
    }
}

TSnapResult TuSnapping::Move(const QRectF &ARect) const
{
    TSnapResult result{ARect, {}};
    if (!Enabled)
        return result;
    // x and y are found separately, and only the edges are offered to the grid. When nothing
    // matches, Delta stays 0 and that axis does not move.
    const TMatch x = Nearest(Qt::Vertical, {ARect.left(), ARect.center().x(), ARect.right()},
                             {ARect.left(), ARect.right()});
    const TMatch y = Nearest(Qt::Horizontal, {ARect.top(), ARect.center().y(), ARect.bottom()},
                             {ARect.top(), ARect.bottom()});
    const QRectF r = ARect.translated(x.Delta, y.Delta);
    result.Rect = r;
    // Lines come from the rectangle after the shift, so they show every feature that now lies on a
    // target.
    if (x.Found)
        AddLines(result.Lines, Qt::Vertical, {r.left(), r.center().x(), r.right()}, r.top(), r.bottom());
    if (y.Found)
        AddLines(result.Lines, Qt::Horizontal, {r.top(), r.center().y(), r.bottom()}, r.left(), r.right());
    return result;
}

TSnapResult TuSnapping::Resize(const QRectF &ARect, int AHorizontal, int AVertical) const
{
    TSnapResult result{ARect, {}};
    if (!Enabled)
        return result;
    QRectF r = ARect;
    // Each dragged edge on its own: -1 the left or top one, 1 the right or bottom one.
    auto snapEdge = [this, &r](Qt::Orientation AOrientation, int ASide) {
        const bool vertical = AOrientation == Qt::Vertical;
        const double edge = vertical ? (ASide < 0 ? r.left() : r.right()) : (ASide < 0 ? r.top() : r.bottom());
        // Only the dragged edge is offered, both to the targets and to the grid; the opposite edge
        // stays, so the size changes.
        const double moved = edge + Nearest(AOrientation, {edge}, {edge}).Delta;
        if (vertical)
            ASide < 0 ? r.setLeft(moved) : r.setRight(moved);
        else
            ASide < 0 ? r.setTop(moved) : r.setBottom(moved);
        return moved;
    };
    double x = 0, y = 0;
    if (AHorizontal != 0)
        x = snapEdge(Qt::Vertical, AHorizontal);
    if (AVertical != 0)
        y = snapEdge(Qt::Horizontal, AVertical);
    result.Rect = r;
    // Lines are drawn only for the dragged edges and span the final rectangle. An edge that did
    // not snap still gets a line if it already lies on a target.
    if (AHorizontal != 0)
        AddLines(result.Lines, Qt::Vertical, {x}, r.top(), r.bottom());
    if (AVertical != 0)
        AddLines(result.Lines, Qt::Horizontal, {y}, r.left(), r.right());
    return result;
}
