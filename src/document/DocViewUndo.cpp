// Undo and redo by whole-document snapshots.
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

void TDocView::UndoAdd()
{
    if (UndoActive || (OnSelectionDragging && OnSelectionDragging()))
        return;
    FUndoList->AddUndo(SaveToText(false, false));
}

void TDocView::Undo()
{
    if (!CanUndo() || UndoActive)
        return;
    TUndoActiveGuard guard(*this);
    LoadFromText(FUndoList->Undo(), false);
}

void TDocView::Redo()
{
    if (!CanRedo() || UndoActive)
        return;
    TUndoActiveGuard guard(*this);
    LoadFromText(FUndoList->Redo(), false);
}

bool TDocView::CanUndo() const
{
    return FUndoList->CanUndo();
}

bool TDocView::CanRedo() const
{
    return FUndoList->CanRedo();
}
