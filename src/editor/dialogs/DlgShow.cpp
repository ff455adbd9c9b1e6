// Presenting a dialog: the overlay on a host window and the separate modal window,
// the wait, close requests and the clean-up.
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <stdexcept>

#include "editor/dialogs/Dlg.h"
#include "editor/dialogs/DlgWidgets.h"

namespace {

// Process-wide hook that ShowMr and ShowAsync call once the dialog is up.
TuDlgNotifyEvent GShownHook;

} // namespace

void TuDlgEx::SetShownHook(TuDlgNotifyEvent AHook)
{
    GShownHook = std::move(AHook);
}

void TuDlgEx::CallShownHook()
{
    // A copy: the hook may replace itself.
    if (const TuDlgNotifyEvent hook = GShownHook)
        hook(*this);
}

template <typename F>
void TuDlgEx::Guarded(F AFunction)
{
    // Called from event handlers: an error must not pass into Qt's event loop. It
    // ends the dialog and is rethrown by the show operation.
    try {
        AFunction();
    } catch (...) {
        // Only the first error is kept, so RethrowPending reports the one that started the
        // failure.
        if (!FPendingError)
            FPendingError = std::current_exception();
        // Quits the nested loop so the show operation can close the dialog and rethrow.
        EndWait();
    }
}

void TuDlgEx::ButtonClicked(int AModalResult)
{
    Guarded([&] {
        // OnCloseQuery can veto a button only in a blocking show; otherwise the result is set at
        // once.
        if (FBlocking && OnCloseQuery && !OnCloseQuery(*this, AModalResult))
            return;
        SetModalResult(AModalResult);
    });
}

void TuDlgEx::RethrowPending()
{
    // std::exchange clears the stored error before throwing, so a later call does not throw it
    // again.
    if (FPendingError)
        std::rethrow_exception(std::exchange(FPendingError, nullptr));
}

QSize TuDlgEx::FittedContentSize() const
{
    // The content's size as built, grown where the widgets need more (a long message).
    QLayout *layout = FContent->layout();
    const QSize built = FContent->size();
    const int width = std::max(built.width(), layout->totalMinimumSize().width());
    // Uses height-for-width where the layout supports it, so wrapped text gets its height at the
    // chosen width: content built at 300x100 whose label needs 140 at width 300 yields 300x140.
    const int needed = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                                   : layout->totalMinimumSize().height();
    return {width, std::max(built.height(), needed)};
}

void TuDlgEx::Present(bool ABlocking)
{
    EnsureContent();
    // Tears down an earlier presentation first; it can only be a non-blocking one, since ShowMr
    // and ShowAsync refuse while a blocking one is up.
    if (FPresentation != TPresentation::None)
        ClosePresentation();
    FBlocking = ABlocking;
    // Result, wait flag and pending error are reset for each show, so values from an earlier run
    // cannot end this wait at once.
    FModalResult = mrNone;
    FWaitEnded = false;
    FPendingError = nullptr;
    // With MainForm the dialog lies over that widget; without it, it gets a separate modal window.
    if (MainForm)
        PresentOverlay();
    else
        PresentWindow();
}

