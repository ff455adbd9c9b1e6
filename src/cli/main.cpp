// kavora-render: the headless batch tool.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "RenderCli.h"
#include "composite/TileCache.h"
#include "global/Str.h"

int main(int argc, char **argv)
{
    // The batch tool never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef Q_OS_UNIX
    // Without a session there is no runtime folder, and Qt would say so on stderr,
    // where only the tool's own messages belong.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + QStringLiteral("/kavora-runtime-%1").arg(getuid());
        if (QDir().mkpath(dir)
            && QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
    }
#endif
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("kavora-render");
    // Numbers in the output and in written layouts take "." whatever the locale says
    // (readers accept both); names still sort and change case by the user's locale.
    TuStr::SetDecimalSeparator(QLatin1Char('.'));
    // A run prepares each page once: kept tiles and decodes would only hold memory.
    TuTileCache::SetLimits(0, 0);
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return KvCli::Run(args);
}
