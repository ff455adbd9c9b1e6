#include "document/UndoStringList.h"

#include <algorithm>

void TuUndoStringList::Clear()
{
    FUndoList.clear();
    FIndex = -1;
}

void TuUndoStringList::AddUndo(const QString &AString)
{
    if (!FUndoList.isEmpty() && AString == CurrentState())
        return;
    // The redo tail: everything after the current position.
    if (FIndex + 1 < FUndoList.size())
        FUndoList.erase(FUndoList.begin() + (FIndex + 1), FUndoList.end());
    FUndoList.append(AString);
    if (FUndoList.size() > FUndoMax)
        FUndoList.erase(FUndoList.begin(), FUndoList.begin() + (FUndoList.size() - FUndoMax));
    FIndex = static_cast<int>(FUndoList.size()) - 1;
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
