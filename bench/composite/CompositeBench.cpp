// Cost of composite tiles from camera-like photos: one photo decoded in full against
// decoded for a tile (a quarter), and the preparation of 8 tiles of the bundled example
// with and without decoding ahead on worker threads. The end-to-end comparison with
// other tools is run-composite-bench.sh.
//
// With KAVORA_BENCH_CAMERA_PHOTOS naming a folder of camera photos (run-undo-bench.sh
// makes 25 of 4000 x 6000 with examples/make-sample-photos.sh --camera), the class
// composite of the bundled example with those photos: the tiles back after an undo
// (aim: under 0.3 s), after a change of the tile layout (photos decoded again only
// where the decode cache lost them), and a keystroke's engine work (the text changed,
// the page drawn at the canvas' zoom) while a worker prepares the tiles from scratch.
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>

#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "composite/TileCache.h"
#include "composite/TileJob.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"
#include "render/PageCompositor.h"

#include <QElapsedTimer>
#include <memory>

namespace {

// 8 noisy JPEGs of 3000 x 4500 at quality 90, made once.
const QStringList &Photos()
{
    static QTemporaryDir dir;
    static QStringList photos;
    if (photos.isEmpty()) {
        uint64_t state = 88172645463325252ull;
        for (int i = 0; i < 8; ++i) {
            QImage image(3000, 4500, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y) {
                auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    state ^= state << 13;
                    state ^= state >> 7;
                    state ^= state << 17;
                    const int n = int(state & 31);
                    line[x] = qRgb((x / 12 + n + i * 30) & 255, (y / 18 + n) & 255, ((x + y) / 30 + n) & 255);
                }
            }
            const QString path = QDir(dir.path()).filePath(QStringLiteral("Pupil%1_Name.jpg").arg(i));
            QImageWriter writer(path, "jpeg");
            writer.setQuality(90);
            writer.write(image);
            photos.append(path);
        }
    }
    return photos;
}

TuImageSource::TImageFit TileFit()
{
    TuImageSource::TImageFit fit;
    fit.LayerSize = QSizeF(550, 660);
    fit.PaintMode = TBmpPaintMode::Outside;
    fit.AutoRotate = TDocImageAutoRotateMode::Left;
    fit.DeviceScale = 1;
    return fit;
}

void BM_DecodeFull(benchmark::State &AState)
{
    const QString photo = Photos().first();
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuImageSource::LoadFromFile(photo).constBits());
}

void BM_DecodeForTile(benchmark::State &AState)
{
    const QString photo = Photos().first();
    const TuImageSource::TImageFit fit = TileFit();
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuImageSource::DecodeFile(photo, fit).Image.constBits());
}

// Arg: decode-ahead threads.
void BM_PrepareEightTiles(benchmark::State &AState)
{
    const QStringList photos = Photos();
    TuCompositeTiles::SetDecodeAheadThreads(int(AState.range(0)));
    TDocView view;
    view.LoadFromFile(TuExamples::ClassCompositeTemplate());
    for (int i = 0; i < view.LayerCount(); ++i)
        if (view.GetLayers(i)->LayerType() == TLayerType::Composite)
            view.GetLayers(i)->FilenameList = photos;
    for (auto _ : AState)
        TuCompositeTiles::UpdateCompositeTiles(view, true, nullptr);
}

// The camera photos of KAVORA_BENCH_CAMERA_PHOTOS, by name; empty when not given.
QStringList CameraPhotos()
{
    const QString folder = qEnvironmentVariable("KAVORA_BENCH_CAMERA_PHOTOS");
    QStringList photos;
    if (folder.isEmpty())
        return photos;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({"*.jpg"}, QDir::Files, QDir::Name))
        photos.append(dir.filePath(name));
    return photos.mid(0, 25);
}

// The bundled class composite with the camera photos, its tiles prepared once, then
// one undo step (a change of the title) recorded.
struct TClassComposite
{
    TDocView View;
    TDocLayer *Title = nullptr;
    double ColdSeconds = 0;

