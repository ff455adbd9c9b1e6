// kavora-render school TEMPLATE.KvLayout --index FILE --out-dir DIR [options]: one
// composite page per group of a school's data file.
#include "RenderCli.h"
#include "SchoolJobs.h"
#include "TerminalBar.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "composite/Examples.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/Errors.h"
#include "global/ProgressSink.h"
#include "render/ImageExport.h"
#include "render/PdfExport.h"
#include "school/School.h"
#include "school/SchoolManifest.h"
#include "school/SchoolPlan.h"
#include "school/SchoolPreflight.h"
#include "school/SchoolReport.h"

namespace KvCli {

// extern gives this namespace-scope const external linkage, which it would otherwise lack, so
// other files can refer to it.
extern const char *const CSchoolSynopsis =
    "TEMPLATE.KvLayout --index FILE --out-dir DIR [--group-by COLUMN] [--format jpg|png|pdf] [--single-pdf] "
    "[--name PATTERN] [--set Name=Value ...] [--quality N] [--locale NAME] [--report FILE.json] [--jobs N] "
    "[--strict] [--skip-bad-rows] [--resume] [--list-groups] [--group NAME ...] [--shard K/N] [--auto-orient] "
    "[--face-align]";

// Long help of the school command, linked the same way as the synopsis. Its promises about the
// preflight, the manifest and the exit codes describe the code below.
extern const char *const CSchoolHelp =
    "Reads a school's class data - a portrait index (index.txt: tab-separated, no header,\n"
    "columns Volume, Image folder, Image file name, Grade, Last name, First name,\n"
    "Homeroom, Period, Teacher, Track, Department, Title, Image size) or a CSV or\n"
    "tab-separated file with a header row (UTF-8, UTF-16 or Windows-1252) - finds each\n"
    "row's photo at Image folder/Image file name below the data file's folder (letter\n"
    "case ignored when the exact name is missing) and writes one page per group into DIR:\n"
    "--group-by homeroom, teacher, grade or any column (default: homeroom, else teacher,\n"
    "else grade). Groups come in natural order: kindergarten grades (PK, TK, K) first,\n"
    "numbers by value, groups of staff alone and then rows without a value last. On each\n"
    "page the staff (a Title, or a Department or Grade naming faculty or staff) come\n"
    "first, then the pupils by last and first name. Names sort by --locale NAME (de_DE,\n"
    "sv_SE ...; default: the user's locale); C and POSIX sort by the Unicode root\n"
    "collation (Aberg with an accent next to Adams).\n"
    "\n"
    "Every tile gets the person's fields as placeholders ([FirstName], [LastName],\n"
    "[Grade], [Homeroom], [Teacher], [Title], [Department], [Period], [Track], [Volume],\n"
    "[ImageFolder], [ImageFileName], [ImageSize], any other column by its header) besides\n"
    "the file-name ones; every page gets [Group], [Teacher] and [Teachers] (every teacher\n"
    "of the group: \"Dr. Rahman, Mrs. Li\"), [Grade], [Homeroom], [Volume], [Count] and\n"
    "[NotPictured] (the names without a photo); --set values win.\n"
    "\n"
    "Before anything is written a preflight report is printed (and saved as JSON with\n"
    "--report): photos missing, unreadable, shared by two rows or named by no row; a\n"
    "person twice in a group or in two groups; staff without a group; rows with another\n"
    "cell count than the rest; photos below 200 DPI in their frame; names printed below\n"
    "6 pt or shrunk below 60 % of their font size; groups of one; placeholders nothing\n"
    "fills; UTF-16 without a byte-order mark; photos stored rotated (an EXIF orientation\n"
    "tag other than 1) unless --auto-orient. Photos that do not decode get a grey tile\n"
    "and are reported; the run goes on. A row cut before its seventh column (a header's\n"
    "name, photo and homeroom columns) or otherwise malformed stops the run unless\n"
    "--skip-bad-rows.\n"
    "\n"
    "--auto-orient turns every photo upright as its camera's orientation tag says (the\n"
    "template's \"Upright by the camera's tag\"). --face-align frames the photo of every\n"
    "tile by its face as composite does (the head half the frame's height, the eyes 40 %\n"
    "of it below the top, the face in the middle across; faces are found once per photo\n"
    "file and kept in the cache folder); no face, several faces, a face too large or too\n"
    "close to the edge for its frame and too few pixels in print are findings of the\n"
    "report (faceFraming), made as the pages are drawn.\n"
    "\n"
    "Pages are named PATTERN (--name, default {group}: {group} is the group's name,\n"
    "{page} its number) with the format's extension; --format pdf writes each page at its\n"
    "physical size; --single-pdf writes one PDF named PATTERN.pdf (default: TEMPLATE's\n"
    "name). DIR keeps a manifest (kavora-school.json, kavora-school.PATTERN.json with\n"
    "--name): a later run removes the files it lists that are no longer made (only while\n"
    "they are as written), never touches a file it did not write, and --resume skips\n"
    "pages whose data, photos, template and options are unchanged. --jobs N renders N\n"
    "pages at once in worker processes and keeps to N cores (default: the number of\n"
    "cores; --jobs 1 draws here on one). Ctrl-C stops cleanly: no half-written page, no\n"
    "temporary file left.\n"
    "\n"
    "Splitting a school over machines: --list-groups prints one JSON line per group\n"
    "(page, name, persons, staff, file) and exits; --group NAME (repeatable) makes the\n"
    "groups named; --shard K/N makes the K-th of N runs of neighbouring groups, cut so\n"
    "that the largest has as few persons as can be (the shards' PDFs joined in order\n"
    "are the school's).\n"
    "Every part checks the whole school (a photo is unnamed only when no row of the\n"
    "school names it); 'kavora-render school-report merge' joins the parts' reports.\n"
    "\n"
    "Exit status:\n"
    "  0    pages written; findings, if any, are in the report\n"
    "  1    a file could not be read, loaded or written, a page could not be made (the\n"
    "       others are written), or malformed rows without --skip-bad-rows\n"
    "  2    usage error\n"
    "  3    --strict and the preflight found something: no page written\n"
    "  4    nothing to make: no person, or no photo of the run's persons can be shown\n"
    "  130  interrupted (Ctrl-C; 143 for SIGTERM, 129 for SIGHUP): the pages written so\n"
    "       far stay, --resume goes on from them\n";

namespace {

const char *const CName = "school";
// Exit codes beyond the shared ones: 3 when --strict meets findings, 4 when there is nothing to
// make.
constexpr int ExitFindings = 3;
constexpr int ExitNothing = 4;

// Everything the command line sets. The defaults are JPEG, the shared default quality, one job per
// core and no shards.
struct TOptions
{
    QString Template, Index, OutDir, GroupBy, Report, Name, Locale;
    QByteArray Format = "jpeg";
    QStringList Sets, Groups;
    int Quality = TuImageExport::DefaultJpegQuality;
    // Never fewer than one job, whatever the thread count reports.
    int Jobs = std::max(1, QThread::idealThreadCount());
    // Shards == 0 means no --shard was given; otherwise Shard is K of K/N.
    int Shard = 0, Shards = 0;
    bool Strict = false, SkipBadRows = false, SinglePdf = false, Resume = false, ListGroups = false;
    bool AutoOrient = false, FaceAlign = false;
};

// Anything after the first dot is ignored, so "C.UTF-8" and "posix" both count as C locales.
bool IsCLocale(const QString &AName)
{
    const QString base = AName.section(QLatin1Char('.'), 0, 0);
    return base.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0 ||
           base.compare(QLatin1String("POSIX"), Qt::CaseInsensitive) == 0;
}

// -1 when the arguments are sound, else the exit code after the usage message.
int ParseOptions(const QStringList &AArgs, TOptions &AOptions)
{
    QStringList files;
    bool formatGiven = false;
    bool options = true;
    // Options that take the next argument as their value. Each branch below picks one by name, and
    // --quality and --jobs share the final numeric branch.
    const QStringList valued{QStringLiteral("--index"),  QStringLiteral("--out-dir"), QStringLiteral("--group-by"),
                             QStringLiteral("--format"), QStringLiteral("--set"),     QStringLiteral("--quality"),
                             QStringLiteral("--report"), QStringLiteral("--jobs"),    QStringLiteral("--locale"),
                             QStringLiteral("--name"),   QStringLiteral("--group"),   QStringLiteral("--shard")};
    for (qsizetype i = 0; i < AArgs.size(); ++i) {
        const QString &a = AArgs.at(i);
        if (options && a == QLatin1String("--")) {
            options = false;
        } else if (options && valued.contains(a)) {
            if (i + 1 >= AArgs.size())
                return UsageError(CName, QStringLiteral("%1 needs a value").arg(a));
            const QString value = AArgs.at(++i);
            if (a == QLatin1String("--index")) {
                AOptions.Index = value;
            } else if (a == QLatin1String("--out-dir")) {
                AOptions.OutDir = value;
            } else if (a == QLatin1String("--group-by")) {
                AOptions.GroupBy = value;
            } else if (a == QLatin1String("--report")) {
                AOptions.Report = value;
            } else if (a == QLatin1String("--name")) {
                AOptions.Name = value;
            } else if (a == QLatin1String("--group")) {
                AOptions.Groups.append(value);
            } else if (a == QLatin1String("--locale")) {
                // QLocale falls back to the C language for a name it does not know, so such a name
                // is refused. Real C and POSIX names are let through first.
                if (!IsCLocale(value) && QLocale(value).language() == QLocale::C)
                    return UsageError(CName, QStringLiteral("--locale: unknown locale '%1'").arg(value));
                AOptions.Locale = value;
            } else if (a == QLatin1String("--shard")) {
                // ParseShard fills both Shard and Shards, or reports the value as malformed.
                if (!TSchoolPlan::ParseShard(value, AOptions.Shard, AOptions.Shards))
                    return UsageError(CName, QStringLiteral("--shard takes K/N with 1 <= K <= N, not '%1'").arg(value));
            } else if (a == QLatin1String("--set")) {
                if (value.indexOf(u'=') <= 0)
                    return UsageError(CName, QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                AOptions.Sets.append(value);
            } else if (a == QLatin1String("--format")) {
                // The value is judged as a file extension through the name "x.<value>". The
                // resulting format name is stored, and Extension turns it back into the page
                // suffix.
                const QByteArray format = TuImageExport::FormatOf(QStringLiteral("x.") + value);
                if (format.isEmpty())
                    return UsageError(CName, QStringLiteral("--format takes jpg, png or pdf, not '%1'").arg(value));
                AOptions.Format = format;
                formatGiven = true;
            } else {
                bool ok = false;
                const int n = value.toInt(&ok);
                if (a == QLatin1String("--quality")) {
                    if (!ok || n < 0 || n > 100)
                        return UsageError(CName,
                                          QStringLiteral("--quality takes a number from 0 to 100, not '%1'").arg(value));
                    AOptions.Quality = n;
                } else {
                    // The remaining branch is --jobs, which needs at least 1.
                    if (!ok || n < 1)
                        return UsageError(CName, QStringLiteral("--jobs takes a number from 1 on, not '%1'").arg(value));
                    AOptions.Jobs = n;
                }
            }
        } else if (options && a == QLatin1String("--strict")) {
            AOptions.Strict = true;
        } else if (options && a == QLatin1String("--skip-bad-rows")) {
            AOptions.SkipBadRows = true;
        } else if (options && a == QLatin1String("--single-pdf")) {
            AOptions.SinglePdf = true;
        } else if (options && a == QLatin1String("--resume")) {
            AOptions.Resume = true;
        } else if (options && a == QLatin1String("--list-groups")) {
            AOptions.ListGroups = true;
        } else if (options && a == QLatin1String("--auto-orient")) {
            AOptions.AutoOrient = true;
        } else if (options && a == QLatin1String("--face-align")) {
            AOptions.FaceAlign = true;
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError(CName, QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    // Exactly one positional argument, the template.
    if (files.size() != 1)
        return UsageError(CName, files.isEmpty() ? QStringLiteral("expected TEMPLATE") : QStringLiteral("too many arguments"));
    AOptions.Template = files.first();
    if (AOptions.Index.isEmpty())
        return UsageError(CName, QStringLiteral("expected --index FILE"));
    // --list-groups writes no pages, so it needs no output folder.
    if (AOptions.OutDir.isEmpty() && !AOptions.ListGroups)
        return UsageError(CName, QStringLiteral("expected --out-dir DIR"));
    // --single-pdf forces PDF. An explicit --format other than pdf is a usage error, while
    // --format pdf is accepted.
    if (AOptions.SinglePdf) {
        if (formatGiven && AOptions.Format != "pdf")
            return UsageError(CName, QStringLiteral("--single-pdf writes PDF, not --format %1")
                                         .arg(QString::fromLatin1(AOptions.Format)));
        AOptions.Format = "pdf";
    }
    // --shard and --group both choose the run's groups, so only one of them may be given.
    if (AOptions.Shards > 0 && !AOptions.Groups.isEmpty())
        return UsageError(CName, QStringLiteral("--shard and --group choose the groups each; give one of them"));
    // The name pattern is checked here, together with whether it names the one PDF, so a bad
    // pattern fails before any file is read.
    if (!AOptions.Name.isEmpty())
        if (const QString error = TSchoolPlan::CheckPattern(AOptions.Name, AOptions.SinglePdf); !error.isEmpty())
            return UsageError(CName, error);
    return -1;
}

// The findings drawing a page adds (a resumed page keeps those of the run that drew it).
bool IsDrawingFinding(TSchoolFindingKind AKind)
{
    // KeepFindingsOf takes only these kinds from an old manifest entry. Preflight kinds are found
    // again by this run's preflight.
    return AKind == TSchoolFindingKind::UnreadablePhoto || AKind == TSchoolFindingKind::DamagedPhoto ||
           AKind == TSchoolFindingKind::TurnedPhoto || AKind == TSchoolFindingKind::FaceFraming;
}

QString Extension(const QByteArray &AFormat)
{
    // jpeg pages end in ".jpg". Every other format uses its own name: "png" gives ".png", "pdf"
    // gives ".pdf".
    return AFormat == "jpeg" ? QStringLiteral(".jpg") : QLatin1Char('.') + QString::fromLatin1(AFormat);
}

QString Sha256(const QByteArray &ABytes)
{
    // Returns the lower-case hex digest, 64 characters long.
    return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256).toHex());
}

// The findings as a table on stdout, then the counts and the skipped rows.
void PrintReport(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings)
{
    QTextStream &out = Out();
    // The header line reads, e.g., "Preflight of index.txt: 12 groups, 340 persons by Homeroom".
    out << "Preflight of " << ASchool.Data.FileName << ": " << ASchool.Groups.size() << " groups, "
        << ASchool.Data.Persons.size() << " persons by " << ASchool.Data.ColumnName(ASchool.GroupColumn) << '\n';
    if (!AFindings.isEmpty()) {
        QList<QStringList> rows{{QStringLiteral("Group"), QStringLiteral("Line"), QStringLiteral("Person"),
                                 QStringLiteral("Photo"), QStringLiteral("Finding")}};
        for (const TSchoolFinding &f : AFindings)
            rows.append({f.Group >= 0 ? ASchool.Groups.at(f.Group).Name : QStringLiteral("-"),
                         f.Line > 0 ? QString::number(f.Line) : QStringLiteral("-"),
                         f.Name.isEmpty() ? QStringLiteral("-") : f.Name,
                         f.Photo.isEmpty() ? QStringLiteral("-") : f.Photo, f.Text()});
        // Line, column 1, is right-aligned so the numbers line up. Every other column but the last
        // is padded on the right, and columns are separated by two blanks.
        QList<qsizetype> widths(rows.first().size(), 0);
        for (const QStringList &row : std::as_const(rows))
            for (qsizetype c = 0; c < row.size(); ++c)
                widths[c] = std::max(widths.at(c), row.at(c).size());
        for (const QStringList &row : std::as_const(rows)) {
            QString line;
            for (qsizetype c = 0; c < row.size(); ++c) {
                const bool last = c + 1 == row.size();
                line += c == 1 ? row.at(c).rightJustified(widths.at(c)) : last ? row.at(c) : row.at(c).leftJustified(widths.at(c));
                if (!last)
                    line += QStringLiteral("  ");
            }
            out << "  " << line << '\n';
        }
    }
    // Counts are indexed by the enum's value, which must stay below KindCount. Only kinds with
    // findings are listed, in enum order, each as its key and count.
    int counts[TSchoolFinding::KindCount] = {};
    for (const TSchoolFinding &f : AFindings)
        ++counts[int(f.Kind)];
    QStringList parts;
    for (int k = 0; k < TSchoolFinding::KindCount; ++k)
        if (counts[k] > 0)
            parts.append(QStringLiteral("%1 %2").arg(TSchoolFinding::KindKey(TSchoolFindingKind(k))).arg(counts[k]));
    out << "Findings: " << AFindings.size();
    if (!parts.isEmpty())
        out << " (" << parts.join(QStringLiteral(", ")) << ')';
    out << '\n';
    // Skipped lines appear here only when --skip-bad-rows let the run go on, since Run stops
    // earlier otherwise.
    for (const TClassBadRow &row : ASchool.BadRows)
        out << "Skipped line " << row.Line << ": " << row.Reason << '\n';
    out.flush();
}

void WriteJson(const QString &AFileName, const QJsonObject &AObject)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an old report untouched. Any failure is thrown as EKvError.
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(AObject).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit())
        throw EKvError(QStringLiteral("Cannot write report \"%1\": %2").arg(AFileName, file.errorString()));
}

// "group i of n, k tiles remaining" with a bar of the tiles; only on a terminal.
class TSchoolProgress
{
public:
    // Draws once at construction, so the bar shows before the first tile.
    TSchoolProgress(int AGroups, int ATiles) : FGroups(AGroups), FTiles(ATiles) { Draw(); }
    void Tile()
    {
        ++FTilesDone;
        Draw();
    }
    void GroupDone()
    {
        ++FGroupsDone;
        Draw();
    }
    void Finish() { FBar.Clear(); }

private:
    void Draw()
    {
        // The group shown is the one being drawn, capped at the total, so after the last group it
        // stays "group n of n". The remaining tile count never goes below zero.
        FBar.Draw(QStringLiteral("Rendering"), FTilesDone, FTiles,
                  QStringLiteral("group %1 of %2, %3 tiles remaining")
                      .arg(std::min(FGroupsDone + 1, FGroups))
                      .arg(FGroups)
                      .arg(std::max(0, FTiles - FTilesDone)));
    }

