// The selection frame without a widget: handles, moving, rotated resizing, limits.
#include <gtest/gtest.h>

#include <cmath>

#include "editor/canvas/Selection.h"

namespace {

// Builds a visible frame with 7-pixel grips on a 1000 x 800 parent. The handle points and page
// limits in the tests below rest on these numbers.
TSelectionEx Frame(QRectF ARect, double AAngle = 0)
{
    TSelectionEx f;
    f.SetRect(ARect);
    f.SetRotationAngle(AAngle);
    f.SetVisible(true);
    f.SetGripSize(7);
    f.SetParentSize(QSizeF(1000, 800));
    return f;
}

// Presses, moves once to the midpoint and once to the end, then releases. The move test's count of
// two track calls rests on these two moves. A press that finds nothing fails the ASSERT, which
// returns from this helper only, so the moves are skipped and the calling test goes on.
void Drag(TSelectionEx &AFrame, QPointF AFrom, QPointF ATo, bool AAlt = false)
{
    ASSERT_TRUE(AFrame.MouseDown(AFrom, AAlt));
    AFrame.MouseMove((AFrom + ATo) / 2);
    AFrame.MouseMove(ATo);
    AFrame.MouseUp();
}

// Each coordinate is compared within 1e-6, since rotated cases reach the rectangle through
// transforms.
void ExpectRect(const QRectF &AActual, const QRectF &AExpected)
{
    EXPECT_NEAR(AActual.x(), AExpected.x(), 1e-6);
    EXPECT_NEAR(AActual.y(), AExpected.y(), 1e-6);
    EXPECT_NEAR(AActual.width(), AExpected.width(), 1e-6);
    EXPECT_NEAR(AActual.height(), AExpected.height(), 1e-6);
}

} // namespace

TEST(SelectionFrame, HandlesAreFoundEdgesFirstAlsoOutsideTheFrame)
{
    // Points half a pixel inside an edge find that edge, and corners are found 5 pixels outside
    // the frame. A point 10 pixels out is beyond the grips.
    TSelectionEx f = Frame({100, 100, 200, 100});
    const struct
    {
        QPointF At;
        TSelectionHandle Handle;
    } cases[] = {
        {{100.5, 150}, TSelectionHandle::Left},        {{200, 100.5}, TSelectionHandle::Top},
        {{299.5, 150}, TSelectionHandle::Right},       {{200, 199.5}, TSelectionHandle::Bottom},
        {{95, 95}, TSelectionHandle::TopLeft},         {{305, 95}, TSelectionHandle::TopRight},
        {{305, 205}, TSelectionHandle::BottomRight},   {{95, 205}, TSelectionHandle::BottomLeft},
        {{150, 130}, TSelectionHandle::Inside},        {{90, 150}, TSelectionHandle::Outside},
        {{200, 220}, TSelectionHandle::Outside},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.HandleAt(c.At), c.Handle) << c.At.x() << ", " << c.At.y();

    // On a frame smaller than its handles the edge handles win over the corners.
    TSelectionEx small = Frame({0, 0, 10, 10});
    EXPECT_EQ(small.HandleAt({1, 1}), TSelectionHandle::Left);
    // With handles hidden, the point that found the left edge counts as inside. A hidden frame
    // reports outside even at its centre.
    small.ShowHandles = false;
    EXPECT_EQ(small.HandleAt({1, 1}), TSelectionHandle::Inside);
    small.SetVisible(false);
    EXPECT_EQ(small.HandleAt({5, 5}), TSelectionHandle::Outside);
}

TEST(SelectionFrame, MovingKeepsTheGrabbedPointUnderThePointerAndReportsEachStep)
{
    // Although the frame is turned by 30 degrees, the pointer's page delta of (60, -30) moves the
    // rectangle's position by exactly that amount.
    TSelectionEx f = Frame({100, 100, 200, 100}, 30);
    int tracks = 0, changes = 0;
    f.OnTrack = [&] { ++tracks; };
    f.OnChange = [&] { ++changes; };
    Drag(f, {200, 150}, {260, 120});
    ExpectRect(f.Rect(), {160, 70, 200, 100});
    // There is one OnTrack call per MouseMove and a single OnChange for the whole drag.
    EXPECT_EQ(tracks, 2);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(f.Dragging());
}

TEST(SelectionFrame, ResizingStopsAtTheMinimumSizeAndKeepsTheOppositeEdge)
{
    TSelectionEx f = Frame({100, 100, 200, 100});
    // The left edge is pushed to 500, past the right edge at 300. It stops 15 short of the fixed
    // right edge, at 285, and the width becomes 15.
    Drag(f, {100.5, 150}, {500, 150}); // left handle past the right edge
    ExpectRect(f.Rect(), {285, 100, 15, 100});
    TSelectionEx g = Frame({100, 100, 200, 100});
    Drag(g, {200, 199.5}, {200, 20}); // bottom handle above the top edge
    ExpectRect(g.Rect(), {100, 100, 200, 15});
}

