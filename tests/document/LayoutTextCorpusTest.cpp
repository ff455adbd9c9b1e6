// Replays the layout text fuzz corpus with the fuzz target's own checks.
#include <gtest/gtest.h>

#include "LayoutTextFuzz.h"
#include "TestSupport.h"

// ok-* seeds read without a value error, bad-* are refused with one.
TEST(LayoutTextCorpus, EveryInputPassesTheReaderChecks)
{
    const auto files = KvTest::CorpusFiles(QStringLiteral("corpus-layout-text"));
    ASSERT_FALSE(files.isEmpty());
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(qPrintable(name));
        bool failed = false;
        EXPECT_EQ(KvFuzzLayoutText(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()), &failed)
                      .toStdString(),
                  "");
        if (name.startsWith("ok-")) {
            EXPECT_FALSE(failed);
        } else if (name.startsWith("bad-")) {
            EXPECT_TRUE(failed);
        }
    }
}
