// The bundled class composite example: the committed file and the copy inside the
// program are what the engine writes for it, and it prepares like any template.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "ExampleTemplate.h"
#include "TilesTestSupport.h"
#include "composite/Examples.h"
#include "document/DocLayer.h"
#include "document/DocView.h"
#include "composite/CompositeTiles.h"

namespace {

// Returns an empty array when the file cannot be opened, so a missing committed or embedded copy
// fails the comparison against a non-empty generated file instead of aborting the test.
QByteArray ReadAll(const QString &AFilename)
{
    QFile file(AFilename);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds a fresh view with the example's maker and compares the bytes as they land on disk after
// SaveToFile, not an in-memory text; a failed save gives an empty array, which the caller asserts
// against.
QByteArray GeneratedExample(void (*AMake)(TDocView &), const QString &AFilename)
{
    TDocView view;
    AMake(view);
    return view.SaveToFile(AFilename) ? ReadAll(AFilename) : QByteArray();
}

TEST(Example, CommittedAndEmbeddedCopiesAreWhatTheEngineWrites)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // examples/make-example.sh asks for the files themselves this way.
    const QString target = qEnvironmentVariable("KV_WRITE_EXAMPLES");
    // With KV_WRITE_EXAMPLES set, the files are written into that folder and still compared, so
    // the same run both regenerates and checks them.
    const QDir out(target.isEmpty() ? dir.path() : target);
    const struct
    {
        const char *Name;
        void (*Make)(TDocView &);
        QString Embedded;
    } examples[] = {{"ClassComposite.KvLayout", KvExample::MakeClassComposite, TuExamples::ClassCompositeTemplate()},
                    {"SchoolComposite.KvLayout", KvExample::MakeSchoolComposite, TuExamples::SchoolCompositeTemplate()}};
    for (const auto &example : examples) {
        const QByteArray generated = GeneratedExample(example.Make, out.filePath(example.Name));
        ASSERT_FALSE(generated.isEmpty()) << example.Name;
        EXPECT_EQ(ReadAll(QStringLiteral(KV_SOURCE_DIR "/examples/") + example.Name), generated)
            << "run examples/make-example.sh after changing " << example.Name;
        // Embedded holds a file name that ReadAll opens, so the copy inside the program is
        // compared byte for byte like the committed one.
        EXPECT_EQ(ReadAll(example.Embedded), generated) << example.Name;
    }
}

TEST(Example, LoadsAsA4LandscapeWithOneCompositeThatPreparesItsTiles)
{
    TDocView view;
    ASSERT_EQ(view.LoadFromFile(TuExamples::ClassCompositeTemplate()).Status, TDocLoadStatus::Opened);
    EXPECT_EQ(view.DPI(), 300);
    // 297 / 25.4 * 300 = 3507.87 rounds to 3508, and 210 / 25.4 * 300 = 2480.3 rounds to 2480.
    EXPECT_EQ(qRound(view.Document()->Width()), 3508);
    EXPECT_EQ(qRound(view.Document()->Height()), 2480);
    TDocLayer *composite = nullptr;
    for (int i = 0; i < view.LayerCount(); ++i)
        if (view.GetLayers(i)->LayerType() == TLayerType::Composite)
            composite = view.GetLayers(i);
    ASSERT_NE(composite, nullptr);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    composite->FilenameList = {KvTilesTest::WritePhoto(QDir(dir.path()), "Anna_Zorn.jpg", 0xFF2040E0),
                               KvTilesTest::WritePhoto(QDir(dir.path()), "Ben_Adler.jpg", 0xFFE02020)};
    // Ordering by FilenamePart2 puts Ben_Adler before Anna_Zorn, which is what the colour check
    // below relies on.
    TuCompositeTiles::UpdateCompositeTiles(view, true, nullptr);
    ASSERT_EQ(composite->TileBitmapList.size(), 2);
    // Ordered by last name: Adler (red) before Zorn (blue); the photo fills the frame.
    for (int i = 0; i < 2; ++i) {
        const QImage &tile = composite->TileBitmapList[i];
        EXPECT_EQ(tile.size(), QSize(600, 800));
        // The point (300, 350) lies inside the photo frame (25, 25, 550 x 660), so it shows the
        // photo's own colour.
        EXPECT_TRUE(KvTilesTest::Near(KvTilesTest::At(tile, 300, 350), i == 0 ? 0xFFE02020 : 0xFF2040E0)) << i;
        // This rectangle is the Name text's bounds from ClassTileLayout.
        EXPECT_FALSE(KvTilesTest::InkBounds(tile, QRect(25, 695, 550, 90)).isEmpty()) << "name of tile " << i;
    }
}

} // namespace
