// The viewer's maths: zoom limits, centring by whole pixels, scroll bars, fitting.
#include <gtest/gtest.h>

#include "editor/canvas/ViewerGeometry.h"

namespace {

// With a 15-pixel bar extent, an 800 x 600 area leaves 785 x 586 once both bars show.
TViewerGeometry Viewer(QSizeF APage, QSize AArea, int ABar = 15)
{
    TViewerGeometry g;
    g.SetScrollBarExtent(ABar);
    g.SetAreaSize(AArea);
    g.SetUnscaledSize(APage);
    return g;
}

} // namespace

TEST(ViewerGeometry, ZoomIsClampedAndTinyChangesAreIgnored)
{
    TViewerGeometry g = Viewer({2400, 1800}, {800, 600});
    // Repeated steps up and down show the zoom held between 0.05 and 2.0.
    for (int i = 0; i < 30; ++i)
        g.SetControlScale(g.ControlScale() * 1.1);
    EXPECT_DOUBLE_EQ(g.ControlScale(), 2.0);
    for (int i = 0; i < 80; ++i)
        g.SetControlScale(g.ControlScale() * 0.90909094);
    EXPECT_DOUBLE_EQ(g.ControlScale(), 0.05);
    g.SetControlScale(0.5);
    // A change of 0.00009 is refused and returns false. One of 0.0002 is taken.
    EXPECT_FALSE(g.SetControlScale(0.50009));
    EXPECT_DOUBLE_EQ(g.ControlScale(), 0.5);
    EXPECT_TRUE(g.SetControlScale(0.5002));
}

TEST(ViewerGeometry, SmallPageIsCentredByWholePixelsLargePageScrolls)
{
    TViewerGeometry g = Viewer({301, 201}, {800, 601});
    g.SetControlScale(1);
    EXPECT_FALSE(g.NeedsHorizontalBar());
    EXPECT_FALSE(g.NeedsVerticalBar());
    EXPECT_EQ(g.FrameOffset(), QPoint(250, 200)); // 499 / 2 and 400 / 2, halves to even
    EXPECT_EQ(g.PageToViewport({0, 0}), QPointF(250, 200));
    // The viewport point minus the frame offset (250, 200) gives page point (100, 100) at zoom 1.
    EXPECT_EQ(g.ViewportToPage({350, 300}), QPointF(100, 100));

    g.SetUnscaledSize({2400, 1800});
    EXPECT_TRUE(g.NeedsHorizontalBar());
    EXPECT_TRUE(g.NeedsVerticalBar());
    EXPECT_EQ(g.VisibleSize(), QSize(785, 586));
    // The scroll range is the page size less the visible size, here 1615 x 1214.
    EXPECT_EQ(g.ScrollRange(), QSize(2400 - 785, 1800 - 586));
    g.SetScrollPos({100, 50});
    EXPECT_EQ(g.FrameOffset(), QPoint(-100, -50));
    // The scroll position is clamped to the range: 100000 becomes 1615 and -5 becomes 0.
    g.SetScrollPos({100000, -5});
    EXPECT_EQ(g.ScrollPos(), QPoint(2400 - 785, 0));
}

TEST(ViewerGeometry, OneScrollBarCanCallForTheOther)
{
    // 790 wide fits 800, but the vertical bar the height needs leaves 785.
    TViewerGeometry g = Viewer({790, 1000}, {800, 600});
    EXPECT_TRUE(g.NeedsVerticalBar());
    EXPECT_TRUE(g.NeedsHorizontalBar());
}

TEST(ViewerGeometry, FitEnlargesOnlyWhenAllowedAndUsesTheAreaWithoutBars)
{
    struct Case
    {
        QSizeF Page;
        bool Enlarge;
        double Zoom;
    } cases[] = {
        {{2400, 1800}, true, 600.0 / 1800}, // limited by the height, no bars left
        {{2400, 1800}, false, 600.0 / 1800},
        {{200, 100}, true, 2.0},            // would be 4: clamped
        {{200, 100}, false, 1.0},           // smaller page, no enlarging
        {{400, 600}, true, 1.0},
    };
    for (const Case &c : cases) {
        TViewerGeometry g = Viewer(c.Page, {800, 600});
        g.SetControlScale(1);
        g.BestFit(c.Enlarge);
        EXPECT_NEAR(g.ControlScale(), c.Zoom, 1e-9) << c.Page.width() << " x " << c.Page.height();
        // Every fitted zoom leaves the page inside the area, so neither bar is needed.
        EXPECT_FALSE(g.NeedsHorizontalBar() || g.NeedsVerticalBar());
    }
}

TEST(ViewerGeometry, ZoomKeepsThePageCentreInPlace)
{
    TViewerGeometry g = Viewer({4000, 4000}, {800, 600});
    g.SetControlScale(1);
    g.SetScrollPos({1000, 1000});
    const QSize v = g.VisibleSize();
    const QPointF centre = g.ViewportToPage(QPointF(v.width() / 2.0, v.height() / 2.0));
    g.SetControlScale(0.5);
    const QPointF after = g.ViewportToPage(QPointF(v.width() / 2.0, v.height() / 2.0));
    // After halving the zoom, the page point under the viewport's centre stays within 2 page
    // pixels, with whole-pixel centring and scrolling.
    EXPECT_NEAR(after.x(), centre.x(), 2);
    EXPECT_NEAR(after.y(), centre.y(), 2);
}
