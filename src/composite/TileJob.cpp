#include "composite/TileJob.h"

#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QSet>
#include <algorithm>
#include <utility>
#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "composite/DecodeAhead.h"
#include "composite/TileCache.h"
#include "document/DocHelper.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/ImageSource.h"
#include "document/LayoutText.h"
#include "faces/PhotoOrientation.h"
#include "global/Errors.h"
#include "global/ProgressSink.h"
#include "global/Str.h"
#include "global/StringList.h"
#include "grid/Composer.h"
#include "render/DocRenderer.h"
#include "render/LayerPaint.h"
#include "render/PageCompositor.h"

using namespace TuCompositeTiles;

namespace {

// A picture the tile layout read from disk into the job's own container.
struct TNewItem
{
    QString Filename;
    QString TagStr;
    int Tag = 0;
    QByteArray Stream;
};

QString ItemKey(const QString &AFilename, const QString &ATagStr)
{
    return ATagStr + QLatin1Char('\x1F') + AFilename.toCaseFolded();
}

// Everything of a fit that decides how a photo is decoded for it.
QByteArray FitKey(const TuImageSource::TImageFit &AFit)
{
    QByteArray key;
    for (const double v : {AFit.LayerSize.width(), AFit.LayerSize.height(), AFit.Scale, AFit.DeltaX, AFit.DeltaY,
                           AFit.DeviceScale})
        key += QByteArray::number(v, 'g', 17) + ',';
    key += QByteArray::number(int(AFit.PaintMode)) + ',' + QByteArray::number(int(AFit.AutoRotate)) + ',' +
           QByteArray::number(int(AFit.AlignH)) + ',' + QByteArray::number(int(AFit.AlignV)) + ',' +
           QByteArray::number(int(AFit.Upright));
    if (AFit.FaceAlign)
        for (const double v : {AFit.FaceParams.HeadHeight, AFit.FaceParams.EyeLine, AFit.FaceParams.FaceCentre})
            key += ',' + QByteArray::number(v, 'g', 17);
    return key;
}

QByteArray DecodeKey(const QByteArray &AStamp, const TuImageSource::TImageFit &AFit)
{
    return AStamp + '\x1F' + FitKey(AFit);
}

// Ends the progress on every way out, also when an error passes.
class TProgressScope
{
public:
    TProgressScope(IProgressSink *ASink, int ATotal) : FSink(ASink)
    {
        if (FSink)
            FSink->Start(CTitle, QStringLiteral("..."), std::max(1, ATotal));
    }
    ~TProgressScope()
    {
        if (FSink)
            FSink->Finish();
    }
    TProgressScope(const TProgressScope &) = delete;
    TProgressScope &operator=(const TProgressScope &) = delete;

    // Hides the progress and lets pending events run.
    void Finish()
    {
        if (IProgressSink *sink = std::exchange(FSink, nullptr)) {
            sink->Finish();
            sink->ProcessEvents();
        }
    }
    bool Cancelled() const { return FSink && FSink->Cancelled(); }
    void Message(const QString &AText) const
    {
        if (FSink) {
            FSink->SetMessage(AText);
            FSink->ProcessEvents();
        }
    }
    void Step() const
    {
        if (FSink) {
            FSink->Step(CRemainingTime.arg(FSink->RemainingTimeText()));
            FSink->ProcessEvents();
        }
    }

private:
    IProgressSink *FSink;
};

} // namespace

struct TTileJob::TLayer
{
    // Planned on the interface thread.
    int Index = -1;
    QByteArray Key; // the layer's TilesKey when planned
    QString Hash;
    TTilePlan Plan;
    int Count = 0;  // cells of the grid
    QSize Silver;   // the size of a cell without a photo
    QSizeF PrintCell; // a cell in the page's pixels when tiles are drawn at print size
    double Scale = 0; // tile pixels per tile unit; 0: the tile layout's own size
    double InchesPerUnit = 0; // of the tile layout in print, where the page's DPI says (0: not known)
    std::unique_ptr<TFileContainer> Container; // the document's pictures of this tile layout
    QSet<QString> KnownItems;

    // The running thread's.
    bool Started = false;
    int Next = 0;
    QList<QByteArray> TileKeys; // empty: not kept in the cache
    std::unique_ptr<TDecodeAheadQueue> Ahead;

