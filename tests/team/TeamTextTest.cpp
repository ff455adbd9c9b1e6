// Letter formations: the glyph rows, the text persons and Text mode as a whole.
#include "TeamFixtures.h"

#include <QSet>

#include <cmath>

#include <gtest/gtest.h>

using namespace KvTeamTest;

namespace {

// The seven row texts of a text formation, front (glyph bottom) row first.
QStringList FormationRows(const QString &APreset)
{
    const qsizetype b = APreset.indexOf(u'[');
    const qsizetype e = APreset.lastIndexOf(u']');
    QStringList rows = APreset.mid(b + 1, e - b - 1).split(u',');
    for (QString &r : rows) {
        r.remove(u'{');
        r.remove(u'}');
    }
    return rows;
}

} // namespace

TEST(TeamTextTest, GlyphRowsOfAText)
{
    TkxTB tb;
    EXPECT_FALSE(tb.fTextModePersonPerLetter);
    // H marked A, I marked B; top glyph row last.
    EXPECT_EQ(tb.ParseTextPreset(QStringLiteral("HI")),
              QStringLiteral("TXT : [{A000A00BBB0},{A000A000B00},{A000A000B00},{AAAAA000B00},"
                             "{A000A000B00},{A000A000B00},{A000A00BBB0}]"));
    EXPECT_TRUE(tb.fTextModePersonPerLetter);
    // Blanks around the text are ignored.
    EXPECT_EQ(tb.ParseTextPreset(QStringLiteral("  HI \t")), tb.ParseTextPreset(QStringLiteral("HI")));

    // "HAVE FUN": 7 rows of 8 x 5 columns plus 7 separators; the space is 5 empty
    // columns and takes no letter mark.
    const QStringList rows = FormationRows(tb.ParseTextPreset(QStringLiteral("HAVE FUN")));
    ASSERT_EQ(rows.size(), 7);
    for (const QString &r : rows) {
        EXPECT_EQ(r.size(), 47);
        EXPECT_EQ(r.mid(24, 5), QStringLiteral("00000"));
    }
    EXPECT_EQ(rows.at(6).left(5), QStringLiteral("A000A"));    // top of H
    EXPECT_EQ(rows.at(6).mid(30, 5), QStringLiteral("EEEEE")); // top of F, the fifth marked letter
    EXPECT_EQ(rows.at(0).right(5), QStringLiteral("G000G"));   // foot of N
}

TEST(TeamTextTest, Characters)
{
    TkxTB tb;
    // One character: no separator columns.
    for (const QString &r : FormationRows(tb.ParseTextPreset(QStringLiteral("I"))))
        EXPECT_EQ(r.size(), 5);
    // A blank inside is five empty columns between two separators.
    for (const QString &r : FormationRows(tb.ParseTextPreset(QStringLiteral("H I"))))
        EXPECT_EQ(r.size(), 17);
    // No case folding.
    EXPECT_NE(tb.ParseTextPreset(QStringLiteral("i")), tb.ParseTextPreset(QStringLiteral("I")));
    EXPECT_EQ(FormationRows(tb.ParseTextPreset(QStringLiteral("i"))).at(6), QStringLiteral("00000"));
    // Characters without a glyph stand as spaces (and take no letter mark).
    EXPECT_EQ(tb.ParseTextPreset(QString::fromUtf8("H\xC3\xA9I")), tb.ParseTextPreset(QStringLiteral("H I")));
    EXPECT_EQ(tb.ParseTextPreset(QStringLiteral("H\tI")), tb.ParseTextPreset(QStringLiteral("H I")));
    // Nothing to spell: seven empty rows.
    EXPECT_EQ(tb.ParseTextPreset(QStringLiteral("   ")), QStringLiteral("TXT : [{},{},{},{},{},{},{}]"));

    // Beyond 52 marked characters the lit dots are dropped: those rows get shorter.
    const QStringList many = FormationRows(tb.ParseTextPreset(QString(53, u'I')));
    const QString top = many.at(6);
    EXPECT_EQ(top.size(), 52 * 5 + 52 + 2); // the 53rd "I" keeps only "0 0" of "01110"
    EXPECT_EQ(top.right(8), QStringLiteral("0zzz0000"));
    EXPECT_EQ(top.left(5), QStringLiteral("0AAA0"));
}

