// Tiles are a cache: a layer knows when its tiles no longer match what it shows, they
// come back from the tile cache after an undo or a reload, and the preparation runs on
// another thread with its tiles handed back only to layers that did not change.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <thread>

#include "TilesTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/TileCache.h"
#include "composite/TileJob.h"
#include "document/FileContainer.h"
#include "document/UndoStringList.h"

namespace {

using namespace KvTilesTest;
using TuCompositeTiles::IsStale;

// The composite's tile layout uses [School] but not [Year], while the text layer uses [Year]; the
// stale cases rely on that split.
class StaleTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        // Clearing the shared tile cache lets every test count hits and decodes from zero and
        // keeps one test's tiles from answering another's.
        TuTileCache::Clear();
        for (int i = 0; i < 6; ++i)
            FPhotos.append(WritePhoto(QDir(FDir.path()), QStringLiteral("Kid%1_Name.jpg").arg(i), Palette(i)));
        FView.InitDocument(1800, 1200, true, false);
        FView.Placeholders = "School=Hill Side\r\nYear=2024\r\n";
        // Hash "cmp" is the tag that the file item in the picture case carries, tying that picture
        // to this layer.
        FLayer = AddComposite(FView, FPhotos, TileLayout("[Filename]", "[FilenamePart1] [School]"));
        FLayer->Hash = "cmp";
        FText = FView.LayerAdd(TLayerType::Text, 0, 900, 1800, 200);
        FText->Text = "Class of [Year]";
    }

    // The composite layer of FView (after an undo it is a new object).
    TDocLayer *Composite() const
    {
        // After an undo FLayer may refer to a replaced object, so tests that undo look the layer
        // up again; the first composite found is returned, nullptr if none.
        for (int i = 0; i < FView.LayerCount(); ++i)
            if (FView.GetLayers(i)->LayerType() == TLayerType::Composite)
                return FView.GetLayers(i);
        return nullptr;
    }

    QTemporaryDir FDir;
    QStringList FPhotos;
    TDocView FView;
    TDocLayer *FLayer = nullptr;
    TDocLayer *FText = nullptr;
};

// Compares counts first, then each image pixel for pixel; two empty lists count as the same.
bool SameTiles(const QList<QImage> &A, const QList<QImage> &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (!(A[i] == B[i]))
            return false;
    return true;
}

TEST_F(StaleTiles, FreshOnceMadeStaleWhenWhatTheyShowChanges)
{
    // A composite that has never been prepared is stale, and a text layer never is.
    EXPECT_TRUE(IsStale(*FLayer)) << "never prepared";
    EXPECT_FALSE(IsStale(*FText)) << "only composites have tiles";
    TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
    ASSERT_EQ(FLayer->TileBitmapList.size(), 6);
    EXPECT_FALSE(IsStale(*FLayer));
    EXPECT_FALSE(TuCompositeTiles::HasStaleTiles(FView));

    struct TCase
    {
        const char *What;
        std::function<void()> Change;
        bool Stale;
    };
    // Kept so that each case can restore the layout changed by an earlier case.
    const QString layout = FLayer->CompositeTile;
    const TCase cases[] = {
        {"a photo more", [&] { FLayer->FilenameList.append(FPhotos.first()); }, true},
        {"the tile layout", [&] { FLayer->CompositeTile = TileLayout("[Filename]"); }, true},
        {"the layer's size", [&] { FLayer->SetWidth(FLayer->Width() - 10); }, true},
        {"the order", [&] { FLayer->ImageOrder = TDocCompImageOrder::FilenamePart2; }, true},
        {"a page value the tiles use", [&] { FView.Placeholders = "School=Lake View\r\nYear=2024\r\n"; }, true},
        {"a picture the tile layout keeps",
         [&] {
             // A file item tagged with the composite's Hash counts as a picture the tile layout
             // keeps.
             TFileItem *item = FView.FileContainer()->Add();
             item->Filename = "logo.png";
             item->TagStr = "cmp";
             item->Stream = "png";
         },
         true},
        {"a photo rewritten on disk",
         [&] { WritePhoto(QDir(FDir.path()), "Kid3_Name.jpg", Palette(9), QSize(61, 90)); }, true},
        {"a page value the tiles do not use", [&] { FView.Placeholders = "School=Hill Side\r\nYear=2025\r\n"; },
         false},
        {"the tilt of the tiles", [&] { FLayer->RotationRnd = 7; }, false},
        {"its place", [&] { FLayer->SetX(FLayer->X() + 5); }, false},
        {"another layer", [&] { FText->Text = "Class 4b"; }, false},
    };
    // Each case restores the whole baseline and prepares again, so the layer is fresh before the
    // change and only that one change decides the result; the width must be restored because the
    // size case shrinks it.
    for (const TCase &c : cases) {
        FView.Placeholders = "School=Hill Side\r\nYear=2024\r\n";
        FView.FileContainer()->Clear();
        FLayer->FilenameList = FPhotos;
        FLayer->CompositeTile = layout;
        FLayer->ImageOrder = TDocCompImageOrder::Sequential;
        FLayer->SetWidth(1200);
        TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
        ASSERT_FALSE(IsStale(*FLayer)) << c.What;
        c.Change();
        EXPECT_EQ(IsStale(*FLayer), c.Stale) << c.What;
    }
}

