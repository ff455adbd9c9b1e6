// Stands in for a designer: recovery_child FOLDER DOCUMENT-NAME CAPTION [--busy] opens a
// store in FOLDER, writes a copy of a one-layer document under CAPTION for
// DOCUMENT-NAME, prints the copy's file name and then waits until it is killed; with
// --busy it goes on writing copies of an 8 MB document, so a kill lands in a write.
#include <QCoreApplication>
#include <QThread>
#include <cstdio>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "recovery/RecoveryStore.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4 && !(args.size() == 5 && args.at(4) == QLatin1String("--busy")))
        return 2;
    const bool busy = args.size() == 5;
    TRecoveryStore store(args.at(1));
    if (!store.Open())
        return 1;
    TDocView view;
    view.InitDocument(800, 600, true, false);
    view.LayerAdd(TLayerType::Rectangle, 10, 10, 200, 100)->SetCaption(args.at(3));
    TFileItem *item = view.FileContainer()->Add();
    item->Filename = QStringLiteral("/photos/embedded.png");
    item->Stream = busy ? QByteArray(8 << 20, 'p') : QByteArray("not decoded by anyone", 21);
    store.Write(TuRecoveryCopy::Take(view, args.at(2)));
    store.WaitForWrites();
    if (!store.HasCopy())
        return 1;
    std::printf("%s\n", qPrintable(store.CopyFilename()));
    std::fflush(stdout);
    for (int i = 0; busy; ++i) {
        view.GetLayers(0)->SetCaption(args.at(3) + QString::number(i));
        store.Write(TuRecoveryCopy::Take(view, args.at(2)));
        store.WaitForWrites();
    }
    for (;;)
        QThread::sleep(1);
}
