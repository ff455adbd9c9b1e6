// Person pictures, adding and removing persons, the file list, the mode switch and
// the busy flag of the owning layer.
#include "TeamFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace KvTeamTest;

namespace {

class TeamPersonTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    QTemporaryDir Dir;
};

} // namespace

TEST_F(TeamPersonTest, ReducedCopyIs1000PixelsHighWithRatio)
{
    // 600 high: enlarged; 3000 high: reduced. Widths keep the aspect, rounded half to even.
    struct Case { int w, h, loW; float ratio; };
    for (const Case c : {Case{301, 600, 502, 1000.0f / 600}, Case{1500, 3000, 500, 1000.0f / 3000}}) {
        TkxTB tb;
        const QString fn = SavePicture(Dir, QStringLiteral("p%1.png").arg(c.h), MakeFigure(c.w, c.h, 10, c.w - 11));
        TkxTBPerson *P = tb.AddPersonInternal(fn);
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->bmLoRes.height(), 1000);
        EXPECT_EQ(P->bmLoRes.width(), c.loW);
        EXPECT_NEAR(P->ResizedRatio, c.ratio, 1e-6);
        EXPECT_EQ(P->orgbmheight, c.h);
        EXPECT_EQ(P->orgbmwidth, c.w);
        EXPECT_EQ(P->bmOriginal.size(), QSize(c.w, c.h));
        // The reduced copy is a real picture of the figure, not an empty canvas.
        EXPECT_GT(qAlpha(P->bmLoRes.pixel(c.loW / 2, 500)), 250);
        EXPECT_EQ(qAlpha(P->bmLoRes.pixel(0, 500)), 0);
        // The resolution switch picks picture and crop.
        EXPECT_EQ(&P->bm(), &P->bmLoRes);
        EXPECT_EQ(P->CroppedRect(), P->fCroppedRectLoRes);
        tb.SetHires(true);
        EXPECT_EQ(&P->bm(), &P->bmOriginal);
        EXPECT_EQ(P->CroppedRect(), P->fCroppedRectOriginal);
    }
}

TEST_F(TeamPersonTest, CropSymmetricalCutsTheSmallerMargin)
{
    const int W = 400, H = 120;
    // Solid columns 100 .. W - 41: left margin 100, right margin 41 -> 41 from both sides.
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(MakeFigure(W, H, 100, W - 41), 5, 2), (TkxTBRect{41, 0, W - 41, H}));
    // Mirrored: the left margin is the smaller one.
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(MakeFigure(W, H, 30, W - 101), 5, 2), (TkxTBRect{30, 0, W - 30, H}));

    // Nothing above the threshold: the whole picture. Alpha 5 is not solid, 6 is.
    QImage faint(W, H, QImage::Format_ARGB32);
    faint.fill(qRgba(255, 0, 0, 5));
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(faint, 5, 2), (TkxTBRect{0, 0, W, H}));
    QImage img = MakeFigure(W, H, 0, 0);
    img.fill(Qt::transparent);
    img.setPixel(200, 60, qRgba(0, 0, 0, 6));
    img.setPixel(301, 10, qRgba(0, 0, 0, 6));
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(img, 5, 2), (TkxTBRect{99, 0, W - 99, H}));
    // Both scans step by 2: the right one from the last column, so it misses even columns.
    img.setPixel(301, 10, qRgba(0, 0, 0, 0));
    img.setPixel(300, 10, qRgba(0, 0, 0, 255));
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(img, 5, 2), (TkxTBRect{0, 0, W, H}));

    // A picture without alpha (JPEG) and an empty one keep their full rectangle.
    QImage rgb(50, 40, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(rgb, 5, 2), (TkxTBRect{0, 0, 50, 40}));
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(QImage(), 5, 2), (TkxTBRect{0, 0, 0, 0}));
    // A scan step of 0 must not hang.
    EXPECT_EQ(TkxTBPerson::CropSymmetrical(MakeFigure(W, H, 100, W - 41), 5, 0), (TkxTBRect{41, 0, W - 41, H}));
}