TEST_F(StaleTiles, AfterUndoRedoAndReloadTheTilesComeBackFromTheCache)
{
    FView.UndoAdd();
    TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
    const QList<QImage> made = FLayer->TileBitmapList;
    ASSERT_EQ(made.size(), 6);
    // The page value shows in every tile.
    EXPECT_GT(InkBounds(made[0], QRect(25, 690, 550, 90)).width(), 120);

    // A second undo step that differs only in the text layer; undoing it rebuilds the layers from
    // the layout text, so the composite comes back without tiles.
    FText->Text = "Class 4b";
    FView.UndoAdd();
    FView.Undo();
    ASSERT_NE(Composite(), nullptr);
    EXPECT_TRUE(Composite()->TileBitmapList.isEmpty()) << "undo restores the layout text, not the tiles";
    EXPECT_TRUE(IsStale(*Composite()));
    // Snapshot of the counters, so only the hits and decodes of this preparation are measured.
    const TuTileCache::TStats before = TuTileCache::Stats();
    TRecordingSink sink;
    TuCompositeTiles::PrepareStaleTiles(FView, &sink);
    EXPECT_EQ(sink.Total, 6) << "only the stale layer's tiles";
    EXPECT_TRUE(SameTiles(Composite()->TileBitmapList, made));
    // All six tiles are found in the cache by content and no photo is decoded again.
    EXPECT_EQ(TuTileCache::Stats().TileHits - before.TileHits, 6);
    EXPECT_EQ(TuTileCache::Stats().DecodeMisses, before.DecodeMisses) << "no photo decoded again";

    FView.Redo();
    TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
    EXPECT_TRUE(SameTiles(Composite()->TileBitmapList, made));

    // Saved and opened again: the same tiles, from the cache.
    const QString file = QDir(FDir.path()).filePath("class.KvLayout");
    ASSERT_TRUE(FView.SaveToFile(file));
    TDocView reopened;
    reopened.LoadFromFile(file);
    // Layer 0 is the composite, since SetUp adds it before the text layer.
    TDocLayer *layer = reopened.GetLayers(0);
    ASSERT_EQ(layer->LayerType(), TLayerType::Composite);
    EXPECT_TRUE(IsStale(*layer));
    TuCompositeTiles::PrepareStaleTiles(reopened, nullptr);
    EXPECT_TRUE(SameTiles(layer->TileBitmapList, made));

    // Nothing stale: nothing to do, not even a progress.
    TRecordingSink idle;
    // With no stale layer, the sink is never told that work started.
    TuCompositeTiles::PrepareStaleTiles(reopened, &idle);
    EXPECT_EQ(idle.Starts, 0);
}

