/*
 * Dispatches one kavora-render command line. The order of checks is: the overview on no arguments,
 * -h/--help or "help"; "help NAME"; --version; the hidden school-worker entry; and finally a
 * lookup in the command table. Each command entry holds its synopsis, summary and help text next
 * to its function, so the overview and per-command help are generated from the same table that
 * dispatch uses. Exceptions escaping a command become exit status 1, and usage problems become 2.
 */
#include "RenderCli.h"

#include "global/Errors.h"

#include <QTextStream>
#include <exception>
#include <iterator>

namespace KvCli {

// Entry points defined in their own files and not declared in RenderCli.h; the table and Run refer
// to them here.
int CmdComposite(const QStringList &AArgs); // CmdComposite.cpp
int CmdSchool(const QStringList &AArgs);    // CmdSchool.cpp
int CmdSchoolWorker(const QStringList &AArgs); // SchoolJobs.cpp
int CmdSchoolReport(const QStringList &AArgs); // CmdSchoolReport.cpp
// The school command's synopsis and help text live with its code; the table entry below points at
// them.
extern const char *const CSchoolSynopsis;     // CmdSchool.cpp
extern const char *const CSchoolHelp;

namespace {

// One line per command; each command lives in its own Cmd*.cpp.
const TCommand CCommands[] = {
    {"info", "FILE.KvLayout [--index DATA]", "page size, units, DPI, layers, embedded files and placeholders of a layout",
     "Prints the page size in pixels, the units and DPI, one line per layer (index from\n"
     "the bottom, type, position, size, caption), one line per embedded file (index,\n"
     "size in bytes, tag, tag string, name) and one line per placeholder the layout uses\n"
     "(on the page or in a composite's tiles) with the layers using it and what fills it\n"
     "when school draws it: the layout's own value, the tile's photo file name, school's\n"
     "page values, the person's row - with --index DATA the columns of that data file\n"
     "too - or nothing (printed as written).\n",
     CmdInfo},
    {"text", "FILE.KvLayout", "print the layout text of a layout",
     "Prints the layout text of the document as it was read, one name=value per line\n"
     "(a KvLayout_v2 file shows its KvLayout_v3 form).\n",
     CmdText},
    {"convert", "IN.KvLayout OUT.KvLayout", "read a layout and write it again (v2 becomes v3)",
     "Reads IN and writes it to OUT in the current format (KvLayout_v3), keeping the\n"
     "embedded files the layout uses. OUT is replaced only once it is fully written.\n",
     CmdConvert},
    {"render", "LAYOUT.KvLayout OUT.jpg|OUT.png|OUT.pdf [--set Name=Value ...] [--quality N] [--strict] [--auto-orient]",
     "render the page of a layout into a JPEG, PNG or PDF file",
     "Renders the page at its pixel size with placeholders replaced and writes it as JPEG,\n"
     "PNG or PDF by the extension of OUT (JPEG and PNG carry the page's DPI; a PDF page has\n"
     "the page's physical size at its DPI and holds the picture at full resolution). The\n"
     "tiles of composite layers are prepared from the photos the layout lists. Each --set\n"
     "Name=Value is merged into the layout's placeholders (an empty value removes that\n"
     "name); --quality sets the JPEG quality (0 to 100, default 85). A missing image shows\n"
     "as a marked frame; an image of the layout that does not decode fails the command. A\n"
     "composite photo that cannot be read shows \"photo not available\" in its tile and a\n"
     "truncated one what it decodes; both are named on stderr, and --strict makes them fail\n"
     "the command without writing. --auto-orient turns every photo upright as its camera's\n"
     "orientation tag says (the layout's \"Upright by the camera's tag\"); without it a\n"
     "composite photo stored rotated is named (\"IMG_0042.JPG is stored rotated (EXIF 6);\n"
     "use --auto-orient\") and fails the command with --strict.\n",
     CmdRender},
    {"composite",
     "TEMPLATE.KvLayout PHOTO... | --photos DIR [--out OUT.jpg] [--set Name=Value ...] [--quality N] [--strict] "
     "[--auto-orient] [--face-align]",
     "put photos into a template's composite and render the page",
     "Puts the photos (.jpg, .jpeg, .png; every such file of each --photos DIR) into every\n"
     "composite layer of TEMPLATE, prepares one tile per photo through the layer's tile\n"
     "layout (ordered as the layer says, names from the file names) and writes the page\n"
     "to OUT (.jpg, .png or .pdf; default: TEMPLATE's name with .jpg in the current\n"
     "folder). --set and\n"
     "--quality work as for render. TEMPLATE may be the bundled example\n"
     ":/examples/ClassComposite.KvLayout. A bar on stderr shows the tiles while they\n"
     "render (only on a terminal). A photo that cannot be read shows \"photo not\n"
     "available\" in its tile, a truncated one what it decodes; both are named on stderr\n"
     "and the page is written (exit status 0) unless --strict. --auto-orient works as for\n"
     "render. --face-align frames the photo of every tile by its face: the head half the\n"
     "frame's height, the eyes 40 % of it below the top, the face in the middle across;\n"
     "faces are found once per photo file and kept in the cache folder. A photo without a\n"
     "face is placed as the tile layout says; no face, several faces, a face too large or\n"
     "too close to the edge for its frame and too few pixels in print are named on stderr.\n",
     CmdComposite},
    {"school", CSchoolSynopsis, "one composite page per class of a school's data file", CSchoolHelp, CmdSchool},
    {"school-report", "merge REPORT.json REPORT.json ... [--out FILE.json]",
     "join the reports of a school run split over machines",
     "Joins the reports (--report) of the parts of one school run - its shards or groups\n"
     "made by several runs - into the report one run over the whole school gives, and\n"
     "prints it (or writes it to FILE.json). Fails when the reports are of different\n"
     "data, templates or options, when a group is in two of them or groups are missing.\n",
     CmdSchoolReport},
};

// Linear search by exact, case-sensitive name. It returns a pointer into the static table, or
// nullptr when the name is unknown. "school-worker" is not in the table, so it is never found
// here.
const TCommand *FindCommand(const QString &AName)
{
    for (const TCommand &cmd : CCommands)
        if (AName == QLatin1String(cmd.Name))
            return &cmd;
    return nullptr;
}

// The caller picks the stream: stdout when help was asked for, stderr when the command line was
// empty.
void PrintOverview(QTextStream &AStream)
{
    AStream << "Usage: kavora-render COMMAND [ARGS...]\n"
               "       kavora-render COMMAND --help\n"
               "\n"
               "Headless batch tool for Kavora layouts (.KvLayout files).\n"
               "\n"
               "Commands:\n";
    // leftJustified(15) pads each name to 15 columns, so "school-report" (13 characters) still
    // leaves a gap. A longer name would not be truncated and would run straight into its summary.
    for (const TCommand &cmd : CCommands)
        AStream << "  " << QString::fromLatin1(cmd.Name).leftJustified(15) << cmd.Summary << '\n';
    AStream << "\n"
               "Options:\n"
               "  -h, --help     show this help (or a command's help) and exit\n"
               "  --version      show the version and exit\n"
               "\n"
               "Exit status: 0 on success, 1 when a command fails, 2 for a usage error\n"
               "(school has more: see 'kavora-render school --help').\n";
}

// Always written to stdout, whether reached through "help NAME" or through NAME --help.
void PrintCommandHelp(const TCommand &ACommand)
{
    Out() << "Usage: kavora-render " << ACommand.Name << ' ' << ACommand.Synopsis << "\n\n"
          << ACommand.Summary << ".\n\n"
          << ACommand.Help;
}

// Only arguments before "--" count. For example, ["a.KvLayout", "--", "--help"] gives false, so a
// file literally named --help can still be passed.
bool AsksForHelp(const QStringList &AArgs)
{
    for (const QString &a : AArgs) {
        if (a == QLatin1String("--"))
            return false;
        if (a == QLatin1String("-h") || a == QLatin1String("--help"))
            return true;
    }
    return false;
}

} // namespace

int Run(const QStringList &AArgs)
{
    if (AArgs.isEmpty()) {
        PrintOverview(Err());
        return ExitUsage;
    }
    // The first argument is either a global option, "help", the worker entry, or a command name.
    const QString name = AArgs.first();
    if (name == QLatin1String("-h") || name == QLatin1String("--help")) {
        PrintOverview(Out());
        return ExitOk;
    }
    // "help NAME" prints that command's help. Any arguments after NAME are ignored.
    if (name == QLatin1String("help")) {
        if (AArgs.size() == 1) {
            PrintOverview(Out());
            return ExitOk;
        }
        const TCommand *cmd = FindCommand(AArgs.at(1));
        if (!cmd) {
            Err() << "kavora-render: unknown command '" << AArgs.at(1) << "' (see --help)\n";
            return ExitUsage;
        }
        PrintCommandHelp(*cmd);
        return ExitOk;
    }
    // KAVORA_VERSION is joined by string-literal concatenation, so it must expand to a string
    // literal.
    if (name == QLatin1String("--version")) {
        Out() << "kavora-render " KAVORA_VERSION "\n";
        return ExitOk;
    }
    // The worker processes of "school"; not a command for people.
    if (name == QLatin1String("school-worker"))
        return CmdSchoolWorker(AArgs.mid(1));
    // school-worker is checked before this lookup, because it is deliberately absent from the
    // table and from the overview.
    const TCommand *cmd = FindCommand(name);
    if (!cmd) {
        // A leading '-' is called an option, so "--verbose" reads as an unknown option and "foo"
        // as an unknown command.
        Err() << "kavora-render: unknown " << (name.startsWith(u'-') ? "option" : "command") << " '" << name
              << "' (see --help)\n";
        return ExitUsage;
    }
    const QStringList args = AArgs.mid(1);
    // Help is checked before the command runs, so "render --help" never touches any files.
    if (AsksForHelp(args)) {
        PrintCommandHelp(*cmd);
        return ExitOk;
    }
    // Only EKvError and std::exception are caught: EKvError prints its message, std::exception its
    // what() text, and both exit with 1. Anything else propagates out of Run.
    try {
        return cmd->Run(args);
    } catch (const EKvError &e) {
        return Fail(e.Message());
    } catch (const std::exception &e) {
        return Fail(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace KvCli