    TTerminalBar FBar;
    // FTiles counts only the tiles of pages that are actually drawn, as MakeJobs passes them.
    int FGroups, FTiles;
    int FGroupsDone = 0, FTilesDone = 0;
};

// Tile steps of a page rendered here, counted by the school's progress; an interrupt
// cancels the page.
class TTileCounter final : public IProgressSink
{
public:
    explicit TTileCounter(TSchoolProgress &AProgress) : FProgress(AProgress) {}
    void Start(const QString &, const QString &, int) override {}
    // Each step the renderer reports counts as one tile.
    void Step(const QString &) override { FProgress.Tile(); }
    void SetMessage(const QString &) override {}
    // The renderer polls this, so an interrupt cancels the page being drawn.
    bool Cancelled() override { return TInterrupt::Requested(); }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return QString(); }
    void Finish() override {}

private:
    TSchoolProgress &FProgress;
};

// One school run from the options to the last file.
class TSchoolCommand
{
public:
    // Keeps only a reference to the options, so they must outlive the command, as the local in
    // CmdSchool does.
    explicit TSchoolCommand(const TOptions &AOptions) : FOpt(AOptions) {}
    // Calls run in a fixed order: Prepare, the bad-row and empty checks, the template, preflight
    // and report, the output-folder checks, MakeJobs, Render, Finish. Each step relies on the
    // state the earlier ones set.
    int Run();

private:
    int Prepare();
    int ListGroups();
    int CheckOutDir();
    void MakeJobs();
    void Render();
    void RenderPages();
    void RenderSinglePdf();
    void PageWritten(int AJob);
    void PageFailed(int AJob, const QString &AError);
    void PhotoProblem(int AJob, const TuCompositeTiles::TPhotoProblem &AProblem);
    void AddFinding(const TSchoolFinding &AFinding);
    void KeepFindingsOf(int AJob);
    void WriteReport();
    int Finish();

