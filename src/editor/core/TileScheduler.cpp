#include "editor/core/TileScheduler.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "composite/TileJob.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/TilePreparation.h"
#include "editor/core/TileProgressPanel.h"

using TuCompositeTiles::TPhotoProblem;

TTileScheduler::TTileScheduler(TDocViewSignals &ASignals, QWidget *ACanvas, QObject *AParent)
    : QObject(AParent), FView(ASignals.View()), FCanvas(ACanvas)
{
    FCheckTimer = new QTimer(this);
    FCheckTimer->setSingleShot(true);
    connect(FCheckTimer, &QTimer::timeout, this, &TTileScheduler::Check);
    FApplyTimer = new QTimer(this);
    connect(FApplyTimer, &QTimer::timeout, this, &TTileScheduler::ApplyTick);
    if (ACanvas) {
        FPanel = new TTileProgressPanel(ACanvas);
        connect(FPanel, &TTileProgressPanel::CancelClicked, this, [this] {
            if (FJob) {
                FUserCancelled = true;
                FJob->Cancel();
            }
        });
    }
    // Whatever the view reports may have made tiles stale; the look is cheap (a hash
    // and one file check per photo) and runs once per burst of changes.
    for (auto signal : {&TDocViewSignals::RepaintRequested, &TDocViewSignals::LayerListChanged,
                        &TDocViewSignals::PropertiesChanged, &TDocViewSignals::Idle})
        connect(&ASignals, signal, this, &TTileScheduler::Schedule);
    connect(&ASignals, &TDocViewSignals::ViewInitialized, this, &TTileScheduler::Schedule);
    Schedule();
}

TTileScheduler::~TTileScheduler()
{
    FWorker.reset();
    FRetiring.clear();
}

bool TTileScheduler::Busy() const
{
    return FWorker || !FRetiring.empty();
}

bool TTileScheduler::Settled() const
{
    return !Busy() && !FCheckTimer->isActive();
}

QWidget *TTileScheduler::Panel() const
{
    return FPanel;
}

void TTileScheduler::SetShowTiles(bool AValue)
{
    if (FShowTiles == AValue)
        return;
    FShowTiles = AValue;
    if (!FShowTiles) {
        FReport = false;
        Retire();
    }
    FView.Repaint();
    Schedule();
}

void TTileScheduler::Schedule()
{
    if (!FCheckTimer->isActive())
        FCheckTimer->start(CheckDelayMs);
}

void TTileScheduler::PhotosChanged()
{
    ReportWhenDone();
    FDeclined.clear();
    FCheckTimer->stop();
    Check();
}

void TTileScheduler::ReportWhenDone()
{
    FReport = FShowTiles;
}

// --- planning -----------------------------------------------------------------------------------

QList<TTileScheduler::TPlanned> TTileScheduler::StaleLayers() const
{
    QList<TPlanned> stale;
    for (int i = 0; i < FView.LayerCount(); ++i) {
        const TDocLayer *layer = FView.GetLayers(i);
        if (TuCompositeTiles::IsStale(*layer))
            stale.append({i, layer->Hash, TuCompositeTiles::TilesKey(*layer)});
    }
    return stale;
}

QByteArray TTileScheduler::Fingerprint(const QList<TPlanned> &ALayers)
{
    QByteArray print;
    for (const TPlanned &layer : ALayers)
        print += QByteArray::number(layer.Index) + ':' + layer.Key + ';';
    return print;
}

// Whether the layers the worker prepares still have the inputs it was planned from.
bool TTileScheduler::PlanCurrent() const
{
    for (const TPlanned &planned : FPlanned) {
        const TDocLayer *layer = planned.Index < FView.LayerCount() ? FView.GetLayers(planned.Index) : nullptr;
        if (!layer || layer->LayerType() != TLayerType::Composite || layer->Hash != planned.Hash ||
            TuCompositeTiles::TilesKey(*layer) != planned.Key)
            return false;
    }
    return true;
}

