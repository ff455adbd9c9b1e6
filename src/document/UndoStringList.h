#pragma once
// Bounded list of whole-document snapshots with a current position, the position of
// the saved state, and a burst of edits of one control that counts as one step.
#include <QString>
#include <QStringList>

class TuUndoStringList
{
public:
    // Empties the list; the first snapshot added afterwards is the unmodified state.
    void Clear();
    // Appends a snapshot unless it equals CurrentState; cuts the redo tail first and
    // drops the oldest entries beyond UndoMax. Index then points at the new snapshot.
    // With AMergeKey, a snapshot of the same key as the one just added replaces it (a
    // burst of keystrokes in one field is one step); a burst that returns to the state
    // before it leaves no step. Any other snapshot, Undo, Redo or EndMerge ends it.
    void AddUndo(const QString &AString, const QString &AMergeKey = QString());
    void EndMerge();

    QString CurrentState() const;
    int UndoCount() const { return FIndex; }
    bool CanUndo() const { return FIndex > 0; }
    QString CurrentUndo() const;
    QString Undo();
    int RedoCount() const;
    bool CanRedo() const { return RedoCount() > 0; }
    QString CurrentRedo() const;
    QString Redo();

    // The current state is the one saved; undoing or redoing away from it, or a new
    // snapshot after it, makes the document modified again, coming back does not. The
    // next edit is a step of its own.
    void MarkSaved()
    {
        FSavedIndex = FIndex;
        EndMerge();
    }
    bool IsModified() const { return !FUndoList.isEmpty() && FIndex != FSavedIndex; }

    const QStringList &UndoList() const { return FUndoList; }
    int Index() const { return FIndex; }
    int UndoMax() const { return FUndoMax; }
    void SetUndoMax(int AValue); // at least 1; applied at the next AddUndo

private:
    // Index values that no longer name a snapshot.
    static constexpr int CNone = -1;

    QStringList FUndoList;
    int FIndex = -1;
    int FUndoMax = 256;
    int FSavedIndex = 0;
    QString FMergeKey;
    int FMergeIndex = CNone; // the snapshot the current burst wrote
};
