#include "ClassDataFuzz.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

// Replays the class-data fuzz corpus (seeds and every input that once made a check
// fail) through the fuzz target's checks.
TEST(ClassDataCorpus, EveryInputPassesTheChecks)
{
    const auto files = KvTest::CorpusFiles(QStringLiteral("corpus-class-data"));
    ASSERT_FALSE(files.isEmpty());
    for (const auto &[name, bytes] : files) {
        ASSERT_FALSE(bytes.isEmpty()) << qPrintable(name);
        EXPECT_EQ(KvFuzzClassData(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
                  QString())
            << qPrintable(name);
    }
}
