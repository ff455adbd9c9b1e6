/*
 * Tests TComposer, which lays Count tiles of one width-to-height aspect out in an area as a grid
 * filled row by row, and TRectItem, the rectangle of each tile. UpdateItems takes the tile count,
 * a minimum count of cells to reserve, the area size, the aspect and a horizontal and vertical
 * alignment, and replaces any earlier result; the accessors then report tile size, grid counts and
 * the items. A parameterised table compares worked grids to the hundredth, and further tests cover
 * justify, a reserve larger than the count, a single row, degenerate input, tiny and huge tiles
 * and index checks.
 */
#include "grid/Composer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using A = TComposerAlign;

struct GridCase
{
    const char *Name;
    qint32 Count;
    qint32 CountMin;
    double AreaW, AreaH, Aspect;
    A AlignH, AlignV;
    // expected
    double TileW, TileH;
    qint32 Cols, Rows;
    // Spare space is split by the alignment: 3302.56 - 8 × 402.46 = 82.88, halved to about 41.45
    // when centred, nothing when leading, all of it when trailing.
    double X0, Y0;
    // A partial last row moves by the alignment: 23 tiles in 8 columns leave one cell empty, so
    // centring shifts the row by half a tile, 402.46 / 2 = 201.23, and trailing by the whole
    // missing width.
    double LastRowShift; // offset of the last row's first tile against X0
};

// Worked grids, values to the hundredth.
const GridCase GridCases[] = {
    {"23PortraitsInWidePage", 23, 23, 3302.56, 1811.79, 2.0 / 3, A::Center, A::Center,
     402.46, 603.69, 8, 3, 41.45, 0.37, 201.23},
    {"TwelveSquaresExact", 12, 12, 400, 300, 1, A::Center, A::Center, 100, 100, 4, 3, 0, 0, 0},
    {"TenSquaresCenter", 10, 10, 400, 300, 1, A::Center, A::Center, 99.54, 99.54, 4, 3, 0.91, 0.68, 99.54},
    {"TenSquaresTrailing", 10, 10, 400, 300, 1, A::Trailing, A::Trailing, 99.54, 99.54, 4, 3, 1.82, 1.37,
     2 * 99.54},
    {"TenSquaresLeading", 10, 10, 400, 300, 1, A::Leading, A::Leading, 99.54, 99.54, 4, 3, 0, 0, 0},
    {"EightSquaresFullLastRow", 8, 8, 400, 200, 1, A::Center, A::Center, 100, 100, 4, 2, 0, 0, 0},
    // Limited by the height; 15 columns of 66.666672 overflow 1000 by float rounding.
    {"OneTileInFlatStrip", 1, 1, 1000, 100, 2.0 / 3, A::Center, A::Center, 65.67, 98.5, 1, 1, 467.17, 0.75, 0},
};

class ComposerGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P(ComposerGrid, MatchesWorkedValues)
{
    const GridCase &c = GetParam();
    TComposer k;
    k.UpdateItems(c.Count, c.CountMin, c.AreaW, c.AreaH, c.Aspect, c.AlignH, c.AlignV);

    EXPECT_NEAR(k.TileW(), c.TileW, 0.01);
    EXPECT_NEAR(k.TileH(), c.TileH, 0.01);
    EXPECT_EQ(k.TileColCount(), c.Cols);
    EXPECT_EQ(k.TileRowCount(), c.Rows);
    // ASSERT, since the loop below indexes the items by this count.
    ASSERT_EQ(k.Count(), c.Count);

    EXPECT_NEAR(k.Items(0).Left, c.X0, 0.01);
    EXPECT_NEAR(k.Items(0).Top, c.Y0, 0.01);

    // Row-major order, exact tile size, no overlaps within a row.
    for (qint32 i = 0; i < k.Count(); ++i) {
        const TRectItem &t = k.Items(i);
        // Row and Col follow i / Cols and i % Cols, so the grid fills row by row.
        EXPECT_EQ(t.Row, i / c.Cols) << i;
        EXPECT_EQ(t.Col, i % c.Cols) << i;
        EXPECT_NEAR(t.Width(), k.TileW(), 1e-3);
        EXPECT_NEAR(t.Height(), k.TileH(), 1e-3);
        if (t.Col > 0) {
            // Neighbours in a row may touch but not overlap; 1e-3 allows for float rounding.
            EXPECT_GE(t.Left, k.Items(i - 1).Right - 1e-3f) << i;
        }
    }

