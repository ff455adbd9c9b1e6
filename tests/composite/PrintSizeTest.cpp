// Pages that are only written draw their tiles at the size they print at: each tile is
// as large as its cell, its photo decoded no larger than that needs, and the page shows
// what it shows with tiles at their layout's own size.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "TilesTestSupport.h"
#include "composite/CompositePage.h"
#include "composite/TileCache.h"
#include "grid/Composer.h"

namespace {

using namespace KvTilesTest;

TEST(PrintSizeTiles, TilesAreAsLargeAsTheirCellsAndThePageIsTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList photos;
    for (int i = 0; i < 12; ++i)
        photos.append(WritePhoto(QDir(dir.path()), QStringLiteral("P%1_Kid.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                 QColor::fromHsv(i * 30, 200, 220).rgb(), QSize(1600, 2400)));
    const QRectF area(0, 0, 1600, 1200);
    auto render = [&](bool AAtPrintSize, QImage &ATile, qint64 &ADecodedBytes) {
        TuTileCache::Clear();
        TDocView view;
        view.InitDocument(1600, 1200, true, false);
        view.SetDocumentColor(0xFFFFFFFF);
        TDocLayer *composite = AddComposite(view, photos, TileLayout("[Filename]", "[FilenamePart1]"), area);
        TuCompositePage::TPageInput input;
        input.Photos = &photos;
        input.TilesAtPrintSize = AAtPrintSize;
        const QImage page = TuCompositePage::Render(view, input, nullptr).Page;
        ATile = composite->TileBitmapList.value(0);
        ADecodedBytes = TuTileCache::Stats().DecodeBytes;
        return page;
    };
    QImage ownTile, printTile;
    qint64 ownBytes = 0, printBytes = 0;
    const QImage own = render(false, ownTile, ownBytes);
    const QImage print = render(true, printTile, printBytes);

    // Twelve cells of 300 x 400: half the tile layout's 600 x 800.
    TComposer grid;
    grid.UpdateItems(12, 12, area.width(), area.height(), 600.0 / 800.0, TComposerAlign::Center, TComposerAlign::Center);
    EXPECT_EQ(ownTile.size(), QSize(600, 800));
    EXPECT_EQ(printTile.size(), QSize(qRound(grid.TileW()), qRound(grid.TileH())));
    // A photo frame of 275 x 325 printed takes a quarter of 1600 x 2400, not a half.
    EXPECT_GT(printBytes, 0);
    EXPECT_LE(printBytes * 3, ownBytes);

    ASSERT_EQ(print.size(), own.size());
    for (int i = 0; i < 12; ++i) {
        const QRectF cell = grid.Items(i).AsRectF().translated(area.topLeft());
        const double u = cell.width() / 600.0;
        const QPoint photo = (cell.topLeft() + QPointF(300 * u, 350 * u)).toPoint();
        EXPECT_TRUE(Near(At(print, photo.x(), photo.y()), QColor::fromHsv(i * 30, 200, 220).rgb(), 8)) << i;
        EXPECT_TRUE(Near(At(print, photo.x(), photo.y()), At(own, photo.x(), photo.y()).rgba(), 4)) << i;
        // The name under the photo, in the same place.
        const QRect name = QRectF(cell.left() + 25 * u, cell.top() + 690 * u, 550 * u, 90 * u).toAlignedRect();
        const QRect ownInk = InkBounds(own, name), printInk = InkBounds(print, name);
        ASSERT_FALSE(printInk.isEmpty()) << i;
        EXPECT_NEAR(printInk.center().x(), ownInk.center().x(), 2) << i;
        EXPECT_NEAR(printInk.center().y(), ownInk.center().y(), 2) << i;
    }
}

} // namespace
