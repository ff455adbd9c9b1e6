// Cost of a recovery copy of the bundled class composite with 25 camera photos (4000 x
// 6000 JPEGs from KAVORA_BENCH_PHOTOS; run-recovery-bench.sh makes them), its tiles
// prepared as kavora-render composite prepares them. The interface thread only takes
// the copy (layout text, container header, shared payloads); the worker makes the file
// bytes and writes them atomically. Arg 0: the composite as it is (the photos are
// referenced by path); arg 1: the same page with every photo also embedded through an
// image layer, the heaviest document of this kind (about 200 MB of images).
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "composite/CompositeTiles.h"
#include "composite/Examples.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "recovery/RecoveryStore.h"
#include "render/PageCompositor.h"

namespace {

constexpr int CPhotoCount = 25;

QStringList Photos()
{
    const QString folder = qEnvironmentVariable("KAVORA_BENCH_PHOTOS");
    QStringList photos;
    for (const QFileInfo &info : QDir(folder).entryInfoList({"*.jpg"}, QDir::Files, QDir::Name))
        photos.append(info.absoluteFilePath());
    if (photos.size() < CPhotoCount) {
        std::fprintf(stderr, "KAVORA_BENCH_PHOTOS must name a folder with %d camera photos "
                             "(bench/recovery/run-recovery-bench.sh makes them)\n", CPhotoCount);
        std::exit(2);
    }
    return photos.mid(0, CPhotoCount);
}

// The document of one argument, made once.
TDocView &Document(bool AEmbedPhotos)
{
    static std::unique_ptr<TDocView> views[2];
    std::unique_ptr<TDocView> &view = views[AEmbedPhotos ? 1 : 0];
    if (!view) {
        view = std::make_unique<TDocView>();
        const QStringList photos = Photos();
        view->LoadFromFile(TuExamples::ClassCompositeTemplate());
        for (int i = 0; i < view->LayerCount(); ++i)
            if (view->GetLayers(i)->LayerType() == TLayerType::Composite)
                view->GetLayers(i)->FilenameList = photos;
        TuCompositeTiles::UpdateCompositeTiles(*view, true, nullptr);
        if (AEmbedPhotos)
            for (const QString &photo : photos) {
                view->LayerAdd(TLayerType::Image, 0, 0, 400, 600)->SetFileName(photo);
                view->FileContainer()->AddFile(photo, false);
            }
        QImage page;
        TPageCompositor::ScreenShot(*view, page);
    }
    return *view;
}

void Describe(benchmark::State &AState, const TRecoverySnapshot &ASnapshot)
{
    qint64 bytes = 0;
    for (const QByteArray &payload : ASnapshot.Parts.Payloads)
        bytes += payload.size();
    AState.counters["text_KB"] = double(ASnapshot.Parts.LayoutText.toUtf8().size()) / 1024;
    AState.counters["files"] = double(ASnapshot.Parts.Payloads.size());
    AState.counters["files_MB"] = double(bytes) / (1 << 20);
}

// What the interface thread does: the layout text, the container header and the list
// of shared payloads.
void BM_TakeCopy(benchmark::State &AState)
{
    TDocView &view = Document(AState.range(0) != 0);
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuRecoveryCopy::Take(view, QStringLiteral("/home/anna/Class.KvLayout")));
    Describe(AState, TuRecoveryCopy::Take(view, QString()));
}
BENCHMARK(BM_TakeCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What the worker does: the file's bytes and the atomic write of copy and description.
void BM_WriteCopy(benchmark::State &AState)
{
    TDocView &view = Document(AState.range(0) != 0);
    QTemporaryDir dir;
    TRecoveryStore store(dir.filePath("recovery"));
    if (!store.Open()) {
        AState.SkipWithError(qPrintable(store.Error()));
        return;
    }
    const TRecoverySnapshot snapshot = TuRecoveryCopy::Take(view, QStringLiteral("/home/anna/Class.KvLayout"));
    for (auto _ : AState) {
        store.Write(snapshot);
        store.WaitForWrites();
    }
    Describe(AState, snapshot);
}
BENCHMARK(BM_WriteCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// For comparison: the designer's Save of the same document (all on the calling thread).
void BM_SaveToFile(benchmark::State &AState)
{
    TDocView &view = Document(AState.range(0) != 0);
    QTemporaryDir dir;
    const QString name = dir.filePath("Class.KvLayout");
    for (auto _ : AState)
        view.SaveToFile(name);
}
BENCHMARK(BM_SaveToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
