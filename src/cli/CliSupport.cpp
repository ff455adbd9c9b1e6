/*
 * Shared plumbing of the render commands. It holds one stdout and one stderr stream, error
 * messages with their exit codes, positional-argument checking, layout loading and saving with
 * readable failures, and the reporting and writing of composite pages. Every message on stderr
 * first flushes stdout, so the two streams appear in the order they were written, and each message
 * is cut to one line. WriteCompositePage ties these together: it renders with terminal progress,
 * reports each photo problem once, and then either fails (strict, or a page without area) or saves
 * the image.
 */
#include "RenderCli.h"

#include "TerminalBar.h"

#include "composite/CompositeTiles.h"
#include "document/DocView.h"
#include "render/ImageExport.h"

#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

namespace KvCli {

// Function-local statics give one stream per process, made on first use and shared by all
// commands; buffered text reaches the terminal on flush or endl.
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
    // simplified() trims the text and collapses every run of whitespace, newlines included, into
    // one blank: "cannot open\n  x" becomes "cannot open x".
    return AText.simplified();
}

// The plain message, and what the reader found when it says more.
void ReportFailure(const QString &AMessage, const QString &ADetail)
{
    // When there is a detail it goes in brackets after the message: "message (detail)".
    Fail(ADetail.isEmpty() ? AMessage : QStringLiteral("%1 (%2)").arg(AMessage, ADetail));
}

} // namespace

int Fail(const QString &AMessage)
{
    // Flushed first, so stdout text already written comes before the error in a shared terminal or
    // log.
    Out().flush();
    Err() << "kavora-render: " << OneLine(AMessage) << Qt::endl;
    // Returns the code, so callers can write return Fail(...).
    return ExitFailure;
}

int UsageError(const char *ACommand, const QString &AMessage)
{
    Out().flush();
    Err() << "kavora-render: " << ACommand << ": " << OneLine(AMessage) << " (see 'kavora-render " << ACommand
          << " --help')" << Qt::endl;
    return ExitUsage;
}

// Collects the positional arguments. "--" ends option parsing, after which "-x" counts as a file,
// and a lone "-" is always positional. Any other dash argument is a usage error, since these
// commands take no options. The function prints its own message and returns false; on success
// AResult holds exactly ACount names.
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
    // Too few gives "expected 2 file argument(s), got 1"; too many gives the shorter message.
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
    // The version flag is set even when loading fails. AIsV2 may be null.
    if (AIsV2)
        *AIsV2 = result.IsOlderVersion();
    // A file that cannot be opened is reported with the message alone; every other failure adds
    // the reader's detail.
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
    // Repeats are dropped by kind plus file, so a photo used by several tiles is reported once per
    // kind. The key is the kind's number followed by the path.
    QStringList named;
    int bad = 0;
    for (const TuCompositeTiles::TPhotoProblem &p : AProblems) {
        const QString id = QString::number(int(p.Kind)) + p.File;
        if (named.contains(id))
            continue;
        named.append(id);
        const QString name = QFileInfo(p.File).fileName();
        QString text;
        switch (p.Kind) {
        case TKind::Unreadable:
            // Messages about unreadable and damaged photos name the full path; messages about
            // rotated photos and faces name only the file name.
            text = QStringLiteral("photo \"%1\" cannot be read, its tile shows \"photo not available\": %2")
                       .arg(p.File, p.Reason);
            break;
        case TKind::Damaged:
            text = QStringLiteral("photo \"%1\" is damaged, drawn as far as it decodes: %2").arg(p.File, p.Reason);
            break;
        case TKind::Turned:
            text = QStringLiteral("%1 is stored rotated (EXIF %2); use --auto-orient").arg(name, p.Reason);
            break;
        case TKind::Face:
            text = QStringLiteral("%1: %2").arg(name, p.Reason);
            break;
        }
        // Face findings are printed but not counted, so they never make a strict run fail. The
        // return value counts every other kind.
        if (p.Kind != TKind::Face)
            ++bad;
        Out().flush();
        Err() << "kavora-render: " << APrefix << OneLine(text) << Qt::endl;
    }
    return bad;
}

QString PhotoProblemSummary(const QList<TuCompositeTiles::TPhotoProblem> &AProblems)
{
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    QString text;
    const struct
    {
        TKind Kind;
        const char *Words;
    } counts[] = {{TKind::Unreadable, "unreadable"},
                  {TKind::Damaged, "damaged"},
                  {TKind::Turned, "stored rotated"},
                  {TKind::Face, "with face findings"}};
    // Each kind with at least one problem file adds ", N words", in the table's order. The result
    // is empty when there are no problems, and it starts with a comma so it can follow "N photos"
    // directly.
    for (const auto &c : counts)
        if (const qsizetype n = TuCompositeTiles::ProblemFiles(AProblems, c.Kind).size())
            text += QStringLiteral(", %1 %2").arg(n).arg(QLatin1String(c.Words));
    return text;
}

// Options are only switched on here: false leaves whatever the layout itself set.
void ApplyPortraitOptions(TDocView &AView, bool AAutoOrient, bool AFaceAlign)
{
    if (AAutoOrient)
        AView.AutoOrient = true;
    if (AFaceAlign)
        TuCompositeTiles::SetTileFaceAlign(AView, true);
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
    // Strict mode stops before anything is saved; the page already rendered is dropped.
    if (AStrict && bad > 0)
        return Fail(QStringLiteral("%1 photo file(s) unreadable, damaged or stored rotated; --strict writes nothing")
                        .arg(bad));
    // A null page means the layout has no area to draw.
    if (AResult.Page.isNull())
        return Fail(QStringLiteral("the page of \"%1\" has no area").arg(ALayoutName));
    // The view's DPI is passed to the export together with the quality.
    TuImageExport::SaveToFile(AResult.Page, AOutput, AQuality, AView.DPI());
    return ExitOk;
}

} // namespace KvCli