    // Read by Apply, under the job's mutex.
    QList<QImage> Tiles;
    QList<TNewItem> NewItems;
    bool Complete = false;
    // Apply's own bookkeeping (interface thread).
    bool Applied = false;
    qsizetype AppliedTiles = 0;
    bool AppliedComplete = false;
    qsizetype AppliedItems = 0;
};

// Reads the photos of the tiles: from the decode cache, from the decode-ahead queue
// or from disk, noting unreadable, damaged and turned files and what framing a photo
// by its face met, for the tile under way.
class TTileJob::TDecoder final : public TuImageSource::IPhotoDecoder
{
public:
    TDecodeAheadQueue *Ahead = nullptr;
    double InchesPerUnit = 0; // of the tile layout of the tile under way
    QList<TPhotoProblem> Problems; // of the tile under way

    TuImageSource::TDecodedFile Decode(const QString &AFilename, const TuImageSource::TImageFit &AFit) override
    {
        const QByteArray key = DecodeKey(TuTileCache::FileStamp(AFilename), AFit);
        TuImageSource::TDecodedFile decoded;
        try {
            if (!TuTileCache::FindDecode(key, decoded)) {
                if (!Ahead || !Ahead->Take(AFilename, decoded) || decoded.Image.isNull() ||
                    decoded.Requested != AFit.DecodeSize(decoded.FullSize, &decoded.Face))
                    decoded = TuImageSource::DecodeFile(AFilename, AFit);
                TuTileCache::PutDecode(key, decoded);
            }
        } catch (...) {
            Note(TPhotoProblem::TKind::Unreadable, AFilename, EKvError::CurrentReason());
            throw;
        }
        if (!decoded.Damage.isEmpty())
            Note(TPhotoProblem::TKind::Damaged, AFilename, decoded.Damage);
        if (!AFit.Upright && TuPhotoOrientation::IsTurned(decoded.Exif))
            Note(TPhotoProblem::TKind::Turned, AFilename, QString::number(decoded.Exif));
        if (AFit.FaceAlign) {
            const TFaceFraming framing = TuFaceAlign::Frame(
                decoded.Face, AFit.ExifNotApplied(decoded.Exif), QSizeF(decoded.FullSize), AFit.LayerSize,
                AFit.FaceParams, AFit.LayerSize.height() * InchesPerUnit, MinFaceDpi);
            if (!framing.Findings.isEmpty())
                Note(TPhotoProblem::TKind::Face, AFilename, framing.Text());
        }
        return decoded;
    }

private:
    void Note(TPhotoProblem::TKind AKind, const QString &AFile, const QString &AReason)
    {
        for (const TPhotoProblem &p : std::as_const(Problems))
            if (p.File == AFile && p.Kind == AKind)
                return;
        TPhotoProblem problem;
        problem.Kind = AKind;
        problem.File = AFile;
        problem.Reason = AReason;
        Problems.append(problem);
    }
};

