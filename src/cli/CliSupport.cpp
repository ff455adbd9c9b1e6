#include "RenderCli.h"

#include "TerminalBar.h"

#include "document/DocView.h"
#include "render/ImageExport.h"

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

int ReportPhotoProblems(const QList<TuCompositeTiles::TPhotoProblem> &AProblems, const QString &APrefix)
{
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    QStringList named;
    for (const TuCompositeTiles::TPhotoProblem &p : AProblems) {
        const QString id = QString::number(int(p.Kind)) + p.File;
        if (named.contains(id))
            continue;
        named.append(id);
        Out().flush();
        Err() << "kavora-render: " << APrefix
              << OneLine(p.Kind == TKind::Unreadable
                             ? QStringLiteral("photo \"%1\" cannot be read, its tile shows \"photo not available\": %2")
                             : QStringLiteral("photo \"%1\" is damaged, drawn as far as it decodes: %2"))
                     .arg(p.File, p.Reason)
              << Qt::endl;
    }
    return int(named.size());
}

QString PhotoProblemSummary(const QList<TuCompositeTiles::TPhotoProblem> &AProblems)
{
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    QString text;
    if (const qsizetype n = TuCompositeTiles::ProblemFiles(AProblems, TKind::Unreadable).size())
        text += QStringLiteral(", %1 unreadable").arg(n);
    if (const qsizetype n = TuCompositeTiles::ProblemFiles(AProblems, TKind::Damaged).size())
        text += QStringLiteral(", %1 damaged").arg(n);
    return text;
}

int WriteCompositePage(TDocView &AView, const TuCompositePage::TPageInput &AInput, const QString &ALayoutName,
                       const QString &AOutput, int AQuality, bool AStrict, TuCompositePage::TPageResult &AResult)
{
    TTerminalProgress progress;
    // The page is only written: its tiles are drawn at the size they print at.
    TuCompositePage::TPageInput input = AInput;
    input.TilesAtPrintSize = true;
    AResult = TuCompositePage::Render(AView, input, &progress);
    const int bad = ReportPhotoProblems(AResult.Problems);
    if (AStrict && bad > 0)
        return Fail(QStringLiteral("%1 photo file(s) unreadable or damaged; --strict writes nothing").arg(bad));
    if (AResult.Page.isNull())
        return Fail(QStringLiteral("the page of \"%1\" has no area").arg(ALayoutName));
    TuImageExport::SaveToFile(AResult.Page, AOutput, AQuality, AView.DPI());
    return ExitOk;
}

} // namespace KvCli
