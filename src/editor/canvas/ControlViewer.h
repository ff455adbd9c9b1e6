#pragma once
// The zoomable, scrollable viewer the page is shown in: a dark grey background with the
// page frame centred on it, wheel zoom, panning by dragging the background, and fitting
// on double-click. What is drawn on the page and what a press on it does belong to the
// editor, through the hooks.
#include <QAbstractScrollArea>
#include <functional>

#include "editor/canvas/ViewerGeometry.h"
#include "global/Types.h"

class TuControlViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TuControlViewer(QWidget *AParent = nullptr);

    const TViewerGeometry &Geometry() const { return FGeometry; }

    // The page's size in page units; AResetScale fits it into the window.
    void InitControl(const QSizeF &AUnscaledSize, bool AResetScale);
    void ClearControl();
    double ControlScale() const { return FGeometry.ControlScale(); }
    void SetControlScale(double AScale);
    void BestFit(bool AAllowEnlarge);

    bool FMouseScaling = true; // the wheel zooms
    bool FMouseMoving = true;  // dragging the background pans
    bool FMouseBestFit = true; // double-click fits
    TAlphaColor BackgroundColor = 0xFFA9A9A9;

    QPointF ViewportToPage(const QPointF &APoint) const { return FGeometry.ViewportToPage(APoint); }
    QPointF PageToViewport(const QPointF &APoint) const { return FGeometry.PageToViewport(APoint); }
    // Repaints a page area (page units), or everything.
    void UpdatePage(const QRectF &APageRect);
    void UpdateAll();

    // Paints the page; the painter's origin is the page's top-left, one unit per pixel
    // of zoom 1 (the painter is not scaled: the page is drawn at the zoom).
    std::function<void(QPainter &, const QRect &AExposed)> OnPaintPage;
    // A left press anywhere; return true to take it (the following moves and the
    // release go to the same hooks). Otherwise a press on the page outside any taken
    // area reaches OnPagePress, and one on the background OnBackgroundPress and panning.
    std::function<bool(QMouseEvent *, const QPointF &APagePoint)> OnPress;
    std::function<void(QMouseEvent *, const QPointF &APagePoint)> OnMove;
    std::function<void(QMouseEvent *, const QPointF &APagePoint)> OnRelease;
    // Pointer moves while no button is held: the cursor shape for that place.
    std::function<Qt::CursorShape(const QPointF &APagePoint)> OnHover;
    std::function<void()> OnBackgroundPress;
    // A context menu asked for with the pointer (at that page point and screen point)
    // or with the keyboard.
    std::function<void(const QPointF &APagePoint, const QPoint &AGlobalPos, bool AKeyboard)> OnContextMenu;

signals:
    void ScaleChanged(double AScale);
    // The zoom, the scroll position or the size changed: what lies where on the screen.
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;
    void wheelEvent(QWheelEvent *AEvent) override;
    void contextMenuEvent(QContextMenuEvent *AEvent) override;
    void scrollContentsBy(int ADx, int ADy) override;
    bool viewportEvent(QEvent *AEvent) override;

private:
    // Brings scroll bars and repaint in line with the geometry.
    void Relayout();

    TViewerGeometry FGeometry;
    bool FRelayoutActive = false;
    enum class TDrag { None, Taken, Pan } FDrag = TDrag::None;
    QPoint FMousePos; // viewport position of the last press or pan step
};
