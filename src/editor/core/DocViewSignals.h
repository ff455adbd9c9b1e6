#pragma once
// The one owner of a document view's model-side hooks: it re-emits them as Qt signals,
// so the canvas, the layer list, the property editor and the toolbar all listen to the
// same source and no panel sets a hook of its own.
#include <QObject>
#include <QString>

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
    // A fixed message of a file operation and the reason behind it.
    void MessageRaised(const QString &AMessage, const QString &AReason);
    // The editor asks the property editor to load itself from the selection.
    void PropFromViewRequested();
    // The application is idle: commands recompute their enabled and checked states.
    void Idle();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    TDocView &FView;
    QTimer *FIdleTimer;
};
