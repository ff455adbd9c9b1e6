/*
 * Lets the user pick photo files or a folder of photos and writes the accepted list into the
 * target composite layers. Targets chooses the selected composites, or else the last composite in
 * layer order. Pick opens the picker at StartFolder and records in the settings where the user
 * was. AddPhotos ties these together and is run by the two commands that AddCommands registers,
 * each enabled only while Targets finds a layer.
 */
#include "editor/panels/CompositePhotos.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/commands/ActionTable.h"
#include "editor/commands/DocCommands.h"
#include "editor/core/EditorServices.h"
#include "editor/core/EditorSettings.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/Dlg.h"
#include "global/Errors.h"
#include "global/PhotoFiles.h"

namespace {

// Both letter cases: the pickers match patterns case-sensitively on this platform.
const QString CPhotoFilter =
    QStringLiteral("Photos (*.jpg, *.jpeg, *.png)|*.jpg;*.jpeg;*.png;*.JPG;*.JPEG;*.PNG;*.Jpg;*.Jpeg;*.Png");

void AddPhotos(IEditorServices &AEditor, TuDlg &ADlg, bool AFolder)
{
    // Targets are found first, so no picker opens when the page has no composite.
    const QList<TDocLayer *> targets = TuCompositePhotos::Targets(AEditor.View());
    if (targets.isEmpty())
        return;
    const QStringList photos = TuCompositePhotos::Pick(AEditor, ADlg, AFolder);
    if (photos.isEmpty())
        return;
    // Every target gets the same list, replacing the photos it had.
    for (TDocLayer *layer : targets)
        layer->FilenameList = photos;
    AEditor.PropFromView();
    // Prepared behind the interface; the photos that would not read are told then.
    AEditor.Tiles().PhotosChanged();
}

} // namespace

QList<TDocLayer *> TuCompositePhotos::Targets(const TDocView &AView)
{
    QList<TDocLayer *> selected;
    TDocLayer *topmost = nullptr;
    for (int i = 0; i < AView.LayerCount(); ++i) {
        TDocLayer *layer = AView.GetLayers(i);
        if (layer->LayerType() != TLayerType::Composite)
            continue;
        // Overwritten by each later composite, so it ends as the last one in the view's layer
        // order.
        topmost = layer;
        if (layer->IsSelected())
            selected.append(layer);
    }
    if (!selected.isEmpty())
        return selected;
    return topmost ? QList<TDocLayer *>{topmost} : QList<TDocLayer *>{};
}

QString TuCompositePhotos::StartFolder(IEditorServices &AEditor)
{
    const QString last = AEditor.Settings().PhotoFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Falls back from the remembered folder to the pictures location, then to the home directory
    // when that does not exist either.
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

QStringList TuCompositePhotos::Pick(IEditorServices &AEditor, TuDlg &ADlg, bool AFolder)
{
    const QString start = StartFolder(AEditor);
    if (AFolder) {
        if (!ADlg.DirSelect(QStringLiteral("Add folder of photos"), QString(), start, false))
            return {};
        // Where the user was looking: the next class folder lies beside this one.
        QDir parent(ADlg.ResultStr);
        // cdUp fails at the root, and the chosen folder itself is stored then.
        AEditor.Settings().SetPhotoFolder(parent.cdUp() ? parent.path() : ADlg.ResultStr);
        return TuPhotoFiles::InFolder(ADlg.ResultStr);
    }
    if (!ADlg.FilesOpen(QStringLiteral("Add photos"), start, CPhotoFilter))
        return {};
    AEditor.Settings().SetPhotoFolder(QFileInfo(ADlg.ResultStringList.constFirst()).absolutePath());
    return TuPhotoFiles::Accepted(ADlg.ResultStringList);
}

void TuCompositePhotos::AddCommands(TDocCommands &ACommands, IEditorServices &AEditor)
{
    TDocView &view = AEditor.View();
    auto possible = [&view] { return !Targets(view).isEmpty(); };
    const struct
    {
        const char *Name, *Caption, *Hint, *Icon;
        bool Folder;
    } rows[] = {
        {"ActionCompositeAddPhotos", "Add photos…", "Choose the photos of the composite", "document-import", false},
        {"ActionCompositeAddFolder", "Add folder…", "Choose a folder with the photos of the composite",
         "document-open-folder", true},
    };
    for (const auto &r : rows) {
        // Copied for the lambda because r refers into the local rows array, which is gone when the
        // command runs; AEditor and ACommands are captured by reference and must outlive the
        // command.
        const bool folder = r.Folder;
        ACommands.Add({r.Name, "Layer", r.Caption, r.Hint, {}, r.Icon, false, TUndoSnapshot::BeforeAndAfter, possible,
                       {}, [&AEditor, &ACommands, folder] { AddPhotos(AEditor, ACommands.Dlg(), folder); }});
    }
}