void TuDlgEx::PresentOverlay()
{
    QWidget *host = MainForm;
    FHost = host;
    FCloseTarget = host->window();
    FContentPrevParent = FContent->parentWidget();
    // The filter on the top-level window catches close and hide, the one on the host its resizes,
    // so the overlay follows the host's size.
    FCloseTarget->installEventFilter(this);
    if (host != FCloseTarget)
        host->installEventFilter(this);

    // Measured before the content moves into the box.
    const QSize content = FittedContentSize();
    auto *veil = new TDlgVeil(host);
    FVeil = veil;
    auto *box = new QWidget(veil);
    box->setObjectName(QStringLiteral("DlgBox"));
    FBox = box;
    veil->SetBox(box);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    auto *title = new TDlgTitleBar(FTitle, FWarning ? 0xFFDC143C : CaptionColor, CaptionTextColor, box);
    boxLayout->addWidget(title);
    auto *panel = new QWidget(box);
    panel->setObjectName(QStringLiteral("DlgPanel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FContent);
    boxLayout->addWidget(panel, 1);
    FContent->show();
    // The box's natural size is the content plus the title bar; LayoutOverlay starts from it.
    FBoxBaseSize = QSize(content.width(), content.height() + title->height());
    // The host going away takes veil and content with it; the wait must not outlive them.
    QObject::connect(veil, &QObject::destroyed, this, [this] { EndWait(); });

    FPresentation = TPresentation::Overlay;
    LayoutOverlay();
    veil->show();
    veil->raise();
    FocusFirst();
    // Pending events run so the overlay is laid out and drawn before Present returns.
    QCoreApplication::processEvents();
}

void TuDlgEx::LayoutOverlay()
{
    if (!FVeil || !FHost || !FBox)
        return;
    // The veil covers the whole host; the box is placed inside it.
    const QRect area = FHost->rect();
    FVeil->setGeometry(area);
    QSize size = FBoxBaseSize;
    // A percentage replaces the natural size on its axis: FSizePercentW 50 on an 800-pixel host
    // gives 400; a negative value means none is set.
    if (FSizePercentW >= 0)
        size.setWidth(area.width() * FSizePercentW / 100);
    if (FSizePercentH >= 0)
        size.setHeight(area.height() * FSizePercentH / 100);
    // Client fills both axes, Top and Bottom the width, Left and Right the height, unless a
    // percentage is set for that axis.
    const bool fillW = FAlign == TDlgAlign::Client || FAlign == TDlgAlign::Top || FAlign == TDlgAlign::Bottom;
    const bool fillH = FAlign == TDlgAlign::Client || FAlign == TDlgAlign::Left || FAlign == TDlgAlign::Right;
    if (fillW && FSizePercentW < 0)
        size.setWidth(area.width());
    if (fillH && FSizePercentH < 0)
        size.setHeight(area.height());
    // The box is never larger than the host; it is centred, then the switch pins one axis to an
    // edge.
    size = size.boundedTo(area.size());
    int x = (area.width() - size.width()) / 2;
    int y = (area.height() - size.height()) / 2;
    switch (FAlign) {
    case TDlgAlign::Top: y = 0; break;
    case TDlgAlign::Bottom: y = area.height() - size.height(); break;
    case TDlgAlign::Left: x = 0; break;
    case TDlgAlign::Right: x = area.width() - size.width(); break;
    case TDlgAlign::Center:
    case TDlgAlign::Client: break;
    }
    FBox->setGeometry(x, y, size.width(), size.height());
    FVeil->update();
}

void TuDlgEx::PresentWindow()
{
    // The window is centred on the application's main form, or on the primary screen's free area
    // when there is none; percentages apply only with an owner.
    QWidget *owner = AppMainForm();
    auto *window = new TDlgWindow(owner, FAllowResize);
    FWindow = window;
    if (!StyleBook.isEmpty())
        window->setStyleSheet(StyleBook);
    window->setWindowTitle(FTitle.isEmpty() ? QGuiApplication::applicationDisplayName()
                                            : QString(FTitle).replace(QLatin1String("\r\n"), QLatin1String(" ")));
    QSize size = FittedContentSize();
    QRect around;
    if (owner)
        around = owner->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    if (owner && FSizePercentW >= 0)
        size.setWidth(owner->width() * FSizePercentW / 100);
    if (owner && FSizePercentH >= 0)
        size.setHeight(owner->height() * FSizePercentH / 100);
    if (FAllowResize)
        window->resize(size);
    else
        window->setFixedSize(size);
    if (!around.isEmpty())
        window->move(around.left() + (around.width() - size.width()) / 2,
                     around.top() + (around.height() - size.height()) / 2);

    FPresentation = TPresentation::Window;
    FContentPrevParent = FContent->parentWidget();
    // OnBeforeChangeParent runs after pending events and before FContent leaves its previous
    // parent.
    if (OnBeforeChangeParent) {
        QCoreApplication::processEvents();
        OnBeforeChangeParent(*this);
    }
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FContent);
    FContent->show();
    // The window asks CloseRequested before it closes, so it needs no event filter.
    window->OnCloseRequest = [this] { return CloseRequested(); };
    window->setWindowModality(Qt::ApplicationModal);
    FocusFirst();
}

void TuDlgEx::FocusFirst()
{
    if (FList)
        UpdateListResults();
    // Focus goes to the first of edit, memo and list, then RoleButton(true), then the content
    // itself.
    QWidget *target = FEdit ? static_cast<QWidget *>(FEdit) : FMemo ? static_cast<QWidget *>(FMemo) : FList.data();
    if (!target)
        target = RoleButton(true);
    if (!target)
        target = FContent;
    target->setFocus(Qt::OtherFocusReason);
}

void TuDlgEx::Wait(bool AWithOnWait)
{
    // Returns at once if a result was set or EndWait was called before the wait, for example
    // during OnShow.
    if (FModalResult != mrNone || FWaitEnded)
        return;
    // A nested loop sleeps until an event arrives; OnWait runs on a timer, first as
    // soon as the loop runs, then every 50 ms.
    QEventLoop loop;
    // FLoop lets EndWait quit this loop; it is cleared after exec returns because the loop lives
    // in this stack frame.
    FLoop = &loop;
    QTimer wait;
    if (AWithOnWait && OnWait) {
        QObject::connect(&wait, &QTimer::timeout, &loop, [this, &wait] {
            // The first tick fires at 0 ms, every later one after 50 ms.
            wait.setInterval(50);
            if (OnWait)
                Guarded([this] { OnWait(*this); });
        });
        wait.start(0);
    }
    loop.exec();
    FLoop = nullptr;
}

void TuDlgEx::EndWait()
{
    // The flag covers an EndWait that comes before the loop starts; Wait checks it on entry.
    FWaitEnded = true;
    if (FLoop)
        FLoop->quit();
}

bool TuDlgEx::CloseRequested()
{
    // By default a window may close and an overlay may not; OnAllowClose can decide either way.
    bool allowed = FPresentation == TPresentation::Window;
    try {
        // For an overlay the message is shown in a nested blocking dialog before OnAllowClose is
        // asked.
        if (FPresentation == TPresentation::Overlay && !CloseNotAllowedMsg.isEmpty()) {
            const std::unique_ptr<TuDlg> message = CreateDlg(this);
            message->MsgOK(CloseNotAllowedMsg).ShowMr();
        }
        if (OnAllowClose)
            allowed = OnAllowClose(*this);
    } catch (...) {
        if (!FPendingError)
            FPendingError = std::current_exception();
        EndWait();
        return false;
    }
    // Only the window path ends the wait here; for an overlay the host's Hide event in eventFilter
    // does it.
    if (allowed && FPresentation == TPresentation::Window)
        EndWait();
    return allowed;
}

bool TuDlgEx::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The filter acts only while an overlay is up.
    if (FPresentation != TPresentation::Overlay)
        return false;
    if (AWatched == FCloseTarget) {
        // Qt may deliver one close as two events; the answer holds for both.
        if (AEvent->type() == QEvent::Close && !FCloseAllowed) {
            if (!CloseRequested()) {
                AEvent->ignore();
                return true;
            }
            FCloseAllowed = true;
            // The flag is cleared on the next event-loop pass, so only the events of this one
            // close skip the question.
            QTimer::singleShot(0, this, [this] { FCloseAllowed = false; });
        }
        // The host was closed after all: nothing is left to wait for.
        if (AEvent->type() == QEvent::Hide && !AEvent->spontaneous())
            EndWait();
    }
    // Host resizes re-lay the veil and box.
    if (AWatched == FHost && AEvent->type() == QEvent::Resize)
        LayoutOverlay();
    // No event is consumed except a refused close.
    return false;
}

