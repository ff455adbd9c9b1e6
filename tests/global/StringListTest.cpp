#include <gtest/gtest.h>

#include "global/StringList.h"

// Names: the text before the first "=", found regardless of case, the first item winning.
TEST(StringList, NamesAndValues)
{
    TStringList sl(QStringList{"Plain", "Key=a=b", "KEY=second", "Empty=", "=nameless"});
    EXPECT_EQ(sl.Name(0), "");
    EXPECT_EQ(sl.ValueFromIndex(0), "");
    EXPECT_EQ(sl.Name(1), "Key");
    EXPECT_EQ(sl.ValueFromIndex(1), "a=b");
    EXPECT_EQ(sl.IndexOfName("key"), 1);
    EXPECT_EQ(sl.Value("kEy"), "a=b");
    EXPECT_TRUE(sl.HasName("empty"));
    EXPECT_EQ(sl.Value("Empty"), "");
    // An item without "=" is no name, not even a prefix of one.
    EXPECT_FALSE(sl.HasName("Plain"));
    EXPECT_FALSE(sl.HasName("Ke"));
    EXPECT_EQ(sl.Value("Absent"), "");
    EXPECT_EQ(sl.Name(-1), "");
    EXPECT_EQ(sl.ValueFromIndex(5), "");
}

// SetValue changes only the first item of a name; an empty value removes it.
TEST(StringList, SetValueReplacesAppendsAndRemoves)
{
    TStringList sl(QStringList{"A=1", "b=2", "B=3"});
    sl.SetValue("B", "4");
    EXPECT_EQ(sl, QStringList({"A=1", "B=4", "B=3"}));
    sl.SetValue("c", "5");
    EXPECT_EQ(sl, QStringList({"A=1", "B=4", "B=3", "c=5"}));
    sl.SetValue("b", "");
    EXPECT_EQ(sl, QStringList({"A=1", "B=3", "c=5"}));
    sl.SetValue("absent", "");
    EXPECT_EQ(sl.size(), 3);
    // AddPair does not look: a second item of the name stays behind the first.
    sl.AddPair("a", "6");
    EXPECT_EQ(sl.Value("A"), "1");
    EXPECT_EQ(sl.last(), "a=6");
}
