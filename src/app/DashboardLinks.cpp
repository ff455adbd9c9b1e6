#include "app/DashboardLinks.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <exception>

#include "app/DashboardText.h"
#include "document/DocView.h"
#include "editor/core/Browser.h"
#include "editor/dialogs/Dlg.h"
#include "global/Errors.h"
#include "global/Path.h"

const QString TDashboardLinks::CQuestion =
    QStringLiteral("Template loading|Discard any changes and start with a new template? ");

static void InitDashboardResources()
{
    Q_INIT_RESOURCE(dashboard);
}

TDashboardLinks::TDashboardLinks(TDocView &AView)
    : AppPath(TuPath::GetAppPath()), FView(AView), FDlg(std::make_unique<TuDlg>(nullptr))
{
    OnOpenFile = [this](const QString &APath) { FView.LoadFromFile(APath); };
}

TDashboardLinks::~TDashboardLinks() = default;

QString TDashboardLinks::TemplateResource(const QString &AName)
{
    static const bool registered = [] {
        InitDashboardResources();
        return true;
    }();
    (void)registered;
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
    if (!info.exists() && !info.isSymLink())
        return QDir::cleanPath(path);
    const QString root = QFileInfo(AFolder).canonicalFilePath();
    const QString real = info.canonicalFilePath();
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
        if (!Confirmed())
            return;
        if (OnTemplateLoading)
            OnTemplateLoading();
        // An unknown name reads as an empty file: the loader reports it.
        QByteArray bytes;
        if (const QString resource = TemplateResource(link.Target); !resource.isEmpty()) {
            QFile file(resource);
            if (file.open(QIODevice::ReadOnly))
                bytes = file.readAll();
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        FView.LoadFromStream(buffer, link.Target);
        break;
    }
    case TuDashboard::TLinkKind::OpenFile: {
        const QString path = ResolveOpenFile(AppPath, link.Target);
        if (path.isEmpty()) {
            Note(QStringLiteral("link refused: %1 lies outside %2").arg(link.Target, AppPath));
            return;
        }
        if (!Confirmed())
            return;
        try {
            OnOpenFile(path);
        } catch (...) {
            FDlg->MsgOK(QStringLiteral("Error"), EKvError::CurrentReason()).Show();
            return;
        }
        break;
    }
    }
    if (OnOpenDesigner)
        OnOpenDesigner();
}

bool TDashboardLinks::Confirmed()
{
    return FDlg->MsgYesNo(CQuestion).Show();
}

void TDashboardLinks::Note(const QString &ANote) const
{
    if (OnNote)
        OnNote(ANote);
}
