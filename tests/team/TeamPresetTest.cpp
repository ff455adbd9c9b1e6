// Formation presets: the lists, the choice of the preset and the parser.
#include "TeamFixtures.h"

#include <gtest/gtest.h>

using namespace KvTeamTest;

namespace {

// Cells of rows 1 .. n, front row first.
QStringList Rows(const TkxTB &ATB)
{
    QStringList r;
    for (int j = 1; j <= ATB.fPresetRowDataRow; ++j)
        r.append(ATB.fPresetRowData.at(j));
    return r;
}

QList<int> Counts(const TkxTB &ATB)
{
    QList<int> c;
    for (int j = 1; j <= ATB.fPresetRowDataRow; ++j)
        c.append(ATB.CountPSRow(j));
    return c;
}

// A builder with N loaded persons (no pictures needed to read a formation).
void Fill(TkxTB &ATB, int N)
{
    for (int i = 0; i < N; ++i)
        ATB.AddPerson(0);
}

} // namespace

TEST(TeamPresetTest, PresetListsAndNames)
{
    TkxTB tb;
    ASSERT_EQ(tb.Presets.size(), 17);
    ASSERT_EQ(tb.PresetNames.size(), 17);
    EXPECT_EQ(tb.PresetNames.at(0), "Alternating 1 ");
    EXPECT_EQ(tb.PresetNames.at(4), "Pyramid Top");
    EXPECT_EQ(tb.PresetNames.at(10), QString(QChar(0x039B)) + "-Formation ");
    EXPECT_EQ(tb.PresetNames.at(16), "Test 3");
    EXPECT_EQ(tb.Preset_Active(), 0);

    ASSERT_EQ(tb.PresetsAuto.size(), 252);
    const std::pair<int, const char *> autos[] = {
        {0, "Auto : 0 : [0]"},           {4, "Auto : 4"},
        {8, "Auto : 3 : [2,3]"},         {25, "Auto : 6 : [5,6,5,3]"},
        {26, "Auto : 6 : [r-1,r+1]"},    {33, "Auto : 7 : [r-1,r+1]"},
        {38, "Auto : 8 : [r-1,r+1]"},    {46, "Auto : 9 : [r-1,r+1]"},
        {53, "Auto : 9 : [r-1,r+1]"},    {54, "Auto : 10 : [r-1,r+1]"},
        {100, "Auto : 15 : [r-1,r+1]"},  {251, "Auto : 31 : [r-1,r+1]"},
    };
    for (const auto &[i, text] : autos)
        EXPECT_EQ(tb.PresetsAuto.at(i), QString::fromLatin1(text)) << i;
}