void TTileScheduler::Check()
{
    if (FPaused > 0)
        return;
    if (FWorker) {
        // Changed under the worker: its tiles would not be taken; start afresh.
        if (!PlanCurrent())
            Retire();
        else
            return;
    }
    if (!FRetiring.empty() || !FShowTiles)
        return;
    // A drag or a resize in progress changes the layers again at once.
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        Schedule();
        return;
    }
    const QList<TPlanned> stale = StaleLayers();
    if (stale.isEmpty()) {
        FDeclined.clear();
        ReportIfDone();
        return;
    }
    if (Fingerprint(stale) == FDeclined)
        return;
    Start(stale);
}

void TTileScheduler::Start(const QList<TPlanned> &ALayers)
{
    FJob = std::make_shared<TTileJob>(FView, TTileJob::TScope::Stale);
    // The job gives a layer without a tile layout the default one: plan with that.
    FPlanned = ALayers;
    for (TPlanned &planned : FPlanned)
        planned.Key = TuCompositeTiles::TilesKey(*FView.GetLayers(planned.Index));
    FUserCancelled = false;
    FStarted.start();
    // The worker only wakes this thread, which looks for itself which jobs ended: by
    // name, so that nothing built on the worker's thread is read here (Qt's event queue
    // hands it over, unseen by a thread sanitizer), and a job that ended long ago is
    // never taken for a new one at the same address.
    FWorker = std::make_unique<TTileWorker>(
        FJob, [this] { QMetaObject::invokeMethod(this, "WorkerEnded", Qt::QueuedConnection); });
    FApplyTimer->start(ApplyIntervalMs);
}

void TTileScheduler::ApplyTick()
{
    if (!FJob)
        return;
    if (FJob->Apply(FView))
        FView.Repaint();
    if (!FPanel)
        return;
    const qint64 elapsed = FStarted.elapsed();
    const int done = FJob->Done(), total = FJob->Total();
    // Shown once the whole is expected to take longer than about a second.
    const bool long_ = done > 0 ? elapsed * total / done >= PanelAfterMs : elapsed >= PanelAfterMs;
    if (!FPanel->isHidden() || (long_ && elapsed >= PanelAfterMs / 4))
        FPanel->ShowProgress(done, total, elapsed);
}

// --- stopping and ending ------------------------------------------------------------------------

void TTileScheduler::Retire()
{
    FApplyTimer->stop();
    if (FPanel)
        FPanel->hide();
    if (!FWorker)
        return;
    FJob->Cancel();
    FRetiring.push_back(std::move(FWorker));
    FJob.reset();
    FPlanned.clear();
}

void TTileScheduler::StopNow()
{
    Retire();
    // Each waits for the tile under way.
    FRetiring.clear();
}

void TTileScheduler::WorkerEnded()
{
    // Each waits for its thread, which has nothing left to do but end.
    std::erase_if(FRetiring, [](const std::unique_ptr<TTileWorker> &AWorker) { return AWorker->Job().Finished(); });
    if (!FJob || !FJob->Finished()) {
        Check();
        return;
    }
    FApplyTimer->stop();
    if (FPanel)
        FPanel->hide();
    if (FJob->Apply(FView))
        FView.Repaint();
    const QString error = FJob->Error();
    const bool cancelled = FUserCancelled;
    Remember(FPlanned, FJob->Problems());
    FWorker.reset();
    FJob.reset();
    FPlanned.clear();
    // Not again as it is: the user said no, or it cannot be done.
    if (cancelled || !error.isEmpty()) {
        FDeclined = Fingerprint(StaleLayers());
        FReport = false;
    }
    emit Finished();
    if (!error.isEmpty())
        ShowMessage(QStringLiteral("The tiles of the composite cannot be prepared."), error);
    else
        Check();
}

void TTileScheduler::Remember(const QList<TPlanned> &APlanned, const QList<TPhotoProblem> &AProblems)
{
    for (const TPlanned &planned : APlanned) {
        const TDocLayer *layer = planned.Index < FView.LayerCount() ? FView.GetLayers(planned.Index) : nullptr;
        // Only tiles made whole: a layer still stale has other tiles coming.
        if (!layer || layer->Hash != planned.Hash || layer->TilesKey.isEmpty() || TuCompositeTiles::IsStale(*layer))
            continue;
        TRemembered &remembered = FRemembered[planned.Hash];
        remembered.Key = layer->TilesKey;
        remembered.Problems.clear();
        for (const TPhotoProblem &problem : AProblems)
            if (problem.Layer == planned.Index)
                remembered.Problems.append(problem);
    }
}

