#include "FileReaderFuzz.h"
#include "document/FileContainer.h"

#include <QBuffer>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

// Replays the fuzz corpus (seeds and every input that once made the reader fail)
// through the fuzz target's checks.
TEST(FileReaderCorpus, EveryInputPassesTheReaderChecks)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR) + "/fuzz/corpus");
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(files.isEmpty());
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        const QByteArray bytes = f.readAll();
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
