/*
 * The program-wide help window: a text browser with a Back, Forward and Contents toolbar, kept in
 * one guarded pointer. ShowPage makes the window on the first request, or again when the owner
 * window differs, then records the folder's start page, loads the page and brings the window
 * forward. A link click is resolved against the page shown. Local or relative targets load in the
 * window, and any other address goes to the desktop's browser. Back and Forward follow the
 * browser's history signals, and the title follows each loaded page.
 */
#include "editor/core/HelpWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "editor/core/Browser.h"
#include "editor/dialogs/Icons.h"

namespace {

// A QPointer becomes null when the window is destroyed, so a later request builds a new one.
QPointer<THelpWindow> GHelpWindow;

} // namespace

THelpWindow::THelpWindow(QWidget *AOwner) : QWidget(AOwner, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kavora Help"));
    // Closing only hides the window, so the window and its history stay for the next request.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(760, 640);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Pages of the help folder open here; the web goes to the desktop's browser.
    FBrowser->setOpenLinks(false);
    connect(FBrowser, &QTextBrowser::anchorClicked, this, [this](const QUrl &AUrl) {
        // Resolved against the current page, so a relative link such as "other.html" names a file
        // in the same folder.
        const QUrl target = FBrowser->source().resolved(AUrl);
        if (target.isLocalFile() || target.isRelative())
            FBrowser->setSource(target);
        else
            TuBrowser::OpenUrl(target);
    });

    auto *bar = new QToolBar(this);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto addAction = [this, bar](const char *AName, const QString &AText, const char *AIcon,
                                 QKeySequence::StandardKey AKey) {
        auto *action = new QAction(TuIcons::Get(QLatin1String(AIcon)), AText, this);
        action->setObjectName(QLatin1String(AName));
        action->setShortcut(AKey);
        bar->addAction(action);
        return action;
    };
    QAction *back = addAction("HelpBack", QStringLiteral("Back"), "go-previous", QKeySequence::Back);
    QAction *forward = addAction("HelpForward", QStringLiteral("Forward"), "go-next", QKeySequence::Forward);
    // Contents has no standard key; UnknownKey leaves it without a shortcut.
    QAction *home = addAction("HelpHome", QStringLiteral("Contents"), "go-home", QKeySequence::UnknownKey);
    // Both start disabled; the browser's availability signals enable them once there is history.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(back, &QAction::triggered, FBrowser, &QTextBrowser::backward);
    connect(forward, &QAction::triggered, FBrowser, &QTextBrowser::forward);
    connect(home, &QAction::triggered, this, [this] { FBrowser->setSource(FStartPage); });
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] {
        // The page's HTML title, when it has one.
        const QString title = FBrowser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Kavora Help") : title);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(FBrowser, 1);
}

THelpWindow *THelpWindow::ShowPage(const QUrl &APage, QWidget *AOwner)
{
    QWidget *owner = AOwner ? AOwner->window() : nullptr;
    // A window owned by another top-level window is not reused; a new one is made under this
    // owner.
    if (!GHelpWindow || GHelpWindow->parentWidget() != owner) {
        GHelpWindow = new THelpWindow(owner);
        // First over the window it helps with; later where the user put it.
        if (owner)
            GHelpWindow->move(owner->geometry().center() - GHelpWindow->rect().center());
    }
    THelpWindow &w = *GHelpWindow;
    // The start page is the folder's help-kavora.html, whatever page came first.
    w.FStartPage = APage.resolved(QUrl(QStringLiteral("help-kavora.html")));
    w.FBrowser->setSource(APage);
    w.show();
    w.raise();
    w.activateWindow();
    return &w;
}

THelpWindow *THelpWindow::Instance()
{
    return GHelpWindow;
}

QUrl THelpWindow::Page() const
{
    return FBrowser->source();
}
