// Preparing the tiles of composite layers: one rendered tile per photo in order,
// silver cells without photos, cancel, errors, progress and selection.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TilesTestSupport.h"
#include "grid/Composer.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "composite/CompositeTiles.h"
#include "global/Errors.h"
#include "render/PageCompositor.h"

namespace {

using namespace KvTilesTest;

// Fixture for the tile tests: each test gets a fresh temporary photo directory, an empty view and
// a recording progress sink, builds composite layers into FView, and reads the results from each
// layer's TileBitmapList.
class CompositeTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // If the temporary directory could not be made, every photo write would fail, so the test
        // stops here.
        ASSERT_TRUE(FDir.isValid());
        FPhotoDir = QDir(FDir.path());
    }

    // APhotoCount photos "P00.jpg" ... each of its own colour.
    QStringList Photos(int ACount, const QString &AExt = QStringLiteral("jpg"))
    {
        // Names are zero-padded to two digits (i = 3 gives "P03.jpg"), so name order equals number
        // order even past ten photos; the cancel test relies on P00 ... P29 sorting this way.
        QStringList photos;
        for (int i = 0; i < ACount; ++i)
            photos.append(WritePhoto(FPhotoDir, QStringLiteral("P%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(AExt),
                                     Palette(i)));
        return photos;
    }

    // Owns the photo directory; it is removed with the fixture, so tests never see each other's
    // files.
    QTemporaryDir FDir;
    QDir FPhotoDir;
    TDocView FView;
    // Passed by pointer to UpdateCompositeTiles; tests that pass nullptr prepare tiles with no
    // progress reporting.
    TRecordingSink FSink;
};

TEST_F(CompositeTiles, EachPhotoRendersItsTileInOrderWithItsName)
{
    // Given in reverse, with names of very different length.
    const QStringList names{"Zed_Ox", "Maximiliane_Oberhausen", "Al_Bo"};
    QStringList photos;
    // Prepending reverses the names, so the list is Al_Bo, Maximiliane_Oberhausen, Zed_Ox, with
    // palette indices 2, 1 and 0.
    for (int i = 0; i < names.size(); ++i)
        photos.prepend(WritePhoto(FPhotoDir, names[i] + ".png", Palette(i)));
    TDocLayer *layer = AddComposite(FView, photos, TileLayout("[Filename]", "[FilenamePart1] [FilenamePart2]"));
    // The second argument true asks for rendering; false only empties the tile lists, as a later
    // test shows.
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);

    ASSERT_EQ(layer->TileBitmapList.size(), 3);
    // Sequential: Al_Bo, Maximiliane_Oberhausen, Zed_Ox.
    const int colourOf[] = {2, 1, 0};
    int inkWidth[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QImage &tile = layer->TileBitmapList[i];
        ASSERT_EQ(tile.size(), QSize(600, 800));
        EXPECT_TRUE(Near(At(tile, 300, 350), Palette(colourOf[i]))) << i;
        EXPECT_TRUE(Near(At(tile, 30, 30), Palette(colourOf[i]))) << "the photo fills its frame " << i;
        EXPECT_TRUE(Near(At(tile, 10, 10), 0xFFFFFFFF)) << "the tile page around it " << i;
        // The band from y 690 to 780 lies under the photo frame, where the name text is drawn; its
        // ink width stands for the name's length.
        inkWidth[i] = InkBounds(tile, QRect(25, 690, 550, 90)).width();
    }
    EXPECT_GT(inkWidth[0], 20);
    // Maximiliane Oberhausen has about four times the letters of Al Bo, so more than three times
    // the ink width is expected.
    EXPECT_GT(inkWidth[1], 3 * inkWidth[0]) << "the long name is the long ink";
    EXPECT_GT(inkWidth[1], inkWidth[2]);
    EXPECT_GT(inkWidth[2], inkWidth[0]);
}

