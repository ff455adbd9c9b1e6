/*
 * Implements both sides of the school parent/worker protocol. RunSchoolWorkers starts copies of
 * this executable as "school-worker TEMPLATE", feeds each one job at a time as a single JSON line
 * on stdin, and parses the replies on stdout: "tile" per finished tile, "problem JSON" per photo
 * problem, then "done" or "fail MESSAGE". CmdSchoolWorker is the worker loop; it renders each job
 * through RunSchoolJob and writes either an image file or a raw page dump
 * (WriteRawPage/ReadRawPage). TInterrupt turns SIGINT, SIGTERM and SIGHUP into a flag plus a byte
 * on a self-pipe, so rendering stops between tiles and the parent's event loop wakes up to
 * terminate its workers.
 */
#include "SchoolJobs.h"
#include "RenderCli.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

#include "composite/CompositePage.h"
#include "composite/Examples.h"
#include "document/DocView.h"
#include "global/Errors.h"
#include "global/ProgressSink.h"
#include "render/ImageExport.h"

namespace KvCli {

namespace {

// Leads every raw page file; ReadRawPage rejects any file that does not start with it.
constexpr quint32 CRawMagic = 0x4B565250; // "KVRP"

// simplified() turns newlines and whitespace runs into single spaces, so an error message cannot
// break the one-line "fail" reply that the parent splits on '\n'.
QString OneLine(const QString &AText)
{
    return AText.simplified();
}

// Tells the parent about every tile on stdout.
class TWorkerProgress final : public IProgressSink
{
public:
    void Start(const QString &, const QString &, int) override {}
    // Flushed at once so the parent sees each tile while the page is still rendering, rather than
    // when stdout's buffer fills.
    void Step(const QString &) override
    {
        std::fputs("tile\n", stdout);
        std::fflush(stdout);
    }
    void SetMessage(const QString &) override {}
    // Rendering polls this, so a caught signal stops the page between tiles.
    bool Cancelled() override { return TInterrupt::Requested(); }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return QString(); }
    void Finish() override {}
};

// The first signal caught, or 0. It is a volatile sig_atomic_t so the handler may write it.
volatile std::sig_atomic_t GSignal = 0;
// The self-pipe: [0] is the read end the parent's event loop watches, [1] is written by the
// handler. Both stay -1 when no pipe could be made.
int GWake[2] = {-1, -1};

#ifdef Q_OS_UNIX
// Does only async-signal-safe work: it keeps the first signal number and writes one byte. Later
// signals only wake the loop again.
extern "C" void OnSignal(int ASignal)
{
    if (GSignal == 0)
        GSignal = ASignal;
    if (GWake[1] >= 0) {
        const char byte = 1;
        // Nothing to do when the pipe is full: one byte wakes the loop.
        [[maybe_unused]] const ssize_t written = ::write(GWake[1], &byte, 1);
    }
}
#endif

} // namespace

// Runs once per process; the atomic exchange makes any later call return immediately.
void TInterrupt::Install()
{
#ifdef Q_OS_UNIX
    static std::atomic<bool> installed{false};
    if (installed.exchange(true))
        return;
    // FD_CLOEXEC keeps the pipe out of the worker processes started later. O_NONBLOCK means the
    // handler's write can never block on a full pipe.
    if (::pipe(GWake) == 0) {
        for (const int fd : GWake) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    } else {
        // Without a pipe, WakeDescriptor returns -1 and RunSchoolWorkers does not watch for
        // signals; the flag still works.
        GWake[0] = GWake[1] = -1;
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls cut by a signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &action, nullptr);
#endif
}

int TInterrupt::Signal()
{
    return int(GSignal);
}

int TInterrupt::WakeDescriptor()
{
    return GWake[0];
}

