// The arrangement: rows with perspective, gaps and cell widths, spacing modes,
// alignment, tilt, stacking order, automatic scale and the spacing search.
#include "TeamFixtures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

using namespace KvTeamTest;

namespace {

// A builder on a W x H page with every automatic switch off, so that a test sets
// exactly the values it means.
struct TManualTeam
{
    explicit TManualTeam(float ADocW = 2000, float ADocH = 1000)
    {
        tb.SetDocumentWidth(ADocW);
        tb.SetDocumentHeight(ADocH);
        tb.SetLayerWidth(ADocW);
        tb.SetLayerHeight(ADocH);
        tb.fAutoScale = false;
        tb.fAutoSpaceH = false;
        tb.fAutoSpaceV = false;
        tb.fPresetsAutoActive = false;
        tb.fTeamScale = 1;
        tb.fTeamHSpace = 1; // gap 0.1 in the front row
        tb.fTeamVSpace = 1;
        tb.fPerspectiveStrength = 1;
    }
    void Add(int AWidth, int AHeight, int ACount = 1)
    {
        protos.push_back(MakePerson(tb, AWidth, AHeight));
        AddClones(tb, protos.back(), ACount);
    }
    std::vector<float> Xs() const
    {
        std::vector<float> r;
        for (int i = 0; i < tb.PersonCount(); ++i)
            r.push_back(tb.Person(i)->position.x);
        return r;
    }
    TkxTB tb;
    std::vector<TkxTBPerson> protos;
};

void ExpectNear(const std::vector<float> &AActual, const std::vector<float> &AExpected)
{
    ASSERT_EQ(AActual.size(), AExpected.size());
    for (size_t i = 0; i < AActual.size(); ++i)
        EXPECT_NEAR(AActual[i], AExpected[i], 1e-5) << "person " << i;
}

} // namespace

TEST(TeamArrangementTest, PerspectiveScalesStepsAndGapsPerRow)
{
    for (const float spread : {1.0f, 0.5f}) {
        SCOPED_TRACE(spread);
        TManualTeam t;
        t.Add(500, 1000, 6);
        t.tb.fPreset_Active = 3; // Even
        t.tb.fPreset_N = 2;
        t.tb.fTeamScale = 0.8f;
        t.tb.fTeamHSpace = 0.5f;
        t.tb.fTeamVSpace = 2;
        t.tb.fPerspectiveStrength = 0.98f;
        t.tb.fPerspectiveSpread = spread;
        t.tb.ReCalc(true, true);
        ASSERT_EQ(t.tb.fPresetRowDataRow, 3);
        const TkxTBPerson &front = *t.tb.Person(0);
        const TkxTBPerson &back = *t.tb.Person(4);
        EXPECT_EQ(back.row, 3);
        EXPECT_NEAR(front.Scale, 0.8f, 1e-6);
        EXPECT_NEAR(back.Scale, 0.8f * 0.9604f, 1e-6);
        // Rows step up by TeamVSpace / 10, shrinking with the perspective.
        EXPECT_NEAR(t.tb.Person(2)->position.y, 0.2f, 1e-6);
        EXPECT_NEAR(back.position.y, 0.2f + 0.2f * 0.98f, 1e-6);
        // Cell width: the widest person (0.5 page heights) at the row scale.
        EXPECT_NEAR(t.tb.fRows[3].maxpersonwidth, 0.5f * 0.8f * 0.9604f, 1e-6);
        // Gap: back rows a little wider apart with spread 1, closer with 0.5.
        const float f3 = 0.9604f;
        EXPECT_NEAR(t.tb.fRows[1].RowHSpace, 0.05f, 1e-6);
        EXPECT_NEAR(t.tb.fRows[3].RowHSpace, 0.05f - (1 - (spread + 0.02f)) * (1 - f3), 1e-6);
    }

    // Strength 1: every row alike.
    TManualTeam t;
    t.Add(500, 1000, 6);
    t.tb.fPreset_Active = 3;
    t.tb.fPreset_N = 2;
    t.tb.ReCalc(true, true);
    for (int j = 2; j <= 3; ++j) {
        EXPECT_EQ(t.tb.fRows[j].maxpersonwidth, t.tb.fRows[1].maxpersonwidth);
        EXPECT_EQ(t.tb.fRows[j].RowHSpace, t.tb.fRows[1].RowHSpace);
    }
    EXPECT_EQ(t.tb.Person(5)->Scale, t.tb.Person(0)->Scale);
}

