#include "FileReaderFuzz.h"
#include "TestSupport.h"
#include "document/FileContainer.h"

#include <QBuffer>

#include <gtest/gtest.h>

// Replays the fuzz corpus (seeds and every input that once made the reader fail)
// through the fuzz target's checks.
TEST(FileReaderCorpus, EveryInputPassesTheReaderChecks)
{
    const auto files = KvTest::CorpusFiles(QStringLiteral("corpus"));
    ASSERT_FALSE(files.isEmpty());
    for (const auto &[name, bytes] : files) {
        EXPECT_EQ(KvFuzzFileReader(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())),
                  QString())
            << qPrintable(name);
        // Seeds named after their kind: v3-* are sound files, container-* are faults.
        QBuffer in;
        in.setData(bytes);
        in.open(QIODevice::ReadOnly);
        TFileContainer c;
        bool ok = true;
        try {
            c.LoadFromStream(in);
        } catch (const std::exception &) {
            ok = false;
        }
        if (name.startsWith("v3-")) {
            EXPECT_TRUE(ok) << qPrintable(name);
        } else if (name.startsWith("container-")) {
            EXPECT_FALSE(ok) << qPrintable(name);
        }
    }
}