// Each tile is stored as a two-element array [photo, values], the same layout FromJson reads back.
QJsonObject TSchoolJob::ToJson() const
{
    QJsonArray tiles;
    for (const TuCompositeTiles::TTileSource &tile : Tiles)
        tiles.append(QJsonArray{tile.Photo, tile.Values});
    return QJsonObject{{QStringLiteral("group"), Group},
                       {QStringLiteral("output"), Output},
                       {QStringLiteral("format"), QString::fromLatin1(Format)},
                       {QStringLiteral("quality"), Quality},
                       {QStringLiteral("tiles"), tiles},
                       {QStringLiteral("page"), PageValues},
                       {QStringLiteral("set"), Sets},
                       {QStringLiteral("autoOrient"), AutoOrient},
                       {QStringLiteral("faceAlign"), FaceAlign}};
}

// Missing keys fall back to defaults: empty strings, false for the options, and DefaultJpegQuality
// for quality.
TSchoolJob TSchoolJob::FromJson(const QJsonObject &AObject)
{
    TSchoolJob job;
    job.Group = AObject.value(QStringLiteral("group")).toString();
    job.Output = AObject.value(QStringLiteral("output")).toString();
    job.Format = AObject.value(QStringLiteral("format")).toString().toLatin1();
    job.Quality = AObject.value(QStringLiteral("quality")).toInt(TuImageExport::DefaultJpegQuality);
    for (const QJsonValue &tile : AObject.value(QStringLiteral("tiles")).toArray())
        job.Tiles.append({tile.toArray().at(0).toString(), tile.toArray().at(1).toString()});
    job.PageValues = AObject.value(QStringLiteral("page")).toString();
    job.Sets = AObject.value(QStringLiteral("set")).toString();
    job.AutoOrient = AObject.value(QStringLiteral("autoOrient")).toBool();
    job.FaceAlign = AObject.value(QStringLiteral("faceAlign")).toBool();
    return job;
}

// Throws EKvError when the template does not load, when interrupted, or when the page has no area.
// ADpi is set only on success. AProblems is filled before the interrupt check, so it holds the
// problems even when the function then throws.
QImage RenderSchoolJob(const QString &ATemplate, const TSchoolJob &AJob, IProgressSink *ASink, double &ADpi,
                       QList<TuCompositeTiles::TPhotoProblem> *AProblems)
{
    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView view;
    if (!LoadLayout(view, ATemplate))
        throw EKvError(QStringLiteral("the template \"%1\" did not load").arg(ATemplate));
    ApplyPortraitOptions(view, AJob.AutoOrient, AJob.FaceAlign);
    TuCompositePage::TPageInput input;
    input.Sources = &AJob.Tiles;
    input.PageValues = AJob.PageValues;
    input.Sets = AJob.Sets;
    // A school page is written, never zoomed into.
    input.TilesAtPrintSize = true;
    const TuCompositePage::TPageResult result = TuCompositePage::Render(view, input, ASink);
    if (AProblems)
        *AProblems = result.Problems;
    // A page cut short by an interrupt is never written.
    if (TInterrupt::Requested() || result.Cancelled)
        throw EKvError(QStringLiteral("interrupted"));
    if (result.Page.isNull())
        throw EKvError(QStringLiteral("the page of \"%1\" has no area").arg(ATemplate));
    ADpi = view.DPI();
    return result.Page;
}

// A Format of exactly "raw" writes the uncompressed dump; any other format goes to TuImageExport
// with the job's quality and the template's DPI.
QList<TuCompositeTiles::TPhotoProblem> RunSchoolJob(const QString &ATemplate, const TSchoolJob &AJob,
                                                    IProgressSink *ASink)
{
    double dpi = 0;
    QList<TuCompositeTiles::TPhotoProblem> problems;
    const QImage page = RenderSchoolJob(ATemplate, AJob, ASink, dpi, &problems);
    if (AJob.Format == "raw")
        WriteRawPage(page, AJob.Output);
    else
        TuImageExport::SaveToFile(page, AJob.Output, AJob.Quality, dpi);
    return problems;
}

