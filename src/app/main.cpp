// kavora: the designer. It starts on the home screen; with a layout file as argument
// it opens that file in the standard-mode designer. --help, --version and mistakes in
// the arguments are answered on the terminal before any window (or display) is needed.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>

#include "app/FormMain.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/core/TileScheduler.h"
#include "editor/designer/DocViewEditor.h"
#include "global/PhotoFiles.h"

namespace {

constexpr int ExitUsage = 2;

void Say(const QString &AText)
{
    std::fputs(qPrintable(QStringLiteral("kavora: ") + AText + QLatin1Char('\n')), stderr);
}

// The toolkit's own options (-platform, -style ...), left in argv for QApplication.
const char *const CToolkitOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                 "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                                 "display", "geometry", "style", "stylesheet"};
const char *const CToolkitFlags[] = {"reverse", "widgetcount"};

// The photos directly inside AFolder go into every composite layer of the open layout,
// as if the user had dropped them there; the tiles are prepared behind the interface.
void PutPhotos(TFormMain &AWindow, const QString &ALayout, const QString &AFolder)
{
    // Absolute, as dropped files are: the layout keeps the names when it is saved.
    const QStringList photos = TuPhotoFiles::Expanded({QFileInfo(AFolder).absoluteFilePath()});
    if (photos.isEmpty()) {
        Say(QStringLiteral("no photos (.jpg, .jpeg, .png) in %1").arg(AFolder));
        return;
    }
    TDocView &view = AWindow.DocView();
    int layers = 0;
    for (int i = 0; i < view.LayerCount(); ++i) {
        TDocLayer *layer = view.GetLayers(i);
        if (layer->LayerType() == TLayerType::Composite) {
            layer->FilenameList = photos;
            ++layers;
        }
    }
    if (layers == 0) {
        Say(QStringLiteral("%1 has no composite layer; the photos in %2 were not used").arg(ALayout, AFolder));
        return;
    }
    // One step the user can undo, and a change that closing asks about.
    view.UndoAdd();
    AWindow.Editor().Zoom(0);
    // Prepared behind the interface as after a drop; photos that would not read are
    // told in the designer's message.
    AWindow.Editor().Tiles().PhotosChanged();
    Say(QStringLiteral("%1 photos from %2 are in the composite layer%3 of %4")
            .arg(photos.size())
            .arg(AFolder, layers == 1 ? QString() : QStringLiteral("s"), ALayout));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setApplicationVersion(QStringLiteral(KAVORA_VERSION));
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kavora: a page designer for class composites and team pictures.\n"
                       "Without a file it starts on the home screen; with one it opens the file\n"
                       "in the designer (standard mode), which holds one layout at a time."));
    // Single-dash words are whole options, as the toolkit's own (-platform, -style).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    const QCommandLineOption photos(
        QStringLiteral("photos"),
        QStringLiteral("Put the photos (.jpg, .jpeg, .png) directly inside <folder> into every composite layer of "
                       "the layout, as if they were dropped onto it."),
        QStringLiteral("folder"));
    parser.addOption(photos);
    for (const char *name : CToolkitOptionsWithValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : CToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The layout to open (.KvLayout)."),
                                 QStringLiteral("[file]"));

    if (!parser.parse(arguments)) {
        Say(parser.errorText() + QStringLiteral(" See kavora --help."));
        return ExitUsage;
    }
    if (parser.isSet(help) || parser.isSet(version)) {
        // The help text names the program through the application object; no display needed.
        QCoreApplication core(argc, argv);
        std::fputs(qPrintable(parser.isSet(help) ? parser.helpText()
                                                 : QStringLiteral("kavora %1\n").arg(QStringLiteral(KAVORA_VERSION))),
                   stdout);
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    const QString photoFolder = parser.value(photos);
    if (parser.isSet(photos) && files.isEmpty()) {
        Say(QStringLiteral("--photos needs a layout file to put the photos into. See kavora --help."));
        return ExitUsage;
    }
    if (parser.isSet(photos) && !QFileInfo(photoFolder).isDir()) {
        Say(QStringLiteral("--photos: %1 is not a folder").arg(photoFolder));
        return ExitUsage;
    }
    // Without any display the toolkit would abort with a message about plug-ins.
    if (!parser.isSet(QStringLiteral("platform")) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        Say(QStringLiteral("no display to show the designer on (DISPLAY and WAYLAND_DISPLAY are not set); "
                           "kavora-render draws layouts without one"));
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kavora"));
    QApplication::setDesktopFileName(QStringLiteral("kavora"));
    TFormMain window;
    window.show();
    if (!files.isEmpty()) {
        if (files.size() > 1)
            Say(QStringLiteral("the designer holds one layout at a time: opening %1, not opening %2")
                    .arg(files.first(), files.mid(1).join(QStringLiteral(", "))));
        window.OpenFile(files.first());
        if (!photoFolder.isEmpty())
            PutPhotos(window, files.first(), photoFolder);
    }
    return app.exec();
}