    bool Open(benchmark::State &AState)
    {
        const QStringList photos = CameraPhotos();
        if (photos.size() < 25) {
            AState.SkipWithError("set KAVORA_BENCH_CAMERA_PHOTOS to 25 camera photos (run-undo-bench.sh does)");
            return false;
        }
        TuTileCache::Clear();
        View.LoadFromFile(TuExamples::ClassCompositeTemplate());
        for (int i = 0; i < View.LayerCount(); ++i) {
            TDocLayer *layer = View.GetLayers(i);
            if (layer->LayerType() == TLayerType::Composite)
                layer->FilenameList = photos;
            else if (layer->LayerType() == TLayerType::Text && !Title)
                Title = layer;
        }
        QElapsedTimer cold;
        cold.start();
        TuCompositeTiles::PrepareStaleTiles(View, nullptr);
        ColdSeconds = cold.nsecsElapsed() / 1e9;
        View.UndoAdd();
        Title->Text += QStringLiteral(" 2024");
        View.UndoAdd();
        return true;
    }

    int Tiles() const
    {
        for (int i = 0; i < View.LayerCount(); ++i)
            if (View.GetLayers(i)->LayerType() == TLayerType::Composite)
                return int(View.GetLayers(i)->TileBitmapList.size());
        return 0;
    }
};

// Undo, then the stale tiles prepared again (all from the tile cache); redo outside
// the timing.
void BM_TilesBackAfterUndo(benchmark::State &AState)
{
    TClassComposite page;
    if (!page.Open(AState))
        return;
    for (auto _ : AState) {
        page.View.Undo();
        TuCompositeTiles::PrepareStaleTiles(page.View, nullptr);
        AState.PauseTiming();
        if (page.Tiles() != 25)
            AState.SkipWithError("the tiles did not come back");
        page.View.Redo();
        TuCompositeTiles::PrepareStaleTiles(page.View, nullptr);
        AState.ResumeTiming();
    }
    AState.counters["cold_s"] = page.ColdSeconds;
    AState.counters["tiles"] = page.Tiles();
}

// A change of the tile layout (its frame moved by a pixel): every tile is drawn again,
// the photos come from the decode cache as far as it holds them.
void BM_TilesAfterTileLayoutChange(benchmark::State &AState)
{
    TClassComposite page;
    if (!page.Open(AState))
        return;
    TDocLayer *composite = nullptr;
    for (int i = 0; i < page.View.LayerCount(); ++i)
        if (page.View.GetLayers(i)->LayerType() == TLayerType::Composite)
            composite = page.View.GetLayers(i);
    const QString layout = composite->CompositeTile;
    const TuTileCache::TStats before = TuTileCache::Stats();
    int n = 0;
    for (auto _ : AState) {
        // A text the tile layout keeps; a new one every time, so no tile is cached.
        composite->CompositeTile = layout + QStringLiteral("Notes=%1\r\n").arg(++n);
        TuCompositeTiles::PrepareStaleTiles(page.View, nullptr);
    }
    const TuTileCache::TStats after = TuTileCache::Stats();
    AState.counters["decode_hits"] = after.DecodeHits - before.DecodeHits;
    AState.counters["decode_misses"] = after.DecodeMisses - before.DecodeMisses;
}

// What a keystroke in a text layer costs the engine (the text changes, the page is
// drawn at the canvas zoom of 0.35 with kept layer buffers) while a worker thread
// prepares all 25 tiles from scratch. The designer's own figure comes from
// bench/editor's BM_TextToViewRepaint once its preparation runs on a TTileWorker.
void BM_KeystrokeWhilePreparing(benchmark::State &AState)
{
    TClassComposite page;
    if (!page.Open(AState))
        return;
    TPageRenderOptions canvas;
    canvas.Scale = 0.35;
    canvas.UseCache = true;
    canvas.DrawFailedLayers = true;
    (void)TPageCompositor::Render(page.View, canvas);
    const QString base = page.Title->Text;
    std::unique_ptr<TTileWorker> worker;
    auto restart = [&] {
        worker.reset();
        TuTileCache::Clear();
        worker = std::make_unique<TTileWorker>(std::make_shared<TTileJob>(page.View, TTileJob::TScope::All));
    };
    restart();
    int n = 0, overlapped = 0;
    for (auto _ : AState) {
        page.Title->Text = base + QString(++n % 8, QLatin1Char('x'));
        benchmark::DoNotOptimize(TPageCompositor::Render(page.View, canvas).constBits());
        AState.PauseTiming();
        if (!worker->Job().Finished())
            ++overlapped;
        else
            restart();
        AState.ResumeTiming();
    }
    worker.reset();
    AState.counters["during_preparation"] = overlapped;
}

} // namespace

BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeForTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareEightTiles)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TilesBackAfterUndo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TilesAfterTileLayoutChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KeystrokeWhilePreparing)->Unit(benchmark::kMillisecond)->UseRealTime();
