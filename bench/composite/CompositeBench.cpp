// Cost of composite tiles from camera-like photos: one photo decoded in full against
// decoded for a tile (a quarter), and the preparation of 8 tiles of the bundled example
// with and without decoding ahead on worker threads. The end-to-end comparison with
// other tools is run-composite-bench.sh.
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>

#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/ImageSource.h"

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
        TuCompositeTiles::UpdateCompositeTiles(view, true, false);
}

} // namespace

BENCHMARK(BM_DecodeFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeForTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareEightTiles)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
