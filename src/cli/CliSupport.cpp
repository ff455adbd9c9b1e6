#include "RenderCli.h"

#include "document/DocView.h"

#include <QTextStream>
#include <cstdio>

namespace KvCli {

QTextStream &Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream &Err()
{
    static QTextStream stream(stderr);
    return stream;
}

namespace {

// Messages end up on one line whatever their reasons hold.
QString OneLine(const QString &AText)
{
    return AText.simplified();
}

// The plain message, and what the reader found when it says more.
void ReportFailure(const QString &AMessage, const QString &ADetail)
{
    Fail(ADetail.isEmpty() ? AMessage : QStringLiteral("%1 (%2)").arg(AMessage, ADetail));
}

} // namespace

int Fail(const QString &AMessage)
{
    Out().flush();
    Err() << "kavora-render: " << OneLine(AMessage) << Qt::endl;
    return ExitFailure;
}

int UsageError(const char *ACommand, const QString &AMessage)
{
    Out().flush();
    Err() << "kavora-render: " << ACommand << ": " << OneLine(AMessage) << " (see 'kavora-render " << ACommand
          << " --help')" << Qt::endl;
    return ExitUsage;
}

bool TakeArguments(const char *ACommand, const QStringList &AArgs, int ACount, QStringList &AResult)
{
    AResult.clear();
    bool options = true;
    for (const QString &a : AArgs) {
        if (options && a == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && a.startsWith(u'-') && a.size() > 1) {
            UsageError(ACommand, QStringLiteral("unknown option '%1'").arg(a));
            return false;
        }
        AResult.append(a);
    }
    if (AResult.size() != ACount) {
        UsageError(ACommand, AResult.size() < ACount
                                 ? QStringLiteral("expected %1 file argument(s), got %2").arg(ACount).arg(AResult.size())
                                 : QStringLiteral("too many arguments"));
        return false;
    }
    return true;
}

bool LoadLayout(TDocView &AView, const QString &AFilename, bool *AIsV2)
{
    const TDocLoadResult result = AView.LoadFromFile(AFilename);
    if (AIsV2)
        *AIsV2 = result.IsOlderVersion();
    if (result.Failed())
        ReportFailure(result.Message(), result.Failure == TDocLoadFailure::CannotOpen ? QString() : result.Detail);
    return !result.Failed();
}

bool SaveLayout(TDocView &AView, const QString &AFilename)
{
    const TDocSaveResult result = AView.SaveToFile(AFilename);
    if (!result)
        ReportFailure(result.Message(), QString());
    return bool(result);
}

} // namespace KvCli