void TuDlgEx::ClosePresentation()
{
    if (FPresentation == TPresentation::None)
        return;
    // For an overlay the hook runs here, guarded, before the content moves back; the window path
    // ran it in PresentWindow.
    if (FPresentation == TPresentation::Overlay && OnBeforeChangeParent) {
        QCoreApplication::processEvents();
        Guarded([this] { OnBeforeChangeParent(*this); });
    }
    FPresentation = TPresentation::None;
    // Clearing FBlocking lets a new ShowMr or ShowAsync through.
    FBlocking = false;
    // Taking the content out moves the focus on, back into the designer.
    if (auto *veil = static_cast<TDlgVeil *>(FVeil.data()))
        veil->Release();
    if (FContent)
        FContent->setParent(FContentPrevParent);
    if (FCloseTarget)
        FCloseTarget->removeEventFilter(this);
    if (FHost)
        FHost->removeEventFilter(this);
    FHost = nullptr;
    FCloseTarget = nullptr;
    delete FVeil.data();
    delete FWindow.data();
    DetachEmbedded();
}

int TuDlgEx::ShowMr()
{
    // Refuses a second blocking show from the same builder while one is up.
    if (FPresentation != TPresentation::None && FBlocking)
        throw std::logic_error("TuDlg: ShowMr while this builder's dialog is shown");
    try {
        // Order: present, let events settle, OnShow, show the window, run the shown hook, then
        // wait; OnWait runs only for overlays.
        Present(true);
        QCoreApplication::processEvents();
        if (OnShow)
            OnShow(*this);
        if (FWindow)
            FWindow->show();
        CallShownHook();
        Wait(FPresentation == TPresentation::Overlay);
        if (OnHide) {
            QCoreApplication::processEvents();
            OnHide(*this);
        }
    } catch (...) {
        // Errors are kept rather than rethrown here, so the dialog is closed and reset first.
        if (!FPendingError)
            FPendingError = std::current_exception();
    }
    // Teardown runs on success and failure alike: close, read the result, drop the content and the
    // close handlers, clear the warning flag, then rethrow any kept error.
    ClosePresentation();
    const int result = FModalResult;
    DiscardContent();
    OnAllowClose = nullptr;
    OnCloseQuery = nullptr;
    FWarning = false;
    RethrowPending();
    return result;
}

