/*
 * Checks the plot grid's line lists. With the pixel frequency at 300 DPI, 2400 x 1800 gives 240
 * vertical and 180 horizontal lines, and every tenth line is full. At millimetre spacing, only the
 * line at 0 is full. A frequency of 0 is raised to 0.05.
 */
#include <gtest/gtest.h>

#include "editor/canvas/PlotGrid.h"

TEST(PlotGrid, LinesFollowTheUnitsAndEveryTenthIsFull)
{
    TuPlotGrid g;
    g.SetFrequency(TuPlotGrid::FrequencyOf(TuUnits::Pixel, 300));
    g.SetMarks(10);
    const auto v = g.VerticalLines({2400, 1800});
    ASSERT_EQ(v.size(), 240);
    EXPECT_EQ(g.HorizontalLines({2400, 1800}).size(), 180);
    int major = 0;
    for (const auto &l : v)
        major += l.Major;
    EXPECT_EQ(major, 24);
    EXPECT_TRUE(v[0].Major);
    EXPECT_FALSE(v[1].Major);
    EXPECT_TRUE(v[10].Major);

    EXPECT_DOUBLE_EQ(TuPlotGrid::FrequencyOf(TuUnits::Inch, 300), 30);
    // 300 / 25.4 pixels per millimetre.
    EXPECT_NEAR(TuPlotGrid::FrequencyOf(TuUnits::MM, 300), 11.811, 1e-3);
    // Lines at fractional places are never the full ones.
    g.SetFrequency(TuPlotGrid::FrequencyOf(TuUnits::MM, 300));
    for (const auto &l : g.VerticalLines({2400, 1800}))
        EXPECT_EQ(l.Major, l.Pos == 0) << l.Pos;
    g.SetFrequency(0);
    EXPECT_DOUBLE_EQ(g.Frequency(), 0.05);
}
