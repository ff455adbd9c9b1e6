// kavora-render: the headless batch tool.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "RenderCli.h"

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
    // Output and written layouts use "." as decimal separator whatever the locale says;
    // readers accept both.
    QLocale::setDefault(QLocale::c());
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return KvCli::Run(args);
}