TEST_F(StaleTiles, ARandomOrderStaysAcrossAnUndoAndChangesOnRequest)
{
    // Sixteen photos in all, so that a fresh shuffle that repeats the old order is unlikely.
    for (int i = 6; i < 16; ++i)
        FPhotos.append(WritePhoto(QDir(FDir.path()), QStringLiteral("More%1_Name.jpg").arg(i), Palette(i)));
    FLayer->FilenameList = FPhotos;
    FLayer->ImageOrder = TDocCompImageOrder::Random;
    FView.UndoAdd();
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    const QList<QImage> shuffled = FLayer->TileBitmapList;
    FView.UndoAdd();
    FView.Undo();
    // After the undo the stale preparation reproduces the shuffled order instead of shuffling
    // again.
    TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
    EXPECT_TRUE(SameTiles(Composite()->TileBitmapList, shuffled));
    // An explicit preparation shuffles anew (16 photos: the same order is unlikely).
    TuCompositeTiles::UpdateCompositeTiles(FView, true, nullptr);
    EXPECT_FALSE(SameTiles(Composite()->TileBitmapList, shuffled));
}

TEST_F(StaleTiles, OnAWorkerTheTilesFillInAndGoOnlyToTheLayerAsPlanned)
{
    // The thread that prepares makes the same tiles as the interface thread.
    TuCompositeTiles::PrepareStaleTiles(FView, nullptr);
    const QList<QImage> here = FLayer->TileBitmapList;
    // Empties the cache, the tiles and the key, so the worker has to decode and draw everything
    // and the layer counts as stale.
    TuTileCache::Clear();
    FLayer->TileBitmapList.clear();
    FLayer->TilesKey.clear();

    // The job records the stale layers when it is built; six photos give six tiles.
    auto job = std::make_shared<TTileJob>(FView, TTileJob::TScope::Stale);
    EXPECT_EQ(job->Total(), 6);
    // Atomic because the worker's thread sets it while this thread polls it.
    std::atomic<bool> finished{false};
    std::thread::id ranOn;
    {
        TTileWorker worker(job, [&] {
            ranOn = std::this_thread::get_id();
            finished = true;
        });
        // Fills in while it runs: the list only grows.
        qsizetype shown = 0;
        while (!finished) {
            // Apply is called on this thread while the worker runs; tiles handed over so far
            // appear and the count never drops.
            job->Apply(FView);
            EXPECT_GE(FLayer->TileBitmapList.size(), shown);
            shown = FLayer->TileBitmapList.size();
            QThread::msleep(2);
        }
        // Waits inside the scope so the worker has finished before it is destroyed.
        worker.Wait();
    }
    EXPECT_NE(ranOn, std::this_thread::get_id());
    job->Apply(FView);
    EXPECT_TRUE(SameTiles(FLayer->TileBitmapList, here));
    EXPECT_FALSE(IsStale(*FLayer));
    EXPECT_TRUE(job->Error().isEmpty());

    // Changed while the job ran: the layer keeps what it had and stays stale.
    FLayer->FilenameList.removeLast();
    auto late = std::make_shared<TTileJob>(FView, TTileJob::TScope::Stale);
    late->Run(nullptr);
    FLayer->FilenameList.removeLast();
    EXPECT_FALSE(late->Apply(FView));
    EXPECT_EQ(FLayer->TileBitmapList.size(), 6);
    EXPECT_TRUE(IsStale(*FLayer));

    // Cancelled: the tiles made stay, the layer stays stale.
    TuTileCache::Clear();
    TTileJob cancelled(FView, TTileJob::TScope::Stale);
    ASSERT_TRUE(cancelled.Step());
    ASSERT_TRUE(cancelled.Step());
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Step());
    EXPECT_TRUE(cancelled.Finished());
    EXPECT_TRUE(cancelled.Apply(FView));
    EXPECT_EQ(FLayer->TileBitmapList.size(), 2);
    EXPECT_TRUE(IsStale(*FLayer));
}

