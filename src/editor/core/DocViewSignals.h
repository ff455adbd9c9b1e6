#pragma once
// The one owner of a document view's model-side hooks: it re-emits them as Qt signals,
// so the canvas, the layer list, the property editor and the toolbar all listen to the
// same source and no panel sets a hook of its own. The editor tells the panels what
// concerns them here as well (options, drops, requests of a host).
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

class TDocView;
class QTimer;

class TDocViewSignals : public QObject
{
    Q_OBJECT
public:
    explicit TDocViewSignals(TDocView &AView, QObject *AParent = nullptr);
    // Leaves the view headless again.
    ~TDocViewSignals() override;

    TDocView &View() const { return FView; }

    // Whether the selection frame is being dragged (the view takes no undo snapshot
    // meanwhile); set by the canvas.
    bool SelectionDragging = false;

    // Asks for one Idle signal once pending events are done; calls in between merge.
    void RequestIdle();

signals:
    void RepaintRequested();
    void LayerListChanged();
    // A layer's selection changed (the frame, the layer list and the properties follow).
    void SelectionChanged();
    // Units or resolution changed.
    void PropertiesChanged();
    void ViewInitialized(bool AResetScale);
    // The editor asks the property editor to load itself from the selection.
    void PropFromViewRequested();
    // The application is idle: commands recompute their enabled and checked states.
    void Idle();

    // The editor made or removed panels, or switched the mode (the view's options).
    void OptionsChanged();
    // A host asks the toolbar to show one of its tabs by caption ("Layer").
    void ShowTabRequested(const QString &ACaption);
    // A host (the composite editor) asks the layer list to show captions only.
    void CaptionsOnlyRequested();
    // Local files dropped on the canvas, in the order given, with the page point of the
    // drop. Each listener takes what concerns it (a layout file, photos for a layer
    // beneath).
    void FilesDropped(const QStringList &APaths, const QPointF &APagePoint);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TDocView &FView;
    QTimer *FIdleTimer;
};
