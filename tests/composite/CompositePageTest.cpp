// The composite page job from file to pixels: a saved layout with photos, opened again,
// is written with its photos and its page values, also after undo and redo; a bad photo
// costs one tile and is named.
#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include "TilesTestSupport.h"
#include "composite/CompositePage.h"
#include "composite/TileCache.h"
#include "global/Errors.h"
#include "grid/Composer.h"

namespace {

using namespace KvTilesTest;

class CompositePage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        TuTileCache::Clear();
    }

    // A page of 1600 x 1200 with a title "[School]" over a composite of ACount photos,
    // saved; the designer's canvas toggle is off.
    QString SaveLayout(int ACount)
    {
        TDocView layout;
        layout.InitDocument(1600, 1200, true, false);
        layout.SetDocumentColor(0xFFFFFFFF);
        layout.Placeholders = "School=Maximilian Oberhausen Elementary School\r\nClass\r\n";
        TDocLayer *title = layout.LayerAdd(TLayerType::Text, 0, 0, 1600, 200);
        title->Text = "[School]";
        title->FontName = "Arial";
        title->FontSize = 12;
        title->Fill = TBrush(TBrushKind::Solid, 0xFF000000);
        for (int i = 0; i < ACount; ++i)
            FPhotos.append(WritePhoto(QDir(FDir.path()), QStringLiteral("P%1_Name.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                      Palette(i)));
        AddComposite(layout, FPhotos, TileLayout("[Filename]", "[FilenamePart1]"), FArea);
        const QString file = QDir(FDir.path()).filePath("page.KvLayout");
        return layout.SaveToFile(file) ? file : QString();
    }

    // The centre of the photo in tile i of a page with ACount tiles.
    QPoint PhotoCentre(int ACount, int AIndex) const
    {
        TComposer grid;
        grid.UpdateItems(ACount, ACount, FArea.width(), FArea.height(), 600.0 / 800.0, TComposerAlign::Center,
                         TComposerAlign::Center);
        const QRectF cell = grid.Items(AIndex).AsRectF().translated(FArea.topLeft());
        const double u = cell.width() / 600.0;
        return (cell.topLeft() + QPointF(300 * u, 350 * u)).toPoint();
    }

    QTemporaryDir FDir;
    QStringList FPhotos;
    const QRectF FArea{0, 200, 1600, 1000};
};

TEST_F(CompositePage, ASavedLayoutOpenedAgainIsWrittenWithItsPhotosAndValues)
{
    const QString file = SaveLayout(25);
    ASSERT_FALSE(file.isEmpty());
    TDocView view;
    view.LoadFromFile(file);
    ASSERT_FALSE(view.ReplacePlaceHolders()) << "the canvas shows the names";
    const QString placeholders = view.Placeholders;
    const QString out = QDir(FDir.path()).filePath("page.jpg");
    TRecordingSink sink;
    const TuCompositePage::TPageResult result = TuCompositePage::Export(view, {}, out, 95, &sink);
    EXPECT_TRUE(result.Problems.isEmpty());
    EXPECT_EQ(sink.Total, 25);
    const QImage page(out);
    ASSERT_EQ(page.size(), QSize(1600, 1200));
    for (int i = 0; i < 25; i += 6)
        EXPECT_TRUE(Near(At(page, PhotoCentre(25, i).x(), PhotoCentre(25, i).y()), Palette(i), 10)) << i;
    // The school's long name, not "[School]".
    EXPECT_GT(InkBounds(page, QRect(0, 0, 1600, 200)).width(), 700);
    EXPECT_FALSE(view.ReplacePlaceHolders()) << "the view's toggle stays as it was";
    EXPECT_EQ(view.Placeholders, placeholders);

    // Undo and redo bring back the layout text without tiles; the next page has the photos.
    view.UndoAdd();
    view.GetLayers(0)->Text = "[School]!";
    view.UndoAdd();
    view.Undo();
    view.Redo();
    const TuCompositePage::TPageResult again = TuCompositePage::Render(view, {}, nullptr);
    for (int i = 1; i < 25; i += 6)
        EXPECT_TRUE(Near(At(again.Page, PhotoCentre(25, i).x(), PhotoCentre(25, i).y()), Palette(i), 10)) << i;
}

TEST_F(CompositePage, PhotosValuesAndSetsGiven)
{
    const QString file = SaveLayout(0);
    TDocView view;
    view.LoadFromFile(file);
    const QStringList photos{WritePhoto(QDir(FDir.path()), "B_Two.png", Palette(4)),
                             WritePhoto(QDir(FDir.path()), "A_One.png", Palette(5))};
    TuCompositePage::TPageInput input;
    input.Photos = &photos;
    input.PageValues = "School=\r\n";
    TuCompositePage::TPageResult result = TuCompositePage::Render(view, input, nullptr);
    EXPECT_TRUE(Near(At(result.Page, PhotoCentre(2, 0).x(), PhotoCentre(2, 0).y()), Palette(5), 10)) << "A first";
    EXPECT_TRUE(InkBounds(result.Page, QRect(0, 0, 1600, 200)).isEmpty()) << "an empty value shows as nothing";
    input.Sets = "School=Hill\r\n";
    result = TuCompositePage::Render(view, input, nullptr);
    const int hill = InkBounds(result.Page, QRect(0, 0, 1600, 200)).width();
    EXPECT_GT(hill, 20);
    EXPECT_LT(hill, 300);
}

TEST_F(CompositePage, ABadPhotoAmongGoodOnesCostsOneTileAndIsNamed)
{
    const QString file = SaveLayout(6);
    QFile broken(FPhotos[3]);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("no picture here");
    broken.close();
    TDocView view;
    view.LoadFromFile(file);
    const TuCompositePage::TPageResult result = TuCompositePage::Render(view, {}, nullptr);
    ASSERT_EQ(result.Problems.size(), 1);
    EXPECT_EQ(result.Problems[0].File, FPhotos[3]);
    EXPECT_EQ(result.Problems[0].Kind, TuCompositeTiles::TPhotoProblem::TKind::Unreadable);
    EXPECT_EQ(result.Problems[0].Tile, 3);
    for (int i = 0; i < 6; ++i) {
        const QPoint at = PhotoCentre(6, i) + QPoint(0, -120);
        EXPECT_TRUE(Near(At(result.Page, at.x(), at.y()), i == 3 ? 0xFFC8C8C8 : Palette(i), 10)) << i;
    }

    // An image of the page itself that does not decode is the layout's error.
    TDocLayer *logo = view.LayerAdd(TLayerType::Image, 0, 0, 100, 100);
    EXPECT_THROW(logo->SetFileName(FPhotos[3]), EKvError);
    EXPECT_THROW(TuCompositePage::Render(view, {}, nullptr), EKvError);
}

} // namespace