    QJsonObject GroupEntry(int AGroup) const;
    int DecodeThreads(int AWorkers) const;
    QJsonObject RunHeader() const;
    QString InputsOf(const TSchoolJob &AJob, const QString &AFile) const;

    const TOptions &FOpt;
    QElapsedTimer FTimer;
    TDocView FTemplate;
    QString FTemplatePath;
    TSchool FSchool;
    QLocale FLocale;
    // Holds the page file of every group of the school (PageFiles, by group index), the groups
    // this run draws, the shard and the hashes. The preflight and the report read it.
    TSchoolRun FRun;
    QString FExtension;
    QString FPdfName; // --single-pdf: the file's name in the out folder
    QList<TSchoolFinding> FFindings;
    // The number of composite layers in the template. Each person adds that many tiles to the
    // progress total.
    int FComposites = 0;

    QDir FOutDir;
    QString FManifestPath;
    // The manifest as found before this run. MakeJobs and KeepFindingsOf compare against it, while
    // every write goes through Update.
    TSchoolManifest FOldManifest;
    // The jobs of the run's groups; FJobGroup[i] is job i's group, FSkip[i] whether
    // --resume keeps its page.
    QList<TSchoolJob> FJobs;
    QList<int> FJobGroup;
    // FJobInputs[i] is job i's inputs hash, stored in the manifest and compared by --resume.
    QList<QString> FJobInputs;
    QList<bool> FSkip;
    // Names of the groups whose page could not be made.
    QStringList FFailed;
    // FWritten counts pages written by this run; FResumed counts pages kept unchanged.
    int FWritten = 0, FResumed = 0;
    std::unique_ptr<TSchoolProgress> FProgress;
};

int TSchoolCommand::Run()
{
    // Times the run for the elapsed seconds shown in the final line.
    FTimer.start();
    // Prepare returns -1 to go on, else an exit code.
    if (const int code = Prepare(); code >= 0)
        return code;
    // --list-groups ends here, before bad rows, the template or the photos are looked at.
    if (FOpt.ListGroups)
        return ListGroups();

    // Bad rows stop the run before the template is loaded. Each is listed on stderr as file:line:
    // reason.
    if (!FSchool.BadRows.isEmpty() && !FOpt.SkipBadRows) {
        for (const TClassBadRow &row : std::as_const(FSchool.BadRows))
            Err() << "kavora-render: " << FOpt.Index << ':' << row.Line << ": " << row.Reason << '\n';
        return Fail(QStringLiteral("%1 malformed row(s) in \"%2\"; nothing written (--skip-bad-rows skips them)")
                        .arg(FSchool.BadRows.size())
                        .arg(FOpt.Index));
    }
    // A data file without persons exits with 4, not 1.
    if (FSchool.Data.Persons.isEmpty()) {
        Fail(QStringLiteral("\"%1\" lists no persons; nothing written").arg(FOpt.Index));
        return ExitNothing;
    }

    // Loads the bundled examples' resources, so that their paths read.
    (void)TuExamples::ClassCompositeTemplate();
    if (!LoadLayout(FTemplate, FOpt.Template))
        return ExitFailure;
    // The preflight checks the pages as the options make them; each page applies them again.
    ApplyPortraitOptions(FTemplate, FOpt.AutoOrient, FOpt.FaceAlign);
    for (int i = 0; i < FTemplate.LayerCount(); ++i)
        FComposites += FTemplate.GetLayers(i)->LayerType() == TLayerType::Composite ? 1 : 0;
    if (FComposites == 0)
        return Fail(QStringLiteral("\"%1\" has no composite layer").arg(FOpt.Template));
    // The template's hash goes into the manifest and into each page's inputs, so a changed
    // template redraws every page.
    FRun.TemplateSha256 = TSchoolManifest::Sha256OfFile(FOpt.Template);

    FSchool.ReadPhotoHeaders();
    // The preflight covers the whole school. Only findings of this run's groups, and those of no
    // group, are kept, so a shard reports its own part plus the school-wide findings.
    const QList<TSchoolFinding> all =
        TSchoolPreflight::Run(FTemplate, FSchool, FOpt.Sets.join(QStringLiteral("\r\n")), FRun.PageFiles);
    for (const TSchoolFinding &f : all)
        if (f.Group < 0 || FRun.Groups.contains(f.Group))
            FFindings.append(f);
    PrintReport(FSchool, FFindings);
    // The report is written before --strict can stop the run, so it exists even when no page is
    // made. Finish writes it again with the findings added while drawing.
    WriteReport();
    // In strict mode any kept finding, including one of no group, stops the run with exit 3 before
    // the output folder is touched.
    if (FOpt.Strict && !FFindings.isEmpty()) {
        Fail(QStringLiteral("%1 preflight finding(s); --strict writes no pages").arg(FFindings.size()));
        return ExitFindings;
    }
    // A shard may get no group at all; that counts as success with nothing written.
    if (FRun.Groups.isEmpty()) {
        Out() << "No group falls to shard " << FRun.Shard << "; nothing to write\n";
        return ExitOk;
    }
    // Exits with 4 before creating any file when every photo of the run's groups is missing or
    // unreadable.
    if (!TSchoolPreflight::AnyPhoto(FSchool, FRun.Groups)) {
        Fail(QStringLiteral("no photo of the %1 group(s) can be shown (every one missing or unreadable); nothing written")
                 .arg(FRun.Groups.size()));
        return ExitNothing;
    }
    if (const int code = CheckOutDir(); code >= 0)
        return code;
    MakeJobs();
    TInterrupt::Install();
    Render();
    return Finish();
}

int TSchoolCommand::Prepare()
{
    FSchool = TSchool::Read(FOpt.Index);
    const int column =
        FOpt.GroupBy.isEmpty() ? TClassGroups::DefaultColumn(FSchool.Data) : FSchool.Data.ColumnOf(FOpt.GroupBy);
    if (column < 0)
        return UsageError(CName, QStringLiteral("--group-by: \"%1\" has no column '%2'").arg(FOpt.Index, FOpt.GroupBy));
    // Without --locale names sort as the user's language does, whatever formats numbers here.
    FLocale = FOpt.Locale.isEmpty() ? QLocale::system() : IsCLocale(FOpt.Locale) ? QLocale::c() : QLocale(FOpt.Locale);
    // Only an explicit --locale becomes the process default; without it the default is left as it
    // is.
    if (!FOpt.Locale.isEmpty())
        QLocale::setDefault(FLocale);
    // Groups are formed and ordered with this locale's collation, so group order and page numbers
    // depend on --locale.
    FSchool.Group(column, FLocale);

    // Paths starting with ":" are Qt resource paths and stay as they are; other paths are made
    // absolute.
    FTemplatePath = FOpt.Template.startsWith(u':') ? FOpt.Template : QFileInfo(FOpt.Template).absoluteFilePath();
    FExtension = Extension(FOpt.Format);
    FRun.Template = FOpt.Template;
    FRun.Locale = FLocale.name();
    FRun.DataSha256 = TSchoolManifest::Sha256OfFile(FOpt.Index);
    const int count = int(FSchool.Groups.size());
    // The one PDF is named by --name or the template's base name, with ".K-of-N" before ".pdf" in
    // a shard: "class.2-of-3.pdf".
    if (FOpt.SinglePdf) {
        FPdfName = FOpt.Name.isEmpty() ? QFileInfo(FOpt.Template).completeBaseName() : FOpt.Name;
        if (FOpt.Shards > 0)
            FPdfName += QStringLiteral(".%1-of-%2").arg(FOpt.Shard).arg(FOpt.Shards);
        FPdfName += QStringLiteral(".pdf");
    }
    // PageFiles lists every group of the school, not just this run's, so group indexes match and
    // Finish can tell what the whole school makes. With one PDF, every entry is that PDF's name.
    for (int g = 0; g < count; ++g)
        FRun.PageFiles.append(FOpt.SinglePdf ? FPdfName
                                             : TSchoolPlan::PageFile(FOpt.Name.isEmpty() ? TSchoolPlan::DefaultPattern()
                                                                                         : FOpt.Name,
                                                                     FSchool.Groups.at(g), g, count, FExtension));
    // The run's groups are the K-th shard, the groups named by --group, or all groups in order.
    if (FOpt.Shards > 0) {
        FRun.Groups = TSchoolPlan::Shard(FSchool.Groups, FOpt.Shard, FOpt.Shards);
        FRun.Shard = QStringLiteral("%1/%2").arg(FOpt.Shard).arg(FOpt.Shards);
    } else if (!FOpt.Groups.isEmpty()) {
        QStringList unknown;
        FRun.Groups = TSchoolPlan::Named(FSchool.Groups, FOpt.Groups, unknown);
        // Unknown names are listed in quotes, separated by "', '".
        if (!unknown.isEmpty())
            return UsageError(CName, QStringLiteral("--group: \"%1\" has no group %2 (--list-groups lists them)")
                                         .arg(FOpt.Index, QLatin1Char('\'') + unknown.join(QStringLiteral("', '")) +
                                                              QLatin1Char('\'')));
        // Named records the chosen groups' names for the report.
        for (const int g : std::as_const(FRun.Groups))
            FRun.Named.append(FSchool.Groups.at(g).Name);
    } else {
        for (int g = 0; g < count; ++g)
            FRun.Groups.append(g);
    }
    return -1;
}

int TSchoolCommand::ListGroups()
{
    QTextStream &out = Out();
    // Writes one compact JSON object per line, with pages numbered from 1 in the school's order.
    // QJsonDocument writes keys sorted, e.g.
    // {"file":"4A.jpg","name":"4A","page":3,"persons":28,"staff":2}.
    for (const int g : std::as_const(FRun.Groups)) {
        const TClassGroup &group = FSchool.Groups.at(g);
        const QJsonObject line{{QStringLiteral("page"), g + 1},
                               {QStringLiteral("name"), group.Name},
                               {QStringLiteral("persons"), int(group.Persons.size())},
                               {QStringLiteral("staff"), group.StaffCount},
                               {QStringLiteral("file"), FRun.PageFiles.at(g)}};
        out << QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)) << '\n';
    }
    out.flush();
    return ExitOk;
}

