// The test panel's sample teams: removals from the end, the page-shape sample's order
// of steps, and sample pictures that are not part of the program.
#include "team/TeamSamples.h"

#include "TeamFixtures.h"

#include <gtest/gtest.h>

using namespace KvTeamTest;

namespace {

// A builder with persons named "P1" .. "PN" (pictures made in memory).
void Fill(TkxTB &ATB, int ACount)
{
    // The picture is made once; only the file name changes per person, so the persons are named P1
    // .. PN in the order they are added.
    TkxTBPerson proto = MakePerson(ATB, 300, 600);
    for (int i = 1; i <= ACount; ++i) {
        proto.FileName = QStringLiteral("P%1").arg(i);
        AddClones(ATB, proto, 1);
    }
}

QStringList Names(const TkxTB &ATB)
{
    QStringList names;
    for (int i = 0; i < ATB.PersonCount(); ++i)
        names.append(ATB.Person(i)->FileName);
    return names;
}

} // namespace

TEST(TeamSamples, NamesThePicturesThatAreNotBundledSoAddingAddsNobody)
{
    // Numbers are padded to three digits; no file of these names exists, so AddNext and AddFirst
    // leave the two persons as they were.
    EXPECT_EQ(TuTeamSamples::PictureName(7), "PIC007");
    EXPECT_EQ(TuTeamSamples::PictureNames(29, 31), (QStringList{"PIC029", "PIC030", "PIC031"}));
    TkxTB tb;
    Fill(tb, 2);
    TuTeamSamples::AddNext(tb, 3);
    TuTeamSamples::AddFirst(tb, 25);
    EXPECT_EQ(Names(tb), (QStringList{"P1", "P2"}));
}

TEST(TeamSamples, RemovalsTakeTheLastPersonsAndStopAtNone)
{
    TkxTB tb;
    Fill(tb, 5);
    TuTeamSamples::RemoveLast(tb, 2, false);
    EXPECT_EQ(Names(tb), (QStringList{"P1", "P2", "P3"}));
    // Asking for 25 removals with only 3 persons left empties the list and stops there.
    TuTeamSamples::RemoveLast(tb, 25, true);
    EXPECT_EQ(tb.PersonCount(), 0);
}

TEST(TeamSamples, APageShapeTurnsToPresetThreeBeforeThePageChangesAndRefillsAfter)
{
    TFakeLayer layer;
    layer.LayerSize = QSizeF(2400, 1800);
    layer.DocumentSize = QSizeF(2400, 1800);
    TkxTB tb(&layer);
    Fill(tb, 40);
    ASSERT_TRUE(tb.PresetsAutoActive());
    // The counters show that each callback ran exactly once.
    int resized = 0, idled = 0;
    // The first callback stands for the page change and sees manual preset 3 with all 40 persons;
    // the second runs afterwards and sees 40 - 36 = 4.
    TuTeamSamples::TryPageShape(
        tb,
        [&] {
            ++resized;
            EXPECT_FALSE(tb.PresetsAutoActive());
            EXPECT_EQ(tb.Preset_Active(), 3);
            EXPECT_EQ(tb.PersonCount(), 40) << "the persons change after the page";
        },
        [&] {
            ++idled;
            EXPECT_EQ(tb.PersonCount(), 4) << "36 out; the sample pictures add nobody";
        });
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(idled, 1);
    EXPECT_EQ(Names(tb), (QStringList{"P1", "P2", "P3", "P4"}));
}
