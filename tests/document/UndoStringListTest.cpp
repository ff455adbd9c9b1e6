#include "document/UndoStringList.h"

#include <gtest/gtest.h>

TEST(TuUndoStringList, UndoRedoWalk)
{
    TuUndoStringList u;
    EXPECT_EQ(u.Index(), -1);
    EXPECT_EQ(u.UndoMax(), 256);
    EXPECT_EQ(u.CurrentState(), "");
    EXPECT_EQ(u.Undo(), ""); // empty list: nothing happens
    EXPECT_EQ(u.Redo(), "");

    u.AddUndo("s1");
    EXPECT_FALSE(u.CanUndo()); // a single snapshot cannot be undone
    EXPECT_EQ(u.Undo(), "");
    EXPECT_EQ(u.Index(), 0);

    u.AddUndo("s2");
    u.AddUndo("s2"); // equal to the current state: kept once
    u.AddUndo("s3");
    EXPECT_EQ(u.UndoList(), (QStringList{"s1", "s2", "s3"}));
    EXPECT_EQ(u.UndoCount(), 2);
    EXPECT_EQ(u.CurrentUndo(), "s2");
    EXPECT_EQ(u.Undo(), "s2");
    EXPECT_EQ(u.Undo(), "s1");
    EXPECT_EQ(u.CurrentState(), "s1");
    EXPECT_FALSE(u.CanUndo());
    EXPECT_EQ(u.RedoCount(), 2);
    EXPECT_EQ(u.CurrentRedo(), "s2");
    EXPECT_EQ(u.Redo(), "s2");
    EXPECT_EQ(u.CurrentState(), "s2");

    // A new snapshot after undoing cuts the redo tail.
    u.Undo();
    u.AddUndo("t");
    EXPECT_EQ(u.UndoList(), (QStringList{"s1", "t"}));
    EXPECT_FALSE(u.CanRedo());
    EXPECT_EQ(u.Redo(), "");
    EXPECT_EQ(u.Index(), 1);

    // Only the current state counts as a duplicate.
    u.AddUndo("s1");
    EXPECT_EQ(u.UndoList(), (QStringList{"s1", "t", "s1"}));

    u.Clear();
    EXPECT_EQ(u.Index(), -1);
    EXPECT_TRUE(u.UndoList().isEmpty());
}

TEST(TuUndoStringList, BoundedList)
{
    TuUndoStringList u;
    for (int i = 0; i < 256; ++i)
        u.AddUndo(QString::number(i));
    EXPECT_EQ(u.UndoList().size(), 256);
    u.AddUndo("256");
    EXPECT_EQ(u.UndoList().size(), 256);
    EXPECT_EQ(u.UndoList().first(), "1"); // the oldest was dropped
    EXPECT_EQ(u.Index(), 255);
    EXPECT_EQ(u.CurrentState(), "256");

    u.SetUndoMax(3);
    u.AddUndo("x");
    EXPECT_EQ(u.UndoList(), (QStringList{"255", "256", "x"}));
    EXPECT_EQ(u.Index(), 2);
}

TEST(TuUndoStringList, ABurstOfOneKeyIsOneStep)
{
    TuUndoStringList u;
    u.AddUndo("60");
    // Typing "50": "5", then "50"; one step back to 60.
    u.AddUndo("5", "EdW");
    u.AddUndo("50", "EdW");
    EXPECT_EQ(u.UndoList(), (QStringList{"60", "50"}));
    // Another field's burst, then the first field again: separate steps.
    u.AddUndo("50 r1", "EdRotation");
    u.AddUndo("50 r12", "EdRotation");
    u.AddUndo("51 r12", "EdW");
    EXPECT_EQ(u.UndoList(), (QStringList{"60", "50", "50 r12", "51 r12"}));

    // A burst that comes back to where it began leaves no step, and goes on.
    u.EndMerge();
    u.AddUndo("52 r12", "EdW");
    u.AddUndo("51 r12", "EdW");
    EXPECT_EQ(u.UndoList().size(), 4);
    u.AddUndo("53 r12", "EdW");
    EXPECT_EQ(u.UndoList(), (QStringList{"60", "50", "50 r12", "51 r12", "53 r12"}));

    // Undo ends the burst: the next keystroke is a step of its own and cuts the tail.
    EXPECT_EQ(u.Undo(), "51 r12");
    u.AddUndo("54 r12", "EdW");
    u.AddUndo("55 r12", "EdW");
    EXPECT_EQ(u.UndoList(), (QStringList{"60", "50", "50 r12", "51 r12", "55 r12"}));
    // A snapshot without a key ends it too.
    u.AddUndo("55 r12 moved");
    u.AddUndo("56 r12 moved", "EdW");
    EXPECT_EQ(u.UndoList().size(), 7);

    // The first snapshot of a history is never replaced.
    TuUndoStringList fresh;
    fresh.AddUndo("a", "EdW");
    fresh.AddUndo("b", "EdW");
    EXPECT_EQ(fresh.UndoList(), (QStringList{"a", "b"}));
}

TEST(TuUndoStringList, TheSavedStateIsUnmodified)
{
    TuUndoStringList u;
    EXPECT_FALSE(u.IsModified());
    u.AddUndo("loaded");
    EXPECT_FALSE(u.IsModified()) << "the first snapshot is the unmodified state";
    u.AddUndo("edited");
    EXPECT_TRUE(u.IsModified());
    u.MarkSaved();
    EXPECT_FALSE(u.IsModified());
    EXPECT_TRUE(u.CanUndo()) << "saving keeps the history";
    u.Undo();
    EXPECT_TRUE(u.IsModified());
    u.Redo();
    EXPECT_FALSE(u.IsModified());

    // After the save a burst starts a new step, so undo goes back to the saved state.
    u.AddUndo("edited 1", "EdW");
    u.AddUndo("edited 12", "EdW");
    EXPECT_TRUE(u.IsModified());
    EXPECT_EQ(u.Undo(), "edited");
    EXPECT_FALSE(u.IsModified());

    // The saved state cut away with the redo tail or dropped from the front is gone:
    // modified whatever comes.
    u.Undo();
    u.AddUndo("other");
    EXPECT_TRUE(u.IsModified());
    u.Undo();
    EXPECT_TRUE(u.IsModified());
    TuUndoStringList bounded;
    bounded.SetUndoMax(2);
    bounded.AddUndo("a");
    bounded.AddUndo("b");
    bounded.AddUndo("c");
    EXPECT_TRUE(bounded.IsModified());
    bounded.Undo();
    EXPECT_TRUE(bounded.IsModified());
    // A burst going on over the save keeps the saved snapshot and is modified.
    TuUndoStringList merged;
    merged.AddUndo("a");
    merged.AddUndo("b", "EdW");
    merged.MarkSaved();
    merged.AddUndo("c", "EdW");
    merged.AddUndo("d", "EdW");
    EXPECT_EQ(merged.UndoList(), (QStringList{"a", "b", "d"}));
    EXPECT_TRUE(merged.IsModified());
    merged.Clear();
    EXPECT_FALSE(merged.IsModified());
}