    // First tile of the last row, index (Rows - 1) × Cols, e.g. 16 for 8 columns and 3 rows.
    const TRectItem &lastFirst = k.Items((c.Rows - 1) * c.Cols);
    EXPECT_NEAR(lastFirst.Left - c.X0, c.LastRowShift, 0.02);
}

// Each instance is named after its case so a failure names the grid.
INSTANTIATE_TEST_SUITE_P(Worked, ComposerGrid, ::testing::ValuesIn(GridCases),
                         [](const auto &AInfo) { return std::string(AInfo.param.Name); });

TEST(Composer, WideGridFieldsAndLastRowCentred)
{
    TComposer k;
    k.UpdateItems(23, 23, 3302.56, 1811.79, 2.0 / 3, A::Center, A::Center);
    EXPECT_EQ(k.AreaColCount(), 8);
    EXPECT_EQ(k.AreaRowCount(), 3);
    // Third row: 7 tiles, the whole row centred in the area.
    const TRectItem &first = k.Items(16);
    const TRectItem &last = k.Items(22);
    EXPECT_EQ(last.Col, 6);
    // A centred partial row leaves equal space before its first tile and after its last.
    EXPECT_NEAR(first.Left, 3302.56 - last.Right, 0.01);
}

TEST(Composer, JustifySpreadsToBothEdges)
{
    TComposer k;
    k.UpdateItems(8, 8, 440, 200, 1, A::Justify, A::Justify);
    // ASSERT, because the indexes below assume a 4 × 2 grid.
    ASSERT_EQ(k.TileColCount(), 4);
    ASSERT_EQ(k.TileRowCount(), 2);
    EXPECT_FLOAT_EQ(k.Items(0).Left, 0);
    EXPECT_NEAR(k.Items(3).Right, 440, 1e-3);
    EXPECT_FLOAT_EQ(k.Items(0).Top, 0);
    EXPECT_NEAR(k.Items(7).Bottom, 200, 1e-3);
    // Equal gaps.
    const double g1 = k.Items(1).Left - k.Items(0).Right;
    const double g3 = k.Items(3).Left - k.Items(2).Right;
    EXPECT_GT(g1, 0);
    EXPECT_NEAR(g1, g3, 1e-3);
}

TEST(Composer, JustifyPartialLastRowIsCentredOnTheGrid)
{
    TComposer k;
    k.UpdateItems(10, 10, 400, 300, 1, A::Justify, A::Leading);
    ASSERT_EQ(k.TileColCount(), 4);
    // The pitch, tile plus gap, exceeds the tile width because justify opens gaps; the partial
    // last row moves by whole pitches so its tiles stay under grid columns.
    const double pitch = k.Items(1).Left - k.Items(0).Left;
    // Two tiles of the last row move by one pitch: they sit under columns 1 and 2.
    EXPECT_NEAR(k.Items(8).Left, k.Items(1).Left, 1e-3);
    EXPECT_NEAR(k.Items(9).Left, k.Items(2).Left, 1e-3);
    EXPECT_GT(pitch, k.TileW());
}

TEST(Composer, MinimumCountReservesCellsButMakesOnlyTheTiles)
{
    TComposer k;
    // Reserving 12 cells gives the 4 × 3 grid and 100-unit tiles of twelve, but only 3 items are
    // made; row 0 is not the grid's last row, so the empty cells do not shift it.
    k.UpdateItems(3, 12, 400, 300, 1, A::Center, A::Center);
    EXPECT_FLOAT_EQ(k.TileW(), 100);
    EXPECT_EQ(k.TileColCount(), 4);
    EXPECT_EQ(k.TileRowCount(), 3);
    ASSERT_EQ(k.Count(), 3);
    EXPECT_FLOAT_EQ(k.Items(0).Left, 0);
    EXPECT_FLOAT_EQ(k.Items(2).Left, 200);
    EXPECT_FLOAT_EQ(k.Items(2).Top, 0);
}

TEST(Composer, SingleRowIsNotShifted)
{
    // Two tiles in a row of three cells: a last row, but also the only one.
    TComposer k;
    // Three 100-unit cells fill 300 of 900, so centring puts column 0 at 300; a last-row shift
    // would add 50 more.
    k.UpdateItems(2, 3, 900, 100, 1, A::Center, A::Center);
    ASSERT_EQ(k.TileColCount(), 3);
    ASSERT_EQ(k.TileRowCount(), 1);
    ASSERT_EQ(k.Count(), 2);
    EXPECT_NEAR(k.Items(0).Left, 300, 1e-3);
}

