// A class of portraits through the tile preparation: framed by the face the tiles agree
// (the eye line within 2 % of the frame's height, the head height within 5 %), framed
// plainly they do not; photos stored turned are named while the page is not upright by
// the camera's tag, and a photo without a face is named and placed as usual.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "FaceFixtures.h"
#include "QtPrinters.h"
#include "TilesTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/TileCache.h"
#include "faces/FaceDetector.h"

namespace {

using TKind = TuCompositeTiles::TPhotoProblem::TKind;

struct TMember
{
    double Scale;
    QPointF Offset;
    int Exif;
};

// Heads of 21 to 32 % of the photo's height, each with room around it for the framing;
// three stored turned as cameras store vertical shots.
const TMember CClass[] = {
    {1.0, {-80, 60}, 1},   {1.2, {40, 300}, 6}, {1.5, {-130, 120}, 1},
    {1.35, {0, 200}, 8},   {1.1, {80, 30}, 3},  {1.25, {-120, 250}, 1},
};
constexpr int CMembers = int(std::size(CClass));
// The tile layout's photo frame (KvTilesTest::TileLayout) in its 600 x 800 tile.
const QRect CFrame(25, 25, 550, 650);

struct TPrepared
{
    QList<QImage> Tiles;
    QList<TuCompositeTiles::TPhotoProblem> Problems;
};

class PortraitTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
        if (TFaceDetectOptions::InstalledLandmarkModel().isEmpty())
            GTEST_SKIP() << "tiles are measured with the landmark model (libdlib-data)";
        FCache = std::make_unique<KvFaces::TScopedCacheFolder>();
        // Named so that the sequential order is the order above; the silhouette last.
        for (int i = 0; i < CMembers; ++i) {
            const TMember &m = CClass[i];
            const QImage upright = KvFaces::PortraitPhoto({480, 720}, m.Scale, m.Offset);
            FPhotos << Write(QStringLiteral("P%1.jpg").arg(i),
                             KvFaces::WithOrientation(KvFaces::Jpeg(KvFaces::StoredFor(upright, m.Exif)), m.Exif));
        }
        FPhotos << Write(QStringLiteral("P9_silhouette.jpg"), KvFaces::Jpeg(KvFaces::Silhouette({480, 720})));
    }

    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(FDir.filePath(AName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return file.fileName();
    }

    TPrepared Prepare(bool AUpright, bool AAlign)
    {
        TDocView view;
        view.AutoOrient = AUpright;
        TDocLayer *layer = KvTilesTest::AddComposite(view, FPhotos, KvTilesTest::TileLayout());
        if (AAlign) {
            EXPECT_EQ(TuCompositeTiles::SetTileFaceAlign(view, true), 1);
        }
        const TuCompositeTiles::TTileOutcome outcome = TuCompositeTiles::UpdateCompositeTiles(view, true, nullptr);
        return {layer->TileBitmapList, outcome.Problems};
    }

    // The eye line's and the head's height in the photo frame of each portrait's tile,
    // as shares of the frame's height.
    static void Measure(const TPrepared &APrepared, double &AEyeRange, double &AHeadRatio)
    {
        double eyeMin = 1, eyeMax = 0, headMin = 1, headMax = 0;
        for (int i = 0; i < CMembers; ++i) {
            EXPECT_EQ(APrepared.Tiles.at(i).size(), QSize(600, 800));
            const QImage frame = APrepared.Tiles.at(i).copy(CFrame).convertToFormat(QImage::Format_RGB32);
            const TFaceInfo face = TFaceDetector::Detect(frame, frame.size(), TFaceDetectOptions());
            EXPECT_TRUE(face.HasFace()) << "tile " << i;
            if (!face.HasFace())
                continue;
            eyeMin = std::min(eyeMin, face.EyeLineY() / CFrame.height());
            eyeMax = std::max(eyeMax, face.EyeLineY() / CFrame.height());
            headMin = std::min(headMin, face.HeadHeight() / CFrame.height());
            headMax = std::max(headMax, face.HeadHeight() / CFrame.height());
        }
        AEyeRange = eyeMax - eyeMin;
        AHeadRatio = headMax / headMin;
    }

    static QStringList Reasons(const TPrepared &APrepared, TKind AKind)
    {
        QStringList reasons;
        for (const TuCompositeTiles::TPhotoProblem &p : APrepared.Problems)
            if (p.Kind == AKind)
                reasons << QFileInfo(p.File).fileName() + QLatin1Char(' ') + p.Reason;
        return reasons;
    }

    QTemporaryDir FDir;
    std::unique_ptr<KvFaces::TScopedCacheFolder> FCache;
    QStringList FPhotos;
};

} // namespace

TEST_F(PortraitTiles, FramedByTheFaceTheClassAgreesFramedPlainlyItDoesNot)
{
    const TPrepared aligned = Prepare(true, true);
    ASSERT_EQ(aligned.Tiles.size(), CMembers + 1);
    double eyeRange = 0, headRatio = 0;
    Measure(aligned, eyeRange, headRatio);
    EXPECT_LE(eyeRange, 0.02);
    EXPECT_LE(headRatio, 1.05);
    EXPECT_EQ(Reasons(aligned, TKind::Face), QStringList{"P9_silhouette.jpg no face found"});
    EXPECT_TRUE(Reasons(aligned, TKind::Turned).isEmpty());

    // Prepared again, every face comes from the cache and every tile is the same.
    TuTileCache::Clear();
    const TPrepared again = Prepare(true, true);
    for (int i = 0; i <= CMembers; ++i)
        EXPECT_EQ(again.Tiles.at(i), aligned.Tiles.at(i)) << "tile " << i;

    const TPrepared plain = Prepare(true, false);
    Measure(plain, eyeRange, headRatio);
    EXPECT_GT(eyeRange, 0.02);
    EXPECT_GT(headRatio, 1.05);
    EXPECT_TRUE(plain.Problems.isEmpty());
}

TEST_F(PortraitTiles, PhotosStoredTurnedAreNamedWhileThePageIsNotUpright)
{
    const TPrepared asStored = Prepare(false, true);
    EXPECT_EQ(Reasons(asStored, TKind::Turned), (QStringList{"P1.jpg 6", "P3.jpg 8", "P4.jpg 3"}));
    // A face lying on its side is not framed by: placed as usual and said so.
    EXPECT_EQ(Reasons(asStored, TKind::Face), (QStringList{"P1.jpg no face found", "P3.jpg no face found",
                                                           "P4.jpg no face found", "P9_silhouette.jpg no face found"}));
}