// Compact JSON contains no newline, so a problem fits on the single "problem " line the parent
// parses.
QByteArray ProblemToJson(const TuCompositeTiles::TPhotoProblem &AProblem)
{
    const QJsonObject object{
        {QStringLiteral("kind"), TuCompositeTiles::ProblemKindKey(AProblem.Kind)},
        {QStringLiteral("file"), AProblem.File},
        {QStringLiteral("reason"), AProblem.Reason},
        {QStringLiteral("layer"), AProblem.Layer},
        {QStringLiteral("tile"), AProblem.Tile}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An unknown or missing kind falls back to Unreadable; a missing layer or tile becomes -1.
TuCompositeTiles::TPhotoProblem ProblemFromJson(const QByteArray &AJson)
{
    const QJsonObject object = QJsonDocument::fromJson(AJson).object();
    TuCompositeTiles::TPhotoProblem problem;
    if (!TuCompositeTiles::ProblemKindFromKey(object.value(QStringLiteral("kind")).toString(), problem.Kind))
        problem.Kind = TuCompositeTiles::TPhotoProblem::TKind::Unreadable;
    problem.File = object.value(QStringLiteral("file")).toString();
    problem.Reason = object.value(QStringLiteral("reason")).toString();
    problem.Layer = object.value(QStringLiteral("layer")).toInt(-1);
    problem.Tile = object.value(QStringLiteral("tile")).toInt(-1);
    return problem;
}

// The layout is a header of magic, width, height and QImage::Format as 32-bit values in
// QDataStream's byte order, followed by each row's bytesPerLine bytes, padding included. For
// example, a 3-pixel-wide Format_ARGB32 page writes 12 bytes per row.
void WriteRawPage(const QImage &APage, const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EKvError(QStringLiteral("Cannot write \"%1\": %2").arg(AFileName, file.errorString()));
    QDataStream out(&file);
    out << CRawMagic << qint32(APage.width()) << qint32(APage.height()) << qint32(APage.format());
    for (int y = 0; y < APage.height(); ++y)
        out.writeRawData(reinterpret_cast<const char *>(APage.constScanLine(y)),
                         int(APage.bytesPerLine()));
    // flush() only hands buffered data to the file; a failed stream or flush throws.
    if (out.status() != QDataStream::Ok || !file.flush())
        throw EKvError(QStringLiteral("Cannot write \"%1\": %2").arg(AFileName, file.errorString()));
}

// Accepts a file only with the magic, positive dimensions and a format strictly between 0 and
// NImageFormats. It allocates the same width and format, so each row has the writer's
// bytesPerLine. A short file fails on the first incomplete row and throws.
QImage ReadRawPage(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot read \"%1\": %2").arg(AFileName, file.errorString()));
    QDataStream in(&file);
    quint32 magic = 0;
    qint32 w = 0, h = 0, format = 0;
    in >> magic >> w >> h >> format;
    QImage page;
    if (magic == CRawMagic && w > 0 && h > 0 && format > 0 && format < QImage::NImageFormats)
        page = QImage(w, h, QImage::Format(format));
    bool ok = !page.isNull();
    for (int y = 0; ok && y < h; ++y)
        ok = in.readRawData(reinterpret_cast<char *>(page.scanLine(y)), int(page.bytesPerLine())) ==
             page.bytesPerLine();
    if (!ok)
        throw EKvError(QStringLiteral("Cannot read \"%1\": not a complete page").arg(AFileName));
    return page;
}

