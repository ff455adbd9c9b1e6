#pragma once
// kavora-render, the headless batch tool: a table of commands (RenderCli.cpp), one
// file per command (Cmd*.cpp), and the few helpers they share (CliSupport.cpp).
#include <QList>
#include <QString>
#include <QStringList>

#include "composite/CompositePage.h"

class QTextStream;
class TDocView;

namespace KvCli {

enum TExitCode { ExitOk = 0, ExitFailure = 1, ExitUsage = 2 };

struct TCommand
{
    const char *Name;
    const char *Synopsis; // the arguments, for the usage lines
    const char *Summary;  // one line for the overview
    const char *Help;     // the details shown by "kavora-render NAME --help"
    int (*Run)(const QStringList &AArgs); // the arguments after the name; the exit code
};

// Runs one command line (without the program name); returns the process exit code.
int Run(const QStringList &AArgs);

// UTF-8 standard output and error.
QTextStream &Out();
QTextStream &Err();
// "kavora-render: AMessage" as one line on stderr; returns ExitFailure.
int Fail(const QString &AMessage);
// "kavora-render: ACommand: AMessage (see ...)" on stderr; returns ExitUsage.
int UsageError(const char *ACommand, const QString &AMessage);
// Exactly ACount plain arguments (a "--" ends the options); prints the usage error
// and returns false otherwise.
bool TakeArguments(const char *ACommand, const QStringList &AArgs, int ACount, QStringList &AResult);

// Loads a layout file into AView; false after printing why it did not load. AIsV2
// receives whether it was a v2 file.
bool LoadLayout(TDocView &AView, const QString &AFilename, bool *AIsV2 = nullptr);
// Saves AView to a layout file; false after printing why it could not.
bool SaveLayout(TDocView &AView, const QString &AFilename);

// Names each problem photo once on stderr, after APrefix: unreadable, damaged, stored
// rotated ("IMG_0042.JPG is stored rotated (EXIF 6); use --auto-orient") and what
// framing by the face found ("IMG_0042.JPG: face too large for this frame"); returns
// how many of them were unreadable, damaged or stored rotated.
int ReportPhotoProblems(const QList<TuCompositeTiles::TPhotoProblem> &AProblems, const QString &APrefix = QString());
// ", N unreadable, M damaged, K stored rotated, L with face findings" for the summary
// line (empty when there were none).
QString PhotoProblemSummary(const QList<TuCompositeTiles::TPhotoProblem> &AProblems);
// --auto-orient: the layout upright by the camera's tag; --face-align: the photo of
// every composite's tile aligned by the face.
void ApplyPortraitOptions(TDocView &AView, bool AAutoOrient, bool AFaceAlign);
// Draws AView's page through the composite page job with a bar on stderr, names the
// photos that would not read, and writes the page to AOutput at the page's DPI.
// ExitOk with AResult filled, else the exit code after the message: with AStrict, a
// photo that is unreadable, damaged or stored rotated writes nothing; a page without
// area neither. Errors of the layout and of
// writing pass.
int WriteCompositePage(TDocView &AView, const TuCompositePage::TPageInput &AInput, const QString &ALayoutName,
                       const QString &AOutput, int AQuality, bool AStrict, TuCompositePage::TPageResult &AResult);

int CmdInfo(const QStringList &AArgs);
int CmdText(const QStringList &AArgs);
int CmdConvert(const QStringList &AArgs);
int CmdRender(const QStringList &AArgs);

} // namespace KvCli
