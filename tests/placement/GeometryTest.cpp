/*
 * Checks the rectangle arithmetic of TuBmpTools with hand-worked numbers. It covers orientation,
 * fitting a rectangle or a path into an area along with the scale ratio, placing by alignment or
 * by a pan delta, centring, the outer bounds of a rotated rectangle, and the bounds of the
 * non-transparent pixels of a bitmap. Each test builds its own inputs, so no state is shared and
 * test order does not matter.
 */
#include "placement/BmpTools.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// Compares the four edges with a tolerance, because QRectF equality is too strict after
// floating-point scaling.
void ExpectRect(const QRectF &AActual, double ALeft, double ATop, double ARight, double ABottom, double ATol = 1e-9)
{
    EXPECT_NEAR(AActual.left(), ALeft, ATol);
    EXPECT_NEAR(AActual.top(), ATop, ATol);
    EXPECT_NEAR(AActual.right(), ARight, ATol);
    EXPECT_NEAR(AActual.bottom(), ABottom, ATol);
}

TEST(Orientation, SquareIsLandscapeAndZeroHeightPortrait)
{
    EXPECT_EQ(TuBmpTools::Orientation(3000, 2000), TuOrientation::Landscape);
    EXPECT_EQ(TuBmpTools::Orientation(100, 100), TuOrientation::Landscape);
    EXPECT_EQ(TuBmpTools::Orientation(1999, 2000), TuOrientation::Portrait);
    // A width of at least the height counts as Landscape, yet a zero height gives Portrait.
    EXPECT_EQ(TuBmpTools::Orientation(100, 0), TuOrientation::Portrait);
    EXPECT_EQ(TuBmpTools::Orientation(1.0), TuOrientation::Landscape);
    EXPECT_EQ(TuBmpTools::Orientation(QImage(20, 30, QImage::Format_ARGB32)), TuOrientation::Portrait);
    EXPECT_EQ(TuBmpTools::Orientation(QRectF(5, 5, 30, 20)), TuOrientation::Landscape);
}

TEST(Fit, EnlargesOrShrinksAndCentres)
{
    double ratio = 0;
    // Too wide: limited by the width.
    ExpectRect(TuBmpTools::FitRect(QRectF(0, 0, 3000, 2000), QRectF(0, 0, 600, 800), ratio), 0, 200, 600, 600);
    // The ratio is source size over fitted size: 3000 / 600 = 5. The fitted 600 x 400 is centred
    // at y (800-400)/2 = 200.
    EXPECT_DOUBLE_EQ(ratio, 5);
    // Small: enlarged, limited by the height, centred in an area not at the origin.
    ExpectRect(TuBmpTools::FitRect(QRectF(0, 0, 10, 20), QRectF(100, 100, 200, 100), ratio), 175, 100, 225, 200);
    // A 10 x 20 rectangle scales by min(200/10, 100/20) = 5 to 50 x 100. It is centred at x 100 +
    // (200-50)/2 = 175, and the ratio is 10/50 = 0.2.
    EXPECT_DOUBLE_EQ(ratio, 0.2);
}

TEST(Fit, DegenerateSizesLeaveTheRectangle)
{
    double ratio = 0;
    const QRectF r(5, 6, 30, 40);
    // An area with zero width, or with negative height on the next line, returns the rectangle
    // unchanged with a ratio of 1.
    EXPECT_EQ(TuBmpTools::FitRect(r, QRectF(0, 0, 0, 100), ratio), r);
    EXPECT_EQ(ratio, 1);
    EXPECT_EQ(TuBmpTools::FitRect(r, QRectF(0, 0, 100, -1), ratio), r);
    // A zero-sized rectangle comes back as it is, with a ratio of 0.
    EXPECT_EQ(TuBmpTools::FitRect(QRectF(5, 6, 0, 0), QRectF(0, 0, 100, 100), ratio), QRectF(5, 6, 0, 0));
    EXPECT_EQ(ratio, 0);
}

