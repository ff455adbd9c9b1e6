/*
 * Hosts the page in a scroll area whose scale, scroll position and frame placement live in
 * FGeometry. Size, zoom and pan changes update the geometry first; Relayout then copies it into
 * the scroll bars, repaints and emits ViewChanged, and scroll bar moves flow back through
 * scrollContentsBy. Mouse events are turned into page points for the hooks. FDrag is set on a left
 * press and cleared on any release, and it decides whether later moves go to OnMove, pan the view
 * or ask OnHover for a cursor.
 */
#include "editor/canvas/ControlViewer.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

TuControlViewer::TuControlViewer(QWidget *AParent) : QAbstractScrollArea(AParent)
{
    setObjectName("ControlViewer");
    setFrameShape(QFrame::NoFrame);
    // Tracking delivers moves with no button held, which is when OnHover sets the cursor;
    // paintEvent fills the background itself.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // The geometry needs the bar thickness to know how much room the bars take from the view.
    FGeometry.SetScrollBarExtent(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    Relayout();
}

void TuControlViewer::Relayout()
{
    // Setting bar policy, range and value can fire resizeEvent and scrollContentsBy inside this
    // call. The flag makes those calls return early, so half-set bar values are not written back
    // into the geometry.
    if (FRelayoutActive)
        return;
    FRelayoutActive = true;
    FGeometry.SetAreaSize(contentsRect().size());
    setHorizontalScrollBarPolicy(FGeometry.NeedsHorizontalBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(FGeometry.NeedsVerticalBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const QSize range = FGeometry.ScrollRange(), visible = FGeometry.VisibleSize();
    horizontalScrollBar()->setRange(0, range.width());
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setValue(FGeometry.ScrollPos().x());
    verticalScrollBar()->setRange(0, range.height());
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setValue(FGeometry.ScrollPos().y());
    FRelayoutActive = false;
    viewport()->update();
    emit ViewChanged();
}

void TuControlViewer::InitControl(const QSizeF &AUnscaledSize, bool AResetScale)
{
    FGeometry.SetUnscaledSize(AUnscaledSize);
    if (AResetScale)
        BestFit(true);
    else
        Relayout();
}

void TuControlViewer::ClearControl()
{
    FGeometry.ClearControl();
    Relayout();
}

void TuControlViewer::SetControlScale(double AScale)
{
    FGeometry.SetAreaSize(contentsRect().size());
    // When the geometry takes no new scale, there is no relayout and no ScaleChanged.
    if (!FGeometry.SetControlScale(AScale))
        return;
    Relayout();
    emit ScaleChanged(FGeometry.ControlScale());
}

void TuControlViewer::BestFit(bool AAllowEnlarge)
{
    FGeometry.SetAreaSize(contentsRect().size());
    const double before = FGeometry.ControlScale();
    FGeometry.BestFit(AAllowEnlarge);
    Relayout();
    if (FGeometry.ControlScale() != before)
        emit ScaleChanged(FGeometry.ControlScale());
}

void TuControlViewer::UpdatePage(const QRectF &APageRect)
{
    const QRectF r(FGeometry.PageToViewport(APageRect.topLeft()), FGeometry.PageToViewport(APageRect.bottomRight()));
    // toAlignedRect rounds outward to whole pixels, and a further one-pixel margin on each side is
    // repainted too.
    viewport()->update(r.normalized().toAlignedRect().adjusted(-1, -1, 1, 1));
}

void TuControlViewer::UpdateAll()
{
    viewport()->update();
}

void TuControlViewer::resizeEvent(QResizeEvent *AEvent)
{
    QAbstractScrollArea::resizeEvent(AEvent);
    Relayout();
}

void TuControlViewer::scrollContentsBy(int, int)
{
    if (FRelayoutActive)
        return;
    // The deltas are ignored, because the bar values themselves are the new scroll position.
    FGeometry.SetScrollPos(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    viewport()->update();
    emit ViewChanged();
}

bool TuControlViewer::viewportEvent(QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Leave && OnHover)
        viewport()->unsetCursor();
    return QAbstractScrollArea::viewportEvent(AEvent);
}

void TuControlViewer::paintEvent(QPaintEvent *AEvent)
{
    QPainter p(viewport());
    const QRect exposed = AEvent->rect();
    p.fillRect(exposed, QColor::fromRgba(BackgroundColor));
    if (!OnPaintPage)
        return;
    // Example: a frame offset of (40, 30) and an exposed rect of (0, 0, 100, 100) give the hook
    // (-40, -30, 100, 100), with the page's top-left at the origin.
    const QPoint o = FGeometry.FrameOffset();
    p.translate(o);
    p.setClipRect(exposed.translated(-o));
    OnPaintPage(p, exposed.translated(-o));
}

void TuControlViewer::mousePressEvent(QMouseEvent *AEvent)
{
    FMousePos = AEvent->position().toPoint();
    if (AEvent->button() != Qt::LeftButton)
        return;
    const QPointF page = FGeometry.ViewportToPage(AEvent->position());
    if (OnPress && OnPress(AEvent, page)) {
        FDrag = TDrag::Taken;
        return;
    }
    // The background: deselect, and drag to pan.
    if (!FGeometry.FrameRect().contains(FMousePos)) {
        // Reached only for presses outside the page frame; an untaken press on the page does
        // nothing more.
        if (OnBackgroundPress)
            OnBackgroundPress();
        if (FMouseMoving)
            FDrag = TDrag::Pan;
    }
}

void TuControlViewer::mouseMoveEvent(QMouseEvent *AEvent)
{
    const QPointF page = FGeometry.ViewportToPage(AEvent->position());
    switch (FDrag) {
    case TDrag::Taken:
        if (OnMove)
            OnMove(AEvent, page);
        break;
    case TDrag::Pan: {
        const QPoint now = AEvent->position().toPoint();
        // Dragging 15 pixels right moves the scroll position 15 left, so the page follows the
        // pointer.
        const QPoint d = now - FMousePos;
        FMousePos = now;
        FGeometry.SetScrollPos(FGeometry.ScrollPos() - d);
        Relayout();
        break;
    }
    case TDrag::None:
        if (OnHover)
            viewport()->setCursor(OnHover(page));
        break;
    }
}

void TuControlViewer::mouseReleaseEvent(QMouseEvent *AEvent)
{
    const TDrag drag = FDrag;
    // Cleared on the release of any button, before the hook runs.
    FDrag = TDrag::None;
    if (drag == TDrag::Taken && OnRelease)
        OnRelease(AEvent, FGeometry.ViewportToPage(AEvent->position()));
}

void TuControlViewer::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    if (FMouseBestFit && AEvent->button() == Qt::LeftButton)
        BestFit(true);
}

void TuControlViewer::wheelEvent(QWheelEvent *AEvent)
{
    if (!FMouseScaling) {
        QAbstractScrollArea::wheelEvent(AEvent);
        return;
    }
    // 120 is one wheel notch, and a fine-grained wheel gives fractions of it; each notch adds
    // TViewerGeometry::WheelStep to the scale.
    const double notches = AEvent->angleDelta().y() / 120.0;
    if (notches != 0)
        SetControlScale(ControlScale() + notches * TViewerGeometry::WheelStep);
    AEvent->accept();
}

void TuControlViewer::contextMenuEvent(QContextMenuEvent *AEvent)
{
    if (!OnContextMenu || FDrag != TDrag::None) {
        QAbstractScrollArea::contextMenuEvent(AEvent);
        return;
    }
    AEvent->accept();
    OnContextMenu(FGeometry.ViewportToPage(AEvent->pos()), AEvent->globalPos(),
                  AEvent->reason() == QContextMenuEvent::Keyboard);
}