QJsonObject TSchoolCommand::RunHeader() const
{
    // The run header stored with each manifest update. groupBy and locale are the resolved values,
    // not the raw arguments.
    QJsonObject options{{QStringLiteral("format"), QString::fromLatin1(FOpt.Format)},
                        {QStringLiteral("quality"), FOpt.Quality},
                        {QStringLiteral("singlePdf"), FOpt.SinglePdf},
                        {QStringLiteral("name"), FOpt.Name},
                        {QStringLiteral("groupBy"), FSchool.Data.ColumnName(FSchool.GroupColumn)},
                        {QStringLiteral("locale"), FRun.Locale},
                        {QStringLiteral("set"), QJsonArray::fromStringList(FOpt.Sets)},
                        {QStringLiteral("autoOrient"), FOpt.AutoOrient},
                        {QStringLiteral("faceAlign"), FOpt.FaceAlign}};
    // The data file is stored with an absolute path, the same form CheckOutDir passes to the
    // manifest checks.
    return QJsonObject{{QStringLiteral("dataFile"), QFileInfo(FOpt.Index).absoluteFilePath()},
                       {QStringLiteral("dataSha256"), FRun.DataSha256},
                       {QStringLiteral("template"), FTemplatePath},
                       {QStringLiteral("templateSha256"), FRun.TemplateSha256},
                       {QStringLiteral("options"), options}};
}

