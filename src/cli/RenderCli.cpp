#include "RenderCli.h"

#include <QTextStream>
#include <cstdio>

namespace KvCli {

static const char *const kUsage =
    "Usage: kavora-render COMMAND [ARGS...]\n"
    "\n"
    "Headless batch tool for Kavora layouts.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

int Run(const QStringList &AArgs)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (AArgs.isEmpty()) {
        err << kUsage;
        return 2;
    }
    const QString cmd = AArgs.first();
    if (cmd == "-h" || cmd == "--help" || cmd == "help") {
        out << kUsage;
        return 0;
    }
    if (cmd == "--version") {
        out << "kavora-render 0.1.0\n";
        return 0;
    }
    err << "kavora-render: unknown command '" << cmd << "' (see --help)\n";
    return 2;
}

} // namespace KvCli
