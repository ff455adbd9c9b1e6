// kavora-render: the headless batch tool.
#include <QGuiApplication>
#include <QStringList>
#include <cstdio>

#include "RenderCli.h"

int main(int argc, char **argv)
{
    // The batch tool never needs a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName("kavora-render");
    QStringList args = QGuiApplication::arguments();
    args.removeFirst();
    return KvCli::Run(args);
}
