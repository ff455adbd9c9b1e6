// A class of portraits taken at different distances and heights, some stored turned
// with an orientation tag: framed by the face, every tile shows the head at one size
// with the eyes on one line; framed plainly, they differ. Tiles are measured by
// finding the face in them again.
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

#include "FaceFixtures.h"
#include "faces/FaceAlign.h"
#include "faces/FaceDetector.h"

namespace {

struct TMember
{
    double Scale;
    QPointF Offset;
    int Exif;
};

// Heads of 21 to 32 % of the photo's height, each with room around it for the framing.
const TMember CClass[] = {
    {1.0, {-80, 60}, 1},  {1.2, {40, 300}, 6},    {1.5, {-150, 120}, 1},
    {1.35, {0, 200}, 8}, {1.1, {100, 30}, 3}, {1.25, {-120, 250}, 1},
};
const QSize CPhotoSize(480, 720);
const QSize CFrame(300, 400);

struct TSpread
{
    double EyeMin = 1e9, EyeMax = -1e9, HeadMin = 1e9, HeadMax = -1e9;
    void Add(const TFaceInfo &ATile)
    {
        const double eye = ATile.EyeLineY() / ATile.PictureSize.height();
        const double head = ATile.HeadHeight() / ATile.PictureSize.height();
        EyeMin = std::min(EyeMin, eye);
        EyeMax = std::max(EyeMax, eye);
        HeadMin = std::min(HeadMin, head);
        HeadMax = std::max(HeadMax, head);
    }
    double EyeRange() const { return EyeMax - EyeMin; }
    double HeadRatio() const { return HeadMax / HeadMin; }
};

QImage Tile(const QImage &APicture, const QRectF &ASource)
{
    QImage tile(CFrame, QImage::Format_RGB32);
    tile.fill(Qt::black);
    QPainter p(&tile);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(CFrame)), APicture, ASource);
    return tile;
}

class FaceClass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
        if (TFaceDetectOptions::InstalledLandmarkModel().isEmpty())
            GTEST_SKIP() << "tiles are measured with the landmark model (libdlib-data)";
        ASSERT_TRUE(FDir.isValid());
        for (const TMember &m : CClass) {
            const QImage upright = KvFaces::PortraitPhoto(CPhotoSize, m.Scale, m.Offset);
            QFile file(FDir.filePath(QStringLiteral("member%1.jpg").arg(FFiles.size())));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(KvFaces::WithOrientation(KvFaces::Jpeg(KvFaces::StoredFor(upright, m.Exif)), m.Exif));
            FFiles << file.fileName();
        }
    }

    // Every member's tile, framed by the face found with ADetect, or plainly (the
    // frame's shape cut from the middle of the photo) when ADetect is null.
    TSpread Tiles(const TFaceDetectOptions *ADetect, int *ANotAligned = nullptr)
    {
        TSpread spread;
        for (const QString &file : FFiles) {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            const QImage picture = reader.read();
            QRectF source = QRectF(QPointF(0, 0), QSizeF(CFrame).scaled(picture.size(), Qt::KeepAspectRatio));
            source.moveCenter(QRectF(picture.rect()).center());
            if (ADetect) {
                TFaceGeometry face;
                const TFaceInfo info = TFaceDetector::DetectFile(file, *ADetect);
                EXPECT_TRUE(TuFaceAlign::FaceInDrawing(info, 1, picture.size(), face)) << file.toStdString();
                const TFacePlacement placement = TuFaceAlign::Place(CFrame, picture.size(), face, TFaceAlignParams());
                EXPECT_TRUE(placement.IsValid());
                if (ANotAligned && (placement.TooLarge || placement.NearEdge))
                    ++*ANotAligned;
                source = placement.Source;
            }
            const TFaceInfo tile = TFaceDetector::Detect(Tile(picture, source), CFrame, TFaceDetectOptions());
            EXPECT_EQ(tile.FaceCount, 1) << file.toStdString();
            EXPECT_TRUE(tile.Landmarks);
            if (tile.HasFace())
                spread.Add(tile);
        }
        return spread;
    }

    QTemporaryDir FDir;
    QStringList FFiles;
};

} // namespace

TEST_F(FaceClass, AlignedByTheFaceTheTilesAgreeAndPlainlyTheyDoNot)
{
    const TFaceDetectOptions landmarks;
    int notAligned = 0;
    const TSpread aligned = Tiles(&landmarks, &notAligned);
    EXPECT_EQ(notAligned, 0);
    EXPECT_LE(aligned.EyeRange(), 0.02);
    EXPECT_LE(aligned.HeadRatio(), 1.05);
    // And where they were asked to be.
    EXPECT_NEAR((aligned.EyeMin + aligned.EyeMax) / 2, 0.40, 0.02);
    EXPECT_NEAR((aligned.HeadMin + aligned.HeadMax) / 2, 0.50, 0.025);

    const TSpread plain = Tiles(nullptr);
    EXPECT_GT(plain.EyeRange(), 0.02);
    EXPECT_GT(plain.HeadRatio(), 1.05);

    // Without the landmark model the eyes and chin are estimated from the face's box:
    // the tiles still agree better than plain ones, within wider margins.
    TFaceDetectOptions box;
    box.LandmarkModel.clear();
    const TSpread estimated = Tiles(&box);
    EXPECT_LT(estimated.EyeRange(), plain.EyeRange());
}