TEST_F(CompositeTiles, ANewCompositeNamesItsTilesFromTheFileNames)
{
    // The tile layout a new layer gets, as the designer makes it.
    const QStringList photos{WritePhoto(FPhotoDir, "Anna_Zorn.jpg", Palette(0)),
                             WritePhoto(FPhotoDir, "Maximiliane_Oberhausen-Schmidt.jpg", Palette(1))};
    TDocLayer *layer = AddComposite(FView, photos, TuLayoutText::NewCompositeTile());
    // No sink is given; the test checks only the tiles.
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    ASSERT_EQ(layer->TileBitmapList.size(), 2);
    // A slightly taller band than the first test's, reaching y 790 on the 800-pixel tile.
    const QRect band(25, 690, 550, 100);
    const QRect anna = InkBounds(layer->TileBitmapList[0], band);
    const QRect maxi = InkBounds(layer->TileBitmapList[1], band);
    EXPECT_GT(anna.width(), 40) << "a name under the photo";
    EXPECT_GT(maxi.width(), 2 * anna.width()) << "the longer name is the wider ink";
    // 300 is half the 600-pixel tile width; a tolerance of 8 allows for glyph side bearings.
    EXPECT_NEAR(anna.center().x(), 300, 8) << "centred";
    EXPECT_TRUE(Near(At(layer->TileBitmapList[0], 300, 350), Palette(0))) << "the photo above it";
    // The layer the view makes carries the same tile.
    TDocLayer *made = FView.LayerAdd(TLayerType::Composite);
    // A composite layer made by the view starts with the same name placeholders as
    // NewCompositeTile.
    EXPECT_TRUE(made->CompositeTile.contains("[FilenamePart1] [FilenamePart2]"));
}

TEST_F(CompositeTiles, TileNumberCountsFromZeroInTileOrder)
{
    // Each tile's image is chosen by its TileNumber.
    for (int i = 0; i < 4; ++i)
        WritePhoto(FPhotoDir, QStringLiteral("tile%1.png").arg(i), Palette(i + 5));
    const QStringList photos = Photos(3);
    // Each tile loads "tileN.png" with N replaced by its TileNumber; tile i showing Palette(i + 5)
    // proves numbering starts at 0. tile3.png is written but never used, as there are only three
    // photos.
    TDocLayer *layer = AddComposite(FView, photos, TileLayout(FPhotoDir.filePath("tile[TileNumber].png")));
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    ASSERT_EQ(layer->TileBitmapList.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(At(layer->TileBitmapList[i], 300, 350), Palette(i + 5))) << i;
}

// With no photos the cell count comes from the layer's grid (Composer), not the photo list: 23
// cells, each sized TileW by TileH rounded to even, filled exactly with silver (tolerance 0).
TEST_F(CompositeTiles, WithoutPhotosTheDefaultCellsAreSilverAtTheGridTileSize)
{
    TDocLayer *layer = AddComposite(FView, {}, TileLayout());
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    ASSERT_EQ(layer->TileBitmapList.size(), 23);
    const QSize cell(TPageCompositor::RoundEven(layer->Composer->TileW()),
                     TPageCompositor::RoundEven(layer->Composer->TileH()));
    // The cell is smaller than the 600-pixel tile page, so the size comes from the grid.
    EXPECT_LT(cell.width(), 600) << "the cell of the grid, not the tile layout's page";
    for (const QImage &tile : std::as_const(layer->TileBitmapList)) {
        EXPECT_EQ(tile.size(), cell);
        EXPECT_TRUE(Near(At(tile, tile.width() / 2, tile.height() / 2), 0xFFC0C0C0, 0));
    }
}

// Calling with false empties the list of every composite layer, including b, which held 23 silver
// cells after the first call.
TEST_F(CompositeTiles, PreparingWithoutRenderingEmptiesEveryTileList)
{
    TDocLayer *a = AddComposite(FView, Photos(2), TileLayout());
    TDocLayer *b = AddComposite(FView, {}, TileLayout());
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    ASSERT_EQ(a->TileBitmapList.size(), 2);
    TuCompositeTiles::UpdateCompositeTiles(FView, false, nullptr);
    EXPECT_TRUE(a->TileBitmapList.isEmpty());
    EXPECT_TRUE(b->TileBitmapList.isEmpty());
}