TEST_F(StaleTiles, TwoDocumentsPreparedAtOnceOnTwoThreadsGiveTheTilesOfOneAfterTheOther)
{
    TDocView other;
    other.InitDocument(1800, 1200, true, false);
    // A different School and a layout showing [FilenameNoExt] and [TileNumber], so the other
    // document's tiles differ from FView's.
    other.Placeholders = "School=Lake View\r\n";
    AddComposite(other, FPhotos, TileLayout("[Filename]", "[FilenameNoExt] [School] [TileNumber]"));
    auto prepare = [](TDocView &AView) {
        // Scope All prepares every composite, stale or not.
        auto job = std::make_shared<TTileJob>(AView, TTileJob::TScope::All);
        return job;
    };
    // One after the other.
    auto a = prepare(FView), b = prepare(other);
    a->Run(nullptr);
    b->Run(nullptr);
    a->Apply(FView);
    b->Apply(other);
    const QList<QImage> first = FLayer->TileBitmapList, second = other.GetLayers(0)->TileBitmapList;
    // At once, nothing from the cache.
    TuTileCache::Clear();
    auto c = prepare(FView), d = prepare(other);
    {
        // Both workers run at the same time; both are waited for before they go out of scope.
        TTileWorker one(c), two(d);
        one.Wait();
        two.Wait();
    }
    c->Apply(FView);
    d->Apply(other);
    EXPECT_EQ(TuTileCache::Stats().TileHits, 0);
    EXPECT_TRUE(SameTiles(FLayer->TileBitmapList, first));
    EXPECT_TRUE(SameTiles(other.GetLayers(0)->TileBitmapList, second));
    // The two documents' tiles differ, so the equality checks above could not pass if the tiles
    // were swapped between the documents.
    EXPECT_FALSE(first[0] == second[0]);
}

TEST(TileCache, KeepsTheLeastRecentlyUsedOutWithinItsLimit)
{
    TuTileCache::Clear();
    // 100 * 100 pixels * 4 bytes = 40000 bytes, so the 100000 limit holds two tiles but not three.
    QImage tile(100, 100, QImage::Format_ARGB32_Premultiplied); // 40000 bytes
    tile.fill(Qt::red);
    TuTileCache::SetLimits(100000, 0);
    TuTileCache::PutTile("a", {tile, {}});
    TuTileCache::PutTile("b", {tile, {}});
    TuTileCache::TTile found;
    // Finding "a" makes it the most recently used, so adding "c" evicts "b".
    EXPECT_TRUE(TuTileCache::FindTile("a", found)); // a is now the newest
    TuTileCache::PutTile("c", {tile, {}});
    EXPECT_TRUE(TuTileCache::FindTile("a", found));
    EXPECT_FALSE(TuTileCache::FindTile("b", found)) << "the least recently used went";
    EXPECT_TRUE(TuTileCache::FindTile("c", found));
    EXPECT_LE(TuTileCache::Stats().TileBytes, 100000);
    TuImageSource::TDecodedFile decode;
    decode.Image = tile;
    // The second limit passed to SetLimits is 0, so nothing put into the decode cache is kept.
    TuTileCache::PutDecode("d", decode);
    EXPECT_FALSE(TuTileCache::FindDecode("d", decode)) << "a limit of 0 keeps nothing";
    // Restores the default limits and empties the cache for the tests that follow.
    TuTileCache::SetLimits(TuTileCache::DefaultTileBytes, TuTileCache::DefaultDecodeBytes);
    TuTileCache::Clear();
}

} // namespace
