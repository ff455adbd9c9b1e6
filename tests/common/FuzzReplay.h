#pragma once
// Replays a committed fuzz corpus in the test suite through the target's own check.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace KvTest {

// Every file of fuzz/AFolder passes ACheck (an empty fault).
inline void ReplayCorpus(const QString &AFolder, QString (*ACheck)(const uint8_t *, size_t))
{
    const auto files = CorpusFiles(AFolder);
    ASSERT_FALSE(files.isEmpty()) << qPrintable(AFolder);
    for (const auto &[name, bytes] : files)
        EXPECT_EQ(ACheck(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())).toStdString(), "")
            << qPrintable(name);
}

} // namespace KvTest
