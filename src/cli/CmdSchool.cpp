// kavora-render school TEMPLATE.KvLayout --index FILE --out-dir DIR [--group-by COLUMN]
//     [--format jpg|png|pdf] [--single-pdf] [--set Name=Value ...] [--quality N]
//     [--report FILE.json] [--jobs N] [--strict] [--skip-bad-rows]
#include "RenderCli.h"
#include "SchoolJobs.h"
#include "TerminalBar.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <map>

#include "composite/Examples.h"
#include "global/ProgressSink.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "global/Errors.h"
#include "render/ImageExport.h"
#include "render/PdfExport.h"
#include "school/School.h"
#include "school/SchoolPreflight.h"

namespace KvCli {

namespace {

const char *const CName = "school";

struct TOptions
{
    QString Template, Index, OutDir, GroupBy, Report;
    QByteArray Format = "jpeg";
    QStringList Sets;
    int Quality = TuImageExport::DefaultJpegQuality;
    int Jobs = std::max(1, QThread::idealThreadCount());
    bool Strict = false, SkipBadRows = false, SinglePdf = false;
};

// -1 when the arguments are sound, else the exit code after the usage message.
int ParseOptions(const QStringList &AArgs, TOptions &AOptions)
{
    QStringList files;
    bool formatGiven = false;
    bool options = true;
    const QStringList valued{QStringLiteral("--index"),   QStringLiteral("--out-dir"), QStringLiteral("--group-by"),
                             QStringLiteral("--format"),  QStringLiteral("--set"),     QStringLiteral("--quality"),
                             QStringLiteral("--report"), QStringLiteral("--jobs")};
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
            } else if (a == QLatin1String("--set")) {
                if (value.indexOf(u'=') <= 0)
                    return UsageError(CName, QStringLiteral("--set takes Name=Value, not '%1'").arg(value));
                AOptions.Sets.append(value);
            } else if (a == QLatin1String("--format")) {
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
        } else if (options && a.startsWith(u'-') && a.size() > 1) {
            return UsageError(CName, QStringLiteral("unknown option '%1'").arg(a));
        } else {
            files.append(a);
        }
    }
    if (files.size() != 1)
        return UsageError(CName, files.isEmpty() ? QStringLiteral("expected TEMPLATE") : QStringLiteral("too many arguments"));
    AOptions.Template = files.first();
    if (AOptions.Index.isEmpty())
        return UsageError(CName, QStringLiteral("expected --index FILE"));
    if (AOptions.OutDir.isEmpty())
        return UsageError(CName, QStringLiteral("expected --out-dir DIR"));
    if (AOptions.SinglePdf) {
        if (formatGiven && AOptions.Format != "pdf")
            return UsageError(CName, QStringLiteral("--single-pdf writes PDF, not --format %1")
                                         .arg(QString::fromLatin1(AOptions.Format)));
        AOptions.Format = "pdf";
    }
    return -1;
}

QString Extension(const QByteArray &AFormat)
{
    return AFormat == "jpeg" ? QStringLiteral(".jpg") : QLatin1Char('.') + QString::fromLatin1(AFormat);
}

// The findings as a table on stdout, then the counts and the skipped rows.
void PrintReport(const TSchool &ASchool, const QList<TSchoolFinding> &AFindings)
{
    QTextStream &out = Out();
    out << "Preflight of " << ASchool.Data.FileName << ": " << ASchool.Groups.size() << " groups, "
        << ASchool.Data.Persons.size() << " persons by " << ASchool.Data.ColumnName(ASchool.GroupColumn) << '\n';
    if (!AFindings.isEmpty()) {
        QList<QStringList> rows{{QStringLiteral("Group"), QStringLiteral("Line"), QStringLiteral("Person"),
                                 QStringLiteral("Photo"), QStringLiteral("Finding")}};
        for (const TSchoolFinding &f : AFindings)
            rows.append({f.Group >= 0 ? ASchool.Groups.at(f.Group).Name : QStringLiteral("-"),
                         f.Line > 0 ? QString::number(f.Line) : QStringLiteral("-"),
                         f.Person.isEmpty() ? QStringLiteral("-") : f.Person,
                         f.Photo.isEmpty() ? QStringLiteral("-") : f.Photo, f.Text()});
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
    int counts[TSchoolFinding::KindCount] = {};
    for (const TSchoolFinding &f : AFindings)
        ++counts[int(f.Kind)];
    static const char *const labels[TSchoolFinding::KindCount] = {"missing photo", "unnamed photo",
                                                                   "duplicate person", "low resolution",
                                                                   "shrunk name", "single person"};
    QStringList parts;
    for (int k = 0; k < TSchoolFinding::KindCount; ++k)
        parts.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(labels[k])).arg(counts[k]));
    out << "Findings: " << AFindings.size() << " (" << parts.join(QStringLiteral(", ")) << ")\n";
    for (const TClassBadRow &row : ASchool.BadRows)
        out << "Skipped line " << row.Line << ": " << row.Reason << '\n';
    out.flush();
}

