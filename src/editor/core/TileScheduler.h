#pragma once
// Composite tiles in the designer. Whenever a layer's tiles are stale (after loading,
// undo, redo, paste, other photos, another tile layout, size or a placeholder value
// the tiles use) they are prepared on a worker thread behind the interface and handed
// to the layers as they come, so the canvas shows the stored preview and the tiles
// fill in over it. A small panel with the count and Cancel shows over the canvas only
// when the work takes longer than about a second; it takes no input from the page, so
// typing and dragging go on while the worker runs.
//
// Exports and the explicit refresh stop the worker and prepare what is stale
// themselves, with the progress panel of the dialog builder. The photos that would not
// read are remembered per layer for as long as its tiles are the ones they were met
// in: an export names them all, and after a drop or a load they are told in one
// message.
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "composite/CompositePage.h"
#include "composite/CompositeTiles.h"

class IProgressSink;
class QTimer;
class TDocView;
class TDocViewSignals;
class TTileJob;
class TTileProgressPanel;
class TTileWorker;
class QWidget;

class TTileScheduler : public QObject
{
    Q_OBJECT
public:
    // ACanvas carries the panel (bottom right); messages lie over its window.
    TTileScheduler(TDocViewSignals &ASignals, QWidget *ACanvas, QObject *AParent = nullptr);
    // Cancels the worker and waits for the tile under way.
    ~TTileScheduler() override;

    // The canvas shows the prepared tiles and the worker prepares them; off ("No
    // preview of composites"), composite layers show their stored preview while
    // designing and nothing is prepared until an export asks for it.
    bool ShowTiles() const { return FShowTiles; }
    void SetShowTiles(bool AValue);

    // Looks for stale tiles shortly (calls in between merge).
    void Schedule();
    // The user gave the layers their photos (a drop): prepare at once, and tell the
    // photos that would not read in one message when every tile is made.
    void PhotosChanged();
    // Tell the unreadable and damaged photos once every tile is made (after a load).
    void ReportWhenDone();
    // A worker runs (or a cancelled one finishes its tile).
    bool Busy() const;
    // Neither a worker nor a look for stale tiles is pending.
    bool Settled() const;
    // The panel with the count and Cancel (its object name is "TileProgress").
    QWidget *Panel() const;

    // While one lives, the worker is stopped (waiting for its tile) and no other starts;
    // Check runs again when the last one ends.
    class TPause
    {
    public:
        explicit TPause(TTileScheduler &AScheduler);
        ~TPause();
        TPause(const TPause &) = delete;
        TPause &operator=(const TPause &) = delete;

    private:
        QPointer<TTileScheduler> FScheduler;
    };

    // The page written to AFileName (TuCompositePage::Export) with the worker stopped:
    // what is stale is prepared with ASink first. Problems: every unreadable or damaged
    // photo of the page, those met before included. Errors of writing pass.
    TuCompositePage::TPageResult ExportPage(const QString &AFileName, int AJpegQuality, IProgressSink *ASink);
    // The same page drawn, not written (printing).
    TuCompositePage::TPageResult RenderPage(IProgressSink *ASink);
    // Every composite layer prepared anew with ASink, Random ones in a new order
    // ("Render preview of composites"); the tiles are shown again. Errors of a tile
    // layout pass.
    TuCompositeTiles::TTileOutcome Refresh(IProgressSink *ASink);
    // The unreadable and damaged photos of the layers whose tiles are all made, in
    // layer order (Layer is the layer's index now).
    QList<TuCompositeTiles::TPhotoProblem> Problems() const;

    // Timings, in milliseconds (tests make them short).
    int CheckDelayMs = 120;  // from a change to the look for stale tiles
    int ApplyIntervalMs = 80; // between hand-overs of tiles to the layers
    int PanelAfterMs = 1000;  // work expected to take longer shows the panel

signals:
    // A preparation of the worker ended (made, cancelled or failed).
    void Finished();

private slots:
    // A worker's thread is done with its job (current or retiring).
    void WorkerEnded();

private:
    struct TPlanned
    {
        int Index = -1;
        QString Hash;
        QByteArray Key;
    };
    struct TRemembered
    {
        QByteArray Key; // the layer's TilesKey the problems belong to
        QList<TuCompositeTiles::TPhotoProblem> Problems;
    };

    void Check();
    bool PlanCurrent() const;
    QList<TPlanned> StaleLayers() const;
    static QByteArray Fingerprint(const QList<TPlanned> &ALayers);
    void Start(const QList<TPlanned> &ALayers);
    void Retire();
    void StopNow();
    void ApplyTick();
    void Remember(const QList<TPlanned> &APlanned, const QList<TuCompositeTiles::TPhotoProblem> &AProblems);
    // An export's or print's problems become all of the page's, which its caller tells.
    void TakeOverReport(QList<TuCompositeTiles::TPhotoProblem> &AProblems);
    void ReportIfDone();
    void ShowMessage(const QString &AMessage, const QString &ADetail = QString()) const;

    TDocView &FView;
    QPointer<QWidget> FCanvas;
    TTileProgressPanel *FPanel = nullptr;
    QTimer *FCheckTimer = nullptr;
    QTimer *FApplyTimer = nullptr;
    bool FShowTiles = true;
    int FPaused = 0;
    bool FReport = false;
    bool FUserCancelled = false;
    // A plan the user cancelled or that failed is not started again as it is.
    QByteArray FDeclined;

    std::shared_ptr<TTileJob> FJob;
    std::unique_ptr<TTileWorker> FWorker;
    QList<TPlanned> FPlanned;
    QElapsedTimer FStarted;
    // Cancelled workers finishing the tile under way.
    std::vector<std::unique_ptr<TTileWorker>> FRetiring;

    QHash<QString, TRemembered> FRemembered; // by layer hash
};

// While one lives, the composite layers of AView show their stored preview (or filler
// tiles) instead of their prepared tiles, which come back afterwards: the canvas of a
// designer that shows no tiles.
class TStoredPreviewScope
{
public:
    explicit TStoredPreviewScope(TDocView &AView, bool AActive = true);
    ~TStoredPreviewScope();
    TStoredPreviewScope(const TStoredPreviewScope &) = delete;
    TStoredPreviewScope &operator=(const TStoredPreviewScope &) = delete;

private:
    TDocView &FView;
    QList<QPair<int, QList<QImage>>> FKept;
};