TTileJob::TTileJob(TDocView &AView, TScope AScope, const QList<TTileSource> *ASources, bool AAtPrintSize)
    : FDecoder(std::make_unique<TDecoder>())
{
    if (ASources) {
        FSources = *ASources;
        FHasSources = true;
    }
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        if (FHasSources) {
            layer->FilenameList.clear();
            for (const TTileSource &source : std::as_const(FSources))
                layer->FilenameList.append(source.Photo);
        } else if (AScope == TScope::Stale && !IsStale(*layer)) {
            continue;
        }
        if (layer->CompositeTile.isEmpty())
            layer->CompositeTile = TuLayoutText::DefaultCompositeTile();
        if (AScope == TScope::Refresh && layer->ImageOrder == TDocCompImageOrder::Random)
            ShuffleSeed(layer->Hash, true);
        // The grid as the layer's next paint computes it, so that a file list changed
        // since the last paint already counts.
        TuLayerPaint::UpdateCompositeGrid(*layer);
        auto planned = std::make_unique<TLayer>();
        planned->Index = i;
        planned->Hash = layer->Hash;
        planned->Key = TilesKey(*layer, FHasSources ? &FSources : nullptr);
        planned->Plan = FHasSources ? PlanTiles(*layer, FSources) : PlanTiles(*layer);
        const TComposer &grid = *layer->Composer;
        planned->Count = grid.Count();
        planned->Silver = QSize(std::max(1, TPageCompositor::RoundEven(grid.TileW())),
                                std::max(1, TPageCompositor::RoundEven(grid.TileH())));
        if (AAtPrintSize && AView.Document()) {
            const double page = TPageCompositor::CaptureScale(AView.Document()->Width(), AView.Document()->Height());
            planned->PrintCell = QSizeF(grid.TileW() * page, grid.TileH() * page);
        }
        if (AView.DPI() > 0) {
            // Page pixels per tile unit where the tile is fitted into its cell.
            TStringList tile;
            tile.SetText(planned->Plan.Layout);
            const double w = TuStr::StrToSingleUniversalDef(tile.Value(QStringLiteral("SizeX")), 0);
            const double h = TuStr::StrToSingleUniversalDef(tile.Value(QStringLiteral("SizeY")), 0);
            if (w > 0 && h > 0)
                planned->InchesPerUnit = std::min(grid.TileW() / w, grid.TileH() / h) / AView.DPI();
        }
        planned->Container = std::make_unique<TFileContainer>();
        if (const TFileContainer *container = AView.FileContainer())
            for (int k = 0; k < container->Count(); ++k) {
                const TFileItem *item = container->Items(k);
                if (item->TagStr != layer->Hash)
                    continue;
                TFileItem *copy = planned->Container->Add();
                copy->Filename = item->Filename;
                copy->TagStr = item->TagStr;
                copy->Tag = item->Tag;
                copy->Stream = item->Stream;
                planned->KnownItems.insert(ItemKey(item->Filename, item->TagStr));
            }
        planned->Complete = planned->Count == 0;
        FTotal += planned->Count;
        FLayers.push_back(std::move(planned));
    }
    if (FLayers.empty())
        FFinished = true;
}

TTileJob::~TTileJob() = default;

QString TTileJob::Error() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FError;
}

QList<TPhotoProblem> TTileJob::Problems() const
{
    std::lock_guard<std::mutex> lock(FMutex);
    return FProblems;
}

void TTileJob::StartLayer(TLayer &ALayer)
{
    ALayer.Started = true;
    const TTilePlan &plan = ALayer.Plan;
    const int photos = std::min(ALayer.Count, int(plan.Photos.size()));
    // The tile layout loaded once as every tile loads it: which files its image layers
    // read from disk per tile, for the keys of the tiles and for decoding ahead. When
    // it does not load, nothing is kept and the first tile reports why.
    QList<TDecodeAheadQueue::TJob> jobs;
    try {
        TTileView tile(ALayer.Container.get(), ALayer.Hash, plan.Layout);
        TDocView &scratch = tile.View();
        double scale = TPageCompositor::CaptureScale(scratch.Document()->Width(), scratch.Document()->Height());
        // At print size the tile fills its cell as the page draws it, keeping its shape.
        const double tileW = scratch.Document()->Width(), tileH = scratch.Document()->Height();
        if (!ALayer.PrintCell.isEmpty() && tileW > 0 && tileH > 0) {
            const double print = std::min(ALayer.PrintCell.width() / tileW, ALayer.PrintCell.height() / tileH);
            if (print > 0 && print < scale) {
                scale = print;
                ALayer.Scale = print;
            }
        }
        QList<const TDocLayer *> readers;
        for (int i = 0; i < scratch.LayerCount(); ++i) {
            const TDocLayer *layer = scratch.GetLayers(i);
            if (layer->LayerType() == TLayerType::Image && layer->Visible())
                readers.append(layer);
        }
        // The tile layout and the pictures it keeps.
        QCryptographicHash base(QCryptographicHash::Sha1);
        base.addData(plan.Layout.toUtf8());
        base.addData(QByteArray::number(ALayer.Scale, 'g', 17));
        for (int k = 0; k < ALayer.Container->Count(); ++k) {
            const TFileItem *item = ALayer.Container->Items(k);
            base.addData(ItemKey(item->Filename, item->TagStr).toUtf8());
            base.addData(QCryptographicHash::hash(item->Stream, QCryptographicHash::Sha1));
        }
        const QByteArray layoutKey = base.result();
        for (int i = 0; i < photos; ++i) {
            QCryptographicHash key(QCryptographicHash::Sha1);
            key.addData(layoutKey);
            key.addData(plan.Placeholders.at(i).toUtf8());
            const QString placeholders = TDocHelper::MergePlaceHolders(scratch.Placeholders, plan.Placeholders.at(i));
            QList<TDecodeAheadQueue::TJob> tileJobs;
            for (const TDocLayer *layer : std::as_const(readers)) {
                const QString resolved = TDocHelper::ReplacePlaceHoldersIn(placeholders, layer->FileName());
                // Only names made by placeholders are read from disk per tile.
                if (resolved.isEmpty() || TuImageSource::SameTextAscii(resolved, layer->FileName()))
                    continue;
                const QByteArray stamp = TuTileCache::FileStamp(resolved);
                key.addData(stamp);
                const TuImageSource::TImageFit fit = TuImageSource::TImageFit::Of(*layer, scale);
                if (!TuTileCache::HasDecode(DecodeKey(stamp, fit)))
                    tileJobs.append({resolved, fit});
            }
            ALayer.TileKeys.append(key.result());
            // Photos of tiles in the cache are not decoded at all.
            if (!TuTileCache::HasTile(ALayer.TileKeys.last()))
                jobs.append(tileJobs);
        }
    } catch (...) {
        ALayer.TileKeys.clear();
        jobs.clear();
    }
    if (DecodeAheadThreads() > 0 && !jobs.isEmpty())
        ALayer.Ahead = std::make_unique<TDecodeAheadQueue>(jobs, DecodeAheadThreads(), 2 * DecodeAheadThreads());
}