TEST_F(CompositeTiles, CancelAfterFiveOfThirtyKeepsFiveAndEmptiesTheLayersAfter)
{
    TDocLayer *first = AddComposite(FView, Photos(30), TileLayout());
    TDocLayer *second = AddComposite(FView, {}, TileLayout());
    // A leftover image, so emptiness afterwards shows the later layer was cleared, not merely
    // skipped.
    second->TileBitmapList.append(QImage(4, 4, QImage::Format_RGB32)); // an earlier preparation's
    // The sink is set to cancel once five tiles are done; the first five tiles must be P00 ... P04
    // in order.
    FSink.CancelAfter = 5;
    const TuCompositeTiles::TTileOutcome outcome = TuCompositeTiles::UpdateCompositeTiles(FView, true, &FSink);
    EXPECT_TRUE(outcome.Cancelled);
    ASSERT_EQ(first->TileBitmapList.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Near(At(first->TileBitmapList[i], 300, 350), Palette(i))) << i;
    EXPECT_TRUE(second->TileBitmapList.isEmpty());
    // The progress is closed exactly once, even on cancel.
    EXPECT_EQ(FSink.Finishes, 1);
}

TEST_F(CompositeTiles, ProgressCountsDownOverAllLayers)
{
    AddComposite(FView, Photos(2), TileLayout());
    // Total 25 is the first layer's two photos plus 23 grid cells of the empty 600 by 400 layer.
    AddComposite(FView, {}, TileLayout(), QRectF(0, 0, 600, 400));
    TuCompositeTiles::UpdateCompositeTiles(FView, true, &FSink);
    EXPECT_EQ(FSink.Starts, 1);
    EXPECT_EQ(FSink.Title, "Preparing tiles...");
    EXPECT_EQ(FSink.FirstMessage, "...");
    EXPECT_EQ(FSink.Total, 25);
    EXPECT_EQ(FSink.Steps, 25);
    ASSERT_GE(FSink.Messages.size(), 25);
    EXPECT_EQ(FSink.Messages.first(), "25 tiles remaining...");
    // Messages count down by one per tile: index 0 says 25, index 2 says 23, index 24 says 1.
    EXPECT_EQ(FSink.Messages[2], "23 tiles remaining...");
    EXPECT_EQ(FSink.Messages[24], "1 tiles remaining...");
    // The first step has no estimate yet, so it shows "..." instead of a time.
    EXPECT_EQ(FSink.StepTexts.first(), "Remaining time ...");
    EXPECT_EQ(FSink.StepTexts.last(), "Remaining time 00:00:01");
    EXPECT_EQ(FSink.Finishes, 1);
    // At least two event runs per tile keep the interface responsive during long preparations.
    EXPECT_GE(FSink.EventRuns, 2 * 25);

    // Nothing to prepare still shows a bar of one.
    TDocView empty;
    TRecordingSink sink;
    TuCompositeTiles::UpdateCompositeTiles(empty, true, &sink);
    // With no layers, the bar still has a total of one and is still closed once.
    EXPECT_EQ(sink.Total, 1);
    EXPECT_EQ(sink.Finishes, 1);
}

