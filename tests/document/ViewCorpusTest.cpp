// Replays the fuzz corpus through the document view's loader with the fuzz target's
// own checks, and makes the view seeds of that corpus.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "DocFileFixtures.h"
#include "ViewLoaderFuzz.h"

using namespace KvDocFileTest;

namespace {

// Seeds named after what they show: view-ok-* load, view-bad-* fail.
QList<QPair<QString, QByteArray>> ViewSeeds()
{
    TDocView sample;
    BuildSample(sample);
    sample.FileContainerClean();
    const QByteArray good = SaveToBytes(sample);
    QByteArray badValue = good;
    badValue.replace("LayerCount=8", "LayerCount=acht");
    return {
        {"view-ok-every-kind", good},
        {"view-ok-v2-with-images", V2File()},
        {"view-bad-layer-count", badValue},
        {"view-bad-v2-image-not-decodable", V2File("not an image at all")},
        {"view-bad-v2-images-missing", V2Text() + '\0' + Payload("page")},
    };
}

} // namespace

TEST(ViewLoaderCorpus, EveryInputPassesTheLoaderChecks)
{
    const QDir dir(QStringLiteral(KV_SOURCE_DIR) + "/fuzz/corpus");
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    ASSERT_TRUE(files.contains("view-ok-every-kind"));
    for (const QString &name : files) {
        SCOPED_TRACE(qPrintable(name));
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        bool failed = false;
        EXPECT_EQ(KvFuzzViewLoader(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                                   &failed),
                  QString());
        if (name.startsWith("view-ok-")) {
            EXPECT_FALSE(failed);
        } else if (name.startsWith("view-bad-") || name.startsWith("container-")) {
            EXPECT_TRUE(failed);
        }
    }
}

// Makes the view seeds of the corpus: KV_WRITE_FUZZ_SEEDS=<folder> test_docfile
// --gtest_filter=ViewLoaderCorpus.WriteSeeds (skipped otherwise).
TEST(ViewLoaderCorpus, WriteSeeds)
{
    const QString target = qEnvironmentVariable("KV_WRITE_FUZZ_SEEDS");
    if (target.isEmpty())
        GTEST_SKIP() << "KV_WRITE_FUZZ_SEEDS names no folder";
    for (const auto &[name, bytes] : ViewSeeds()) {
        QFile f(QDir(target).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(name);
        f.write(bytes);
    }
}