TEST(TeamArrangementTest, SpacingModesAndEmptyCells)
{
    // Persons 0.5, 0.3 and 0.5 page heights wide on a 2:1 page; cell 0.5, gap 0.1.
    struct Case
    {
        const char *what;
        int preset; // 9: V formation, which leaves an empty middle cell for two persons
        TTeamHSpacing spacing;
        int persons;
        std::vector<float> xs;
    };
    const Case cases[] = {
        // Equal: centred in cells on a pitch of cell + gap; the block (1.7) centred.
        {"equal", 3, TTeamHSpacing::Equal, 3, {0.15f, 0.85f, 1.35f}},
        // Original: edge to edge plus the gap, from the left edge of the first cell.
        {"original", 3, TTeamHSpacing::Original, 3, {0.15f, 0.75f, 1.15f}},
        // An empty cell advances by a full cell and gap in both modes.
        {"equal, empty cell", 9, TTeamHSpacing::Equal, 2, {0.15f, 1.45f}},
        {"original, empty cell", 9, TTeamHSpacing::Original, 2, {0.15f, 1.35f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TManualTeam t;
        t.Add(500, 1000);
        t.Add(300, 1000);
        if (c.persons == 3)
            t.Add(500, 1000);
        t.tb.fPreset_Active = c.preset;
        t.tb.fPreset_N = 3;
        t.tb.fTeamHSpacing = c.spacing;
        t.tb.ReCalc(true, true);
        ExpectNear(t.Xs(), c.xs);
        for (int i = 0; i < c.persons; ++i)
            EXPECT_EQ(t.tb.Person(i)->position.y, 0.0f);
    }
}

TEST(TeamArrangementTest, RowAlignment)
{
    // Rows of 3 and 2 persons, each 0.5 wide with gap 0.1, on a 2:1 page.
    struct Case { TTeamHAlignment align; std::vector<float> xs; };
    const Case cases[] = {
        // Left: odd rows start at the left of the block centred on the widest row,
        // even rows half a cell further in.
        {TTeamHAlignment::Left, {0.15f, 0.75f, 1.35f, 0.45f, 1.05f}},
        {TTeamHAlignment::Center, {0.15f, 0.75f, 1.35f, 0.45f, 1.05f}},
        // Right: odd rows end at the right page edge, even rows half a cell short of it.
        {TTeamHAlignment::Right, {0.3f, 0.9f, 1.5f, 0.6f, 1.2f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.align));
        TManualTeam t;
        t.Add(500, 1000, 5);
        t.tb.fPresetsAutoActive = true; // 5 persons: "Auto : 3 : [2]"
        t.tb.fTeamHAlignment = c.align;
        t.tb.ReCalc(true, true);
        ExpectNear(t.Xs(), c.xs);
    }

    // Left alignment with a shorter first row: every odd row starts where the widest does.
    TManualTeam t;
    t.Add(500, 1000, 8);
    t.tb.fPresetsAutoActive = true; // 8 persons: "Auto : 3 : [2,3]"
    t.tb.fTeamHAlignment = TTeamHAlignment::Left;
    t.tb.ReCalc(true, true);
    EXPECT_NEAR(t.tb.Person(0)->position.x, t.tb.Person(5)->position.x, 1e-6);
}

TEST(TeamArrangementTest, TiltRaisesAlongTheRowAndKeepsTheLowEndAtZero)
{
    // Two persons 0.6 wide, gap 0.2, on a 1.8:1 page: they stand at x 0.2 and 1.0.
    for (const float tilt : {0.1f, -0.1f}) {
        SCOPED_TRACE(tilt);
        TManualTeam t(1800, 1000);
        t.Add(600, 1000, 2);
        t.tb.fPresetsAutoActive = true;
        t.tb.fTeamHSpace = 2;
        t.tb.fTeamTilt = tilt;
        t.tb.ReCalc(true, true);
        const TkxTBPerson &a = *t.tb.Person(0);
        const TkxTBPerson &b = *t.tb.Person(1);
        EXPECT_NEAR(a.position.x, 0.2f, 1e-5);
        EXPECT_NEAR(b.position.x, 1.0f, 1e-5);
        EXPECT_NEAR(a.position.y, tilt > 0 ? 0.0f : 0.08f, 1e-5);
        EXPECT_NEAR(b.position.y, tilt > 0 ? 0.08f : 0.0f, 1e-5);
        EXPECT_NEAR(a.fTiltLeft, -tilt * 0.2f, 1e-5);
        EXPECT_NEAR(a.fTiltRight, -tilt * 1.0f, 1e-5);
    }
}

TEST(TeamArrangementTest, StackingOrders)
{
    struct Case { TTeamZorder order; std::vector<int> ranks; };
    const Case cases[] = {
        {TTeamZorder::Alternating, {1, 4, 2, 5, 3}},
        {TTeamZorder::Mirrored, {1, 2, 5, 4, 3}},
        {TTeamZorder::RowLeft, {1, 2, 3, 4, 5}},
        {TTeamZorder::RowRight, {5, 4, 3, 2, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.order));
        TManualTeam t;
        t.Add(300, 1000, 5);
        t.tb.fPreset_Active = 3; // Even
        t.tb.fPreset_N = 5;
        t.tb.fTeamZOrder = c.order;
        t.tb.ReCalc(true, true);
        ASSERT_EQ(t.tb.CalcZorder.size(), 6u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t.tb.Person(i)->Zorder, c.ranks[size_t(i)]) << i;
            EXPECT_EQ(t.tb.CalcZorder[size_t(c.ranks[size_t(i)])], i);
        }
    }

    // Back rows are drawn first.
    TManualTeam t;
    t.Add(300, 1000, 7);
    t.tb.fPreset_Active = 3;
    t.tb.fPreset_N = 5; // rows of 5 and 2
    t.tb.ReCalc(true, true);
    EXPECT_EQ(t.tb.CalcZorder, (std::vector<int>{-1, 5, 6, 0, 2, 4, 1, 3}));

    // The spacing search keeps the order; a pass without it too.
    t.tb.fTeamZOrder = TTeamZorder::RowRight;
    t.tb.CalcLayout(false, true);
    EXPECT_EQ(t.tb.CalcZorder, (std::vector<int>{-1, 5, 6, 0, 2, 4, 1, 3}));
}

TEST(TeamArrangementTest, PersonsWithoutAPlaceAreNotDrawn)
{
    // A formation with room for 5: the other 15 keep their places and are not drawn.
    TManualTeam t;
    t.Add(300, 1000, 20);
    t.tb.Presets[0] = QStringLiteral("Few : 3 : {1001}");
    t.tb.fPreset_Active = 0;
    t.tb.fAutoSpaceH = true;
    t.tb.fAutoSpaceV = true;
    t.tb.ReCalc(true, true);
    ASSERT_EQ(t.tb.CalcZorder.size(), 21u);
    std::vector<int> drawn;
    for (size_t k = 1; k < t.tb.CalcZorder.size(); ++k)
        if (t.tb.CalcZorder[k] >= 0)
            drawn.push_back(t.tb.CalcZorder[k]);
    std::sort(drawn.begin(), drawn.end());
    std::vector<int> placed(5);
    std::iota(placed.begin(), placed.end(), 0);
    EXPECT_EQ(drawn, placed);
    for (int i = 5; i < 20; ++i) {
        EXPECT_EQ(t.tb.Person(i)->Zorder, 0);
        EXPECT_EQ(t.tb.Person(i)->position.x, 0.0f);
        EXPECT_EQ(t.tb.Person(i)->row, 0);
    }
}

TEST(TeamArrangementTest, AutomaticScaleByHeadCount)
{
    const std::pair<int, float> cases[] = {{1, 0.75f},  {12, 0.75f}, {13, 0.65f}, {19, 0.65f}, {20, 0.55f},
                                           {33, 0.55f}, {34, 0.5f},  {52, 0.5f},  {53, 0.45f}, {63, 0.45f},
                                           {64, 0.4f},  {78, 0.4f},  {79, 0.3797f}, {250, 0.12f}, {400, 0.1f}};
    for (const auto &[n, scale] : cases) {
        TkxTB tb;
        // Counts above the loaded limit only occur as text persons.
        const int list = n > TkxTB::MaxLoadedPersons ? 1 : 0;
        tb.TeamPAIndex = list;
        for (int i = 0; i < n; ++i)
            tb.AddPerson(list);
        tb.fTeamScale = 2;
        tb.DoAutoScale(false);
        EXPECT_EQ(tb.TeamScale(), 2.0f);
        tb.DoAutoScale(true);
        EXPECT_NEAR(tb.TeamScale(), scale, 5e-5) << n;
    }
    TkxTB empty;
    empty.DoAutoScale(true);
    EXPECT_FLOAT_EQ(empty.TeamScale(), 0.6f);
}

TEST(TeamArrangementTest, PreparationIsCachedUntilCountOrPageChanges)
{
    TManualTeam t;
    t.Add(300, 1000, 6);
    t.tb.fPreset_Active = 3;
    t.tb.fPreset_N = 3;
    t.tb.ReCalc(true, true);
    ASSERT_EQ(t.tb.fPresetRowDataRow, 2);

    t.tb.fPreset_N = 6; // stored without the setter: no forced preparation
    t.tb.CalcLayout(true, false);
    EXPECT_EQ(t.tb.fPresetRowDataRow, 2);
    t.tb.SetDocumentWidth(2100);
    t.tb.CalcLayout(false, false); // neither flag: never prepares
    EXPECT_EQ(t.tb.fPresetRowDataRow, 2);
    t.tb.CalcLayout(true, false); // the page changed since the last preparation
    EXPECT_EQ(t.tb.fPresetRowDataRow, 1);
}

TEST(TeamArrangementTest, SizesFollowPictureHeightsOnlyWithoutNormalizing)
{
    for (const bool hires : {false, true}) {
        for (const bool normalize : {true, false}) {
            TManualTeam t;
            t.Add(200, 500);
            t.Add(800, 2000);
            t.tb.SetHires(hires);
            t.tb.SetNormalizeSize(normalize);
            t.tb.fPresetsAutoActive = true;
            t.tb.ReCalc(true, true);
            // Unscaled height in page-height units; 1000 original pixels make one.
            const TkxTBPerson &a = *t.tb.Person(0);
            const TkxTBPerson &b = *t.tb.Person(1);
            EXPECT_NEAR(a.CroppedRect().Height() * a.NormalizedScale, normalize ? 1.0f : 0.5f, 1e-5);
            EXPECT_NEAR(b.CroppedRect().Height() * b.NormalizedScale, normalize ? 1.0f : 2.0f, 1e-5);
            EXPECT_NEAR(a.LayerPaintScale, 1000 * a.NormalizedScale, 1e-3);
        }
    }
}

TEST(TeamArrangementTest, SpacingSearchFitsTheTeamIntoTheLayer)
{
    for (const int n : {5, 30, 120}) {
        SCOPED_TRACE(n);
        TkxTB tb;
        tb.SetDocumentWidth(3000);
        tb.SetDocumentHeight(2000);
        tb.SetLayerWidth(1500);
        tb.SetLayerHeight(1000);
        const TkxTBPerson proto = MakePerson(tb, 380, 1000);
        AddClones(tb, proto, n);
        tb.ReCalc(true, true);
        EXPECT_GT(tb.LastAutoSpaceIterations(), 1);
        EXPECT_LE(tb.LastAutoSpaceIterations(), 5001);

        // Where the layer will draw each person, as fractions of the layer.
        const float ratio = 1.5f;
        const float hv = (1500.0f / 1000.0f) / 3000.0f;
        float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < tb.PersonCount(); ++i) {
            const TkxTBPerson &P = *tb.Person(i);
            const TkxTBRect cr = P.CroppedRect();
            minX = std::min(minX, P.position.x / ratio);
            maxX = std::max(maxX, (P.position.x + cr.Width() * P.NormalizedScale * P.Scale) / ratio);
            minY = std::min(minY, P.position.y);
            maxY = std::max(maxY, P.position.y + hv * cr.Height() * P.Scale * P.LayerPaintScale);
            ASSERT_TRUE(std::isfinite(P.position.x) && std::isfinite(P.position.y));
        }
        EXPECT_GE(minX, -0.001f);
        EXPECT_LE(maxX, 1.001f);
        EXPECT_GT(maxX - minX, 0.97f);
        EXPECT_GE(minY, -0.001f);
        EXPECT_LE(maxY, 1.001f);
        EXPECT_GT(maxY, 0.97f);
        EXPECT_FALSE(std::isnan(tb.TeamHSpace()) || std::isnan(tb.TeamVSpace()));
    }
}