QList<TPhotoProblem> TTileScheduler::Problems() const
{
    QList<TPhotoProblem> problems;
    for (int i = 0; i < FView.LayerCount(); ++i) {
        const TDocLayer *layer = FView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite || layer->TilesKey.isEmpty())
            continue;
        const auto found = FRemembered.constFind(layer->Hash);
        if (found == FRemembered.cend() || found->Key != layer->TilesKey)
            continue;
        for (TPhotoProblem problem : found->Problems) {
            problem.Layer = i;
            problems.append(problem);
        }
    }
    return problems;
}

void TTileScheduler::TakeOverReport(QList<TPhotoProblem> &AProblems)
{
    AProblems = Problems();
    // The caller names every problem of the page: the message due after a load or a drop
    // would tell the same again, on top of the caller's.
    FReport = false;
}

void TTileScheduler::ReportIfDone()
{
    if (!FReport || Busy() || TuCompositeTiles::HasStaleTiles(FView))
        return;
    FReport = false;
    // Photos that only stand turned or framed by the face leave nothing to tell here.
    const QString message = TuTilePreparation::DropMessage(Problems());
    if (!message.isEmpty())
        ShowMessage(message);
}

void TTileScheduler::ShowMessage(const QString &AMessage, const QString &ADetail) const
{
    TuErrorPresenter::Show(FCanvas, AMessage, ADetail);
}

// --- work that cannot wait for the worker ---------------------------------------------------------

TTileScheduler::TPause::TPause(TTileScheduler &AScheduler) : FScheduler(&AScheduler)
{
    ++AScheduler.FPaused;
    AScheduler.StopNow();
}

TTileScheduler::TPause::~TPause()
{
    if (FScheduler && --FScheduler->FPaused == 0)
        FScheduler->Schedule();
}

TuCompositePage::TPageResult TTileScheduler::ExportPage(const QString &AFileName, int AJpegQuality,
                                                        IProgressSink *ASink)
{
    const TPause pause(*this);
    const QList<TPlanned> stale = StaleLayers();
    TuCompositePage::TPageResult result = TuCompositePage::Export(FView, {}, AFileName, AJpegQuality, ASink);
    Remember(stale, result.Problems);
    if (!result.Cancelled)
        TakeOverReport(result.Problems);
    return result;
}

TuCompositePage::TPageResult TTileScheduler::RenderPage(IProgressSink *ASink)
{
    const TPause pause(*this);
    const QList<TPlanned> stale = StaleLayers();
    TuCompositePage::TPageResult result = TuCompositePage::Render(FView, {}, ASink);
    Remember(stale, result.Problems);
    if (!result.Cancelled)
        TakeOverReport(result.Problems);
    return result;
}

TuCompositeTiles::TTileOutcome TTileScheduler::Refresh(IProgressSink *ASink)
{
    const TPause pause(*this);
    FShowTiles = true;
    FDeclined.clear();
    QList<TPlanned> all;
    for (int i = 0; i < FView.LayerCount(); ++i)
        if (const TDocLayer *layer = FView.GetLayers(i); layer->LayerType() == TLayerType::Composite)
            all.append({i, layer->Hash, {}});
    TuCompositeTiles::TTileOutcome outcome = TuCompositeTiles::UpdateCompositeTiles(FView, true, ASink);
    Remember(all, outcome.Problems);
    if (!outcome.Cancelled)
        FReport = false; // the caller names the problems met
    return outcome;
}

// --- the canvas without tiles -----------------------------------------------------------------

TStoredPreviewScope::TStoredPreviewScope(TDocView &AView, bool AActive) : FView(AView)
{
    if (!AActive)
        return;
    for (int i = 0; i < FView.LayerCount(); ++i) {
        TDocLayer *layer = FView.GetLayers(i);
        if (layer->LayerType() == TLayerType::Composite && !layer->TileBitmapList.isEmpty())
            FKept.append({i, std::exchange(layer->TileBitmapList, {})});
    }
}

TStoredPreviewScope::~TStoredPreviewScope()
{
    for (auto &kept : FKept)
        if (kept.first < FView.LayerCount())
            FView.GetLayers(kept.first)->TileBitmapList = std::move(kept.second);
}