// Returns why the run stopped: empty on success, otherwise the first reason seen (interrupt or a
// worker that would not start). Results come through AEvents: Done per job with an empty or error
// text, Tile per tile, and Problem per photo problem of the job in progress.
QString RunSchoolWorkers(const QString &ATemplate, const QList<TSchoolJob> &AJobs, int AWorkers, int ADecodeThreads,
                         const QString &ALocale, const TWorkerEvents &AEvents)
{
    // Job is the index of the job the worker is drawing, or -1. Pending holds the part of stdout
    // not yet ended by '\n'.
    struct TWorker
    {
        std::unique_ptr<QProcess> Process;
        int Job = -1;
        QByteArray Pending;
    };
    QEventLoop loop;
    // At least one worker, even when AWorkers is 0 or negative.
    std::vector<TWorker> workers(size_t(std::max(1, AWorkers)));
    qsizetype next = 0;
    int running = 0;
    // A worker that dies is replaced, but not without end.
    int restarts = int(AJobs.size());
    QString stop;
    QStringList args{QStringLiteral("school-worker"), ATemplate};
    if (ADecodeThreads >= 0)
        args << QStringLiteral("--decode-threads") << QString::number(ADecodeThreads);
    if (!ALocale.isEmpty())
        args << QStringLiteral("--locale") << ALocale;

    // Hands out the next job, or closes the worker's stdin. Closing stdin makes the worker's
    // readLine return empty, so it leaves its loop and exits.
    auto dispatch = [&](TWorker &AWorker) {
        if (!stop.isEmpty() || next >= AJobs.size()) {
            AWorker.Job = -1;
            AWorker.Process->closeWriteChannel();
            return;
        }
        AWorker.Job = int(next++);
        AWorker.Process->write(QJsonDocument(AJobs.at(AWorker.Job).ToJson()).toJson(QJsonDocument::Compact) + '\n');
    };
    // std::exchange clears Job first, so a later finished signal for the same worker cannot report
    // the job a second time.
    auto ended = [&](TWorker &AWorker, const QString &AError) {
        const int job = std::exchange(AWorker.Job, -1);
        if (job >= 0)
            AEvents.Done(job, AError);
    };
    // A restart reuses the same QProcess. Pending is cleared so a partial line from the dead
    // process is not joined to new output. waitForStarted blocks until the process starts or
    // fails.
    auto start = [&](TWorker &AWorker) {
        AWorker.Pending.clear();
        AWorker.Process->start(QCoreApplication::applicationFilePath(), args);
        if (!AWorker.Process->waitForStarted()) {
            if (stop.isEmpty())
                stop = QStringLiteral("cannot start a worker process: %1").arg(AWorker.Process->errorString());
            return false;
        }
        ++running;
        dispatch(AWorker);
        return true;
    };

    std::unique_ptr<QSocketNotifier> wake;
    if (TInterrupt::WakeDescriptor() >= 0) {
        // The byte in the pipe is never read, so the notifier is disabled on its first activation
        // to stop it firing again and again.
        wake = std::make_unique<QSocketNotifier>(TInterrupt::WakeDescriptor(), QSocketNotifier::Read);
        QObject::connect(wake.get(), &QSocketNotifier::activated, &loop, [&]() {
            wake->setEnabled(false);
            if (stop.isEmpty())
                stop = QStringLiteral("interrupted");
            // Workers stop between tiles and write nothing half done.
            for (TWorker &worker : workers)
                if (worker.Process->state() != QProcess::NotRunning) {
                    worker.Process->closeWriteChannel();
                    worker.Process->terminate();
                }
        });
    }

    for (TWorker &worker : workers) {
        worker.Process = std::make_unique<QProcess>();
        QProcess &process = *worker.Process;
        // Worker stderr goes straight to this process's stderr; only stdout is parsed.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Captures a pointer into workers. This is valid because the vector is never resized after
        // construction.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&, w = &worker]() {
            w->Pending += w->Process->readAllStandardOutput();
            qsizetype eol;
            // Handles only complete lines; a partial line waits in Pending for the next read.
            // mid(8) skips "problem ", and problems are passed on only while a job is assigned.
            while ((eol = w->Pending.indexOf('\n')) >= 0) {
                const QByteArray line = w->Pending.left(eol);
                w->Pending.remove(0, eol + 1);
                if (line == "tile") {
                    AEvents.Tile();
                } else if (line.startsWith("problem ")) {
                    if (AEvents.Problem && w->Job >= 0)
                        AEvents.Problem(w->Job, ProblemFromJson(line.mid(8)));
                } else if (line == "done" || line.startsWith("fail ")) {
                    // mid(5) skips "fail ". The same worker then gets the next job or has its
                    // stdin closed.
                    ended(*w, line == "done" ? QString() : QString::fromUtf8(line.mid(5)));
                    dispatch(*w);
                }
            }
        });
        // A worker exiting with a job still assigned ends that job, for example "a worker process
        // ended (exit code 1) while drawing it". A normal exit after stdin closes has Job -1 and
        // reports nothing.
        QObject::connect(&process, &QProcess::finished, &loop, [&, w = &worker](int AExitCode, QProcess::ExitStatus AStatus) {
            --running;
            ended(*w, QStringLiteral("a worker process ended (%1 %2) while drawing it")
                          .arg(AStatus == QProcess::CrashExit ? QStringLiteral("crash") : QStringLiteral("exit code"))
                          .arg(AExitCode));
            // Because of &&, the restart budget is decremented only when there is no stop and jobs
            // remain.
            if (stop.isEmpty() && next < AJobs.size() && restarts-- > 0)
                start(*w);
            if (running == 0)
                loop.quit();
        });
        // After one worker fails to start, stop is set and no further workers are created. Those
        // already running finish their current job and are then closed.
        if (!start(worker))
            break;
    }
    // exec() runs only when some worker runs; otherwise nothing would ever quit the loop.
    if (running > 0)
        loop.exec();
    // Jobs no worker took end as not made.
    for (; next < AJobs.size(); ++next)
        AEvents.Done(int(next), stop.isEmpty() ? QStringLiteral("no worker process was left") : stop);
    return stop;
}

