#include "SchoolJobs.h"
#include "RenderCli.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cstdio>
#include <memory>
#include <vector>

#include "composite/CompositePage.h"
#include "composite/Examples.h"
#include "document/DocView.h"
#include "global/Errors.h"
#include "global/ProgressSink.h"
#include "render/ImageExport.h"

namespace KvCli {

namespace {

constexpr quint32 CRawMagic = 0x4B565250; // "KVRP"

QString OneLine(const QString &AText)
{
    return AText.simplified();
}

// Tells the parent about every tile on stdout.
class TWorkerProgress final : public IProgressSink
{
public:
    void Start(const QString &, const QString &, int) override {}
    void Step(const QString &) override
    {
        std::fputs("tile\n", stdout);
        std::fflush(stdout);
    }
    void SetMessage(const QString &) override {}
    bool Cancelled() override { return false; }
    void ProcessEvents() override {}
    QString RemainingTimeText() override { return QString(); }
    void Finish() override {}
};

} // namespace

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
                       {QStringLiteral("set"), Sets}};
}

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
    return job;
}

QImage RenderSchoolJob(const QString &ATemplate, const TSchoolJob &AJob, IProgressSink *ASink, double &ADpi,
                       QList<TuCompositeTiles::TPhotoProblem> *AProblems)
{
    // Makes the bundled examples readable by their resource paths.
    (void)TuExamples::ClassCompositeTemplate();
    TDocView view;
    if (!LoadLayout(view, ATemplate))
        throw EKvError(QStringLiteral("the template \"%1\" did not load").arg(ATemplate));
    TuCompositePage::TPageInput input;
    input.Sources = &AJob.Tiles;
    input.PageValues = AJob.PageValues;
    input.Sets = AJob.Sets;
    const TuCompositePage::TPageResult result = TuCompositePage::Render(view, input, ASink);
    if (AProblems)
        *AProblems = result.Problems;
    if (result.Page.isNull())
        throw EKvError(QStringLiteral("the page of \"%1\" has no area").arg(ATemplate));
    ADpi = view.DPI();
    return result.Page;
}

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
    if (out.status() != QDataStream::Ok || !file.flush())
        throw EKvError(QStringLiteral("Cannot write \"%1\": %2").arg(AFileName, file.errorString()));
}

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

QString RunSchoolWorkers(const QString &ATemplate, const QList<TSchoolJob> &AJobs, int AWorkers, int ADecodeThreads,
                         const std::function<void()> &AOnTile, const std::function<QString(int)> &AOnDone,
                         const std::function<void(int, const TuCompositeTiles::TPhotoProblem &)> &AOnProblem)
{
    struct TWorker
    {
        std::unique_ptr<QProcess> Process;
        int Job = -1;
        QByteArray Pending;
    };
    QEventLoop loop;
    std::vector<TWorker> workers(size_t(std::max(1, AWorkers)));
    qsizetype next = 0;
    int running = 0;
    QString error;

    auto dispatch = [&](TWorker &AWorker) {
        if (!error.isEmpty() || next >= AJobs.size()) {
            AWorker.Job = -1;
            AWorker.Process->closeWriteChannel();
            return;
        }
        AWorker.Job = int(next++);
        AWorker.Process->write(QJsonDocument(AJobs.at(AWorker.Job).ToJson()).toJson(QJsonDocument::Compact) + '\n');
    };
    auto setError = [&](const QString &AText) {
        if (error.isEmpty())
            error = AText;
    };

    for (TWorker &worker : workers) {
        worker.Process = std::make_unique<QProcess>();
        QProcess &process = *worker.Process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&, w = &worker]() {
            w->Pending += w->Process->readAllStandardOutput();
            qsizetype eol;
            while ((eol = w->Pending.indexOf('\n')) >= 0) {
                const QByteArray line = w->Pending.left(eol);
                w->Pending.remove(0, eol + 1);
                if (line == "tile") {
                    AOnTile();
                } else if (line.startsWith("problem ")) {
                    if (AOnProblem && w->Job >= 0)
                        AOnProblem(w->Job, ProblemFromJson(line.mid(8)));
                } else if (line == "done") {
                    const QString failed = AOnDone(w->Job);
                    if (!failed.isEmpty())
                        setError(failed);
                    dispatch(*w);
                } else if (line.startsWith("fail ")) {
                    setError(QStringLiteral("group \"%1\": %2").arg(AJobs.at(w->Job).Group, QString::fromUtf8(line.mid(5))));
                    dispatch(*w);
                }
            }
        });
        QObject::connect(&process, &QProcess::finished, &loop, [&, w = &worker](int AExitCode, QProcess::ExitStatus AStatus) {
            if (w->Job >= 0)
                setError(QStringLiteral("a worker process ended (%1 %2) while rendering group \"%3\"")
                             .arg(AStatus == QProcess::CrashExit ? QStringLiteral("crash") : QStringLiteral("exit code"))
                             .arg(AExitCode)
                             .arg(AJobs.at(w->Job).Group));
            w->Job = -1;
            if (--running == 0)
                loop.quit();
        });
        QStringList args{QStringLiteral("school-worker"), ATemplate};
        if (ADecodeThreads >= 0)
            args << QStringLiteral("--decode-threads") << QString::number(ADecodeThreads);
        process.start(QCoreApplication::applicationFilePath(), args);
        if (!process.waitForStarted()) {
            setError(QStringLiteral("cannot start a worker process: %1").arg(process.errorString()));
            break;
        }
        ++running;
        dispatch(worker);
    }
    if (running > 0)
        loop.exec();
    return error;
}

int CmdSchoolWorker(const QStringList &AArgs)
{
    if (AArgs.isEmpty())
        return UsageError("school-worker", QStringLiteral("expected TEMPLATE"));
    const QString templateName = AArgs.first();
    if (AArgs.size() == 3 && AArgs.at(1) == QLatin1String("--decode-threads"))
        TuCompositeTiles::SetDecodeAheadThreads(AArgs.at(2).toInt());
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read the jobs"));
    TWorkerProgress progress;
    for (;;) {
        const QByteArray line = in.readLine();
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
                std::fputs("problem ", stdout);
                std::fputs(ProblemToJson(problem).constData(), stdout);
                std::fputs("\n", stdout);
            }
        } catch (const EKvError &e) {
            answer = QStringLiteral("fail ") + OneLine(e.Message());
        } catch (const std::exception &e) {
            answer = QStringLiteral("fail ") + OneLine(QString::fromLocal8Bit(e.what()));
        }
        std::fputs((answer + QLatin1Char('\n')).toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return ExitOk;
}

} // namespace KvCli
