/*
 * Keeps the geometry of a turned selection frame and turns pointer input into moves and resizes of
 * it. FrameTransform maps the frame's own coordinates (0, 0, width, height) onto the page, turning
 * about the centre, and hit tests, drags and painting all work in those coordinates. MouseDown
 * records the handle, the press point, the rectangle and the ratio. MouseMove then moves or
 * resizes starting over from that recorded state at every step, and MouseUp ends the drag.
 * TuSelection converts its screen-pixel sizes to page units by dividing by the zoom.
 */
#include "editor/canvas/Selection.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>

#include "editor/canvas/PageBounds.h"

namespace {

bool IsLeft(TSelectionHandle H)
{
    return H == TSelectionHandle::Left || H == TSelectionHandle::TopLeft || H == TSelectionHandle::BottomLeft;
}
bool IsRight(TSelectionHandle H)
{
    return H == TSelectionHandle::Right || H == TSelectionHandle::TopRight || H == TSelectionHandle::BottomRight;
}
bool IsTop(TSelectionHandle H)
{
    return H == TSelectionHandle::Top || H == TSelectionHandle::TopLeft || H == TSelectionHandle::TopRight;
}
bool IsBottom(TSelectionHandle H)
{
    return H == TSelectionHandle::Bottom || H == TSelectionHandle::BottomLeft || H == TSelectionHandle::BottomRight;
}
bool IsCorner(TSelectionHandle H)
{
    // This relies on the enum's order: the four corners are the values from TopLeft up.
    return int(H) >= int(TSelectionHandle::TopLeft);
}

QTransform FrameTransform(const QRectF &ARect, double AAngle)
{
    QTransform t;
    // Shifting to the centre, turning, then shifting back by half the size makes the frame turn
    // about its centre. With rect (10, 20, 100, 50) and angle 0, (0, 0) maps to (10, 20).
    t.translate(ARect.x() + ARect.width() / 2, ARect.y() + ARect.height() / 2);
    t.rotate(AAngle);
    t.translate(-ARect.width() / 2, -ARect.height() / 2);
    return t;
}

// The order in which handles are hit-tested: edges before corners, so the edge
// handles of a small frame stay reachable.
constexpr std::array<TSelectionHandle, 8> kHitOrder = {
    TSelectionHandle::Left,     TSelectionHandle::Top,         TSelectionHandle::Right,
    TSelectionHandle::Bottom,   TSelectionHandle::TopLeft,     TSelectionHandle::TopRight,
    TSelectionHandle::BottomRight, TSelectionHandle::BottomLeft};

} // namespace

QTransform TSelectionEx::FrameToPage() const
{
    return FrameTransform(FRect, FRotationAngle);
}

QPointF TSelectionEx::PageToFrame(const QPointF &APagePoint) const
{
    return FrameToPage().inverted().map(APagePoint);
}

