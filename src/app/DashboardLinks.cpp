/*
 * Turns a dashboard anchor into an action through TuDashboard::ClassifyLink. Browser links open at
 * once. Template and file links first need confirmation, are then loaded through the callbacks,
 * and lead to OnOpenDesigner only when loading succeeded. An unset load callback makes its link do
 * nothing, and refused links are reported through OnNote.
 */
#include "app/DashboardLinks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/DashboardText.h"
#include "editor/core/Browser.h"
#include "global/Path.h"

// Q_INIT_RESOURCE must run at global scope inside a function, hence this free function.
static void InitDashboardResources()
{
    Q_INIT_RESOURCE(dashboard);
}

QString TDashboardLinks::DefaultAppPath()
{
    return TuPath::GetAppPath();
}

QString TDashboardLinks::TemplateResource(const QString &AName)
{
    // A function-local static runs the registration once, on the first lookup, before any resource
    // path is returned.
    static const bool registered = [] {
        InitDashboardResources();
        return true;
    }();
    (void)registered;
    // Only these two names map to a resource; "restesselo_names1" yields the path with the stored
    // upper-case name.
    for (const char *name : {"RESTESSELO_NAMES1", "RESTESSELO_NONAMES1"})
        if (AName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return QStringLiteral(":/dashboard/%1.KvLayout").arg(QLatin1String(name));
    return QString();
}

QString TDashboardLinks::ResolveOpenFile(const QString &AFolder, const QString &AName)
{
    if (!TuDashboard::IsSafeRelativeName(AName))
        return QString();
    const QString path = QDir(AFolder).filePath(AName);
    const QFileInfo info(path);
    // A name that does not exist and is no dangling link keeps its cleaned path;
    // IsSafeRelativeName has already excluded "..".
    if (!info.exists() && !info.isSymLink())
        return QDir::cleanPath(path);
    const QString root = QFileInfo(AFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
    // Canonical paths resolve symbolic links, so a link pointing elsewhere fails; the added "/"
    // keeps a sibling such as "App2" from matching the root "App".
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + QLatin1Char('/')))
        return QString();
    return real;
}

void TDashboardLinks::LinkClick(const QString &AAnchor)
{
    const TuDashboard::TLink link = TuDashboard::ClassifyLink(AAnchor);
    switch (link.Kind) {
    case TuDashboard::TLinkKind::None:
        return;
    case TuDashboard::TLinkKind::Refused:
        Note(QStringLiteral("link refused: %1").arg(AAnchor));
        return;
    case TuDashboard::TLinkKind::Browser:
        TuBrowser::OpenUrl(QUrl(link.Target));
        return;
    case TuDashboard::TLinkKind::OpenResource: {
        if (!OnOpenTemplate || !Confirmed())
            return;
        // An unknown name reads as an empty file: the loader reports it.
        QByteArray bytes;
        if (const QString resource = TemplateResource(link.Target); !resource.isEmpty()) {
            QFile file(resource);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        // A failed load returns here, so the designer opens only after success.
        if (!OnOpenTemplate(buffer, link.Target).Opened())
            return;
        break;
    }
    case TuDashboard::TLinkKind::OpenFile: {
        const QString path = ResolveOpenFile(AppPath, link.Target);
        if (path.isEmpty()) {
            Note(QStringLiteral("link refused: %1 lies outside %2").arg(link.Target, AppPath));
            return;
        }
        if (!OnOpenFile || !Confirmed() || !OnOpenFile(path).Opened())
            return;
        break;
    }
    }
    // Reached only by the two open kinds; the other kinds return earlier.
    if (OnOpenDesigner)
        OnOpenDesigner();
}

bool TDashboardLinks::Confirmed() const
{
    return !OnConfirm || OnConfirm();
}

void TDashboardLinks::Note(const QString &ANote) const
{
    if (OnNote)
        OnNote(ANote);
}
