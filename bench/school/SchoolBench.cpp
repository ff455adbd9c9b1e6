// Where the time of one school page goes beyond decoding its photos: a page of the bundled
// school template with 25 camera-like photos (sensor noise, quality 90, 1600 x 2400),
// taken apart:
//   BM_DecodeFloor      one photo decoded at 1/4, what the tiles print at (djpeg -scale 1/4)
//   BM_DecodeForTile    one photo decoded as the tile preparation asks for it
//   BM_TileDrawing      the 25 tiles drawn with their photos already decoded (placement,
//                       texts), at the size they print at
//   BM_PageCompose      the page drawn from its 25 prepared tiles
//   BM_PageEncode       the page written as JPEG (quality 85)
//   BM_PageJob          the whole page job: 25 tiles from the files, and the page
// 25 x (DecodeForTile + TileDrawing) + PageCompose + PageEncode is about the page job and
// the end-to-end run (run-school-bench.sh); against 25 x DecodeFloor it is the ratio to
// the floor, piece by piece.
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "TilesTestSupport.h"
#include "composite/CompositePage.h"
#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "composite/TileCache.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"
#include "render/DocRenderer.h"
#include "render/ImageExport.h"
#include "render/LayerPaint.h"
#include "render/PageCompositor.h"
#include "grid/Composer.h"

namespace {

constexpr int CPhotos = 25;

// 25 noisy JPEGs of 1600 x 2400 at quality 90, made once.
const QStringList &Photos()
{
    static QTemporaryDir dir;
    static QStringList photos;
    if (photos.isEmpty())
        for (int i = 0; i < CPhotos; ++i)
            photos.append(KvTilesTest::WriteNoisyPhoto(QDir(dir.path()), QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                                       QSize(1600, 2400), unsigned(i + 1)));
    return photos;
}

QList<TuCompositeTiles::TTileSource> Sources()
{
    QList<TuCompositeTiles::TTileSource> sources;
    for (int i = 0; i < CPhotos; ++i)
        sources.append({Photos().at(i), QStringLiteral("FirstName=Pupil%1\r\nLastName=Lindqvist-Okafor\r\n").arg(i)});
    return sources;
}

// The page job's input as the school's worker gives it.
TuCompositePage::TPageInput Input(const QList<TuCompositeTiles::TTileSource> &ASources)
{
    TuCompositePage::TPageInput input;
    input.Sources = &ASources;
    input.PageValues = QStringLiteral("Group=4A\r\nTeachers=Dr. Rahman, Mrs. Li\r\nNotPicturedLine=\r\n");
    input.Sets = QStringLiteral("School=Lincoln Elementary School");
    input.TilesAtPrintSize = true;
    return input;
}

TDocLayer *Composite(TDocView &AView)
{
    for (int i = 0; i < AView.LayerCount(); ++i)
        if (AView.GetLayers(i)->LayerType() == TLayerType::Composite)
            return AView.GetLayers(i);
    return nullptr;
}

// The school template with its 25 tiles prepared, nothing kept between preparations.
struct TPage
{
    TDocView View;
    TPage()
    {
        (void)TuExamples::SchoolCompositeTemplate();
        View.LoadFromFile(TuExamples::SchoolCompositeTemplate());
        TuTileCache::SetLimits(0, 0);
        TuCompositeTiles::SetDecodeAheadThreads(0);
    }
};

void BM_DecodeFloor(benchmark::State &AState)
{
    const QString photo = Photos().first();
    for (auto _ : AState) {
        QImageReader reader(photo);
        reader.setScaledSize(QSize(400, 600));
        benchmark::DoNotOptimize(reader.read().constBits());
    }
}

// The photo decoded as the school's page job asks for it: for the tile drawn at the size
// it prints at.
void BM_DecodeForTile(benchmark::State &AState)
{
    TPage page;
    const QList<TuCompositeTiles::TTileSource> sources = Sources();
    TDocLayer &composite = *Composite(page.View);
    composite.FilenameList.clear();
    for (const TuCompositeTiles::TTileSource &source : sources)
        composite.FilenameList.append(source.Photo);
    TuLayerPaint::UpdateCompositeGrid(composite);
    const TuCompositeTiles::TTilePlan plan = TuCompositeTiles::PlanTiles(composite, sources);
    TuCompositeTiles::TTileView tile(page.View, composite, plan.Layout);
    const TDocLayer *frame = nullptr;
    for (int i = 0; i < tile.View().LayerCount(); ++i)
        if (tile.View().GetLayers(i)->LayerType() == TLayerType::Image)
            frame = tile.View().GetLayers(i);
    const double scale = std::min(composite.Composer->TileW() / tile.View().Document()->Width(),
                                  composite.Composer->TileH() / tile.View().Document()->Height());
    const TuImageSource::TImageFit fit = TuImageSource::TImageFit::Of(*frame, std::min(1.0, scale));
    QSize decoded;
    for (auto _ : AState) {
        const TuImageSource::TDecodedFile file = TuImageSource::DecodeFile(Photos().first(), fit);
        decoded = file.Image.size();
        benchmark::DoNotOptimize(file.Image.constBits());
    }
    AState.counters["decoded_w"] = decoded.width();
    AState.counters["decoded_h"] = decoded.height();
}

// The 25 tiles drawn with their photos already decoded (in the decode cache): drawing
// only, per tile.
void BM_TileDrawing(benchmark::State &AState)
{
    TPage page;
    TuTileCache::SetLimits(0, qint64(256) << 20);
    const QList<TuCompositeTiles::TTileSource> sources = Sources();
    TuCompositeTiles::UpdateCompositeTiles(page.View, sources, nullptr, true);
    for (auto _ : AState)
        TuCompositeTiles::UpdateCompositeTiles(page.View, sources, nullptr, true);
    AState.SetItemsProcessed(AState.iterations() * CPhotos);
    AState.counters["tile_w"] = Composite(page.View)->TileBitmapList.value(0).width();
    const TuTileCache::TStats stats = TuTileCache::Stats();
    AState.counters["decode_misses"] = stats.DecodeMisses;
}

void BM_PageCompose(benchmark::State &AState)
{
    TPage page;
    const QList<TuCompositeTiles::TTileSource> sources = Sources();
    const TuCompositePage::TPageInput input = Input(sources);
    TuCompositePage::Render(page.View, input, nullptr);
    page.View.SetReplacePlaceHolders(true);
    for (auto _ : AState) {
        QImage image;
        TPageCompositor::ScreenShot(page.View, image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_PageEncode(benchmark::State &AState)
{
    TPage page;
    const QList<TuCompositeTiles::TTileSource> sources = Sources();
    const TuCompositePage::TPageInput input = Input(sources);
    const QImage image = TuCompositePage::Render(page.View, input, nullptr).Page;
    QTemporaryDir dir;
    for (auto _ : AState)
        TuImageExport::SaveToFile(image, dir.filePath("page.jpg"), TuImageExport::DefaultJpegQuality, 300);
}

void BM_PageJob(benchmark::State &AState)
{
    TPage page;
    const QList<TuCompositeTiles::TTileSource> sources = Sources();
    const TuCompositePage::TPageInput input = Input(sources);
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuCompositePage::Render(page.View, input, nullptr).Page.constBits());
}

} // namespace

BENCHMARK(BM_DecodeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeForTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TileDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageCompose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageJob)->Unit(benchmark::kMillisecond)->Iterations(3);