int TSchoolCommand::CheckOutDir()
{
    FOutDir = QDir(FOpt.OutDir);
    // mkpath creates missing parents and also succeeds when the folder already exists.
    if (!QDir().mkpath(FOutDir.path()))
        return Fail(QStringLiteral("cannot create the folder \"%1\"").arg(FOpt.OutDir));
    // The manifest's file name depends on --name, so runs with different patterns in one folder
    // keep separate manifests.
    FManifestPath = FOutDir.filePath(TSchoolManifest::FileName(FOpt.Name));
    FOldManifest = TSchoolManifest::Read(FManifestPath);
    const QString dataFile = QFileInfo(FOpt.Index).absoluteFilePath();
    // A manifest written for another data file stops the run before any page is written or swept.
    if (!FOldManifest.IsOfData(dataFile, FRun.DataSha256))
        return Fail(QStringLiteral("\"%1\" lists the pages of another data file (%2); give this school its own "
                                   "--name or --out-dir")
                        .arg(FManifestPath, FOldManifest.Run.value(QStringLiteral("dataFile")).toString()));
    // Files of the same names that no run of this school wrote are not ours to replace.
    const QSet<QString> ours = TSchoolManifest::FilesWritten(FOutDir.path(), dataFile, FRun.DataSha256);
    QStringList foreign;
    QSet<QString> names;
    // Only this run's page names are checked. The set holds a single PDF name only once.
    for (const int g : std::as_const(FRun.Groups))
        names.insert(FRun.PageFiles.at(g));
    for (const QString &name : std::as_const(names))
        if (QFileInfo::exists(FOutDir.filePath(name)) && !ours.contains(name))
            foreign.append(name);
    if (!foreign.isEmpty()) {
        std::sort(foreign.begin(), foreign.end());
        // Sorted for a stable message. At most five names are shown, followed by " ..." when there
        // are more.
        return Fail(QStringLiteral("\"%1\" already holds %2 that kavora-render school did not write there (%3); "
                                   "move them away or choose another --out-dir or --name")
                        .arg(FOpt.OutDir)
                        .arg(foreign.size() == 1 ? QStringLiteral("a file") : QStringLiteral("%1 files").arg(foreign.size()))
                        .arg(foreign.mid(0, 5).join(QStringLiteral(", ")) + (foreign.size() > 5 ? QStringLiteral(" ...") : QString())));
    }
    return -1;
}

QString TSchoolCommand::InputsOf(const TSchoolJob &AJob, const QString &AFile) const
{
    // Everything a page is made from: this program, the template, the options, the
    // values and each photo's size and time.
    static const QFileInfo exe(QCoreApplication::applicationFilePath());
    QJsonArray tiles;
    for (const TuCompositeTiles::TTileSource &tile : AJob.Tiles) {
        const QFileInfo photo(tile.Photo);
        // Each tile adds its photo path, its values, and the photo's size and modification time in
        // milliseconds. A tile without a photo adds zeros, so editing a photo in place changes the
        // hash without reading its pixels.
        tiles.append(QJsonArray{tile.Photo, tile.Values, tile.Photo.isEmpty() ? 0 : double(photo.size()),
                                tile.Photo.isEmpty() ? 0 : double(photo.lastModified().toMSecsSinceEpoch())});
    }
    const QJsonObject inputs{{QStringLiteral("program"), QStringLiteral("%1 %2").arg(exe.size()).arg(
                                                               exe.lastModified().toMSecsSinceEpoch())},
                             {QStringLiteral("template"), FRun.TemplateSha256},
                             {QStringLiteral("locale"), FRun.Locale},
                             {QStringLiteral("file"), AFile},
                             {QStringLiteral("format"), QString::fromLatin1(FOpt.Format)},
                             {QStringLiteral("quality"), FOpt.Quality},
                             {QStringLiteral("page"), AJob.PageValues},
                             {QStringLiteral("set"), AJob.Sets},
                             {QStringLiteral("autoOrient"), AJob.AutoOrient},
                             {QStringLiteral("faceAlign"), AJob.FaceAlign},
                             {QStringLiteral("tiles"), tiles}};
    // QJsonObject writes its keys in sorted order, so the same inputs always give the same text
    // and the same hash.
    return Sha256(QJsonDocument(inputs).toJson(QJsonDocument::Compact));
}