TEST(TeamArrangementTest, SpacingSearchWithBothSwitchesOffRunsOnePass)
{
    TManualTeam t;
    t.Add(300, 1000, 4);
    t.tb.fPresetsAutoActive = true;
    t.tb.CalcLayout(true, true);
    const std::vector<float> before = t.Xs();
    t.tb.DoAutoSpace(false, false);
    EXPECT_EQ(t.tb.LastAutoSpaceIterations(), 1);
    EXPECT_EQ(t.tb.TeamHSpace(), 1.0f);
    EXPECT_EQ(t.tb.TeamVSpace(), 1.0f);
    EXPECT_EQ(t.Xs(), before);

    // "Fit" before the first recalculation: nothing is placed yet, nothing breaks.
    TManualTeam fresh;
    fresh.Add(300, 1000, 4);
    fresh.tb.DoAutoSpace(true, true);
    EXPECT_EQ(fresh.tb.LastAutoSpaceIterations(), 0);
    EXPECT_EQ(fresh.tb.TeamHSpace(), 1.0f);
    EXPECT_EQ(fresh.tb.Person(0)->row, 0);
}

TEST(TeamArrangementTest, ZeroLayerOrPageSizeGivesNoNaN)
{
    struct Case { const char *what; float docW, docH, layerW, layerH; bool placed; };
    const Case cases[] = {
        {"layer not sized yet", 2000, 1000, 0, 0, true},
        {"layer without height", 2000, 1000, 500, 0, true},
        {"page without height", 2000, 0, 500, 500, false},
        {"page without width", 0, 1000, 500, 500, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TkxTB tb;
        tb.SetDocumentWidth(c.docW);
        tb.SetDocumentHeight(c.docH);
        tb.SetLayerWidth(c.layerW);
        tb.SetLayerHeight(c.layerH);
        const TkxTBPerson proto = MakePerson(tb, 300, 1000);
        AddClones(tb, proto, 12);
        tb.ReCalc(true, true);
        EXPECT_EQ(tb.TeamVSpace(), 1.15f); // no vertical measure, no vertical search
        for (int i = 0; i < tb.PersonCount(); ++i) {
            const TkxTBPerson &P = *tb.Person(i);
            EXPECT_TRUE(std::isfinite(P.position.x) && std::isfinite(P.position.y)) << i;
            EXPECT_TRUE(std::isfinite(P.LayerPaintScale) && std::isfinite(P.NormalizedScale)) << i;
            EXPECT_EQ(P.row > 0, c.placed) << i;
        }
        EXPECT_TRUE(std::isfinite(tb.TeamHSpace()));
    }
}
