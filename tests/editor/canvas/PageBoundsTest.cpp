// Keeping a moved rectangle on the page: the frame's drag and the move keys share it.
#include "editor/canvas/PageBounds.h"

#include <gtest/gtest.h>

TEST(PageBounds, MovesInsideWithoutResizing)
{
    const QSizeF page(1000, 800);
    struct Case
    {
        const char *Name;
        QRectF Rect, Expected;
    };
    const Case cases[] = {
        {"InsideStays", {100, 100, 200, 100}, {100, 100, 200, 100}},
        {"PastTheRightAndBottomEdges", {900, 750, 200, 100}, {800, 700, 200, 100}},
        {"PastTheLeftAndTopEdges", {-50, -10, 200, 100}, {0, 0, 200, 100}},
        {"LargerThanThePageSitsAtTheTopLeft", {300, 200, 1500, 900}, {0, 0, 1500, 900}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TuPageBounds::MovedInside(c.Rect, page), c.Expected) << c.Name;
}