void WriteReport(const QString &AFileName, const QJsonObject &AReport)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(AReport).toJson(QJsonDocument::Indented)) < 0 ||
        !file.commit())
        throw EKvError(QStringLiteral("Cannot write report \"%1\": %2").arg(AFileName, file.errorString()));
}

// "group i of n, k tiles remaining" with a bar of the tiles; only on a terminal.
class TSchoolProgress
{
public:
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
        FBar.Draw(QStringLiteral("Rendering"), FTilesDone, FTiles,
                  QStringLiteral("group %1 of %2, %3 tiles remaining")
                      .arg(std::min(FGroupsDone + 1, FGroups))
                      .arg(FGroups)
                      .arg(std::max(0, FTiles - FTilesDone)));
    }

    TTerminalBar FBar;
    int FGroups, FTiles;
    int FGroupsDone = 0, FTilesDone = 0;
};

// Tile steps of a page rendered here, counted by the school's progress.
class TTileCounter final : public IProgressSink
{
public:
    explicit TTileCounter(TSchoolProgress &AProgress) : FProgress(AProgress) {}
    void Start(const QString &, const QString &, int) override {}
    void Step(const QString &) override { FProgress.Tile(); }
    void SetMessage(const QString &) override {}
    bool Cancelled() override { return false; }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return QString(); }
    void Finish() override {}

private:
    TSchoolProgress &FProgress;
};

} // namespace