TEST(SelectionFrame, AltKeepsTheRatioOnCornersOnly)
{
    TSelectionEx f = Frame({100, 100, 200, 100});
    // The corner asks for a width of +100 and a height of +10. Keeping the ratio at 2, the wider
    // side wins: 300 wide gives 150 high, not 110.
    Drag(f, {299.5, 199.5}, {399.5, 209.5}, true); // 300 x 110 asked
    EXPECT_NEAR(f.Rect().width() / f.Rect().height(), 2.0, 1e-9);
    ExpectRect(f.Rect(), {100, 100, 300, 150});
    EXPECT_TRUE(f.Proportional());

    TSelectionEx e = Frame({100, 100, 200, 100});
    // An edge handle with Alt held resizes one side only.
    Drag(e, {299.5, 150}, {399.5, 150}, true); // right edge handle
    ExpectRect(e.Rect(), {100, 100, 300, 100});

    // The ratio also holds against the minimum size.
    TSelectionEx m = Frame({100, 100, 200, 100});
    // The corner is dragged to (0, 0). The height stops at the minimum of 15 and the width follows
    // at twice that, 30.
    Drag(m, {299.5, 199.5}, {0, 0}, true);
    ExpectRect(m.Rect(), {100, 100, 30, 15});
}

TEST(SelectionFrame, RotatedResizeKeepsTheOppositeSideInPlace)
{
    // Turned by 90 degrees about its centre (200, 150), the frame's width runs downwards on the
    // page. Pulling the right handle 40 down therefore widens the frame by 40.
    TSelectionEx f = Frame({100, 100, 200, 100}, 90);
    const QPointF leftMid = f.FrameToPage().map(QPointF(0, 50));
    // The right edge handle of a frame turned by 90 degrees lies below its centre.
    const QPointF right = f.FrameToPage().map(f.HandlePoint(TSelectionHandle::Right));
    Drag(f, right, right + QPointF(0, 40));
    EXPECT_NEAR(f.Rect().width(), 240, 1e-6);
    EXPECT_NEAR(f.Rect().height(), 100, 1e-6);
    const QPointF leftAfter = f.FrameToPage().map(QPointF(0, 50));
    EXPECT_NEAR(leftAfter.x(), leftMid.x(), 1e-6);
    EXPECT_NEAR(leftAfter.y(), leftMid.y(), 1e-6);
}

TEST(SelectionFrame, LimitToPageStopsMovesAndClipsResizes)
{
    TSelectionEx f = Frame({100, 100, 200, 100});
    f.SetParentBounds(true);
    // A move of +1000 stops where the right edge meets the page's width: 1000 - 200 = 800.
    Drag(f, {200, 150}, {1200, 150});
    ExpectRect(f.Rect(), {800, 100, 200, 100});
    Drag(f, {900, 150}, {-500, -500});
    ExpectRect(f.Rect(), {0, 0, 200, 100});
    // A frame larger than the page sits at the left and top edges.
    TSelectionEx big = Frame({100, 100, 1500, 900});
    big.SetParentBounds(true);
    Drag(big, {500, 500}, {510, 510});
    ExpectRect(big.Rect(), {0, 0, 1500, 900});
    // Resizing beyond the page is cut at its edges.
    TSelectionEx r = Frame({100, 100, 200, 100});
    r.SetParentBounds(true);
    // The top-left corner is dragged to (-300, -300) and is cut at (0, 0). The bottom-right corner
    // stays at (300, 200).
    Drag(r, {95, 95}, {-300, -300});
    ExpectRect(r.Rect(), {0, 0, 300, 200});
}

TEST(SelectionFrame, HoverReportsTheHandleAndItsPointer)
{
    TSelectionEx f = Frame({100, 100, 200, 100});
    // MouseMove returns true only when the hot handle changes. Moving to (96, 96), still on the
    // top-left corner, returns false.
    EXPECT_TRUE(f.MouseMove({95, 95}));
    EXPECT_EQ(f.HotHandle(), TSelectionHandle::TopLeft);
    EXPECT_EQ(TSelectionEx::CursorOf(f.HotHandle()), Qt::SizeFDiagCursor);
    EXPECT_FALSE(f.MouseMove({96, 96}));
    EXPECT_TRUE(f.MouseMove({150, 150}));
    EXPECT_EQ(TSelectionEx::CursorOf(f.HotHandle()), Qt::SizeAllCursor);
    EXPECT_TRUE(f.MouseMove({5, 5}));
    EXPECT_EQ(TSelectionEx::CursorOf(f.HotHandle()), Qt::ArrowCursor);
}
