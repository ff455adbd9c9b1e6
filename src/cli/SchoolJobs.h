#pragma once
// The pages of kavora-render school: one job per group, rendered here or in worker
// processes of this same program. The engine keeps process-wide state that is not
// made for threads (the one shared text painter, the current decode-ahead source and
// device scale, the image pool's caches); separate processes share none of it, so
// pages render side by side without a lock, and a worker's memory is its own page's.
#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>

#include "composite/CompositeTiles.h"

class IProgressSink;

namespace KvCli {

struct TSchoolJob
{
    QString Group;   // the group's name, for messages
    QString Output;  // the file to write
    QByteArray Format; // "jpeg", "png", "pdf", or "raw" for a page the caller collects
    int Quality = 85;
    QList<TuCompositeTiles::TTileSource> Tiles;
    QString PageValues;
    QString Sets;
    bool AutoOrient = false; // --auto-orient
    bool FaceAlign = false;  // --face-align

    QJsonObject ToJson() const;
    static TSchoolJob FromJson(const QJsonObject &AObject);
};

// Ctrl-C (SIGINT), SIGTERM and a closed terminal (SIGHUP) end a school run cleanly: the
// signal is noted, the page in work stops between tiles and is not written, and every
// temporary file goes on the way out.
class TInterrupt
{
public:
    TInterrupt() = delete;
    static void Install();
    // The signal that asked to stop, or 0.
    static int Signal();
    static bool Requested() { return Signal() != 0; }
    // Readable once a signal came: for waking an event loop.
    static int WakeDescriptor();
};

// Loads ATemplate, applies the job's portrait options (ApplyPortraitOptions) and draws
// the job's page through the composite page job; ADpi
// receives the template's DPI, AProblems (when given) the photos that could not be read,
// are damaged, stored rotated or framed by the face with findings (their Tile is the
// index into the job's Tiles). A bad photo spoils its
// tile only. Throws EKvError on failure (the template's own load messages are printed
// on stderr) and when an interrupt came while it drew.
QImage RenderSchoolJob(const QString &ATemplate, const TSchoolJob &AJob, IProgressSink *ASink, double &ADpi,
                       QList<TuCompositeTiles::TPhotoProblem> *AProblems = nullptr);
// The same, then writes the page to the job's output in its format; returns the
// problems of its photos.
QList<TuCompositeTiles::TPhotoProblem> RunSchoolJob(const QString &ATemplate, const TSchoolJob &AJob,
                                                    IProgressSink *ASink);

// A page as raw pixels, for handing pages to the process that writes one PDF.
void WriteRawPage(const QImage &APage, const QString &AFileName);
QImage ReadRawPage(const QString &AFileName);

struct TWorkerEvents
{
    std::function<void()> Tile; // a tile was rendered
    // A photo of a job could not be read or is damaged; before the job's Done.
    std::function<void(int AJob, const TuCompositeTiles::TPhotoProblem &AProblem)> Problem;
    // A job ended: its page written (AError empty) or not, with why.
    std::function<void(int AJob, const QString &AError)> Done;
};

// Runs AJobs in AWorkers worker processes (school-worker), each taking the next job
// when its last one ended; ADecodeThreads is each worker's decode-ahead thread count,
// ALocale the locale names sort and change case by. A page that fails is reported and
// the others go on; a worker that dies is replaced. Returns why the run ended early
// (an interrupt, no worker could start), else an empty text - once every worker has
// finished.
QString RunSchoolWorkers(const QString &ATemplate, const QList<TSchoolJob> &AJobs, int AWorkers, int ADecodeThreads,
                         const QString &ALocale, const TWorkerEvents &AEvents);

// A photo problem as one line of JSON between the processes, and back.
QByteArray ProblemToJson(const TuCompositeTiles::TPhotoProblem &AProblem);
TuCompositeTiles::TPhotoProblem ProblemFromJson(const QByteArray &AJson);

// kavora-render school-worker TEMPLATE [--decode-threads N] [--locale NAME]: reads one
// job per line (JSON) from stdin and answers "tile" per tile, "problem JSON" per bad
// photo, then "done" or "fail MESSAGE".
int CmdSchoolWorker(const QStringList &AArgs);

} // namespace KvCli
