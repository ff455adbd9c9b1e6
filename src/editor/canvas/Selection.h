#pragma once
// The selection frame: one rectangle (page units, turned about its centre) around the
// selected layers with eight handles. TSelectionEx holds its geometry and the state of
// a drag and can be driven without a widget; TuSelection adds how it is painted.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <Qt>
#include <functional>

#include "global/Types.h"

class QPainter;

enum class TSelectionHandle {
    Outside = -1,
    Inside = 0, // moves the frame
    Left = 1,
    Top = 2,
    Right = 3,
    Bottom = 4,
    TopLeft = 5,
    TopRight = 6,
    BottomLeft = 7,
    BottomRight = 8
};

class TSelectionEx
{
public:
    // The frame on the page, before its rotation about the centre.
    QRectF Rect() const { return FRect; }
    void SetRect(const QRectF &ARect) { FRect = ARect; }
    double RotationAngle() const { return FRotationAngle; }
    void SetRotationAngle(double AAngle) { FRotationAngle = AAngle; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue) { FVisible = AValue; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AValue) { FEnabled = AValue; }

    // Keep the frame inside the page of this size while moving and resizing.
    bool ParentBounds() const { return FParentBounds; }
    void SetParentBounds(bool AValue) { FParentBounds = AValue; }
    QSizeF ParentSize() const { return FParentSize; }
    void SetParentSize(const QSizeF &ASize) { FParentSize = ASize; }
    double MinSize() const { return FMinSize; }
    void SetMinSize(double AValue) { FMinSize = AValue <= 0 ? 1 : AValue; }
    // Handle radius in page units (the editor keeps it at a constant screen size).
    double GripSize() const { return FGripSize; }
    void SetGripSize(double AValue) { FGripSize = AValue < 1 ? 1 : AValue; }
    bool ShowHandles = true;
    bool HideSelection = false;
    bool Proportional() const { return FProportional; }
    void SetProportional(bool AValue) { FProportional = AValue; }

    // Page units to the frame's own coordinates (0, 0, width, height) and back.
    QTransform FrameToPage() const;
    QPointF PageToFrame(const QPointF &APagePoint) const;
    // A handle's point in frame coordinates (on the frame inset by half a unit).
    QPointF HandlePoint(TSelectionHandle AHandle) const;
    // The handle under a page point, tested left, top, right, bottom, then the corners
    // top-left, top-right, bottom-right, bottom-left; a handle counts also outside the
    // frame. Inside without a handle, Outside when neither.
    TSelectionHandle HandleAt(const QPointF &APagePoint) const;

    // A press on the frame or a handle starts a drag (returns false elsewhere); with
    // AProportional corner handles keep the width/height ratio of the press.
    bool MouseDown(const QPointF &APagePoint, bool AProportional);
    // During a drag: moves or resizes the frame and reports it through OnTrack.
    // Without a drag: updates the handle under the pointer; true when that changed.
    bool MouseMove(const QPointF &APagePoint);
    // Ends a drag and reports it through OnChange.
    void MouseUp();
    bool Dragging() const { return FActiveHandle != TSelectionHandle::Outside; }
    // Whether the frame was moved or resized since the press.
    bool Moved() const { return FMoved; }
    TSelectionHandle ActiveHandle() const { return FActiveHandle; }
    TSelectionHandle HotHandle() const { return FHotHandle; }
    void ClearHotHandle() { FHotHandle = TSelectionHandle::Outside; }
    double Ratio() const { return FRatio; }

    static Qt::CursorShape CursorOf(TSelectionHandle AHandle);

    std::function<void()> OnTrack;  // after every move or resize step
    std::function<void()> OnChange; // on release
    // Where a moved or resized frame goes instead (snapping), before it is kept on the
    // page; AHandle is Inside for a move. Not asked for proportional corner resizes; a
    // size below the minimum is not taken.
    std::function<QRectF(const QRectF &AProposed, TSelectionHandle AHandle)> OnSnap;

protected:
    QRectF FRect;
    double FRotationAngle = 0;
    bool FVisible = false;
    bool FEnabled = true;
    bool FParentBounds = false;
    QSizeF FParentSize;
    double FMinSize = 15;
    double FGripSize = 3;
    bool FProportional = false;
    double FRatio = 1;
    QPointF FDownPos; // frame coordinates of the press
    QRectF FDownRect;
    TSelectionHandle FActiveHandle = TSelectionHandle::Outside;
    TSelectionHandle FHotHandle = TSelectionHandle::Outside;
    bool FMoved = false;

private:
    void MoveFrame(const QPointF &APagePoint);
    void ResizeFrame(const QPointF &APagePoint);
};

class TuSelection : public TSelectionEx
{
public:
    static constexpr TAlphaColor StrokeColor = 0xFF6495ED; // cornflower blue
    static constexpr TAlphaColor HandleFillColor = 0xFFFFFFFF;
    static constexpr TAlphaColor DisabledColor = 0xFF808080;
    // Screen pixels, whatever the zoom.
    static constexpr double ScreenGripSize = 7;
    static constexpr double ScreenHandleStroke = 3;
    static constexpr double ScreenFrameStroke = 2;

    // Grip size and line widths follow the zoom so the frame looks the same at every zoom.
    void SetZoom(double AZoom);
    double Zoom() const { return FZoom; }

    // Paints onto a canvas whose coordinates are page units.
    void Paint(QPainter &ACanvas) const;
    // The page area a repaint of the frame must cover, handles included.
    QRectF PaintBounds() const;

private:
    double FZoom = 1;
};