QJsonObject TSchoolCommand::GroupEntry(int AGroup) const
{
    const TClassGroup &group = FSchool.Groups.at(AGroup);
    QJsonArray persons, findings;
    // Persons are listed by line and name in page order. Findings are this group's as FFindings
    // holds them at the call, so a page's entry carries the findings known when it was written.
    for (const int p : group.Persons)
        persons.append(QJsonObject{{QStringLiteral("line"), FSchool.Data.Persons.at(p).Line},
                                   {QStringLiteral("name"), FSchool.Data.Persons.at(p).Name()}});
    for (const TSchoolFinding &f : FFindings)
        if (f.Group == AGroup)
            findings.append(f.ToJson());
    // page is 1-based; KeepFindingsOf matches it against g + 1.
    return QJsonObject{{QStringLiteral("page"), AGroup + 1},
                       {QStringLiteral("name"), group.Name},
                       {QStringLiteral("persons"), persons},
                       {QStringLiteral("findings"), findings}};
}

int TSchoolCommand::DecodeThreads(int AWorkers) const
{
    // --jobs N keeps to N cores: each page drawn on a core of its own, and the cores no
    // page takes decode photos ahead for those that are drawn.
    const int cores = std::min(FOpt.Jobs, std::max(1, QThread::idealThreadCount()));
    return std::max(0, cores / std::max(1, AWorkers) - 1);
}

void TSchoolCommand::MakeJobs()
{
    int tiles = 0;
    // The --set list in the same CRLF form the preflight received.
    const QString sets = FOpt.Sets.join(QStringLiteral("\r\n"));
    for (const int g : std::as_const(FRun.Groups)) {
        const TClassGroup &group = FSchool.Groups.at(g);
        TSchoolJob job;
        job.Group = group.Name;
        job.Output = FOutDir.absoluteFilePath(FRun.PageFiles.at(g));
        job.Format = FOpt.Format;
        job.Quality = FOpt.Quality;
        job.Tiles = FSchool.TileSources(group);
        job.PageValues = FSchool.PageValues(group);
        job.Sets = sets;
        job.AutoOrient = FOpt.AutoOrient;
        job.FaceAlign = FOpt.FaceAlign;
        // The inputs hash includes the page's file name, so pages renamed with --name are drawn
        // again.
        const QString inputs = InputsOf(job, FRun.PageFiles.at(g));
        const TSchoolManifest::TFile *old = FOldManifest.Find(FRun.PageFiles.at(g));
        // A page is kept only with --resume and not in one-PDF mode. The old manifest must list
        // the same inputs, and the file on disk must still have the hash recorded then. A page
        // edited or removed since is drawn again.
        const bool skip = FOpt.Resume && !FOpt.SinglePdf && old && old->Inputs == inputs &&
                          TSchoolManifest::Sha256OfFile(job.Output) == old->Sha256;
        FJobs.append(job);
        FJobGroup.append(g);
        FJobInputs.append(inputs);
        FSkip.append(skip);
        if (skip) {
            // A kept page adds no tiles to the progress and brings back its drawing findings from
            // the old manifest.
            ++FResumed;
            KeepFindingsOf(int(FJobs.size()) - 1);
        } else {
            // Each person fills one tile in every composite layer: 25 persons and 2 composites
            // count 50 tiles.
            tiles += int(group.Persons.size()) * FComposites;
        }
    }
    if (FOpt.SinglePdf && FOpt.Resume) {
        // The one PDF is kept whole or made again.
        const TSchoolManifest::TFile *old = FOldManifest.Find(FPdfName);
        // The PDF's inputs are the hash of all job inputs joined by newlines in job order. Any
        // change to any page, or to their order, makes the whole PDF again.
        const bool keep = old && old->Inputs == Sha256(FJobInputs.join(QLatin1Char('\n')).toLatin1()) &&
                          TSchoolManifest::Sha256OfFile(FOutDir.filePath(FPdfName)) == old->Sha256;
        if (keep) {
            // When everything is kept the progress counts no groups and no tiles, and
            // RenderSinglePdf returns at once.
            FSkip = QList<bool>(FJobs.size(), true);
            FResumed = int(FJobs.size());
            tiles = 0;
            for (int i = 0; i < FJobs.size(); ++i)
                KeepFindingsOf(i);
        }
    }
    // Progress counts only the pages that will be drawn.
    FProgress = std::make_unique<TSchoolProgress>(int(FJobs.size()) - FResumed, tiles);
}

void TSchoolCommand::PageWritten(int AJob)
{
    // Called after a page is saved. The page is counted and then recorded with the hash of the
    // file as it now is on disk.
    ++FWritten;
    FProgress->GroupDone();
    const TSchoolJob &job = FJobs.at(AJob);
    TSchoolManifest::TFile file;
    // The entry is named by the page file relative to the output folder, and its groups are just
    // this one.
    file.Name = FRun.PageFiles.at(FJobGroup.at(AJob));
    file.Sha256 = TSchoolManifest::Sha256OfFile(job.Output);
    file.Inputs = FJobInputs.at(AJob);
    file.Groups = QJsonArray{GroupEntry(FJobGroup.at(AJob))};
    // Each page is in the manifest as soon as it is written: a run cut short resumes.
    const QJsonObject header = RunHeader();
    // Each call stores the run header again and puts this file's entry into the manifest.
    TSchoolManifest::Update(FManifestPath, [&](TSchoolManifest &AManifest) {
        AManifest.Run = header;
        AManifest.Put(file);
    });
}

void TSchoolCommand::AddFinding(const TSchoolFinding &AFinding)
{
    // The preflight may have found the photo unreadable already.
    for (const TSchoolFinding &f : std::as_const(FFindings))
        if (f.Group == AFinding.Group && f.Line == AFinding.Line && f.Kind == AFinding.Kind)
            return;
    FFindings.append(AFinding);
    // Findings are kept ordered by group, then kind, then line, and re-sorted on every add. The
    // stable sort keeps the arrival order of equal keys.
    std::stable_sort(FFindings.begin(), FFindings.end(), [](const TSchoolFinding &A, const TSchoolFinding &B) {
        const auto key = [](const TSchoolFinding &F) {
            // Group -1 maps to the largest int, so school-wide findings sort after every group.
            return std::make_tuple(F.Group < 0 ? std::numeric_limits<int>::max() : F.Group, int(F.Kind), F.Line);
        };
        return key(A) < key(B);
    });
}

void TSchoolCommand::PhotoProblem(int AJob, const TuCompositeTiles::TPhotoProblem &AProblem)
{
    // AJob indexes FJobs, while the problem's Tile indexes the group's persons in page order.
    const int g = FJobGroup.at(AJob);
    const QList<int> &persons = FSchool.Groups.at(g).Persons;
    using TKind = TuCompositeTiles::TPhotoProblem::TKind;
    TSchoolFinding f;
    switch (AProblem.Kind) {
    case TKind::Unreadable: f.Kind = TSchoolFindingKind::UnreadablePhoto; break;
    case TKind::Damaged: f.Kind = TSchoolFindingKind::DamagedPhoto; break;
    case TKind::Turned: f.Kind = TSchoolFindingKind::TurnedPhoto; break;
    case TKind::Face: f.Kind = TSchoolFindingKind::FaceFraming; break;
    }
    f.Group = g;
    f.Detail = AProblem.Reason;
    // A tile index outside the group means no person is known, and the finding names only the
    // photo file the problem gives.
    if (AProblem.Tile >= 0 && AProblem.Tile < persons.size()) {
        f.Person = persons.at(AProblem.Tile);
        f.Line = FSchool.Data.Persons.at(f.Person).Line;
        f.Name = FSchool.Data.Persons.at(f.Person).Name();
        // Uses the photo as the data wrote it (Given), not the resolved path, so the report
        // matches the data file.
        f.Photo = FSchool.Photos.at(f.Person).Given;
    } else {
        f.Photo = AProblem.File;
    }
    AddFinding(f);
}

