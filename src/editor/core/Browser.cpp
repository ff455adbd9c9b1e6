/*
 * When Override is set, it opens the URL and returns the result; otherwise the desktop services
 * do.
 */
#include "editor/core/Browser.h"

#include <QDesktopServices>

std::function<bool(const QUrl &)> TuBrowser::Override;

bool TuBrowser::OpenUrl(const QUrl &AUrl)
{
    if (Override)
        return Override(AUrl);
    return QDesktopServices::openUrl(AUrl);
}
