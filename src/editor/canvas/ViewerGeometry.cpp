/*
 * Works out where the scaled page sits in the viewer's area: its scaled size, which scroll bars it
 * needs, the visible size left after them, the scroll range and the page's offset in the viewport.
 * Each setter that changes a size or the scroll position ends with ClampScroll, so the scroll
 * position stays within the current range. Zooming keeps the page point at the centre of the view
 * in place, and BestFit chooses the scale at which the page fits.
 */
#include "editor/canvas/ViewerGeometry.h"

#include <algorithm>
#include <cmath>

void TViewerGeometry::SetUnscaledSize(const QSizeF &ASize)
{
    FHasControl = true;
    // Each side is at least 1, so BestFit never divides by zero.
    FUnscaledSize = QSizeF(std::max(ASize.width(), 1.0), std::max(ASize.height(), 1.0));
    ClampScroll();
}

void TViewerGeometry::ClearControl()
{
    FHasControl = false;
    // Without a control FrameSize reports 500 by 500 at any scale, while BestFit divides by this
    // 100 by 100.
    FUnscaledSize = QSizeF(100, 100);
    ClampScroll();
}

void TViewerGeometry::SetAreaSize(const QSize &ASize)
{
    FAreaSize = ASize.expandedTo(QSize(0, 0));
    ClampScroll();
}

QSize TViewerGeometry::FrameSize() const
{
    if (!FHasControl)
        return QSize(500, 500);
    // Each side is rounded half away from zero: 297 at scale 1.5 is 445.5 and becomes 446.
    return QSize(int(std::lround(FUnscaledSize.width() * FControlScale)),
                 int(std::lround(FUnscaledSize.height() * FControlScale)));
}

bool TViewerGeometry::NeedsHorizontalBar() const
{
    const QSize f = FrameSize();
    if (f.width() > FAreaSize.width())
        return true;
    // A vertical bar narrows the area and may make the horizontal one needed too.
    return f.height() > FAreaSize.height() && f.width() > FAreaSize.width() - FScrollBarExtent;
}

bool TViewerGeometry::NeedsVerticalBar() const
{
    const QSize f = FrameSize();
    if (f.height() > FAreaSize.height())
        return true;
    return f.width() > FAreaSize.width() && f.height() > FAreaSize.height() - FScrollBarExtent;
}

QSize TViewerGeometry::VisibleSize() const
{
    return QSize(std::max(0, FAreaSize.width() - (NeedsVerticalBar() ? FScrollBarExtent : 0)),
                 std::max(0, FAreaSize.height() - (NeedsHorizontalBar() ? FScrollBarExtent : 0)));
}

QSize TViewerGeometry::ScrollRange() const
{
    const QSize f = FrameSize(), v = VisibleSize();
    return QSize(std::max(0, f.width() - v.width()), std::max(0, f.height() - v.height()));
}

void TViewerGeometry::ClampScroll()
{
    const QSize r = ScrollRange();
    FScrollPos = QPoint(std::clamp(FScrollPos.x(), 0, r.width()), std::clamp(FScrollPos.y(), 0, r.height()));
}

void TViewerGeometry::SetScrollPos(const QPoint &APos)
{
    FScrollPos = APos;
    ClampScroll();
}

QPoint TViewerGeometry::FrameOffset() const
{
    const QSize f = FrameSize(), v = VisibleSize();
    // Halves round to even like every other rounding of the designer.
    const auto centre = [](int AFree) { return int(std::nearbyint(AFree / 2.0)); };
    // A page smaller than the view is centred on that axis: 5 free pixels give an offset of 2, and
    // 7 give 4. Otherwise the offset is minus the scroll position.
    return QPoint(v.width() > f.width() ? centre(v.width() - f.width()) : -FScrollPos.x(),
                  v.height() > f.height() ? centre(v.height() - f.height()) : -FScrollPos.y());
}

QPointF TViewerGeometry::PageToViewport(const QPointF &APagePoint) const
{
    const QPoint o = FrameOffset();
    return QPointF(o.x() + APagePoint.x() * FControlScale, o.y() + APagePoint.y() * FControlScale);
}

QPointF TViewerGeometry::ViewportToPage(const QPointF &AViewportPoint) const
{
    const QPoint o = FrameOffset();
    return QPointF((AViewportPoint.x() - o.x()) / FControlScale, (AViewportPoint.y() - o.y()) / FControlScale);
}

bool TViewerGeometry::SetControlScale(double AScale)
{
    if (!std::isfinite(AScale))
        return false;
    const double x = std::clamp(AScale, AllowedScaleMin, AllowedScaleMax);
    // Changes under 0.0001 count as none and return false, as infinite and NaN scales do.
    if (std::abs(x - FControlScale) < 0.0001)
        return false;
    const QSize v = VisibleSize();
    // The page point at the view's centre is taken at the old scale and scrolled back to the
    // centre at the new one. The visible size is measured again because bars may appear or
    // disappear. With a 400 by 300 view, centre (100, 80) and new scale 2, the scroll becomes (0,
    // 10).
    const QPointF centre = ViewportToPage(QPointF(v.width() / 2.0, v.height() / 2.0));
    FControlScale = x;
    const QSize v2 = VisibleSize();
    FScrollPos = QPoint(int(std::lround(centre.x() * x - v2.width() / 2.0)),
                        int(std::lround(centre.y() * x - v2.height() / 2.0)));
    ClampScroll();
    return true;
}

void TViewerGeometry::BestFit(bool AAllowEnlarge)
{
    const auto fitOnce = [this, AAllowEnlarge] {
        const QSize v = VisibleSize();
        if (v.width() <= 0 || v.height() <= 0)
            return;
        const double fit = std::min(v.width() / FUnscaledSize.width(), v.height() / FUnscaledSize.height());
        // r = unscaled / fitted: above 1 the page must shrink to fit.
        const double r = 1 / fit;
        // Fitting 800 by 400 into 400 by 300 gives min(0.5, 0.75) = 0.5. A page that already fits
        // has r below 1 and keeps scale 1 unless enlarging is allowed.
        SetControlScale(AAllowEnlarge || r >= 1 ? 1 / r : 1.0);
    };
    const bool hadBar = NeedsHorizontalBar() || NeedsVerticalBar();
    fitOnce();
    // When bars showed before, the first fit may remove them and widen the view, so the fit is
    // worked out once more on the new visible size.
    if (hadBar)
        fitOnce();
}
