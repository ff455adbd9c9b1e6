/*
 * Builds the context menus from the editor's named commands plus a few local entries. Targets
 * decides the layers a right click is about and adjusts the selection. Fill reads those targets to
 * choose between the page menu, the lock and visibility entries alone, or the full menu, and Show
 * runs the result. Local entries wrap their change in one undo step and report failures through
 * the error presenter.
 */
#include "editor/panels/ContextMenus.h"

#include <QAction>
#include <QMenu>
#include <algorithm>
#include <functional>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "editor/core/DocViewSignals.h"
#include "editor/core/EditorServices.h"
#include "editor/core/ErrorPresenter.h"
#include "editor/dialogs/Icons.h"
#include "global/Errors.h"

namespace {

void AddCommands(QMenu &AMenu, IEditorServices &AEditor, std::initializer_list<const char *> ANames)
{
    for (const char *name : ANames) {
        // A name starting with '-' is a separator; a name the editor has no command for is
        // skipped, so the menu simply lacks that entry.
        if (*name == '-') {
            AMenu.addSeparator();
            continue;
        }
        if (QAction *action = AEditor.Command(QLatin1String(name)))
            AMenu.addAction(action);
    }
}

// An entry of this menu only: a change of ATargets as one undo step.
void AddLocal(QMenu &AMenu, IEditorServices &AEditor, const QString &AName, const QString &ACaption,
              const QString &AIcon, const QList<TDocLayer *> &ATargets, const std::function<void(TDocLayer &)> &AChange)
{
    QAction *action = AMenu.addAction(TuIcons::Get(AIcon), ACaption);
    action->setObjectName(AName);
    // The targets are copied into the lambda so the entry does not depend on the caller's list
    // staying alive; the menu is the connection's context, so the lambda goes with it.
    QObject::connect(action, &QAction::triggered, &AMenu, [&AEditor, ATargets, AChange, &AMenu] {
        TDocView &view = AEditor.View();
        try {
            // A snapshot before and after makes the whole change one undo step.
            view.UndoAdd();
            // Only layers the page still has.
            for (int i = 0; i < view.LayerCount(); ++i)
                if (ATargets.contains(view.GetLayers(i)))
                    AChange(*view.GetLayers(i));
            view.RefreshLayerList();
            view.Repaint();
            view.UndoAdd();
        } catch (...) {
            // On failure the error is shown over the menu's parent, and the selection update and
            // idle request below still run.
            TuErrorPresenter::Show(AMenu.parentWidget(), EKvError::CurrentReason());
        }
        AEditor.UpdateSelection(true);
        AEditor.Signals().RequestIdle();
    });
}

void AddStates(QMenu &AMenu, IEditorServices &AEditor, const QList<TDocLayer *> &ATargets)
{
    // Locked or hidden layers cannot stay selected.
    const bool allLocked = std::all_of(ATargets.begin(), ATargets.end(), [](TDocLayer *L) { return L->IsLocked(); });
    const bool allHidden = std::all_of(ATargets.begin(), ATargets.end(), [](TDocLayer *L) { return !L->Visible(); });
    // A mixed set does not count as all locked: with one locked and one unlocked target, the entry
    // is Lock, which locks both.
    if (allLocked)
        AddLocal(AMenu, AEditor, QStringLiteral("ContextUnlock"), QStringLiteral("Unlock"),
                 QStringLiteral("object-unlocked"), ATargets, [](TDocLayer &L) { L.SetIsLocked(false); });
    else
        AddLocal(AMenu, AEditor, QStringLiteral("ContextLock"), QStringLiteral("Lock"), QStringLiteral("object-locked"),
                 ATargets, [](TDocLayer &L) {
                     L.SetIsLocked(true);
                     L.SetIsSelected(false);
                 });
    if (allHidden)
        AddLocal(AMenu, AEditor, QStringLiteral("ContextShow"), QStringLiteral("Show"), QStringLiteral("view-visible"),
                 ATargets, [](TDocLayer &L) { L.SetVisible(true); });
    else
        AddLocal(AMenu, AEditor, QStringLiteral("ContextHide"), QStringLiteral("Hide"), QStringLiteral("view-hidden"),
                 ATargets, [](TDocLayer &L) {
                     L.SetVisible(false);
                     L.SetIsSelected(false);
                 });
}

QMenu *SubMenu(QMenu &AMenu, const QString &AName, const QString &ACaption)
{
    QMenu *sub = AMenu.addMenu(ACaption);
    sub->setObjectName(AName);
    return sub;
}

} // namespace