TEST(Composer, DegenerateInputsGiveAnEmptyGrid)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct
    {
        qint32 Count;
        double W, H, Aspect;
    } cases[] = {{0, 400, 300, 1}, {-5, 400, 300, 1}, {10, 0, 300, 1}, {10, 400, 0, 1}, {10, -1, 300, 1},
                 {10, nan, 300, 1}, {10, 400, inf, 1}, {10, 400, 300, 0}, {10, 400, 300, nan}};
    for (const auto &c : cases) {
        TComposer k;
        k.UpdateItems(12, 12, 400, 300, 1, A::Center, A::Center); // a previous result must go away
        // Each case has a non-positive count, a zero, negative, NaN or infinite side, or a zero or
        // NaN aspect, and every accessor must then read zero.
        k.UpdateItems(c.Count, c.Count, c.W, c.H, c.Aspect, A::Center, A::Center);
        EXPECT_EQ(k.Count(), 0);
        EXPECT_EQ(k.TileW(), 0);
        EXPECT_EQ(k.TileH(), 0);
        EXPECT_EQ(k.AreaColCount(), 0);
        EXPECT_EQ(k.AreaRowCount(), 0);
        EXPECT_EQ(k.TileColCount(), 0);
        EXPECT_EQ(k.TileRowCount(), 0);
    }
}

TEST(Composer, AreaNarrowerThanHalfATileUsesOneColumn)
{
    TComposer k;
    k.UpdateItems(1, 1, 0.4, 20, 5, A::Center, A::Center);
    // The area fits no column, yet one tile is still made in one column.
    EXPECT_EQ(k.AreaColCount(), 0);
    EXPECT_EQ(k.TileColCount(), 1);
    EXPECT_EQ(k.TileRowCount(), 1);
    ASSERT_EQ(k.Count(), 1);
    // Centred: the tile overhangs the narrow area equally on both sides.
    EXPECT_NEAR(k.Items(0).Left + k.Items(0).Right, 0.4, 1e-4);
}

TEST(Composer, TinyTilesAreRaisedToOneUnit)
{
    TComposer k;
    k.UpdateItems(1000, 1000, 10, 10, 1, A::Leading, A::Leading);
    // 1000 tiles in a 10 × 10 area would be smaller than one unit, so they are raised to 1 even
    // though they no longer fit.
    EXPECT_FLOAT_EQ(k.TileW(), 1);
    EXPECT_FLOAT_EQ(k.TileH(), 1);
    EXPECT_EQ(k.Count(), 1000);
}

TEST(Composer, HugeAreaFinishes)
{
    // At this size a step of one unit no longer changes a float.
    TComposer k;
    k.UpdateItems(2, 2, 1e9, 1e9, 1, A::Center, A::Center);
    ASSERT_EQ(k.Count(), 2);
    EXPECT_LE(double(k.TileW()) * k.TileColCount(), 1e9);
    // Two squares in 1e9 must come to nearly half the width each without exceeding the area.
    EXPECT_GE(k.TileW(), 4.9e8);
}

TEST(Composer, ItemsOutOfRangeThrows)
{
    TComposer k;
    k.UpdateItems(4, 4, 200, 200, 1, A::Center, A::Center);
    EXPECT_NO_THROW(k.Items(3));
    // Items checks its index and throws std::out_of_range at Count and below zero.
    EXPECT_THROW(k.Items(4), std::out_of_range);
    EXPECT_THROW(k.Items(-1), std::out_of_range);
}

TEST(RectItem, SizeSettersMoveRightAndBottom)
{
    TRectItem t;
    t.Left = 10;
    t.Top = 20;
    t.SetWidth(30);
    t.SetHeight(40);
    // SetWidth and SetHeight keep Left and Top and move Right and Bottom: 10 + 30 = 40, 20 + 40 =
    // 60.
    EXPECT_FLOAT_EQ(t.Right, 40);
    EXPECT_FLOAT_EQ(t.Bottom, 60);
    EXPECT_EQ(t.AsRectF(), QRectF(10, 20, 30, 40));
}

} // namespace