TEST(Place, SmallerKeepsSizeLargerIsFitted)
{
    const QRectF area(10, 20, 100, 50); // right 110, bottom 70
    struct
    {
        QRectF R;
        THorzRectAlign H;
        TVertRectAlign V;
        QRectF Expected;
    } cases[] = {
        {QRectF(0, 0, 20, 10), THorzRectAlign::Left, TVertRectAlign::Top, QRectF(10, 20, 20, 10)},
        {QRectF(0, 0, 20, 10), THorzRectAlign::Right, TVertRectAlign::Bottom, QRectF(90, 60, 20, 10)},
        {QRectF(0, 0, 20, 10), THorzRectAlign::Center, TVertRectAlign::Center, QRectF(50, 40, 20, 10)},
        // Taller than the area: fitted to 50 high, then aligned.
        {QRectF(0, 0, 20, 100), THorzRectAlign::Right, TVertRectAlign::Top, QRectF(100, 20, 10, 50)},
    };
    // PlaceRect keeps the size of a rectangle that fits. Right/Bottom gives 110-20 = 90 and 70-10
    // = 60, and Center gives 10+(100-20)/2 = 50. A 20 x 100 rectangle is first fitted by 0.5 to 10
    // x 50.
    for (const auto &c : cases)
        EXPECT_EQ(TuBmpTools::PlaceRect(c.R, area, c.H, c.V), c.Expected);
}

TEST(Place, RectAndTextAlignFormsFitThenAlign)
{
    const QRectF area(0, 0, 600, 800);
    const QRectF photo(0, 0, 100, 50);
    struct
    {
        TTextAlign H, V;
        THorzRectAlign RH;
        TVertRectAlign RV;
        QRectF Expected;
    } cases[] = {
        {TTextAlign::Center, TTextAlign::Center, THorzRectAlign::Center, TVertRectAlign::Center, QRectF(0, 250, 600, 300)},
        {TTextAlign::Leading, TTextAlign::Leading, THorzRectAlign::Left, TVertRectAlign::Top, QRectF(0, 0, 600, 300)},
        {TTextAlign::Trailing, TTextAlign::Trailing, THorzRectAlign::Right, TVertRectAlign::Bottom, QRectF(0, 500, 600, 300)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TuBmpTools::TextAlignToHorzRectAlign(c.H), c.RH);
        EXPECT_EQ(TuBmpTools::TextAlignToVertRectAlign(c.V), c.RV);
        // Unlike PlaceRect, PlaceRectFInto enlarges the 100 x 50 photo by 6 to 600 x 300. Leading
        // maps to Left/Top and Trailing to Right/Bottom, so the text-align form must match the
        // rect-align form.
        EXPECT_EQ(TuBmpTools::PlaceRectFInto(photo, area, c.RH, c.RV), c.Expected);
        EXPECT_EQ(TuBmpTools::PlaceRectFInto(photo, area, c.H, c.V), c.Expected);
    }
    // A tall rectangle in a wide area: alignment acts horizontally.
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(QRectF(0, 0, 1, 2), QRectF(0, 0, 400, 100), THorzRectAlign::Right,
                                         TVertRectAlign::Top),
              QRectF(350, 0, 50, 100));
}

TEST(Place, DeltaFormPansBetweenEdges)
{
    const QRectF area(100, 0, 200, 100); // right 300
    const QRectF r(0, 0, 40, 20);
    // The free range is 200-40 = 160 horizontally and 100-20 = 80 vertically. A delta of -1..1
    // maps linearly across it: 0 gives 100+80 = 180, 0.5 gives 180+40 = 220, and -0.5 gives 40-20
    // = 20.
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(r, area, -1.0, -1.0), QRectF(100, 0, 40, 20));
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(r, area, 0.0, 0.0), QRectF(180, 40, 40, 20));
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(r, area, 1.0, 1.0), QRectF(260, 80, 40, 20));
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(r, area, 0.5, -0.5), QRectF(220, 20, 40, 20));
    // Larger than the area: fitted first, then there is no room left to pan across.
    EXPECT_EQ(TuBmpTools::PlaceRectFInto(QRectF(0, 0, 400, 100), area, -1.0, 1.0), QRectF(100, 50, 200, 50));
}

