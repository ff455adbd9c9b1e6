#pragma once
// The built-in help window: the pages shipped with the program in a browser of their
// own, with Back, Forward and the start page; links between the pages stay in it,
// links to the web open in the desktop's browser. One window for the whole program,
// made on first use and kept; every help request shows its page there.
//
// Object names: HelpWindow, HelpBrowser, HelpBack, HelpForward, HelpHome.
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget
{
    Q_OBJECT
public:
    // Shows APage (a local file, with its fragment) in the help window, raised, beside
    // AOwner's window (the help window closes with it).
    static THelpWindow *ShowPage(const QUrl &APage, QWidget *AOwner);
    // The window, or nullptr before the first help request.
    static THelpWindow *Instance();

    QTextBrowser *Browser() const { return FBrowser; }
    // The page shown, with its fragment.
    QUrl Page() const;

private:
    explicit THelpWindow(QWidget *AOwner);

    QTextBrowser *FBrowser;
    QUrl FStartPage;
};