void TTileJob::MakeTile(TLayer &ALayer, int ATile, QImage &AImage, QList<TPhotoProblem> &AProblems)
{
    const TTilePlan &plan = ALayer.Plan;
    if (ATile >= plan.Photos.size()) {
        // More cells than photos, as for a layer without photos.
        AImage = QImage(ALayer.Silver, QImage::Format_ARGB32_Premultiplied);
        AImage.fill(QColor::fromRgba(CSilver));
        return;
    }
    const QByteArray key = ATile < ALayer.TileKeys.size() ? ALayer.TileKeys.at(ATile) : QByteArray();
    TuTileCache::TTile cached;
    if (!key.isEmpty() && TuTileCache::FindTile(key, cached)) {
        AImage = cached.Image;
        AProblems = cached.Problems;
        return;
    }
    if (!FRenderer) {
        FRenderer = std::make_unique<TDocRenderer>();
        FRenderer->DrawUnavailablePhotos = true;
    }
    FRenderer->Scale = ALayer.Scale;
    FDecoder->Ahead = ALayer.Ahead.get();
    FDecoder->InchesPerUnit = ALayer.InchesPerUnit;
    FDecoder->Problems.clear();
    {
        TuImageSource::TScopedPhotoDecoder decoder(FDecoder.get());
        FRenderer->RenderString(plan.Layout, &AImage, ALayer.Container.get(), plan.Placeholders.at(ATile), ALayer.Hash);
    }
    AProblems = FDecoder->Problems;
    if (!key.isEmpty())
        TuTileCache::PutTile(key, {AImage, AProblems});
}

