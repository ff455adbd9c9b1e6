/*
 * Turns a document view's callback hooks into Qt signals and merges the user's input and the
 * view's changes into one deferred Idle signal. The constructor sets each of the view's hooks to a
 * lambda that emits the matching signal; all but the properties hook and the drag query also ask
 * for Idle. The destructor clears every hook. RequestIdle starts a zero-delay single-shot timer,
 * and the application-wide event filter calls it on key, mouse-release, focus, show and drop
 * events.
 */
#include "editor/core/DocViewSignals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "document/DocView.h"

TDocViewSignals::TDocViewSignals(TDocView &AView, QObject *AParent)
    : QObject(AParent), FView(AView), FIdleTimer(new QTimer(this))
{
    // Single shot with no delay: the timer fires once, after the events already queued, so one
    // Idle follows a whole burst.
    FIdleTimer->setSingleShot(true);
    FIdleTimer->setInterval(0);
    connect(FIdleTimer, &QTimer::timeout, this, &TDocViewSignals::Idle);
    FView.OnRepaint = [this] { emit RepaintRequested(); RequestIdle(); };
    FView.OnRefreshLayerList = [this] { emit LayerListChanged(); RequestIdle(); };
    FView.OnUpdateSelection = [this] { emit SelectionChanged(); RequestIdle(); };
    // Units or resolution only; no Idle is requested here.
    FView.OnRefreshProperties = [this] { emit PropertiesChanged(); };
    FView.OnInitView = [this](bool AResetScale) { emit ViewInitialized(AResetScale); RequestIdle(); };
    // The view asks this each time it needs it, so the canvas can change the flag at any moment.
    FView.OnSelectionDragging = [this] { return SelectionDragging; };
    // Enabled states follow the user's input without a busy idle loop.
    QCoreApplication::instance()->installEventFilter(this);
}

TDocViewSignals::~TDocViewSignals()
{
    // Cleared so the view, which lives on, never calls lambdas that capture this destroyed object.
    FView.OnRepaint = nullptr;
    FView.OnRefreshLayerList = nullptr;
    FView.OnUpdateSelection = nullptr;
    FView.OnRefreshProperties = nullptr;
    FView.OnInitView = nullptr;
    FView.OnSelectionDragging = nullptr;
}

void TDocViewSignals::RequestIdle()
{
    // While the timer is running, further requests add nothing; this is how calls in between
    // merge.
    if (!FIdleTimer->isActive())
        FIdleTimer->start();
}

bool TDocViewSignals::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    switch (AEvent->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::KeyRelease:
    case QEvent::KeyPress:
    case QEvent::FocusIn:
    case QEvent::Show:
    case QEvent::Drop:
        RequestIdle();
        break;
    default: break;
    }
    // Only watches: the base returns false, so every event still reaches its target.
    return QObject::eventFilter(AWatched, AEvent);
}
