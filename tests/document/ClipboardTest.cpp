/*
 * Runs each check against both the platform clipboard and a private one. A typed string is stored
 * as its tag, the character 7 and then the content. It is read back only when the stored tag
 * matches exactly and is followed by that separator. A private clipboard keeps its text apart from
 * the platform one.
 */
#include "document/Clipboard.h"

#include <gtest/gtest.h>

class TuClipboardTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(TuClipboardTest, TypedText)
{
    TuClipboard cb(GetParam());
    EXPECT_EQ(cb.UsesPlatform(), GetParam());
    const QString layers = QStringLiteral("LayerCount=1\r\nLayer0=LayerType=Text,Caption=Grüße\r\n");
    cb.SetAsTypedString("KvLayout_v3False", layers);
    EXPECT_EQ(cb.AsString(), "KvLayout_v3False" + QString(QChar(7)) + layers);
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3False"), layers);
    // Another tag, a different letter case, or a tag that is only a prefix: not accepted.
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3True"), "");
    EXPECT_EQ(cb.GetAsTypedString("kvlayout_v3false"), "");
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3"), "");

    // The tag without the separator after it.
    cb.SetAsString("KvLayout_v3False" + layers);
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3False"), "");
    cb.SetAsString("KvLayout_v3False");
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3False"), "");
    // An empty content is returned as empty.
    cb.SetAsTypedString("KvLayout_v3True", QString());
    EXPECT_EQ(cb.GetAsTypedString("KvLayout_v3True"), "");
    // The stored text holds only the 15-character tag and the one separator, so the size is 15 + 1
    // = 16.
    EXPECT_EQ(cb.AsString().size(), 16);
}

INSTANTIATE_TEST_SUITE_P(PlatformAndPrivate, TuClipboardTest, ::testing::Values(true, false));

TEST(TuClipboard, PrivateClipboardDoesNotTouchThePlatform)
{
    TuClipboard platform;
    TuClipboard own(false);
    platform.SetAsString("from the platform");
    own.SetAsString("private");
    EXPECT_EQ(platform.AsString(), "from the platform");
    EXPECT_EQ(own.AsString(), "private");
    // Shared() reads what the platform clipboard holds, so the private write cannot be seen there.
    EXPECT_EQ(TuClipboard::Shared().AsString(), "from the platform");
}