bool TuDlgEx::Show()
{
    const int result = ShowMr();
    // Only OK and Yes count as confirmed.
    return result == mrOk || result == mrYes;
}

bool TuDlgEx::ShowWarning()
{
    // The overlay's title bar uses the warning caption colour; ShowMr clears the flag afterwards.
    FWarning = true;
    return Show();
}

void TuDlgEx::ShowAsync(const QString &ACloseNotAllowedMsg)
{
    if (FPresentation != TPresentation::None && FBlocking)
        throw std::logic_error("TuDlg: ShowAsync while this builder's dialog is shown");
    // Stored for CloseRequested, which shows it when the host is asked to close.
    CloseNotAllowedMsg = ACloseNotAllowedMsg;
    try {
        Present(false);
        if (FWindow) {
            FWindow->show();
            QCoreApplication::processEvents();
        }
    } catch (...) {
        // A failed present is torn down before the error passes on.
        ClosePresentation();
        throw;
    }
    // Returns without waiting; callers poll ModalResult and end the dialog with HideAsync.
    CallShownHook();
}

int TuDlgEx::HideAsync()
{
    // Closes, rethrows any error caught while shown, and otherwise returns the modal result set
    // meanwhile.
    ClosePresentation();
    RethrowPending();
    return FModalResult;
}