TEST_F(CompositeTiles, ABadPhotoSpoilsItsOwnTileOnlyAndIsNamed)
{
    const QStringList good = Photos(4);
    // Not an image, a file gone since it was listed, a JPEG cut off half way.
    QFile text(FPhotoDir.filePath("Text_File.jpg"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a JPEG");
    text.close();
    const QString gone = FPhotoDir.filePath("Gone_Away.jpg");
    // A complete 300 by 400 JPEG in Palette(7); only its first half is written to Cut_Short.jpg.
    const QString full = WritePhoto(FPhotoDir, "whole.jpg", Palette(7), QSize(300, 400));
    QFile whole(full);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    whole.close();
    QFile cut(FPhotoDir.filePath("Cut_Short.jpg"));
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(bytes.left(bytes.size() / 2));
    cut.close();
    // Sequential order: Cut_Short, Gone_Away, P00 ... P03, Text_File.
    const QStringList photos = good + QStringList{text.fileName(), gone, cut.fileName()};
    TDocLayer *layer = AddComposite(FView, photos, TileLayout("[Filename]", "[FilenamePart1]"));
    const TuCompositeTiles::TTileOutcome outcome = TuCompositeTiles::UpdateCompositeTiles(FView, true, &FSink);

    ASSERT_EQ(layer->TileBitmapList.size(), 7) << "every tile is made";
    const QRect nameBand(25, 690, 550, 90);
    // Tiles 1 and 6 are the unreadable ones: a flat grey where the photo goes, the white page
    // around it, the name still written, and none of the red lines drawn for a tile that has no
    // file at all.
    for (const int i : {1, 6}) {
        const QImage &tile = layer->TileBitmapList[i];
        EXPECT_TRUE(Near(At(tile, 60, 60), 0xFFC8C8C8, 2)) << "a grey stand-in where the photo goes, tile " << i;
        EXPECT_TRUE(Near(At(tile, 10, 10), 0xFFFFFFFF)) << "the tile page around it " << i;
        EXPECT_FALSE(InkBounds(tile, nameBand).isEmpty()) << "the name is still written " << i;
        int red = 0;
        // Samples every fifth pixel across the photo frame, 25 to 675 down and 25 to 575 across.
        for (int y = 25; y < 675; y += 5)
            for (int x = 25; x < 575; x += 5)
                red += Near(At(tile, x, y), 0xFFFF0000, 60) ? 1 : 0;
        EXPECT_EQ(red, 0) << "not the missing-image drawing " << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Near(At(layer->TileBitmapList[2 + i], 300, 350), Palette(i))) << "good photo " << i;
    // The cut JPEG: its upper part as decoded, the rest what the decoder filled in.
    const QImage &damaged = layer->TileBitmapList[0];
    // The decoded top half keeps the photo's colour within 12; lower down it differs by more than
    // 40.
    EXPECT_TRUE(Near(At(damaged, 300, 60), Palette(7), 12));
    EXPECT_FALSE(Near(At(damaged, 300, 640), Palette(7), 40));

    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    // ProblemFiles filters by kind and keeps tile order, so Gone_Away (tile 1) comes before
    // Text_File (tile 6).
    EXPECT_EQ(TuCompositeTiles::ProblemFiles(outcome.Problems, TKind::Unreadable), QStringList({gone, text.fileName()}));
    EXPECT_EQ(TuCompositeTiles::ProblemFiles(outcome.Problems, TKind::Damaged), QStringList({cut.fileName()}));
    // One problem per bad file; each carries its layer index, tile index and a reason naming the
    // file.
    ASSERT_EQ(outcome.Problems.size(), 3);
    EXPECT_EQ(outcome.Problems[0].Tile, 0);
    EXPECT_EQ(outcome.Problems[1].Tile, 1);
    EXPECT_EQ(outcome.Problems[2].Tile, 6);
    EXPECT_EQ(outcome.Problems[2].Layer, 0);
    EXPECT_TRUE(outcome.Problems[2].Reason.contains("Text_File.jpg")) << outcome.Problems[2].Reason.toStdString();
    EXPECT_EQ(FSink.Finishes, 1);
}

TEST_F(CompositeTiles, AnErrorOfTheTileLayoutEndsThePreparation)
{
    // "DPI=lots" cannot be read as a number, so reading the tile layout throws.
    TDocLayer *layer = AddComposite(FView, Photos(2), "Version=KvLayout_v3\r\nDPI=lots\r\n");
    EXPECT_THROW(TuCompositeTiles::UpdateCompositeTiles(FView, true, &FSink), EKvError);
    EXPECT_TRUE(layer->TileBitmapList.isEmpty());
    // The failed layer is left empty and marked stale, so its tiles are prepared again later.
    EXPECT_TRUE(TuCompositeTiles::IsStale(*layer));
    EXPECT_EQ(FSink.Finishes, 1) << "the progress is removed";
}

TEST_F(CompositeTiles, AfterwardsNoLayerIsSelectedAndTheGridFollowsTheFileList)
{
    TDocLayer *layer = AddComposite(FView, {}, TileLayout());
    // Selected on purpose, to show that preparation clears every selection.
    layer->SetIsSelected(true);
    // The list changes without a paint in between: the preparation still counts it.
    layer->FilenameList = Photos(7);
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    EXPECT_EQ(layer->TileBitmapList.size(), 7);
    EXPECT_EQ(FView.LayerSelectedCount(), 0);
}

TEST_F(CompositeTiles, AnEmptyTileLayoutGetsTheDefault)
{
    // An empty CompositeTile is replaced by a default layout, which is stored back on the layer.
    TDocLayer *layer = AddComposite(FView, Photos(1), QString());
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    EXPECT_FALSE(layer->CompositeTile.isEmpty());
    ASSERT_EQ(layer->TileBitmapList.size(), 1);
    const QImage &tile = layer->TileBitmapList[0];
    EXPECT_EQ(tile.size(), QSize(600, 800));
    EXPECT_TRUE(Near(At(tile, 300, 400), Palette(0)));
    // Alpha 0 beside the photo: the default tile has a transparent page, unlike the white page of
    // TileLayout.
    EXPECT_EQ(At(tile, 10, 400).alpha(), 0) << "no page fill outside the photo";
}

TEST_F(CompositeTiles, ImagesEmbeddedInTheTileLayoutAreKeptUnderTheLayersHash)
{
    // A fixed picture in every tile: read once into the document's container.
    const QString logo = WritePhoto(FPhotoDir, "logo.png", 0xFF00FF00, QSize(20, 20));
    // The logo path is the tile layout's fixed image, drawn in each of the three tiles.
    TDocLayer *layer = AddComposite(FView, Photos(3), TileLayout(logo));
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    ASSERT_EQ(layer->TileBitmapList.size(), 3);
    EXPECT_TRUE(Near(At(layer->TileBitmapList[2], 300, 350), 0xFF00FF00));
    TFileItem *item = FView.FileContainer()->ItemOfFilenameAndTagStr(logo, layer->Hash);
    ASSERT_NE(item, nullptr);
    // Three tiles but one container item, keyed by the logo path and the layer's Hash as tag: the
    // file is read once.
    EXPECT_EQ(FView.FileContainer()->Count(), 1);
}

TEST_F(CompositeTiles, DataSourcesKeepTheirOrderAndValues)
{
    const QStringList photos = Photos(2);
    TDocLayer *layer = AddComposite(FView, {}, TileLayout("[Filename]", "[FirstName][Title]"));
    // Set to Sequential, yet the explicit sources keep their given order B, A, then a person
    // without a photo.
    layer->ImageOrder = TDocCompImageOrder::Sequential;
    // Given as B, A, a person without a photo: the order stays, whatever the layer's.
    // A value named like a file-name placeholder does not take the photo's place.
    const QList<TuCompositeTiles::TTileSource> sources{
        {photos.at(1), "FirstName=\r\nTitle=Principal\r\nFilename=nowhere.jpg\r\n"},
        {photos.at(0), "FirstName=\r\nTitle=\r\n"},
        {QString(), "FirstName=Cy\r\nTitle=\r\n"}};
    // This overload takes one source per tile, each a photo path and placeholder values as
    // Name=Value lines; there is no render flag.
    TuCompositeTiles::UpdateCompositeTiles(FView, sources, &FSink);
    EXPECT_EQ(FSink.Steps, 3);
    // The sources' photo paths replace the file list, in the given order, with an empty string for
    // the missing photo.
    EXPECT_EQ(layer->FilenameList, QStringList({photos.at(1), photos.at(0), QString()}));
    ASSERT_EQ(layer->TileBitmapList.size(), 3);
    const QRect nameBand(25, 690, 550, 90);
    const QImage &principal = layer->TileBitmapList[0];
    EXPECT_TRUE(Near(At(principal, 300, 350), Palette(1)));
    // "Principal" from Title is written under tile 0, which shows photos.at(1), not "nowhere.jpg".
    EXPECT_FALSE(InkBounds(principal, nameBand).isEmpty());
    // An empty value shows as nothing, not as "[Title]".
    const QImage &pupil = layer->TileBitmapList[1];
    EXPECT_TRUE(Near(At(pupil, 300, 350), Palette(0)));
    // Both values are empty, so no ink at all is in the band.
    EXPECT_TRUE(InkBounds(pupil, nameBand).isEmpty());
    // No photo: the missing-image drawing (red lines) where the photo goes, the name below.
    const QImage &missing = layer->TileBitmapList[2];
    int red = 0;
    // Every pixel of the frame is scanned, with a looser red tolerance of 40.
    for (int y = 25; y < 675; ++y)
        for (int x = 25; x < 575; ++x)
            red += Near(At(missing, x, y), 0xFFFF0000, 40) ? 1 : 0;
    EXPECT_GT(red, 100);
    EXPECT_FALSE(InkBounds(missing, nameBand).isEmpty());
}

} // namespace
