#pragma once
// Where help comes from: HTML pages shipped with the program (a "help" folder next to
// the binary, or the installed share/kavora/help), shown in the built-in help window,
// so help works without a network or a browser; the maker's web site when they are
// missing. A help address is a base plus a page
// anchor such as "/help-kvdesigner-toolbar#toolbarfile" or "help-kvdesigner-page-dialog".
#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

namespace TuHelp {

// The maker's web site (dashboard and online help), without a trailing "/".
QString MakerSite();
// Folders searched for the help pages, in order: next to the program, then the
// installed data folder.
QStringList HelpDirCandidates(const QString &AAppPath);
// The first candidate that holds the start page, or empty.
QString FindHelpDir(const QStringList &ACandidates);
// A file address of the shipped pages, or the maker's site when they are missing.
QString DefaultHelpUrl();
// The page of AAnchor under AHelpUrl: one "/" between them whatever either brings;
// under a local folder the page is its .html file ("/help-kavora/" is
// help-kavora.html), and the part after "#" stays the fragment.
QUrl PageUrl(const QString &AHelpUrl, const QString &AAnchor);
// Shows the page of AAnchor: a shipped page in the help window (beside AOwner's
// window), a web page in the desktop's browser.
void Show(const QString &AHelpUrl, const QString &AAnchor, QWidget *AOwner);

} // namespace TuHelp
