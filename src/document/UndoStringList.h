#pragma once
// Bounded list of whole-document snapshots with a current position.
#include <QString>
#include <QStringList>

class TuUndoStringList
{
public:
    void Clear();
    // Appends a snapshot unless it equals CurrentState; cuts the redo tail first and
    // drops the oldest entries beyond UndoMax. Index then points at the new snapshot.
    void AddUndo(const QString &AString);

    QString CurrentState() const;
    int UndoCount() const { return FIndex; }
    bool CanUndo() const { return FIndex > 0; }
    QString CurrentUndo() const;
    QString Undo();
    int RedoCount() const;
    bool CanRedo() const { return RedoCount() > 0; }
    QString CurrentRedo() const;
    QString Redo();

    const QStringList &UndoList() const { return FUndoList; }
    int Index() const { return FIndex; }
    int UndoMax() const { return FUndoMax; }
    void SetUndoMax(int AValue); // at least 1; applied at the next AddUndo

private:
    QStringList FUndoList;
    int FIndex = -1;
    int FUndoMax = 256;
};
