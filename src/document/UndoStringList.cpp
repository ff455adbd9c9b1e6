/*
 * Keeps snapshots in FUndoList with FIndex on the current one. AddUndo appends a snapshot or,
 * within a merge burst, rewrites the last one. Undo and Redo only move FIndex and hand back the
 * text to restore. FSavedIndex follows its entry through cuts and trimming and becomes CNone once
 * that entry is gone, so IsModified stays true until the next MarkSaved.
 */
#include "document/UndoStringList.h"

#include <algorithm>

void TuUndoStringList::Clear()
{
    FUndoList.clear();
    FIndex = -1;
    // 0 is where the first added snapshot lands, so that state counts as saved.
    FSavedIndex = 0;
    EndMerge();
}

void TuUndoStringList::EndMerge()
{
    FMergeKey.clear();
    FMergeIndex = CNone;
}

void TuUndoStringList::AddUndo(const QString &AString, const QString &AMergeKey)
{
    if (AMergeKey.isEmpty() || AMergeKey != FMergeKey) {
        FMergeKey = AMergeKey;
        FMergeIndex = CNone;
    } else if (FMergeIndex == FIndex && FIndex >= 1 && FIndex == FUndoList.size() - 1) {
        // Reached only when the burst's snapshot is current, is last and has a state before it.
        // Example: with [A, B] at index 1 and B written for key k, a new C for k gives [A, C]; a
        // snapshot equal to A gives [A] at index 0.
        if (AString == CurrentState())
            return;
        // The burst's own snapshot is replaced; the saved state, when it was that one,
        // is gone.
        if (FSavedIndex == FIndex)
            FSavedIndex = CNone;
        if (AString == FUndoList.at(FIndex - 1)) {
            FUndoList.removeLast();
            --FIndex;
            FMergeIndex = CNone;
        } else {
            FUndoList[FIndex] = AString;
        }
        return;
    }
    if (!FUndoList.isEmpty() && AString == CurrentState())
        return;
    // The redo tail: everything after the current position.
    if (FIndex + 1 < FUndoList.size()) {
        FUndoList.erase(FUndoList.begin() + (FIndex + 1), FUndoList.end());
        if (FSavedIndex > FIndex)
            FSavedIndex = CNone;
    }
    FUndoList.append(AString);
    if (FUndoList.size() > FUndoMax) {
        const int dropped = static_cast<int>(FUndoList.size()) - FUndoMax;
        FUndoList.erase(FUndoList.begin(), FUndoList.begin() + dropped);
        // Example: UndoMax 3 and four entries drop one, so a saved index of 2 becomes 1 and a
        // saved index of 0 becomes CNone.
        FSavedIndex = FSavedIndex >= dropped ? FSavedIndex - dropped : CNone;
    }
    FIndex = static_cast<int>(FUndoList.size()) - 1;
    if (!AMergeKey.isEmpty())
        FMergeIndex = FIndex;
}

QString TuUndoStringList::CurrentState() const
{
    return FIndex >= 0 && FIndex < FUndoList.size() ? FUndoList.at(FIndex) : QString();
}

QString TuUndoStringList::CurrentUndo() const
{
    return CanUndo() ? FUndoList.at(FIndex - 1) : QString();
}

QString TuUndoStringList::Undo()
{
    EndMerge();
    // With nothing to undo, an empty string comes back and FIndex stays where it is.
    const bool can = CanUndo();
    QString s = CurrentUndo();
    if (can)
        --FIndex;
    return s;
}

int TuUndoStringList::RedoCount() const
{
    return std::max(0, static_cast<int>(FUndoList.size()) - 1 - FIndex);
}

QString TuUndoStringList::CurrentRedo() const
{
    return CanRedo() ? FUndoList.at(FIndex + 1) : QString();
}

QString TuUndoStringList::Redo()
{
    EndMerge();
    const bool can = CanRedo();
    QString s = CurrentRedo();
    if (can)
        ++FIndex;
    return s;
}

void TuUndoStringList::SetUndoMax(int AValue)
{
    FUndoMax = std::max(1, AValue);
}