// A page --resume keeps brings the photo findings of the run that drew it.
void TSchoolCommand::KeepFindingsOf(int AJob)
{
    // In one-PDF mode every group's entry sits in the one PDF's manifest record; otherwise each
    // page has its own record.
    const int g = FJobGroup.at(AJob);
    const TSchoolManifest::TFile *old =
        FOldManifest.Find(FOpt.SinglePdf ? FPdfName : FRun.PageFiles.at(g));
    if (!old)
        return;
    for (const QJsonValue &entry : old->Groups) {
        // Entries are matched by page number, that is, group index + 1.
        if (entry.toObject().value(QStringLiteral("page")).toInt() != g + 1)
            continue;
        for (const QJsonValue &value : entry.toObject().value(QStringLiteral("findings")).toArray()) {
            TSchoolFinding f = TSchoolFinding::FromJson(value.toObject());
            if (!IsDrawingFinding(f.Kind))
                continue;
            f.Group = g;
            // The person is found again by data line number. When several match, the last person
            // of the group with that line is taken.
            for (const int p : FSchool.Groups.at(g).Persons)
                if (FSchool.Data.Persons.at(p).Line == f.Line)
                    f.Person = p;
            AddFinding(f);
        }
    }
}

void TSchoolCommand::PageFailed(int AJob, const QString &AError)
{
    // A failed page still advances the progress's group count.
    FProgress->GroupDone();
    // Failures during an interrupt are neither recorded nor printed; Finish reports the
    // interruption instead.
    if (TInterrupt::Requested())
        return;
    FFailed.append(FJobs.at(AJob).Group);
    // The bar is cleared first, so the error prints on a line of its own.
    FProgress->Finish();
    Fail(QStringLiteral("group \"%1\": %2").arg(FJobs.at(AJob).Group, AError));
}

void TSchoolCommand::Render()
{
    if (FOpt.SinglePdf)
        RenderSinglePdf();
    else
        RenderPages();
    FProgress->Finish();
}

void TSchoolCommand::RenderPages()
{
    // Only pages not kept by --resume are drawn, and there are never more workers than such pages.
    QList<int> todo;
    for (int i = 0; i < FJobs.size(); ++i)
        if (!FSkip.at(i))
            todo.append(i);
    const int workers = std::min<int>(FOpt.Jobs, int(todo.size()));
    // With one worker, or only one page, pages are drawn in this process one after another, using
    // the decode threads for a single worker.
    if (workers <= 1) {
        TuCompositeTiles::SetDecodeAheadThreads(DecodeThreads(1));
        TTileCounter counter(*FProgress);
        for (const int i : std::as_const(todo)) {
            // Checked between pages; a page already underway is cancelled through the counter.
            if (TInterrupt::Requested())
                break;
            try {
                // RunSchoolJob returns the page's photo problems. Each becomes a finding before
                // the page is recorded as written.
                for (const TuCompositeTiles::TPhotoProblem &problem : RunSchoolJob(FTemplatePath, FJobs.at(i), &counter))
                    PhotoProblem(i, problem);
                PageWritten(i);
            } catch (const EKvError &e) {
                PageFailed(i, e.Message());
            }
        }
        return;
    }
    QList<TSchoolJob> jobs;
    for (const int i : std::as_const(todo))
        jobs.append(FJobs.at(i));
    TWorkerEvents events;
    events.Tile = [this]() { FProgress->Tile(); };
    events.Problem = [&](int AJob, const TuCompositeTiles::TPhotoProblem &AProblem) { PhotoProblem(todo.at(AJob), AProblem); };
    events.Done = [&](int AJob, const QString &AError) {
        // Recording a written page may throw; that becomes a failure of that page instead of
        // ending the run.
        try {
            if (AError.isEmpty())
                PageWritten(todo.at(AJob));
            else
                PageFailed(todo.at(AJob), AError);
        } catch (const EKvError &e) {
            PageFailed(todo.at(AJob), e.Message());
        }
    };
    // A non-empty return stops the run as a whole. It is printed unless an interrupt caused it.
    const QString stop = RunSchoolWorkers(FTemplatePath, jobs, workers, DecodeThreads(workers), FOpt.Locale, events);
    if (!stop.isEmpty() && !TInterrupt::Requested())
        Fail(stop);
}

void TSchoolCommand::RenderSinglePdf()
{
    // When every page was kept by --resume, the PDF on disk stays as it is.
    if (FResumed == FJobs.size())
        return;
    const QString pdfPath = FOutDir.absoluteFilePath(FPdfName);
    // Pages are added in job order, and the PDF is closed, and so written, only once every page
    // has arrived.
    TPdfExport pdf(pdfPath);
    // Every job is drawn here, since the PDF is kept whole or made again in full.
    const int workers = std::min<int>(FOpt.Jobs, int(FJobs.size()));
    if (workers <= 1) {
        TuCompositeTiles::SetDecodeAheadThreads(DecodeThreads(1));
        TTileCounter counter(*FProgress);
        for (int i = 0; i < FJobs.size() && !TInterrupt::Requested(); ++i) {
            try {
                // RenderSchoolJob returns the page image and sets dpi, which gives the PDF page
                // its size.
                double dpi = 0;
                QList<TuCompositeTiles::TPhotoProblem> problems;
                const QImage page = RenderSchoolJob(FTemplatePath, FJobs.at(i), &counter, dpi, &problems);
                for (const TuCompositeTiles::TPhotoProblem &problem : std::as_const(problems))
                    PhotoProblem(i, problem);
                pdf.AddPage(page, dpi);
                FProgress->GroupDone();
            } catch (const EKvError &e) {
                // A failed page leaves the PDF a page short, so it is not written below; the loop
                // still draws the remaining pages and collects their findings.
                PageFailed(i, e.Message());
            }
        }
    } else {
        // The workers' pages come as raw files in any order and go into the PDF in the
        // school's order; the folder goes with the run, however it ends.
        QTemporaryDir raw;
        if (!raw.isValid())
            throw EKvError(QStringLiteral("cannot create a temporary folder: %1").arg(raw.errorString()));
        // Workers write uncompressed pages named by job index ("0.raw", "1.raw" ...) into the
        // temporary folder instead of the real outputs.
        QList<TSchoolJob> jobs = FJobs;
        for (int i = 0; i < jobs.size(); ++i) {
            jobs[i].Output = raw.filePath(QStringLiteral("%1.raw").arg(i));
            jobs[i].Format = QByteArrayLiteral("raw");
        }
        // arrived marks the finished jobs, and nextPage is the next page the PDF needs. With pages
        // 0 and 2 arrived and page 1 missing, only page 0 is added; when page 1 arrives, pages 1
        // and 2 follow.
        std::map<int, bool> arrived;
        int nextPage = 0;
        TWorkerEvents events;
        events.Tile = [this]() { FProgress->Tile(); };
        // All jobs go to the workers here, so their job indexes equal FJobs indexes.
        events.Problem = [this](int AJob, const TuCompositeTiles::TPhotoProblem &AProblem) { PhotoProblem(AJob, AProblem); };
        events.Done = [&](int AJob, const QString &AError) {
            if (!AError.isEmpty()) {
                PageFailed(AJob, AError);
                return;
            }
            FProgress->GroupDone();
            arrived[AJob] = true;
            // After any failure the PDF can no longer be complete, so no more pages are added.
            if (!FFailed.isEmpty())
                return;
            try {
                for (; arrived.count(nextPage) > 0; ++nextPage) {
                    // Raw pages carry no DPI, so the template's DPI is used. Each raw file is
                    // removed once it is in the PDF.
                    pdf.AddPage(ReadRawPage(jobs.at(nextPage).Output), FTemplate.DPI());
                    QFile::remove(jobs.at(nextPage).Output);
                }
            } catch (const EKvError &e) {
                // A page that cannot be read back counts as a failure of the group at nextPage.
                PageFailed(nextPage, e.Message());
            }
        };
        const QString stop = RunSchoolWorkers(FTemplatePath, jobs, workers, DecodeThreads(workers), FOpt.Locale, events);
        if (!stop.isEmpty() && !TInterrupt::Requested())
            Fail(stop);
    }
    // A PDF without every page is not written: the old one, if any, stays.
    if (TInterrupt::Requested() || !FFailed.isEmpty() || pdf.PageCount() != FJobs.size())
        return;
    // Close writes the PDF. Only then do all pages count as written and the single manifest entry
    // is made, holding every run group's entry.
    pdf.Close();
    FWritten = int(FJobs.size());
    TSchoolManifest::TFile file;
    file.Name = FPdfName;
    file.Sha256 = TSchoolManifest::Sha256OfFile(pdfPath);
    // The same combined inputs hash that MakeJobs compares for --resume.
    file.Inputs = Sha256(FJobInputs.join(QLatin1Char('\n')).toLatin1());
    for (const int g : std::as_const(FJobGroup))
        file.Groups.append(GroupEntry(g));
    const QJsonObject header = RunHeader();
    TSchoolManifest::Update(FManifestPath, [&](TSchoolManifest &AManifest) {
        AManifest.Run = header;
        AManifest.Put(file);
    });
}