QList<TDocLayer *> TuContextMenus::Targets(IEditorServices &AEditor, TDocLayer *ALayer, bool AKeepSelection)
{
    TDocView &view = AEditor.View();
    auto selection = [&view] {
        QList<TDocLayer *> list;
        for (int i = 0; i < view.LayerCount(); ++i)
            if (view.GetLayers(i)->IsSelected())
                list.append(view.GetLayers(i));
        return list;
    };
    // Without a layer, AKeepSelection keeps and returns the current selection; otherwise every
    // layer is deselected and the page is the target.
    if (!ALayer) {
        if (!AKeepSelection)
            view.SelectAll(false, false);
        return AKeepSelection ? selection() : QList<TDocLayer *>{};
    }
    // A locked or hidden layer is returned alone, and the selection is left as it was.
    if (ALayer->IsLocked() || !ALayer->Visible())
        return {ALayer};
    if (ALayer->IsSelected())
        return selection();
    // As a click does: this layer alone.
    view.SelectAll(false, false);
    ALayer->SetIsSelected(true);
    // The property editor is brought in line with the new selection.
    AEditor.PropFromView();
    return {ALayer};
}

void TuContextMenus::Fill(QMenu &AMenu, IEditorServices &AEditor, const QList<TDocLayer *> &ATargets)
{
    // The commands' enabled states follow the selection just made.
    emit AEditor.Signals().Idle();
    if (ATargets.isEmpty()) {
        AddCommands(AMenu, AEditor, {"ActionClipboardPaste", "-"});
        QAction *properties = AMenu.addAction(TuIcons::Get(QStringLiteral("document-properties")),
                                              QStringLiteral("Properties"));
        properties->setObjectName(QStringLiteral("ContextPageProperties"));
        QObject::connect(properties, &QAction::triggered, &AMenu, [&AEditor] {
            if (QAction *page = AEditor.Command(QStringLiteral("ActionDocProperties")))
                page->trigger();
        });
        return;
    }
    // A layer the pointer cannot select stands alone.
    const bool selection = std::all_of(ATargets.begin(), ATargets.end(), [](TDocLayer *L) {
        return L->IsSelected() && !L->IsLocked() && L->Visible();
    });
    if (!selection) {
        AddStates(AMenu, AEditor, ATargets);
        return;
    }
    AddCommands(AMenu, AEditor,
                {"ActionClipboardCut", "ActionClipboardCopy", "ActionClipboardPaste", "ActionLayerDuplicate",
                 "ActionLayerDelete", "-"});
    AddCommands(*SubMenu(AMenu, QStringLiteral("MenuArrange"), QStringLiteral("Arrange")), AEditor,
                {"ActionArrangeFront", "ActionArrangeForward", "ActionArrangeBackward", "ActionArrangeBack"});
    AddCommands(*SubMenu(AMenu, QStringLiteral("MenuAlign"), QStringLiteral("Align")), AEditor,
                {"ActionAlignLeft", "ActionAlignHCenter", "ActionAlignRight", "-", "ActionAlignTop",
                 "ActionAlignVCenter", "ActionAlignBottom", "-", "ActionDistributeH", "ActionDistributeV"});
    AMenu.addSeparator();
    AddStates(AMenu, AEditor, ATargets);
    // The composite entries appear as soon as one target is a composite.
    if (std::any_of(ATargets.begin(), ATargets.end(),
                    [](TDocLayer *L) { return L->LayerType() == TLayerType::Composite; }))
        AddCommands(AMenu, AEditor,
                    {"-", "ActionCompositeEditTile", "ActionCompositeAddPhotos", "ActionCompositeAddFolder"});
    AddCommands(AMenu, AEditor, {"-", "ActionLayerProperties"});
}

void TuContextMenus::Show(IEditorServices &AEditor, const QList<TDocLayer *> &ATargets, const QPoint &AGlobalPos,
                          QWidget *AParent)
{
    QMenu menu(AParent);
    menu.setObjectName(QStringLiteral("ContextMenu"));
    Fill(menu, AEditor, ATargets);
    // exec blocks until the menu closes; the menu lives on the stack, so the local entries'
    // lambdas are gone afterwards.
    menu.exec(AGlobalPos);
}
