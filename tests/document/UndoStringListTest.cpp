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