QPointF TSelectionEx::HandlePoint(TSelectionHandle AHandle) const
{
    // Handles sit half a unit inside the outline, so for a 100 by 50 frame Right is at (99.5, 25).
    const QRectF r = QRectF(QPointF(0, 0), FRect.size()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double x = IsLeft(AHandle) ? r.left() : IsRight(AHandle) ? r.right() : r.center().x();
    const double y = IsTop(AHandle) ? r.top() : IsBottom(AHandle) ? r.bottom() : r.center().y();
    return QPointF(x, y);
}

TSelectionHandle TSelectionEx::HandleAt(const QPointF &APagePoint) const
{
    if (!FVisible || HideSelection)
        return TSelectionHandle::Outside;
    const QPointF p = PageToFrame(APagePoint);
    if (ShowHandles)
        for (TSelectionHandle h : kHitOrder) {
            const QPointF c = HandlePoint(h);
            // A handle is hit within a square reaching FGripSize from its point on each side, so
            // the hit area extends past the outline. Frame units equal page units because the
            // transform only turns and shifts.
            if (std::abs(p.x() - c.x()) <= FGripSize && std::abs(p.y() - c.y()) <= FGripSize)
                return h;
        }
    if (p.x() >= 0 && p.y() >= 0 && p.x() <= FRect.width() && p.y() <= FRect.height())
        return TSelectionHandle::Inside;
    return TSelectionHandle::Outside;
}

bool TSelectionEx::MouseDown(const QPointF &APagePoint, bool AProportional)
{
    const TSelectionHandle h = HandleAt(APagePoint);
    // A disabled frame still reports its handles through HandleAt but starts no drag.
    if (h == TSelectionHandle::Outside || !FEnabled)
        return false;
    FActiveHandle = h;
    FDownPos = PageToFrame(APagePoint);
    FDownRect = FRect;
    // A zero height would make the ratio infinite, so it falls back to 1.
    FRatio = FRect.height() != 0 ? FRect.width() / FRect.height() : 1;
    FProportional = AProportional;
    FMoved = false;
    return true;
}

bool TSelectionEx::MouseMove(const QPointF &APagePoint)
{
    if (!Dragging()) {
        const TSelectionHandle h = HandleAt(APagePoint);
        if (h == FHotHandle)
            return false;
        FHotHandle = h;
        return true;
    }
    const QRectF before = FRect;
    if (FActiveHandle == TSelectionHandle::Inside)
        MoveFrame(APagePoint);
    else
        ResizeFrame(APagePoint);
    if (FRect != before)
        FMoved = true;
    if (OnTrack)
        OnTrack();
    return true;
}

void TSelectionEx::MouseUp()
{
    if (!Dragging())
        return;
    // Setting the handle to Outside is what ends the drag, because Dragging tests it. OnChange
    // follows every drag, moved or not; Moved tells the two apart.
    FActiveHandle = TSelectionHandle::Outside;
    if (OnChange)
        OnChange();
}

void TSelectionEx::MoveFrame(const QPointF &APagePoint)
{
    // The grabbed point stays under the pointer: the offset in the (turned) frame's
    // coordinates becomes a page offset.
    const QTransform down = FrameTransform(FDownRect, FRotationAngle);
    const QPointF offset = APagePoint - down.map(FDownPos);
    // Each step starts over from FDownRect, so the result depends only on the press and the
    // current point.
    QRectF moved = FDownRect.translated(offset);
    if (OnSnap)
        moved = OnSnap(moved, TSelectionHandle::Inside);
    FRect = FParentBounds ? TuPageBounds::MovedInside(moved, FParentSize) : moved;
}

void TSelectionEx::ResizeFrame(const QPointF &APagePoint)
{
    const QTransform down = FrameTransform(FDownRect, FRotationAngle);
    // d is the pointer's travel since the press, measured along the frame's own unturned axes.
    const QPointF d = down.inverted().map(APagePoint) - FDownPos;
    const TSelectionHandle h = FActiveHandle;
    double l = 0, t = 0, r = FDownRect.width(), b = FDownRect.height();
    // Edges move with the pointer; the opposite edge stays.
    if (IsLeft(h))
        l = r - std::max(FMinSize, r - d.x());
    if (IsRight(h))
        r = l + std::max(FMinSize, FDownRect.width() + d.x());
    if (IsTop(h))
        t = b - std::max(FMinSize, b - d.y());
    if (IsBottom(h))
        b = t + std::max(FMinSize, FDownRect.height() + d.y());
    if (FProportional && IsCorner(h) && FRatio > 0) {
        double w = r - l, hh = b - t;
        // The dimension that is short of the ratio is raised.
        if (w / hh > FRatio)
            hh = w / FRatio;
        else
            w = hh * FRatio;
        if (w < FMinSize) {
            w = FMinSize;
            hh = w / FRatio;
        }
        if (hh < FMinSize) {
            hh = FMinSize;
            w = hh * FRatio;
        }
        // The new size is laid off from the corner opposite the handle, which stays where it was.
        if (IsLeft(h))
            l = r - w;
        else
            r = l + w;
        if (IsTop(h))
            t = b - hh;
        else
            b = t + hh;
    }
    // Back to the page, turning about the new centre so the fixed side stays in place.
    const QPointF centre = down.map(QPointF((l + r) / 2, (t + b) / 2));
    const double w = r - l, hh = b - t;
    QRectF rect(centre.x() - w / 2, centre.y() - hh / 2, w, hh);
    // A snapped size under FMinSize on either side is discarded, and the unsnapped rectangle is
    // kept.
    if (OnSnap && !(FProportional && IsCorner(h))) {
        const QRectF snapped = OnSnap(rect, h);
        if (snapped.width() >= FMinSize && snapped.height() >= FMinSize)
            rect = snapped;
    }
    // Unlike a move, a resize at the page's limit is cut off edge by edge, which shrinks the
    // rectangle. The edges tested are those of the unturned rectangle.
    if (FParentBounds) {
        if (rect.left() < 0)
            rect.setLeft(0);
        if (rect.top() < 0)
            rect.setTop(0);
        if (rect.right() > FParentSize.width())
            rect.setRight(FParentSize.width());
        if (rect.bottom() > FParentSize.height())
            rect.setBottom(FParentSize.height());
    }
    FRect = rect;
}

Qt::CursorShape TSelectionEx::CursorOf(TSelectionHandle AHandle)
{
    switch (AHandle) {
    case TSelectionHandle::Inside: return Qt::SizeAllCursor;
    case TSelectionHandle::Left:
    case TSelectionHandle::Right: return Qt::SizeHorCursor;
    case TSelectionHandle::Top:
    case TSelectionHandle::Bottom: return Qt::SizeVerCursor;
    case TSelectionHandle::TopLeft:
    case TSelectionHandle::BottomRight: return Qt::SizeFDiagCursor;
    case TSelectionHandle::TopRight:
    case TSelectionHandle::BottomLeft: return Qt::SizeBDiagCursor;
    case TSelectionHandle::Outside: break;
    }
    return Qt::ArrowCursor;
}

// --- TuSelection ------------------------------------------------------------------------------

void TuSelection::SetZoom(double AZoom)
{
    if (!(AZoom > 0))
        return;
    FZoom = AZoom;
    // Grips keep ScreenGripSize screen pixels: 3.5 page units at zoom 2. At zoom 10 the 0.7 is
    // raised to SetGripSize's floor of 1. Zero, negative and NaN zooms are ignored.
    SetGripSize(ScreenGripSize / AZoom);
}

QRectF TuSelection::PaintBounds() const
{
    // The margin covers the grip radius, the handle outline and some slack, all in page units;
    // after SetZoom(1) it is 7 + 2 + 3.3 = 12.3. mapRect returns the axis-aligned box of the
    // turned frame.
    const double m = GripSize() + (2 + 1.1 * ScreenHandleStroke) / FZoom;
    return FrameToPage().mapRect(QRectF(QPointF(0, 0), FRect.size())).adjusted(-m, -m, m, m);
}

void TuSelection::Paint(QPainter &ACanvas) const
{
    if (!FVisible || HideSelection)
        return;
    const QColor line = QColor::fromRgba(FEnabled ? StrokeColor : DisabledColor);
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, true);
    // The frame transform is combined with the canvas's page transform, so everything below draws
    // in frame coordinates.
    ACanvas.setTransform(FrameToPage(), true);
    QPen frame(line, ScreenFrameStroke / FZoom, Qt::DashLine);
    frame.setCapStyle(Qt::FlatCap);
    ACanvas.setPen(frame);
    ACanvas.setBrush(Qt::NoBrush);
    ACanvas.drawRect(QRectF(QPointF(0, 0), FRect.size()));
    if (ShowHandles) {
        ACanvas.setPen(QPen(line, ScreenHandleStroke / FZoom));
        ACanvas.setBrush(QColor::fromRgba(FEnabled ? HandleFillColor : DisabledColor));
        const double r = GripSize();
        for (TSelectionHandle h : kHitOrder)
            ACanvas.drawEllipse(HandlePoint(h), r, r);
    }
    ACanvas.restore();
}
