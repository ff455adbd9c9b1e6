#include "editor/designer/CompositeEditor.h"

#include <QApplication>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "document/LayoutText.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorSettings.h"
#include "editor/designer/DocViewEditor.h"
#include "editor/dialogs/Dlg.h"
#include "render/LayerPaint.h"
#include "render/PageCompositor.h"

namespace {

// A result of the discard question's own: no key answers it, only a click.
constexpr int CDiscard = 100;

// What the tile editor may change in the document: the layer's tile and the lent
// container. Unless committed, both go back exactly as they were, whichever way the
// editor ends (Cancel, an error).
struct TTileRestore
{
    TDocLayer &Layer;
    TFileContainer &Container;
    const QString Tile = Layer.CompositeTile;
    TFileContainer Files;
    bool Committed = false;

    TTileRestore(TDocLayer &ALayer, TFileContainer &AContainer) : Layer(ALayer), Container(AContainer)
    {
        Files.Assign(Container);
    }
    ~TTileRestore()
    {
        if (Committed)
            return;
        Layer.CompositeTile = Tile;
        Container.Assign(Files);
    }
    TTileRestore(const TTileRestore &) = delete;
    TTileRestore &operator=(const TTileRestore &) = delete;
};

// Asks before Cancel or Escape throws edits away; true to discard.
bool ConfirmDiscard()
{
    const std::unique_ptr<TuDlg> ask = TuDlgEx::CreateDlg();
    ask->Msg(QStringLiteral("Edit composite item|Discard the changes to this tile?"));
    ask->Button(QStringLiteral("Discard"), -1, ask->ButtonCancelColor, CDiscard)->setObjectName(QStringLiteral("DlgButtonDiscard"));
    QPushButton *keep = ask->Button(QStringLiteral("Keep editing"), -1, ask->ButtonOKColor, mrCancel);
    keep->setObjectName(QStringLiteral("DlgButtonKeepEditing"));
    // Enter and Escape both keep the work; only a deliberate click discards it.
    ask->OnShow = [keep](TuDlgEx &) { keep->setFocus(); };
    return ask->ShowMr() == CDiscard;
}

// Everything the editor makes lives until the end of ShowEditor, whichever way it ends;
// the lent container goes back to its owner first and is never freed here.
struct TNestedDesigner
{
    std::unique_ptr<QWidget> Panel;
    std::unique_ptr<TDocView> View;
    TDocViewEditor *Editor = nullptr; // owned by Panel
    std::unique_ptr<TuDlg> Dlg;

    ~TNestedDesigner()
    {
        Dlg.reset();
        if (View)
            View->SetBorrowedFileContainer(nullptr);
        Panel.reset();
        View.reset();
    }
};

} // namespace

bool TCompositeEditor::ShowEditor(TDocLayer &ALayer, TDocViewEditor &AHost)
{
    TDocView &host = AHost.View();
    // Made first, so that it restores after the nested designer is gone.
    TTileRestore restore(ALayer, *host.FileContainer());
    TNestedDesigner nested;
    nested.Panel = std::make_unique<QWidget>();
    nested.Panel->setObjectName("CompositeEditorPanel");
    nested.Panel->setAutoFillBackground(true);
    QPalette white = nested.Panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    nested.Panel->setPalette(white);
    nested.View = std::make_unique<TDocView>();
    nested.Dlg = TuDlgEx::CreateDlg();

    nested.Editor = new TDocViewEditor(*nested.View);
    nested.Editor->Settings().ShareWith(AHost.Settings());
    nested.Editor->InitGui(nested.Panel.get());
    TDocViewOptions options = nested.Editor->Options();
    options.Include(TDocViewOption::Toolbar);
    options.Include(TDocViewOption::LayerList);
    options.Include(TDocViewOption::PropEditor);
    nested.Editor->SetOptions(options);
    nested.Editor->HelpUrl = AHost.HelpUrl;
    emit nested.Editor->Signals().ShowTabRequested(QStringLiteral("Layer"));
    // The tile's layer list shows captions only; an overlay moves the panel in without
    // telling, so this happens before the dialog rather than in its parent change.
    emit nested.Editor->Signals().CaptionsOnlyRequested();

    nested.View->SetBorrowedFileContainer(host.FileContainer());
    nested.View->FileContainerItemTagStr = ALayer.Hash;
    if (ALayer.CompositeTile.isEmpty())
        ALayer.CompositeTile = TuLayoutText::DefaultCompositeTile();
    nested.View->LoadFromText(ALayer.CompositeTile, false);
    nested.View->Placeholders = host.DefaultPlaceholders + QStringLiteral("\r\nTileNumber");
    nested.Editor->InitView(true);
    nested.View->UndoReset();
    const QString loaded = nested.View->SaveToText(false, false);

    TDocViewEditor *editor = nested.Editor;
    TDocView &tile = *nested.View;
    nested.Dlg->OnWait = [editor](TuDlgEx &) { editor->EditorWait(); };
    nested.Dlg->OnCloseQuery = [&](TuDlgEx &, int AResult) {
        const bool changed = tile.SaveToText(false, false) != loaded || !restore.Files.SameFiles(*host.FileContainer());
        return AResult != mrCancel || !changed || ConfirmDiscard();
    };
    const bool ok = nested.Dlg->MsgCancelOK(QStringLiteral("Edit composite item|"))
                        .Embed(nested.Panel.get(), 1, 1, 1, 1)
                        .SizeToMainForm(90, TDlgAlign::Center)
                        .Show();
    if (!ok) {
        host.Repaint();
        return false;
    }

    ALayer.CompositeTile = nested.View->SaveToText(false, false);
    // The preview shows the tile as designed: placeholders stay bracketed and the
    // photo's place shows the missing-image drawing.
    nested.View->SetReplacePlaceHolders(false);
    QImage preview;
    TPageCompositor::ScreenShot(*nested.View, preview);
    ALayer.Bitmap = preview;
    ALayer.FilenameContainer = TuLayerPaint::PreviewName(ALayer);
    if (TFileItem *item = host.FileContainer()->AddBitmap(preview, ALayer.FilenameContainer, true))
        item->TagStr = host.FileContainerItemTagStr;
    restore.Committed = true;
    host.Repaint();
    return true;
}