TEST(TeamTextTest, TextPersonsShowLoadedPersonsInRotation)
{
    TkxTB tb;
    const TkxTBPerson p0 = MakePerson(tb, 100, 1000);
    const TkxTBPerson p1 = MakePerson(tb, 200, 500);
    const TkxTBPerson p2 = MakePerson(tb, 300, 2000);
    AddClones(tb, p0, 1);
    AddClones(tb, p1, 1);
    AddClones(tb, p2, 1);

    tb.MapPersonsForText(QStringLiteral("TXT : [{A0A00B},{B0BB0C0},{CCC}]"));
    ASSERT_EQ(tb.PersonListCount(1), 10);
    const int expected[10] = {1, 2, 0, 1, 2, 0, 1, 2, 0, 1};
    for (int i = 0; i < 10; ++i) {
        const TkxTBPerson &T = *tb.PersonOfList(1, i);
        const TkxTBPerson &L = *tb.PersonOfList(0, expected[i]);
        EXPECT_EQ(T.textpersonindex, expected[i]);
        EXPECT_EQ(T.fCroppedRectLoRes, L.fCroppedRectLoRes);
        EXPECT_EQ(T.fCroppedRectOriginal, L.fCroppedRectOriginal);
        EXPECT_EQ(T.orgbmheight, L.orgbmheight);
        EXPECT_EQ(T.ResizedRatio, L.ResizedRatio);
        EXPECT_TRUE(T.bmLoRes.isNull()); // a text person owns no picture
    }
    // Rebuilt, not appended.
    tb.MapPersonsForText(QStringLiteral("{AA}"));
    EXPECT_EQ(tb.PersonListCount(1), 2);

    // Without loaded persons there are no text persons.
    TkxTB none;
    none.MapPersonsForText(QStringLiteral("TXT : [{A0A}]"));
    EXPECT_EQ(none.PersonListCount(1), 0);
}

TEST(TeamTextTest, TextModeSpellsTheWordsInRegister)
{
    TkxTB tb;
    tb.SetDocumentWidth(3000);
    tb.SetDocumentHeight(1000);
    tb.SetLayerWidth(3000);
    tb.SetLayerHeight(1000);
    // Loaded persons of different picture heights.
    const TkxTBPerson a = MakePerson(tb, 240, 600);
    const TkxTBPerson b = MakePerson(tb, 480, 1200);
    AddClones(tb, a, 1);
    AddClones(tb, b, 1);
    tb.SetTeamMode(TTeamMode::Text);

    const QString preset = tb.ParseTextPreset(QStringLiteral("HAVE FUN"));
    const int dots = int(preset.size() - preset.count(u'0')) - int(QStringLiteral("TXT : [{},{},{},{},{},{},{}]").size());
    ASSERT_EQ(tb.PersonCount(), dots);
    ASSERT_EQ(tb.fPresetRowDataRow, 7);
    for (int j = 1; j <= 7; ++j)
        EXPECT_EQ(tb.fPresetRowData.at(j).size(), 47);

    // Columns line up across the rows: at most 47 distinct x, exactly 7 distinct y.
    QSet<float> xs, ys;
    for (int i = 0; i < tb.PersonCount(); ++i) {
        xs.insert(tb.Person(i)->position.x);
        ys.insert(tb.Person(i)->position.y);
    }
    EXPECT_LE(xs.size(), 47);
    EXPECT_EQ(ys.size(), 7);

    // Every text person is drawn from a loaded picture, all at the same height,
    // whatever the height of the picture it shows.
    for (const bool hires : {false, true}) {
        tb.SetHires(hires);
        tb.ReCalc(true, true);
        for (int i = 0; i < tb.PersonCount(); ++i) {
            const TkxTBPerson &P = *tb.Person(i);
            const QImage &pic = tb.PaintBitmap(P);
            ASSERT_FALSE(pic.isNull());
            EXPECT_EQ(&pic, &tb.PersonOfList(0, P.textpersonindex)->bm());
            EXPECT_NEAR(P.CroppedRect().Height() * P.NormalizedScale, 1.0f, 1e-5) << i;
        }
    }

    // Changing the text rebuilds the letters.
    tb.SetTextModeText(QStringLiteral("  I  "));
    EXPECT_EQ(tb.fPresetRowData.at(1).size(), 5);
    EXPECT_EQ(tb.PersonCount(), 3 + 1 + 1 + 1 + 1 + 1 + 3);
}

TEST(TeamTextTest, LongTextFromALayoutStillSpellsTheFirst52Letters)
{
    // The editor limits typing to 25 letters; a layout text may hold any length.
    TkxTB tb;
    tb.SetLayerWidth(1000);
    tb.SetLayerHeight(1000);
    const TkxTBPerson a = MakePerson(tb, 300, 1000);
    AddClones(tb, a, 3);
    tb.SetTeamMode(TTeamMode::Text);
    tb.SetTextModeText(QString(5000, u'I'));
    ASSERT_EQ(tb.PersonCount(), 52 * 11);
    ASSERT_EQ(tb.fPresetRowDataRow, 7);
    // Letters after the 52nd lose their lit dots ("I" has 3 in its foot row).
    EXPECT_EQ(tb.fPresetRowData.at(1).size(), 5000 * 5 + 4999 - (5000 - 52) * 3);
    for (int i = 0; i < tb.PersonCount(); ++i) {
        const TkxTBPerson &P = *tb.Person(i);
        ASSERT_GT(P.row, 0) << i;
        ASSERT_TRUE(std::isfinite(P.position.x) && std::isfinite(P.position.y)) << i;
    }
    EXPECT_EQ(tb.CalcZorder.size(), size_t(52 * 11 + 1));
}