TEST(Place, CenterKeepsSize)
{
    // The size is kept even when larger than the area: x = 10+(100-300)/2 = -90 and y =
    // 10+(100-10)/2 = 55.
    EXPECT_EQ(TuBmpTools::CenterRect(QRectF(0, 0, 300, 10), QRectF(10, 10, 100, 100)), QRectF(-90, 55, 300, 10));
}

TEST(RotatedOuterBounds, Cases)
{
    // The rectangle turns about its centre (50,25), so 90 degrees in either direction gives a 50 x
    // 100 box, (25,-25) to (75,75).
    ExpectRect(TuBmpTools::RotatedOuterBoundsRect(QRectF(0, 0, 100, 50), 90), 25, -25, 75, 75, 1e-9);
    ExpectRect(TuBmpTools::RotatedOuterBoundsRect(QRectF(0, 0, 100, 50), -90), 25, -25, 75, 75, 1e-9);
    EXPECT_EQ(TuBmpTools::RotatedOuterBoundsRect(QRectF(3, 4, 100, 50), 180), QRectF(3, 4, 100, 50));
    EXPECT_EQ(TuBmpTools::RotatedOuterBoundsRect(QRectF(3, 4, 100, 50), 0), QRectF(3, 4, 100, 50));
    const double half = 50 * std::sqrt(2.0);
    // A 100 x 100 square at 45 degrees reaches half its diagonal, 50 x sqrt(2), from the centre on
    // each side.
    ExpectRect(TuBmpTools::RotatedOuterBoundsRect(QRectF(0, 0, 100, 100), 45), 50 - half, 50 - half, 50 + half,
               50 + half, 1e-9);
    // A zero or negative width gives an empty QRectF at the origin.
    EXPECT_EQ(TuBmpTools::RotatedOuterBoundsRect(QRectF(10, 10, 0, 50), 30), QRectF(0, 0, 0, 0));
    EXPECT_EQ(TuBmpTools::RotatedOuterBoundsRect(QRectF(10, 10, 20, -5), 30), QRectF(0, 0, 0, 0));
}

// A transparent bitmap with an opaque block at columns 13..36 and rows 21..30.
QImage BlockBitmap(QImage::Format AFormat = QImage::Format_ARGB32_Premultiplied)
{
    QImage img(60, 40, AFormat);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Columns 13..36 and rows 21..30 at alpha 200.
    p.fillRect(QRect(13, 21, 24, 10), QColor(0, 0, 255, 200));
    // A 3 x 3 patch at (40,5) with alpha 4, between the thresholds 3 and 5 used below.
    p.fillRect(QRect(40, 5, 3, 3), QColor(255, 0, 0, 4)); // below the threshold
    return img;
}

TEST(NonTransparentRect, FindsTheInkedBlock)
{
    const QImage img = BlockBitmap();
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img, QRect(), 5, 1), QRect(13, 21, 24, 10));
    // The premultiplied and the plain ARGB32 format both find the same block.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img.convertToFormat(QImage::Format_ARGB32), QRect(), 5, 1),
              QRect(13, 21, 24, 10));
    // The faint pixels count once the threshold is below their alpha.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img, QRect(), 3, 1), QRect(QPoint(13, 5), QPoint(42, 30)));
}

TEST(NonTransparentRect, StepGivesApproximateBoundsInsideTheInk)
{
    // Rows 0,4,..: first inked 24; from 39 down: 35,31,27 -> 27. Columns 0,4,..: 16; from 59 down: ..,35.
    const QRect r = TuBmpTools::CalcNonTransparentRect(BlockBitmap(), QRect(), 5, 4);
    EXPECT_EQ(r, QRect(QPoint(16, 24), QPoint(35, 27)));
    EXPECT_TRUE(QRect(13, 21, 24, 10).contains(r));
}

