/*
 * Finds the help pages shipped with the program and builds page addresses from a base and an
 * anchor. HelpDirCandidates lists the folders, FindHelpDir takes the first one that holds the
 * start page, and DefaultHelpUrl turns it into a file address or falls back to the maker's site.
 * PageUrl joins the base and the anchor. Show sends local pages to the help window and any other
 * address to the desktop's browser.
 */
#include "editor/core/Help.h"

#include <QDir>
#include <QFileInfo>

#include "editor/core/Browser.h"
#include "editor/core/HelpWindow.h"
#include "global/Path.h"

namespace {

const QString CStartPage = QStringLiteral("help-kavora.html");

} // namespace

QString TuHelp::MakerSite()
{
    return QStringLiteral("https://kavora.app");
}

QStringList TuHelp::HelpDirCandidates(const QString &AAppPath)
{
    // cleanPath folds the "/../" away, so the second candidate is a plain installed path.
    return {QDir::cleanPath(AAppPath + QStringLiteral("/help")),
            QDir::cleanPath(AAppPath + QStringLiteral("/../share/kavora/help"))};
}

QString TuHelp::FindHelpDir(const QStringList &ACandidates)
{
    for (const QString &dir : ACandidates)
        if (QFileInfo(QDir(dir).filePath(CStartPage)).isFile())
            return dir;
    // Empty when no candidate has the start page, including when the list is empty.
    return QString();
}

QString TuHelp::DefaultHelpUrl()
{
    const QString dir = FindHelpDir(HelpDirCandidates(TuPath::GetAppPath()));
    return dir.isEmpty() ? MakerSite() : QUrl::fromLocalFile(dir).toString();
}

QUrl TuHelp::PageUrl(const QString &AHelpUrl, const QString &AAnchor)
{
    QString page = AAnchor;
    QString fragment;
    // The fragment is split off first, so the slash trimming and the ".html" suffix apply to the
    // page name only.
    if (const qsizetype hash = page.indexOf(QLatin1Char('#')); hash >= 0) {
        fragment = page.mid(hash + 1);
        page.truncate(hash);
    }
    while (page.startsWith(QLatin1Char('/')))
        page.remove(0, 1);
    QString base = AHelpUrl;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QUrl url(base);
    if (url.isLocalFile()) {
        while (page.endsWith(QLatin1Char('/')))
            page.chop(1);
        url = QUrl::fromLocalFile(url.toLocalFile() + QLatin1Char('/') +
                                  (page.isEmpty() ? CStartPage : page + QStringLiteral(".html")));
    } else {
        // Web addresses take the page as given: no ".html" suffix and no trimming of its trailing
        // slashes.
        url = QUrl(base + QLatin1Char('/') + page);
    }
    if (!fragment.isEmpty())
        url.setFragment(fragment);
    return url;
}

void TuHelp::Show(const QString &AHelpUrl, const QString &AAnchor, QWidget *AOwner)
{
    const QUrl page = PageUrl(AHelpUrl, AAnchor);
    if (page.isLocalFile())
        THelpWindow::ShowPage(page, AOwner);
    else
        TuBrowser::OpenUrl(page);
}