TEST_F(TeamPersonTest, UnreadablePicturesAddNobody)
{
    QFile junk(Dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("\x89PNG\r\n\x1a\n this is not a picture");
    junk.close();
    QFile empty(Dir.filePath(QStringLiteral("empty.jpg")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // A picture far wider than high is no person and would need a giant reduced copy.
    const QString banner = SavePicture(Dir, QStringLiteral("banner.png"), MakeFigure(2000, 1, 0, 1999));

    TkxTB tb;
    for (const QString &fn : {Dir.filePath(QStringLiteral("missing.png")), junk.fileName(), empty.fileName(),
                              banner, QStringLiteral("PIC001"), QStringLiteral("PIC"), QString()}) {
        SCOPED_TRACE(fn.toStdString());
        EXPECT_EQ(tb.AddPerson(fn), nullptr);
        TkxTBPerson P(&tb);
        EXPECT_FALSE(P.LoadBitMap(fn));
        EXPECT_TRUE(P.bmOriginal.isNull());
    }
    EXPECT_EQ(tb.PersonCount(), 0);

    // A JPEG loads (no transparency: the full width is kept).
    QImage photo(120, 200, QImage::Format_RGB32);
    photo.fill(QColor(10, 120, 200));
    const QString jpg = Dir.filePath(QStringLiteral("photo.JPG"));
    ASSERT_TRUE(photo.save(jpg, "JPEG"));
    TkxTBPerson *P = tb.AddPerson(jpg);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->fCroppedRectOriginal, (TkxTBRect{0, 0, 120, 200}));
    EXPECT_EQ(P->fCroppedRectLoRes, (TkxTBRect{0, 0, 600, 1000}));
}

TEST_F(TeamPersonTest, LoadedListHoldsAtMost250)
{
    TkxTB tb;
    const TkxTBPerson proto = MakePerson(tb, 10, 20);
    AddClones(tb, proto, 250);
    EXPECT_EQ(tb.PersonListCount(0), 250);
    EXPECT_EQ(tb.AddPerson(0), nullptr);
    const QString fn = SavePicture(Dir, QStringLiteral("a.png"), MakeFigure(20, 40, 2, 17));
    EXPECT_EQ(tb.AddPerson(fn), nullptr);
    EXPECT_EQ(tb.AddPersonInternal(fn), nullptr);
    EXPECT_EQ(tb.PersonListCount(0), 250);
    // The text list has no limit.
    for (int i = 0; i < 300; ++i)
        ASSERT_NE(tb.AddPerson(1), nullptr);
    EXPECT_EQ(tb.PersonListCount(1), 300);
}

TEST_F(TeamPersonTest, RemovingPersons)
{
    TkxTB tb;
    const TkxTBPerson proto = MakePerson(tb, 10, 20);
    AddClones(tb, proto, 4);
    for (int i = 0; i < 4; ++i)
        tb.Person(i)->FileName = QString::number(i);

    tb.RemovePersonNumber(1, 0); // closes the gap
    ASSERT_EQ(tb.PersonCount(), 3);
    EXPECT_EQ(tb.Person(0)->FileName, "0");
    EXPECT_EQ(tb.Person(1)->FileName, "2");
    tb.RemovePersonNumber(3, 0);  // out of range
    tb.RemovePersonNumber(-1, 0);
    tb.RemovePersonNumber(0, 7);
    EXPECT_EQ(tb.PersonCount(), 3);
    tb.RemovePerson(0);
    ASSERT_EQ(tb.PersonCount(), 2);
    EXPECT_EQ(tb.Person(1)->FileName, "2");

    // In Text mode removal is ignored, in both lists.
    tb.SetTeamMode(TTeamMode::Text);
    ASSERT_EQ(tb.TeamMode(), TTeamMode::Text);
    const int textPersons = tb.PersonListCount(1);
    EXPECT_GT(textPersons, 0);
    tb.RemovePerson(0);
    tb.RemovePerson(1);
    tb.RemoveAllPersons();
    EXPECT_EQ(tb.PersonListCount(0), 2);
    EXPECT_EQ(tb.PersonListCount(1), textPersons);

    tb.SetTeamMode(TTeamMode::Normal);
    tb.RemoveAllPersons();
    EXPECT_EQ(tb.PersonListCount(0), 0);
    tb.RemovePerson(0); // on an empty list
    EXPECT_EQ(tb.PersonListCount(0), 0);
}

TEST_F(TeamPersonTest, TeamModeSwitch)
{
    TkxTB tb;
    // Without a loaded person the mode is not even stored.
    tb.SetTeamMode(TTeamMode::Text);
    EXPECT_EQ(tb.TeamMode(), TTeamMode::Normal);
    EXPECT_EQ(tb.TeamPAIndex, 0);

    const TkxTBPerson proto = MakePerson(tb, 40, 100);
    AddClones(tb, proto, 3);
    struct Case { float scaleBefore, scaleAfter; };
    for (const Case c : {Case{0.5f, 0.1f}, Case{0.15f, 0.15f}}) {
        tb.SetTeamMode(TTeamMode::Normal);
        tb.fAutoScale = true;
        tb.fPresetsAutoActive = true;
        tb.fPerspectiveStrength = 0.9f;
        tb.fPerspectiveSpread = 0.7f;
        tb.fTeamScale = c.scaleBefore;
        tb.SetTeamMode(TTeamMode::Text);
        EXPECT_EQ(tb.TeamMode(), TTeamMode::Text);
        EXPECT_EQ(tb.TeamPAIndex, 1);
        EXPECT_FLOAT_EQ(tb.TeamScale(), c.scaleAfter);
        EXPECT_FALSE(tb.AutoScale());
        EXPECT_FALSE(tb.PresetsAutoActive());
        EXPECT_EQ(tb.PerspectiveStrength(), 1.0f);
        EXPECT_EQ(tb.PerspectiveSpread(), 1.0f);
    }
    // Back to Normal: the list switches, the Text settings stay.
    tb.SetTeamMode(TTeamMode::Normal);
    EXPECT_EQ(tb.TeamPAIndex, 0);
    EXPECT_EQ(tb.PersonCount(), 3);
    EXPECT_FALSE(tb.AutoScale());
    EXPECT_EQ(tb.PerspectiveStrength(), 1.0f);
}

TEST_F(TeamPersonTest, FileListKeepsPersonsInLineWithItsLines)
{
    TFakeLayer layer;
    layer.LayerSize = QSizeF(800, 600);
    layer.DocumentSize = QSizeF(800, 600);
    TkxTB tb(&layer);
    const QString a = SavePicture(Dir, QStringLiteral("a.png"), MakeFigure(30, 90, 5, 24));
    const QString b = SavePicture(Dir, QStringLiteral("b.png"), MakeFigure(40, 90, 5, 34));
    const QString c = SavePicture(Dir, QStringLiteral("c.png"), MakeFigure(50, 90, 5, 44));
    const QString missing = Dir.filePath(QStringLiteral("gone.png"));

    // Lines end at CR LF, LF or CR; an unreadable line adds nobody.
    tb.SetFilenameListText(a + "\r\n" + missing + "\n" + b + "\r");
    EXPECT_EQ(tb.FilenameList(), (QStringList{a, missing, b}));
    EXPECT_EQ(tb.FilenameListText(), a + "\r\n" + missing + "\r\n" + b + "\r\n");
    ASSERT_EQ(tb.PersonCount(), 2);
    const TkxTBPerson *pa = tb.Person(0);
    const TkxTBPerson *pb = tb.Person(1);
    EXPECT_EQ(pa->FileName, a);
    EXPECT_EQ(pb->FileName, b);
    // Applied and arranged: the automatic scale for two persons.
    EXPECT_FLOAT_EQ(tb.TeamScale(), 0.75f);
    EXPECT_EQ(tb.CalcZorder.size(), 3u);

    // Appending a line (the editor's drop) adds only the new person.
    tb.SetFilenameListText(tb.FilenameListText() + c);
    EXPECT_EQ(tb.fFileNameListOld, (QStringList{a, missing, b}));
    ASSERT_EQ(tb.PersonCount(), 3);
    EXPECT_EQ(tb.Person(0), pa);
    EXPECT_EQ(tb.Person(1), pb);
    EXPECT_EQ(tb.Person(2)->FileName, c);

    // Removing a line removes its person; a repeated line gives a second person.
    tb.SetFilenameList(QStringList{c, a, a});
    ASSERT_EQ(tb.PersonCount(), 3);
    EXPECT_EQ(tb.Person(0)->FileName, c);
    EXPECT_EQ(tb.Person(1), pa);
    EXPECT_EQ(tb.Person(2)->FileName, a);
    EXPECT_NE(tb.Person(2), pa);

    tb.ClearFilenameList();
    EXPECT_EQ(tb.PersonCount(), 0);
    EXPECT_TRUE(tb.FilenameListText().isEmpty());
    EXPECT_FALSE(layer.IsBusy);
}

TEST_F(TeamPersonTest, FileListInTextModeRebuildsTheLetters)
{
    TkxTB tb;
    const QString a = SavePicture(Dir, QStringLiteral("a.png"), MakeFigure(30, 90, 5, 24));
    const QString b = SavePicture(Dir, QStringLiteral("b.png"), MakeFigure(40, 90, 5, 34));
    tb.SetFilenameList(QStringList{a, b});
    tb.SetTeamMode(TTeamMode::Text);
    tb.SetTextModeText(QStringLiteral("I"));
    const int dots = tb.PersonCount();
    ASSERT_GT(dots, 0);

    tb.SetFilenameList(QStringList{b});
    EXPECT_EQ(tb.PersonCount(), dots);
    for (int i = 0; i < dots; ++i)
        EXPECT_EQ(tb.Person(i)->textpersonindex, 0);

    // No loaded person left: no text persons, nothing to draw, no stale index.
    tb.ClearFilenameList();
    EXPECT_EQ(tb.PersonListCount(0), 0);
    EXPECT_EQ(tb.PersonCount(), 0);
}

TEST_F(TeamPersonTest, BusyFlagAndRepaintRequest)
{
    TFakeLayer layer;
    layer.LayerSize = QSizeF(1000, 500);
    layer.DocumentSize = QSizeF(2000, 1000);
    TkxTB tb(&layer);
    EXPECT_TRUE(layer.BusyChanges.empty()); // creation touches nothing

    const QString a = SavePicture(Dir, QStringLiteral("a.png"), MakeFigure(30, 90, 5, 24));
    ASSERT_NE(tb.AddPerson(a), nullptr);
    // One busy period around the whole add and recalculation, repaint asked after it.
    EXPECT_EQ(layer.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(layer.Repaints, 1);
    EXPECT_FALSE(layer.RepaintWhileBusy);
    // The sizes were taken from the layer before the recalculation.
    EXPECT_EQ(tb.LayerWidth(), 1000.0f);
    EXPECT_EQ(tb.LayerHeight(), 500.0f);
    EXPECT_EQ(tb.DocumentWidth(), 2000.0f);
    EXPECT_EQ(tb.DocumentHeight(), 1000.0f);

    // A failed add clears the flag again and asks for nothing.
    layer.BusyChanges.clear();
    EXPECT_EQ(tb.AddPerson(Dir.filePath(QStringLiteral("none.png"))), nullptr);
    EXPECT_EQ(layer.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_EQ(layer.Repaints, 1);

    // While a layout is read nothing is recalculated; the end of reading does it.
    layer.BusyChanges.clear();
    tb.SetIsLoadingValues(true);
    tb.SetTeamScale(0.3f);
    tb.SetPreset_N(3);
    EXPECT_TRUE(layer.BusyChanges.empty());
    EXPECT_FLOAT_EQ(tb.TeamScale(), 0.3f);
    tb.SetIsLoadingValues(false);
    EXPECT_EQ(layer.BusyChanges, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(tb.TeamScale(), 0.75f); // automatic scale
}
