/*
 * Opens, saves and names the designer's document through the file controller and the view. Every
 * open path calls Sync, loads through the view and passes the result to Opened, which sets the
 * history, file name, recent list and zoom only when the load succeeded. Saving runs Save, then
 * SaveAs when there is no name or easy mode is on, then SaveTo, which writes and marks the history
 * saved. The constructor hooks the file controller's OnSave to Save, so the controller's own save
 * question follows the same rules. FTemplateFilename and FLoadedName feed TemplateName and the
 * save proposal.
 */
#include "editor/commands/DocSession.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/commands/EditorControls.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/core/TileScheduler.h"
#include "editor/dialogs/Dlg.h"
#include "editor/files/FileDialog.h"
#include "global/Path.h"

// Opened replaces the %s here with the opened file's name, or with the result's Filename for a
// template read from a stream.
const QString TDocSession::CMessageOlderVersion = QStringLiteral(
    "Important|\"%s\" was created with an older version of the designer. An edited version can not be opened "
    "again in the older version. Please use \"Save as...\" to leave the original file usable to the older version.  ");
// SaveAs fills %1 with the shown name of the chosen path when that path is the easy-mode template.
const QString TDocSession::CMessageTemplateKept =
    QStringLiteral("%1 is the template and stays as it is in easy mode. Please choose another name.");

namespace {

// Files that exist compare by canonical path, so links and relative spellings of one file match;
// if either is missing, as a new save target is, the absolute paths are compared.
bool SameFile(const QString &A, const QString &B)
{
    const QFileInfo a(A), b(B);
    if (a.exists() && b.exists())
        return a.canonicalFilePath() == b.canonicalFilePath();
    return a.absoluteFilePath() == b.absoluteFilePath();
}

} // namespace

TDocSession::TDocSession(IEditorControls &AEditor, TuFileDialog &AFiles)
    : FEditor(AEditor), FView(AEditor.View()), FFiles(AFiles)
{
    // A cancelled or failed save converts to false, so the controller's question then keeps the
    // document.
    FFiles.OnSave = [this] { return bool(Save()); };
}

bool TDocSession::EasyMode() const
{
    return FView.Options.Contains(TDocViewOption::EasyModeTab);
}

void TDocSession::Sync() const
{
    if (OnSync)
        OnSync();
}

void TDocSession::Changed() const
{
    if (OnChanged)
        OnChanged();
}

void TDocSession::ShowError(const QString &AMessage, const QString &ADetail) const
{
    TuErrorPresenter::Show(&FEditor.Widget(), AMessage, ADetail);
}

bool TDocSession::ConfirmSaveChanges()
{
    // Pending edits are recorded first, so the question sees them as changes.
    Sync();
    return FFiles.ConfirmDiscardChanges();
}

// --- opening ----------------------------------------------------------------------------------

TDocLoadResult TDocSession::Opened(const TDocLoadResult &AResult, const QString &AFilename)
{
    // The return here comes before the history, file name and recent list are touched; the detail
    // is passed only when the result says it helps.
    if (AResult.Failed()) {
        ShowError(AResult.Message(), AResult.DetailHelps() ? AResult.Detail : QString());
        return AResult;
    }
    // The loaded state is the base of the history: any change after it counts.
    FView.UndoReset();
    // A stream has no file name, so the name is cleared and the next Save asks for one.
    if (AFilename.isEmpty()) {
        FFiles.ClearFilename();
    } else {
        FFiles.SetOpenFilename(AFilename);
        FFiles.AddToMru();
    }
    // Only easy mode keeps the opened file as the template SaveAs refuses; any other load clears
    // it.
    FTemplateFilename = EasyMode() ? FFiles.OpenFilename() : QString();
    // Kept for TemplateName when there is no file name.
    FLoadedName = AFilename.isEmpty() ? AResult.Filename : AFilename;
    // The tiles are prepared behind the interface; photos that would not read are told
    // once they are.
    FEditor.Tiles().ReportWhenDone();
    FEditor.Zoom(0);
    Changed();
    if (AResult.IsOlderVersion()) {
        QString message = CMessageOlderVersion;
        // A template from a stream has no file name, so the result's own Filename is shown.
        message.replace(QLatin1String("%s"), AFilename.isEmpty() ? AResult.Filename : FFiles.OpenFilename());
        FFiles.Dlg().MsgOK(message).Show();
    }
    return AResult;
}

