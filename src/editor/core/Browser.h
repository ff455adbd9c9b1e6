#pragma once
// Opens web addresses and files with the desktop's default handler. Tests replace the
// handler to see what would have been opened.
#include <QUrl>
#include <functional>

class TuBrowser
{
public:
    TuBrowser() = delete;

    static bool OpenUrl(const QUrl &AUrl);
    // When set, called instead of the desktop.
    static std::function<bool(const QUrl &)> Override;
};