void TSchoolCommand::WriteReport()
{
    // Written only with --report. It is called after the preflight and again from Finish.
    if (!FOpt.Report.isEmpty())
        WriteJson(FOpt.Report, TSchoolReport::Make(FSchool, FFindings, FRun));
}

int TSchoolCommand::Finish()
{
    // An interrupt exits with 128 + signal (130 for SIGINT) and skips the sweep and the final
    // report.
    if (const int signal = TInterrupt::Signal(); signal != 0) {
        Err() << "kavora-render: interrupted; " << FWritten << " page(s) written, --resume goes on from them\n";
        Err().flush();
        return 128 + signal;
    }
    // What the whole school makes with these options - also the other shards' files.
    QSet<QString> wanted;
    if (FOpt.SinglePdf && FOpt.Shards > 0) {
        // In shard mode the PDF names of all N shards are wanted. From "class.2-of-3.pdf" the base
        // "class" gives class.1-of-3.pdf to class.3-of-3.pdf, so one shard's sweep leaves the
        // others' PDFs alone.
        const QString base = FPdfName.left(FPdfName.lastIndexOf(QStringLiteral(".%1-of-").arg(FOpt.Shard)));
        for (int k = 1; k <= FOpt.Shards; ++k)
            wanted.insert(QStringLiteral("%1.%2-of-%3.pdf").arg(base).arg(k).arg(FOpt.Shards));
    } else {
        // Otherwise every group's page file of the whole school is wanted, whether this run drew
        // it or not.
        wanted = QSet<QString>(FRun.PageFiles.cbegin(), FRun.PageFiles.cend());
    }
    TSchoolManifest::TSweep sweep;
    QJsonArray others;
    // Findings of no group are stored as the manifest's OtherFindings.
    for (const TSchoolFinding &f : std::as_const(FFindings))
        if (f.Group < 0)
            others.append(f.ToJson());
    const QJsonObject header = RunHeader();
    TSchoolManifest::Update(FManifestPath, [&](TSchoolManifest &AManifest) {
        AManifest.Run = header;
        AManifest.OtherFindings = others;
        // The sweep returns the files it removed and those it kept because they changed since they
        // were written.
        sweep = AManifest.Sweep(FOutDir.path(), wanted);
    });
    // The report is written again, now with the findings added while drawing.
    WriteReport();
    QTextStream &out = Out();
    for (const QString &name : std::as_const(sweep.Removed))
        out << "Removed " << name << ": no longer made\n";
    for (const QString &name : std::as_const(sweep.Changed))
        out << "Kept " << name << ": no longer made, but changed since it was written\n";
    int persons = 0;
    for (const int g : std::as_const(FRun.Groups))
        persons += int(FSchool.Groups.at(g).Persons.size());
    // The final line reads, e.g., "Wrote 12 pages to /out (3 unchanged, kept): 340 persons, 5
    // findings, 42.0 s". The person count covers this run's groups only.
    out << "Wrote "
        << (FOpt.SinglePdf ? QStringLiteral("%1 (%2 pages)").arg(FOutDir.absoluteFilePath(FPdfName)).arg(FJobs.size())
                           : QStringLiteral("%1 pages to %2").arg(FWritten).arg(FOutDir.absolutePath()));
    if (FResumed > 0)
        out << " (" << FResumed << " unchanged, kept)";
    out << ": " << persons << " persons, " << FFindings.size() << " findings, "
        << QString::number(FTimer.elapsed() / 1000.0, 'f', 1) << " s\n";
    out.flush();
    if (!FFailed.isEmpty()) {
        Fail(QStringLiteral("%1 page(s) not made: %2").arg(FFailed.size()).arg(FFailed.join(QStringLiteral(", "))));
        // Exits with 1 when at least one page was written or kept, else with 4.
        return FWritten + FResumed > 0 ? ExitFailure : ExitNothing;
    }
    // Pages of nothing but grey tiles are not what was asked for.
    QSet<int> unreadable;
    // A person with an unreadable-photo finding counts as not shown; findings without a person are
    // ignored here.
    for (const TSchoolFinding &f : std::as_const(FFindings))
        if (f.Kind == TSchoolFindingKind::UnreadablePhoto && f.Person >= 0)
            unreadable.insert(f.Person);
    bool shown = false;
    for (const int g : std::as_const(FRun.Groups))
        for (const int p : FSchool.Groups.at(g).Persons)
            shown = shown || (FSchool.HasPhoto(p) && !unreadable.contains(p));
    if (!shown) {
        Fail(QStringLiteral("no photo of the run could be read: every tile shows \"photo not available\""));
        return ExitNothing;
    }
    return ExitOk;
}

} // namespace

int CmdSchool(const QStringList &AArgs)
{
    TOptions opt;
    // A parse error ends the command here with its exit code; -1 goes on.
    if (const int code = ParseOptions(AArgs, opt); code >= 0)
        return code;
    // opt lives in this frame for the whole run, as the command's reference requires.
    TSchoolCommand command(opt);
    return command.Run();
}

} // namespace KvCli