TDocLoadResult TDocSession::Open(const QString &APath)
{
    Sync();
    // The absolute path is stored, so a relative command-line path stays valid.
    return Opened(FView.LoadFromFile(APath), QFileInfo(APath).absoluteFilePath());
}

TDocLoadResult TDocSession::OpenAsked(const QString &APath)
{
    if (!ConfirmSaveChanges())
        return {TDocLoadStatus::Cancelled, TDocLoadFailure::None, APath, {}};
    return Open(APath);
}

TDocLoadResult TDocSession::OpenPicked()
{
    Sync();
    const QString path = FFiles.AskOpenFilename();
    if (path.isEmpty())
        return {TDocLoadStatus::Cancelled, TDocLoadFailure::None, {}, {}};
    return Open(path);
}

TDocLoadResult TDocSession::OpenRecent()
{
    if (!ConfirmSaveChanges())
        return {TDocLoadStatus::Cancelled, TDocLoadFailure::None, {}, {}};
    const QString path = FFiles.ShowMruDialog();
    if (path.isEmpty())
        return {TDocLoadStatus::Cancelled, TDocLoadFailure::None, {}, {}};
    return Open(path);
}

TDocLoadResult TDocSession::OpenTemplate(QIODevice &AStream, const QString &AName)
{
    Sync();
    return Opened(FView.LoadFromStream(AStream, AName), QString());
}

// --- saving -----------------------------------------------------------------------------------

TDocSaveResult TDocSession::Save()
{
    Sync();
    const QString path = FFiles.SaveFilename();
    // Even a named document goes through SaveAs in easy mode, so the template is not written in
    // place.
    if (path.isEmpty() || EasyMode())
        return SaveAs();
    return SaveTo(path);
}

TDocSaveResult TDocSession::SaveAs()
{
    Sync();
    const bool keepTemplate = EasyMode() && !FTemplateFilename.isEmpty();
    // A name is proposed only while the save name is still the template; otherwise the picker gets
    // an empty proposal.
    QString proposed = keepTemplate && SameFile(FFiles.SaveFilename(), FTemplateFilename) ? TemplateSaveProposal()
                                                                                          : QString();
    // Asks until the user cancels or picks a path other than the template.
    for (;;) {
        const QString path = FFiles.AskSaveFilename(proposed);
        if (path.isEmpty()) {
            TDocSaveResult cancelled{false, {}, {}};
            cancelled.Cancelled = true;
            return cancelled;
        }
        if (!keepTemplate || !SameFile(path, FTemplateFilename))
            return SaveTo(path);
        ShowError(CMessageTemplateKept.arg(TuDocFileText::ShownName(path)));
        proposed = TemplateSaveProposal();
    }
}

TDocSaveResult TDocSession::SaveTo(const QString &APath)
{
    Sync();
    // The state written is a snapshot of the history, which stays: undo still reaches
    // what came before the save.
    FView.UndoAdd();
    const TDocSaveResult result = FView.SaveToFile(APath);
    if (!result) {
        ShowError(result.Message());
        return result;
    }
    // Reached only after a successful write, so a failed save leaves the history unmarked and the
    // file name unchanged.
    FView.UndoMarkSaved();
    FFiles.SetSaveFilename(APath);
    FFiles.AddToMru();
    Changed();
    return result;
}

QString TDocSession::TemplateName() const
{
    // The easy-mode template wins, then the current file, then the loaded name; after NewStarted
    // on an unnamed document the result is empty.
    if (!FTemplateFilename.isEmpty())
        return FTemplateFilename;
    const QString file = FFiles.OpenFilename();
    return file.isEmpty() ? FLoadedName : file;
}

QString TDocSession::TemplateSaveProposal() const
{
    QString photoClass;
    // Stops at the first composite layer with photos and takes the parent folder of its first
    // photo.
    for (int i = 0; i < FView.LayerCount() && photoClass.isEmpty(); ++i) {
        const TDocLayer *layer = FView.GetLayers(i);
        if (layer->LayerType() == TLayerType::Composite && !layer->FilenameList.isEmpty())
            photoClass = TuPath::ExtractParentPathname(layer->FilenameList.constFirst());
    }
    const QFileInfo templ(FTemplateFilename);
    // For "/t/Group.KvLayout" without such photos this gives "/t/Group copy.KvLayout", in the
    // template's folder with its suffix.
    const QString name = templ.completeBaseName() +
                         (photoClass.isEmpty() ? QStringLiteral(" copy") : QStringLiteral(" - ") + photoClass);
    return templ.absoluteDir().filePath(name + QLatin1Char('.') + templ.suffix());
}
