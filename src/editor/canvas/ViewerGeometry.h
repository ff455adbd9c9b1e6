#pragma once
// The maths of the zoomable, scrollable page viewer without a widget: zoom limits, the
// page frame centred in the visible area by whole pixels, which scroll bars the frame
// needs, fitting, and mapping between page units and viewport pixels.
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

class TViewerGeometry
{
public:
    static constexpr double AllowedScaleMin = 0.05;
    static constexpr double AllowedScaleMax = 2;
    // Wheel zoom is added, not multiplied: this much per notch of 120.
    static constexpr double WheelStep = 0.04;

    // The page's size in page units; a viewer without a page shows an empty 500 x 500
    // frame whose unscaled size is 100 x 100.
    void SetUnscaledSize(const QSizeF &ASize);
    void ClearControl();
    QSizeF UnscaledSize() const { return FUnscaledSize; }

    // The whole area of the viewer and the thickness of its scroll bars; the visible
    // area is what the scroll bars the frame needs leave of it.
    void SetAreaSize(const QSize &ASize);
    QSize AreaSize() const { return FAreaSize; }
    void SetScrollBarExtent(int AExtent) { FScrollBarExtent = AExtent; }

    double ControlScale() const { return FControlScale; }
    // Clamped to the allowed range; a change below 0.0001 is ignored. Returns whether the
    // zoom changed. The page point at the centre of the visible area stays there.
    bool SetControlScale(double AScale);
    // Fits the page into the visible area keeping its aspect; enlarging only when asked.
    // When a scroll bar was shown before, fits once more into the area it leaves.
    void BestFit(bool AAllowEnlarge);

    // The page frame: unscaled size times zoom, in whole pixels.
    QSize FrameSize() const;
    bool NeedsHorizontalBar() const;
    bool NeedsVerticalBar() const;
    QSize VisibleSize() const;
    // How far the content can scroll, and where it is (clamped to that range).
    QSize ScrollRange() const;
    QPoint ScrollPos() const { return FScrollPos; }
    void SetScrollPos(const QPoint &APos);
    // The frame's top-left in viewport pixels: centred by whole pixels where the visible
    // area is larger, else moved by the scroll position.
    QPoint FrameOffset() const;
    QRect FrameRect() const { return QRect(FrameOffset(), FrameSize()); }

    // Page units and viewport pixels, at the zoom (the frame's whole-pixel size may
    // differ from it by less than a pixel).
    QPointF PageToViewport(const QPointF &APagePoint) const;
    QPointF ViewportToPage(const QPointF &AViewportPoint) const;

private:
    void ClampScroll();

    QSizeF FUnscaledSize{100, 100};
    bool FHasControl = false;
    QSize FAreaSize{500, 500};
    int FScrollBarExtent = 0;
    double FControlScale = 1;
    QPoint FScrollPos;
};