// Options after TEMPLATE are read in name/value pairs. Unknown names and a trailing unpaired
// argument are ignored.
int CmdSchoolWorker(const QStringList &AArgs)
{
    if (AArgs.isEmpty())
        return UsageError("school-worker", QStringLiteral("expected TEMPLATE"));
    // With handlers installed, the SIGTERM sent by the parent's terminate() sets the flag, so the
    // page in progress stops between tiles and is not written.
    TInterrupt::Install();
    const QString templateName = AArgs.first();
    for (qsizetype i = 1; i + 1 < AArgs.size(); i += 2) {
        if (AArgs.at(i) == QLatin1String("--decode-threads"))
            TuCompositeTiles::SetDecodeAheadThreads(AArgs.at(i + 1).toInt());
        else if (AArgs.at(i) == QLatin1String("--locale"))
            QLocale::setDefault(QLocale(AArgs.at(i + 1)));
    }
    QFile in;
    // Reads jobs from standard input, one JSON object per line.
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read the jobs"));
    TWorkerProgress progress;
    while (!TInterrupt::Requested()) {
        const QByteArray line = in.readLine();
        // An empty result means end of input. A blank line still contains '\n', so it is parsed
        // and answered as a job that is not JSON.
        if (line.isEmpty())
            break;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        QString answer = QStringLiteral("done");
        try {
            if (!doc.isObject())
                throw EKvError(QStringLiteral("a job that is not JSON"));
            // A bad photo spoils its tile: the page is written and the photo reported.
            for (const TuCompositeTiles::TPhotoProblem &problem :
                 RunSchoolJob(templateName, TSchoolJob::FromJson(doc.object()), &progress)) {
                // Problem lines come before this job's "done", while the parent still has the job
                // assigned to this worker.
                std::fputs("problem ", stdout);
                std::fputs(ProblemToJson(problem).constData(), stdout);
                std::fputs("\n", stdout);
            }
        } catch (const EKvError &e) {
            answer = QStringLiteral("fail ") + OneLine(e.Message());
        } catch (const std::exception &e) {
            answer = QStringLiteral("fail ") + OneLine(QString::fromLocal8Bit(e.what()));
        }
        // One flush pushes out any problem lines together with the answer.
        std::fputs((answer + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    // Returns ExitOk even after failed jobs or an interrupt; the parent learns each job's outcome
    // from its answer line.
    return ExitOk;
}

} // namespace KvCli
