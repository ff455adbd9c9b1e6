// Snapping a dragged rectangle: a table of moves and resizes on a 1000 x 800 page with
// one other layer at (600, 100, 200 x 100), a guide at x = 300 and, in some cases, a grid.
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "editor/canvas/Snapping.h"

namespace {

// Tolerance 5 is the largest distance an edge or centre is pulled to a target.
TuSnapping Snapper(double AGridStep = 0)
{
    TuSnapping s;
    s.Page = QSizeF(1000, 800);
    s.Objects = {QRectF(600, 100, 200, 100)};
    s.GuidesX = {300};
    s.GridStep = AGridStep;
    s.Tolerance = 5;
    return s;
}

} // namespace

TEST(Snapping, MovesMeetTheNearestEdgeOrCentre)
{
    const struct
    {
        const char *Case;
        QRectF Dragged;
        double GridStep;
        bool Enabled;
        QRectF Expected;
    } cases[] = {
        {"left edge to the other's right edge", {803, 400, 100, 50}, 0, true, {800, 400, 100, 50}},
        {"right edge to the other's left edge", {496, 400, 100, 50}, 0, true, {500, 400, 100, 50}},
        {"centre to the other's centre", {652, 300, 100, 50}, 0, true, {650, 300, 100, 50}},
        {"top edge to the other's bottom edge", {100, 204, 100, 50}, 0, true, {100, 200, 100, 50}},
        {"centre to the page's centre, both ways", {448, 373, 100, 50}, 0, true, {450, 375, 100, 50}},
        {"edge to the page's edge", {-4, 500, 100, 50}, 0, true, {0, 500, 100, 50}},
        {"left edge to the guide", {302, 500, 100, 50}, 0, true, {300, 500, 100, 50}},
        {"the nearer of two: right edge 2 away, left 3", {497, 500, 101, 50}, 0, true, {499, 500, 101, 50}},
        {"beyond the tolerance nothing moves", {110, 500, 100, 50}, 0, true, {110, 500, 100, 50}},
        {"grid: edges to the nearest line", {103, 512, 100, 50}, 50, true, {100, 512, 100, 50}},
        {"grid: bottom edge to a line", {120, 512, 80, 36}, 50, true, {120, 514, 80, 36}},
        {"a layer wins over a nearer grid line", {803, 400, 100, 50}, 7, true, {800, 400, 100, 50}},
        {"Alt held: nothing snaps", {803, 204, 100, 50}, 50, false, {803, 204, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        // Each case gets a fresh snapper. Enabled false stands for Alt held.
        TuSnapping s = Snapper(c.GridStep);
        s.Enabled = c.Enabled;
        EXPECT_EQ(s.Move(c.Dragged).Rect, c.Expected);
    }
}

TEST(Snapping, ResizingMovesOnlyTheDraggedEdges)
{
    const struct
    {
        const char *Case;
        QRectF Dragged;
        // The edge choices are 1 for the right or bottom edge, -1 for the left or top edge, and 0
        // for neither.
        int Horizontal, Vertical;
        QRectF Expected;
    } cases[] = {
        {"right edge to the other's left", {400, 400, 197, 50}, 1, 0, {400, 400, 200, 50}},
        {"left edge to the guide, the right stays", {304, 400, 100, 50}, -1, 0, {300, 400, 104, 50}},
        {"bottom edge to the other's top", {100, 50, 50, 48}, 0, 1, {100, 50, 50, 50}},
        {"a corner: both edges", {400, 50, 197, 48}, 1, 1, {400, 50, 200, 50}},
        {"an edge not dragged stays off a target", {802, 400, 100, 50}, 0, 1, {802, 400, 100, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        EXPECT_EQ(Snapper().Resize(c.Dragged, c.Horizontal, c.Vertical).Rect, c.Expected);
    }
}

TEST(Snapping, ReportsTheLinesItSnappedToAcrossBothRectangles)
{
    // Moved under the other layer, centred on it: the centre line joins both, and the
    // page's centre line at y = 400 spans the page.
    TuSnapping s = Snapper();
    // The centre x of 701 snaps to the other's centre at 700. The centre y of 373 + 27 = 400
    // already sits on the page's centre.
    const TSnapResult r = s.Move(QRectF(651, 373, 100, 54));
    EXPECT_EQ(r.Rect, QRectF(650, 373, 100, 54));
    ASSERT_EQ(r.Lines.size(), 2);
    // The vertical line runs from the other layer's top at 100 to the dragged rectangle's bottom
    // at 373 + 54 = 427. The vertical line is listed before the horizontal one.
    EXPECT_EQ(r.Lines[0], (TSnapLine{Qt::Vertical, 700, 100, 427}));
    EXPECT_EQ(r.Lines[1], (TSnapLine{Qt::Horizontal, 400, 0, 1000}));
    // Snapped to the grid only: no line, the grid shows itself.
    s.GridStep = 50;
    EXPECT_TRUE(s.Move(QRectF(103, 503, 20, 20)).Lines.isEmpty());
    // Off: nothing.
    s.Enabled = false;
    EXPECT_TRUE(s.Move(QRectF(651, 373, 100, 54)).Lines.isEmpty());
}