TEST(TeamPresetTest, Formations)
{
    // 120 persons: 15 in front, then rows of 14 and 15 in turn, the rest in the last row.
    QStringList over100;
    for (int j = 0; j < 8; ++j)
        over100.append(QString(j % 2 == 0 ? 15 : 14, u'1'));
    over100.append(QStringLiteral("1111"));
    struct Case
    {
        const char *what;
        int persons;
        bool autoActive;
        int active;
        int n;
        QStringList rows;
        bool parseError;
    };
    const Case cases[] = {
        {"Alternating 1", 20, false, 0, 7, {"1111111", "111111", "1111111"}, false},
        {"Even", 12, false, 3, 5, {"11111", "11111", "11"}, false},
        {"Pyramid Top", 10, false, 4, 7, {"1111", "111", "11", "1"}, false},
        {"Pyramid Reversed", 10, false, 6, 7, {"1", "11", "111", "1111"}, false},
        {"Delta Bottom", 14, false, 8, 5, {"11111", "1111", "1111", "1"}, false},
        {"V", 7, false, 9, 7, {"101", "1001", "10001", "10000"}, false},
        {"Lambda kept by the lower-casing", 7, false, 10, 7, {"100001", "10001", "1001", "10"}, false},
        {"Ribbon 1 with 3: person cell dropped, zeros kept", 3, false, 11, 7, {"100001", "1000"}, false},
        {"Test 1 keeps its empty rows; the empty element is an error that changes nothing", 9, false, 14, 7,
         {"10001", "01010", "0", "0", "10101", "1010"}, true},
        {"Preset_Active beyond the end selects Test 3", 8, false, 99, 3, {"111", "1111", "1"}, false},
        {"Preset_Active below 0 selects the first", 5, false, -4, 3, {"111", "11"}, false},
        {"Auto with 8", 8, true, 5, 7, {"111", "11", "111"}, false},
        {"Auto with 30", 30, true, 5, 3, {"1111111", "111111", "1111111", "111111", "1111"}, false},
        {"Auto with 1", 1, true, 0, 7, {"1"}, false},
        {"Auto above 100 uses the entry of 100", 120, true, 0, 7, over100, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TkxTB tb;
        Fill(tb, c.persons);
        tb.fPresetsAutoActive = c.autoActive;
        tb.fPreset_Active = c.active;
        tb.fPreset_N = c.n;
        tb.LoadPreset();
        EXPECT_EQ(Rows(tb), c.rows);
        EXPECT_EQ(tb.fPresetParseError, c.parseError);
        EXPECT_EQ(tb.fRCLastLoadedPreset, c.active);
    }
}

TEST(TeamPresetTest, RowCountsOfTheWorkedFormations)
{
    // Person counts per row as the designers read them off the formation.
    TkxTB tb;
    Fill(tb, 7);
    tb.fPresetsAutoActive = false;
    tb.fPreset_Active = 9; // V
    tb.LoadPreset();
    EXPECT_EQ(Counts(tb), (QList<int>{2, 2, 2, 1}));
    EXPECT_EQ(tb.CountPSRow(0), 0);
    EXPECT_EQ(tb.CountPSRow(5), 0);
}

TEST(TeamPresetTest, ParserGuardsAndErrors)
{
    TkxTB tb;
    Fill(tb, 250);
    auto parse = [&](const QString &APreset, int ALeft) {
        tb.fPresetRowData = QStringList{QString()};
        tb.fPresetRowDataRow = 0;
        tb.fPresetParseError = false;
        tb.fPresetRowDataLeft = ALeft;
        tb.ParsePresets(APreset);
    };

    // A repeated group that places nobody ends instead of repeating for ever.
    parse(QStringLiteral("[0]"), 5);
    EXPECT_EQ(tb.fPresetRowDataRow, 0);
    EXPECT_EQ(tb.fPresetRowDataLeft, 5);
    EXPECT_TRUE(tb.fPresetParseError);
    parse(QStringLiteral("[{00}]"), 5);
    EXPECT_EQ(tb.fPresetRowDataRow, 1);
    EXPECT_EQ(tb.fPresetRowDataLeft, 5);

    // More rows than the row store holds: parsing stops at its last row.
    parse(QStringLiteral("[{0},{1}]"), 250);
    EXPECT_EQ(tb.fPresetRowDataRow, TkxTB::RowCapacity - 1);
    EXPECT_TRUE(tb.fPresetParseError);
    EXPECT_EQ(tb.fPresetRowDataLeft, 250 - 125);

    // A huge row size takes only the persons that are left.
    parse(QStringLiteral("2000000000"), 3);
    EXPECT_EQ(Rows(tb), (QStringList{"111"}));
    parse(QStringLiteral("r+2147483647"), 4);
    EXPECT_EQ(Rows(tb), (QStringList{"1111"}));

    struct Err { const char *pps; int rows; };
    for (const Err e : {Err{"{101", 0}, Err{"[r+1", 0}, Err{"0", 0}, Err{"-3", 0}, Err{"x", 0}, Err{"", 0},
                        Err{"99999999999", 0}}) {
        parse(QString::fromLatin1(e.pps), 4);
        EXPECT_TRUE(tb.fPresetParseError) << e.pps;
        EXPECT_EQ(tb.fPresetRowDataRow, e.rows) << e.pps;
    }
    // "r" without a number and an integer with nobody left change nothing and are harmless.
    parse(QStringLiteral("r"), 4);
    EXPECT_EQ(tb.fPresetRowDataRow, 0);
    parse(QStringLiteral("5"), 0);
    EXPECT_EQ(tb.fPresetRowDataRow, 0);
    // The small ʌ opens a Λ formation as well.
    parse(QString(QChar(0x028C)), 3);
    EXPECT_EQ(Rows(tb), (QStringList{"1001", "10"}));
}

TEST(TeamPresetTest, PresetWithoutColonOrWithoutPersons)
{
    TkxTB tb;
    // No loaded person: nothing is parsed.
    tb.LoadPreset();
    EXPECT_EQ(tb.fPresetRowDataRow, 0);
    EXPECT_EQ(tb.fRCLastLoadedPreset, -1);

    Fill(tb, 3);
    tb.fPresetsAutoActive = false;
    tb.Presets[0] = QStringLiteral("no colon here");
    tb.fPreset_Active = 0;
    tb.LoadPreset();
    EXPECT_TRUE(tb.fPresetParseError);
    EXPECT_EQ(tb.fPresetRowDataRow, 0);
    EXPECT_EQ(tb.fRCLastLoadedPreset, -1);
}