int CmdSchool(const QStringList &AArgs)
{
    QElapsedTimer timer;
    timer.start();
    TOptions opt;
    if (const int code = ParseOptions(AArgs, opt); code >= 0)
        return code;

    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView templ;
    if (!LoadLayout(templ, opt.Template))
        return ExitFailure;
    int composites = 0;
    for (int i = 0; i < templ.LayerCount(); ++i)
        composites += templ.GetLayers(i)->LayerType() == TLayerType::Composite ? 1 : 0;
    if (composites == 0)
        return Fail(QStringLiteral("\"%1\" has no composite layer").arg(opt.Template));

    TSchool school = TSchool::Read(opt.Index);
    const int column = opt.GroupBy.isEmpty() ? TClassGroups::DefaultColumn(school.Data) : school.Data.ColumnOf(opt.GroupBy);
    if (column < 0)
        return UsageError(CName, QStringLiteral("--group-by: \"%1\" has no column '%2'").arg(opt.Index, opt.GroupBy));
    if (!school.BadRows.isEmpty() && !opt.SkipBadRows) {
        for (const TClassBadRow &row : std::as_const(school.BadRows))
            Err() << "kavora-render: " << opt.Index << ':' << row.Line << ": " << row.Reason << '\n';
        return Fail(QStringLiteral("%1 malformed row(s) in \"%2\"; nothing written (--skip-bad-rows skips them)")
                        .arg(school.BadRows.size())
                        .arg(opt.Index));
    }
    if (school.Data.Persons.isEmpty())
        return Fail(QStringLiteral("\"%1\" lists no persons").arg(opt.Index));
    // Names sort as the user's language does, whatever formats numbers here.
    school.Group(column, QLocale::system());

    const QList<TSchoolFinding> findings = TSchoolPreflight::Run(templ, school);
    PrintReport(school, findings);
    const QString extension = Extension(opt.Format);
    if (!opt.Report.isEmpty())
        WriteReport(opt.Report, TSchoolPreflight::ReportJson(school, findings, opt.SinglePdf ? QString() : extension));
    if (opt.Strict && !findings.isEmpty())
        return Fail(QStringLiteral("%1 preflight finding(s); --strict writes no pages").arg(findings.size()));

    const QDir outDir(opt.OutDir);
    if (!QDir().mkpath(outDir.path()))
        return Fail(QStringLiteral("cannot create the folder \"%1\"").arg(opt.OutDir));
    const QString templatePath =
        opt.Template.startsWith(u':') ? opt.Template : QFileInfo(opt.Template).absoluteFilePath();
    std::unique_ptr<QTemporaryDir> rawDir;
    if (opt.SinglePdf) {
        rawDir = std::make_unique<QTemporaryDir>();
        if (!rawDir->isValid())
            return Fail(QStringLiteral("cannot create a temporary folder: %1").arg(rawDir->errorString()));
    }
    QList<TSchoolJob> jobs;
    int tiles = 0;
    for (qsizetype g = 0; g < school.Groups.size(); ++g) {
        const TClassGroup &group = school.Groups.at(g);
        TSchoolJob job;
        job.Group = group.Name;
        job.Output = opt.SinglePdf ? rawDir->filePath(QStringLiteral("%1.raw").arg(g))
                                   : QFileInfo(outDir.filePath(group.FileName + extension)).absoluteFilePath();
        job.Format = opt.SinglePdf ? QByteArrayLiteral("raw") : opt.Format;
        job.Quality = opt.Quality;
        job.Tiles = school.TileSources(group);
        job.PageValues = school.PageValues(group);
        job.Sets = opt.Sets.join(QStringLiteral("\r\n"));
        tiles += int(group.Persons.size()) * composites;
        jobs.append(job);
    }

    const QString pdfName =
        outDir.filePath(QFileInfo(opt.Template).completeBaseName() + QStringLiteral(".pdf"));
    std::unique_ptr<TPdfExport> pdf;
    if (opt.SinglePdf)
        pdf = std::make_unique<TPdfExport>(pdfName);
    TSchoolProgress progress(int(jobs.size()), tiles);
    const int workers = std::min<int>(opt.Jobs, int(jobs.size()));
    if (workers <= 1) {
        TTileCounter counter(progress);
        for (const TSchoolJob &job : std::as_const(jobs)) {
            try {
                QList<TuCompositeTiles::TPhotoProblem> problems;
                if (pdf) {
                    double dpi = 0;
                    pdf->AddPage(RenderSchoolJob(templatePath, job, &counter, dpi, &problems), dpi);
                } else {
                    problems = RunSchoolJob(templatePath, job, &counter);
                }
                ReportPhotoProblems(problems, QStringLiteral("group \"%1\": ").arg(job.Group));
            } catch (const EKvError &e) {
                progress.Finish();
                return Fail(QStringLiteral("group \"%1\": %2").arg(job.Group, e.Message()));
            }
            progress.GroupDone();
        }
    } else {
        // Pages for the one PDF arrive in any order and go in in group order.
        std::map<int, bool> arrived;
        int nextPage = 0;
        auto done = [&](int AJob) -> QString {
            progress.GroupDone();
            if (!pdf)
                return QString();
            arrived[AJob] = true;
            try {
                for (; arrived.count(nextPage) > 0; ++nextPage) {
                    const QString raw = jobs.at(nextPage).Output;
                    pdf->AddPage(ReadRawPage(raw), templ.DPI());
                    QFile::remove(raw);
                }
            } catch (const EKvError &e) {
                return e.Message();
            }
            return QString();
        };
        const int decodeThreads = std::max(1, QThread::idealThreadCount() / workers);
        const QString error = RunSchoolWorkers(
            templatePath, jobs, workers, decodeThreads, [&progress]() { progress.Tile(); }, done,
            [&jobs](int AJob, const TuCompositeTiles::TPhotoProblem &AProblem) {
                ReportPhotoProblems({AProblem}, QStringLiteral("group \"%1\": ").arg(jobs.at(AJob).Group));
            });
        if (!error.isEmpty()) {
            progress.Finish();
            return Fail(error);
        }
    }
    if (pdf)
        pdf->Close();
    progress.Finish();
    Out() << "Wrote " << (pdf ? QStringLiteral("%1 (%2 pages)").arg(QFileInfo(pdfName).absoluteFilePath()).arg(jobs.size())
                              : QStringLiteral("%1 pages to %2").arg(jobs.size()).arg(QFileInfo(opt.OutDir).absoluteFilePath()))
          << ": " << school.Data.Persons.size() << " persons, " << findings.size() << " findings, "
          << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    return ExitOk;
}

} // namespace KvCli
