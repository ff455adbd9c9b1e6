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

TMessagePrinter::TMessagePrinter(TDocView &AView) : FView(AView)
{
    FView.OnMessage = [this](const QString &AMessage, const QString &AReason) {
        ++FCount;
        Fail(AReason.isEmpty() ? AMessage : QStringLiteral("%1 (%2)").arg(AMessage, AReason));
    };
}

TMessagePrinter::~TMessagePrinter()
{
    FView.OnMessage = nullptr;
}

bool LoadLayout(TDocView &AView, const QString &AFilename, bool *AIsV2)
{
    TMessagePrinter messages(AView);
    const bool isV2 = AView.LoadFromFile(AFilename);
    if (AIsV2)
        *AIsV2 = isV2;
    return messages.Count() == 0;
}

} // namespace KvCli
