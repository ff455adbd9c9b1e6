// Undo and redo by whole-document snapshots.
#include <QSet>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/UndoStringList.h"

namespace {

// Keeps the view from taking snapshots of its own restoring, also when reading fails.
class TUndoActiveGuard
{
public:
    explicit TUndoActiveGuard(TDocView &AView) : FView(AView) { FView.UndoActive = true; }
    ~TUndoActiveGuard() { FView.UndoActive = false; }
    TUndoActiveGuard(const TUndoActiveGuard &) = delete;
    TUndoActiveGuard &operator=(const TUndoActiveGuard &) = delete;

private:
    TDocView &FView;
};

} // namespace

void TDocView::UndoClear()
{
    FUndoList->Clear();
}

void TDocView::UndoReset()
{
    if (UndoActive)
        return;
    FUndoList->Clear();
    FUndoList->AddUndo(SaveToText(false, false));
}

void TDocView::UndoAdd(const QString &AMergeKey)
{
    if (UndoActive || (OnSelectionDragging && OnSelectionDragging()))
        return;
    FUndoList->AddUndo(SaveToText(false, false), AMergeKey);
}

void TDocView::UndoEndMerge()
{
    FUndoList->EndMerge();
}

void TDocView::UndoMarkSaved()
{
    FUndoList->MarkSaved();
}

bool TDocView::IsModified() const
{
    return FUndoList->IsModified();
}

void TDocView::RestoreSnapshot(const QString &ASnapshot)
{
    // The snapshot makes new layers; those with the hashes of the selected ones are
    // selected again, so the user keeps working on what was restored.
    QSet<QString> selected;
    for (int i = 0; i < LayerCount(); ++i)
        if (GetLayers(i)->IsSelected())
            selected.insert(GetLayers(i)->Hash);
    TUndoActiveGuard guard(*this);
    LoadFromText(ASnapshot, false);
    for (int i = 0; i < LayerCount(); ++i)
        if (selected.contains(GetLayers(i)->Hash))
            GetLayers(i)->SetIsSelected(true);
    UpdateSelection();
}

void TDocView::Undo()
{
    if (!CanUndo() || UndoActive)
        return;
    RestoreSnapshot(FUndoList->Undo());
}

void TDocView::Redo()
{
    if (!CanRedo() || UndoActive)
        return;
    RestoreSnapshot(FUndoList->Redo());
}

bool TDocView::CanUndo() const
{
    return FUndoList->CanUndo();
}

bool TDocView::CanRedo() const
{
    return FUndoList->CanRedo();
}
