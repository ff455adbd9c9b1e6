// kavora: the designer. It starts on the home screen; with a layout file as argument
// it opens that file in the standard-mode designer.
#include <QApplication>

#include "app/FormMain.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavora"));
    QApplication::setDesktopFileName(QStringLiteral("kavora"));
    TFormMain window;
    window.show();
    const QStringList args = QApplication::arguments();
    if (args.size() > 1)
        window.OpenFile(args.at(1));
    return app.exec();
}