bool TTileJob::Step()
{
    if (FFinished)
        return false;
    while (FCurrent < FLayers.size() && FLayers[FCurrent]->Next >= FLayers[FCurrent]->Count) {
        FLayers[FCurrent]->Ahead.reset();
        ++FCurrent;
    }
    if (FCancel || FCurrent >= FLayers.size()) {
        if (FCurrent < FLayers.size())
            FLayers[FCurrent]->Ahead.reset();
        FFinished = true;
        return false;
    }
    TLayer &layer = *FLayers[FCurrent];
    const int i = layer.Next;
    QImage image;
    QList<TPhotoProblem> problems;
    QList<TNewItem> items;
    try {
        if (!layer.Started)
            StartLayer(layer);
        MakeTile(layer, i, image, problems);
        // Pictures the tile layout read from disk the first time.
        for (int k = 0; k < layer.Container->Count(); ++k) {
            const TFileItem *item = layer.Container->Items(k);
            const QString itemKey = ItemKey(item->Filename, item->TagStr);
            if (!layer.KnownItems.contains(itemKey)) {
                layer.KnownItems.insert(itemKey);
                items.append({item->Filename, item->TagStr, item->Tag, item->Stream});
            }
        }
    } catch (...) {
        const QString reason = EKvError::CurrentReason();
        layer.Ahead.reset();
        std::lock_guard<std::mutex> lock(FMutex);
        FError = reason;
        FFinished = true;
        return false;
    }
    ++layer.Next;
    {
        std::lock_guard<std::mutex> lock(FMutex);
        layer.Tiles.append(image);
        layer.NewItems.append(items);
        for (TPhotoProblem &problem : problems) {
            problem.Layer = layer.Index;
            problem.Tile = i;
            FProblems.append(problem);
        }
        layer.Complete = layer.Next >= layer.Count;
    }
    ++FDone;
    if (layer.Complete)
        layer.Ahead.reset();
    return true;
}

void TTileJob::Run(IProgressSink *ASink, const std::function<void()> &AAfterTile)
{
    TProgressScope progress(ASink, FTotal);
    while (!Finished()) {
        if (progress.Cancelled()) {
            Cancel();
            break;
        }
        progress.Message(CRemainingTiles.arg(FTotal - Done()));
        if (!Step())
            break;
        if (AAfterTile)
            AAfterTile();
        progress.Step();
    }
    // A cancelled job lets its decode-ahead threads go.
    Step();
    progress.Finish();
}

bool TTileJob::Apply(TDocView &AView)
{
    bool changed = false;
    for (const std::unique_ptr<TLayer> &planned : FLayers) {
        TLayer &L = *planned;
        QList<QImage> tiles;
        QList<TNewItem> items;
        bool complete = false;
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (L.Applied && L.AppliedTiles == L.Tiles.size() && L.AppliedComplete == L.Complete &&
                L.AppliedItems == L.NewItems.size())
                continue;
            tiles = L.Tiles;
            items = L.NewItems.mid(L.AppliedItems);
            complete = L.Complete;
        }
        TDocLayer *layer = AView.GetLayers(L.Index);
        // Only to the layer the job was planned for, as it was then.
        if (!layer || layer->LayerType() != TLayerType::Composite || layer->Hash != L.Hash ||
            TilesKey(*layer, FHasSources ? &FSources : nullptr) != L.Key) {
            std::lock_guard<std::mutex> lock(FMutex);
            L.Applied = true;
            L.AppliedTiles = L.Tiles.size();
            L.AppliedComplete = L.Complete;
            L.AppliedItems = L.NewItems.size();
            continue;
        }
        if (TFileContainer *container = AView.FileContainer())
            for (const TNewItem &item : std::as_const(items))
                if (!container->ItemOfFilenameAndTagStr(item.Filename, item.TagStr)) {
                    TFileItem *added = container->Add();
                    added->Filename = item.Filename;
                    added->TagStr = item.TagStr;
                    added->Tag = item.Tag;
                    added->Stream = item.Stream;
                }
        layer->TileBitmapList = tiles;
        // The key after the pictures joined the container: what IsStale compares with.
        layer->TilesKey = complete ? TilesKey(*layer, FHasSources ? &FSources : nullptr) : QByteArray();
        changed = true;
        std::lock_guard<std::mutex> lock(FMutex);
        L.Applied = true;
        L.AppliedTiles = tiles.size();
        L.AppliedComplete = complete;
        L.AppliedItems += items.size();
    }
    return changed;
}

TTileWorker::TTileWorker(std::shared_ptr<TTileJob> AJob, std::function<void()> AOnFinished) : FJob(std::move(AJob))
{
    FThread = std::thread([job = FJob, done = std::move(AOnFinished)] {
#ifdef Q_OS_LINUX
        // Behind the interface: typing and dragging take the cores first. The threads
        // that decode ahead inherit it.
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), 10);
#endif
        job->Run(nullptr);
        if (done)
            done();
    });
}

TTileWorker::~TTileWorker()
{
    FJob->Cancel();
    Wait();
}

void TTileWorker::Wait()
{
    if (FThread.joinable())
        FThread.join();
}