TEST(NonTransparentRect, EdgeCases)
{
    QImage clear(30, 20, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    // A bitmap with nothing inked returns the whole scan area, whether that is the bitmap or the
    // rectangle passed in.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(clear, QRect(), 5, 4), QRect(0, 0, 30, 20));
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(clear, QRect(2, 3, 10, 10), 5, 4), QRect(2, 3, 10, 10));

    QImage opaque(30, 20, QImage::Format_RGB32);
    opaque.fill(Qt::white);
    // A format with no alpha channel counts as inked everywhere.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(opaque, QRect(), 5, 4), QRect(0, 0, 30, 20));

    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::black);
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(dot, QRect(), 5, 4), QRect(0, 0, 1, 1));

    // The scan stays within the designated rectangle and within the bitmap.
    const QImage img = BlockBitmap();
    // The scan rectangle starts at column 20, so the block is cut to columns 20..36, a width of
    // 17.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img, QRect(20, 0, 40, 40), 5, 1), QRect(20, 21, 17, 10));
    // A rectangle larger than the bitmap is clipped to it, and a step of 0 acts like a step of 1.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img, QRect(-10, -10, 100, 100), 5, 1), QRect(13, 21, 24, 10));
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(img, QRect(), 5, 0), QRect(13, 21, 24, 10));

    // A null image returns the rectangle passed in, or an empty one when none was given.
    EXPECT_EQ(TuBmpTools::CalcNonTransparentRect(QImage(), QRect(1, 2, 3, 4), 5, 4), QRect(1, 2, 3, 4));
    EXPECT_TRUE(TuBmpTools::CalcNonTransparentRect(QImage(), QRect(), 5, 4).isEmpty());
}

TEST(FitPathIntoRect, ScalesAndAligns)
{
    const QRectF dest(0, 0, 100, 100);
    struct
    {
        TTextAlign H, V;
        QRectF Expected;
    } cases[] = {
        {TTextAlign::Center, TTextAlign::Center, QRectF(0, 25, 100, 50)},
        {TTextAlign::Leading, TTextAlign::Leading, QRectF(0, 0, 100, 50)},
        {TTextAlign::Trailing, TTextAlign::Trailing, QRectF(0, 50, 100, 50)},
    };
    for (const auto &c : cases) {
        QPainterPath p;
        p.addRect(QRectF(30, 40, 200, 100));
        // The 200 x 100 path scales by min(100/200, 100/100) = 0.5 to 100 x 50, and the factor is
        // returned. Centred, it sits at y (100-50)/2 = 25.
        EXPECT_DOUBLE_EQ(TuBmpTools::FitPathIntoRect(p, dest, c.H, c.V), 0.5);
        EXPECT_EQ(p.boundingRect(), c.Expected);
    }

    // Enlarges too; a destination away from the origin is honoured on every side.
    QPainterPath small;
    small.addRect(QRectF(0, 0, 10, 20));
    // 10 x 20 scales by min(100/10, 80/20) = 4 to 40 x 80. Trailing puts it at x 300-40 = 260.
    EXPECT_DOUBLE_EQ(TuBmpTools::FitPathIntoRect(small, QRectF(200, 100, 100, 80), TTextAlign::Trailing,
                                                 TTextAlign::Leading),
                     4);
    EXPECT_EQ(small.boundingRect(), QRectF(260, 100, 40, 80));

    QPainterPath empty;
    // An empty path returns a factor of 1 and stays empty.
    EXPECT_DOUBLE_EQ(TuBmpTools::FitPathIntoRect(empty, dest, TTextAlign::Center, TTextAlign::Center), 1);
    EXPECT_TRUE(empty.isEmpty());
}

} // namespace
