// The team layer's size: "Reset W/H" gives it the page's aspect ratio by raising the
// side that falls short.
#include "team/TeamSizing.h"

#include <gtest/gtest.h>

TEST(TeamSizing, TheShortSideGrowsToThePagesRatio)
{
    struct Case
    {
        const char *Name;
        QSizeF Layer, Page, Expected;
    };
    const Case cases[] = {
        {"WideLayerOnALandscapePage", {1200, 300}, {2400, 1800}, {1200, 900}},
        {"TallLayerOnALandscapePage", {300, 1200}, {2400, 1800}, {1600, 1200}},
        {"SquareLayerOnAPortraitPage", {400, 400}, {1000, 4000}, {400, 1600}},
        {"ALayerOfHeightZeroTakesItsHeightFromTheWidth", {600, 0}, {2400, 1800}, {600, 450}},
        {"TheRatioAlreadyRightStays", {800, 600}, {2400, 1800}, {800, 600}},
    };
    for (const Case &c : cases) {
        const QSizeF got = TuTeamSizing::PageRatioSize(c.Layer, c.Page);
        EXPECT_DOUBLE_EQ(got.width(), c.Expected.width()) << c.Name;
        EXPECT_DOUBLE_EQ(got.height(), c.Expected.height()) << c.Name;
    }
}
