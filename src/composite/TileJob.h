#pragma once
// The preparation of composite tiles as a job of its own. Planned from a document on
// the interface thread, it copies all it needs (tile layouts, photos, values, the
// pictures the document keeps for the tile layouts), so that it runs there or on any
// other thread, tile by tile, without touching the document. Its tiles go back to the
// layers on the interface thread, and only to layers whose inputs are still the ones
// it was planned from. Tiles that nothing changed come from the tile cache; a photo
// that cannot be read spoils its own tile only.
//
// A designer that prepares without blocking:
//   auto job = std::make_shared<TTileJob>(view, TTileJob::TScope::Stale);
//   TTileWorker worker(job, [] { /* post "finished" to the interface thread */ });
//   ... on a timer or that post, on the interface thread: job->Apply(view) fills in
//   the tiles made so far; once Finished(), Problems() names the bad photos.
// or in slices on the event loop: call job->Step() from a zero timer and Apply.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "composite/CompositeTiles.h"

class IProgressSink;
class TDocRenderer;
class TDocView;

class TTileJob
{
public:
    enum class TScope {
        Stale,   // the composite layers whose tiles are stale
        All,     // every composite layer
        Refresh, // every composite layer, Random ones in a new order
    };

    // Plans the tiles of AView's composite layers in AScope (interface thread). With
    // ASources every composite layer gets those photos (its FilenameList) and values,
    // in that order, whatever AScope says. A layer with an empty tile layout gets the
    // default one; each layer's grid is brought up to date. With AAtPrintSize the tiles
    // are drawn at the size their cells take on the page captured at its own size, where
    // that is smaller than the tile layout's (an export: photos decode smaller, nothing
    // is drawn twice); the designer, which zooms in, leaves it off.
    TTileJob(TDocView &AView, TScope AScope, const QList<TuCompositeTiles::TTileSource> *ASources = nullptr,
             bool AAtPrintSize = false);
    ~TTileJob();
    TTileJob(const TTileJob &) = delete;
    TTileJob &operator=(const TTileJob &) = delete;

    int LayerCount() const { return int(FLayers.size()); }
    // Tiles planned (cells without a photo included) and made so far; any thread.
    int Total() const { return FTotal; }
    int Done() const { return FDone.load(); }

    // Makes the next tile; false when none was left to make (all made, cancelled, or
    // the job failed: Error says why). One thread at a time, any thread.
    bool Step();
    // Steps to the end as a preparation with a progress panel does: title, "%1 tiles
    // remaining..." before and a step with the remaining time after every tile, pending
    // events let run, Cancel polled. AAfterTile runs after every tile (on this thread).
    void Run(IProgressSink *ASink, const std::function<void()> &AAfterTile = {});
    // Stops before the next tile; any thread.
    void Cancel() { FCancel = true; }
    bool Cancelled() const { return FCancel.load(); }
    // No tile is left to make (made, cancelled or failed); any thread.
    bool Finished() const { return FFinished.load(); }
    // What ended the job early (a tile layout that does not load), else empty.
    QString Error() const;

    // Interface thread: hands the tiles made so far to the planned layers that still
    // have the inputs the job was planned from (their tile lists become those tiles;
    // cells beyond show the stored preview). A layer whose tiles are all made is fresh
    // afterwards; pictures the tile layouts read from disk join the document's
    // container. Safe while the job runs on another thread; returns whether a layer
    // changed.
    bool Apply(TDocView &AView);

    // The unreadable and damaged photos met so far, in layer and tile order.
    QList<TuCompositeTiles::TPhotoProblem> Problems() const;

private:
    struct TLayer;
    class TDecoder;

    void StartLayer(TLayer &ALayer);
    void MakeTile(TLayer &ALayer, int ATile, QImage &AImage, QList<TuCompositeTiles::TPhotoProblem> &AProblems);

    std::vector<std::unique_ptr<TLayer>> FLayers;
    QList<TuCompositeTiles::TTileSource> FSources;
    bool FHasSources = false;
    int FTotal = 0;
    size_t FCurrent = 0; // the layer of the next tile (running thread)
    std::unique_ptr<TDocRenderer> FRenderer;
    std::unique_ptr<TDecoder> FDecoder;

    mutable std::mutex FMutex; // guards what Apply and Problems read
    QList<TuCompositeTiles::TPhotoProblem> FProblems;
    QString FError;
    std::atomic<int> FDone{0};
    std::atomic<bool> FCancel{false};
    std::atomic<bool> FFinished{false};
};

// Runs a job on a thread of its own, at a lower priority than the interface.
// AOnFinished runs on that thread once the job has ended; a designer posts from there
// to its interface thread.
class TTileWorker
{
public:
    explicit TTileWorker(std::shared_ptr<TTileJob> AJob, std::function<void()> AOnFinished = {});
    // Cancels the job and waits for the thread.
    ~TTileWorker();
    TTileWorker(const TTileWorker &) = delete;
    TTileWorker &operator=(const TTileWorker &) = delete;

    TTileJob &Job() const { return *FJob; }
    void Wait();

private:
    std::shared_ptr<TTileJob> FJob;
    std::thread FThread;
};
