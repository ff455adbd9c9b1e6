// Photos upright by the camera's tag and framed by the face, as image layers draw them.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "FaceFixtures.h"
#include "RenderTestSupport.h"
#include "document/ImageSource.h"
#include "faces/FaceDetector.h"

using namespace KvRenderTest;

namespace {

QString Write(const QTemporaryDir &ADir, const QString &AName, const QByteArray &ABytes)
{
    QFile file(ADir.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
    return file.fileName();
}

// Upright: red above, blue below.
QImage RedOverBlue(QSize ASize)
{
    QImage image(ASize, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, ASize.width(), ASize.height() / 2, Qt::red);
    p.fillRect(0, ASize.height() / 2, ASize.width(), ASize.height() - ASize.height() / 2, Qt::blue);
    return image;
}

} // namespace

TEST(PortraitPaint, PhotosStandAsTheirCameraTagSaysWhileTheDocumentAsks)
{
    // A vertical shot 60 x 120, stored turned with EXIF 6, on both paths: embedded (a
    // plain name) and read by a placeholder name for the drawing.
    QTemporaryDir dir;
    const QString photo = Write(dir, "IMG_0042.JPG", KvFaces::WithOrientation(
                                                         KvFaces::Jpeg(KvFaces::StoredFor(RedOverBlue({60, 120}), 6)), 6));
    for (const bool byPlaceholder : {false, true}) {
        SCOPED_TRACE(byPlaceholder ? "placeholder" : "embedded");
        auto view = MakeView(60, 120);
        view->AutoOrient = false;
        view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(photo);
        view->SetReplacePlaceHolders(true);
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 60, 120);
        image->ImagePaintMode = TBmpPaintMode::Stretch;
        image->ImageAutoRotateMode = TDocImageAutoRotateMode::None;
        image->SetFileName(byPlaceholder ? QStringLiteral("[Photo]") : photo);

        QImage page = Render(*view);
        EXPECT_EQ(image->BitmapExif, 6);
        EXPECT_EQ(TuImageSource::FullSizeOf(image->Bitmap), QSize(120, 60)) << "as stored";
        EXPECT_FALSE(Near(At(page, 30, 10), 0xFFFF0000, 60)) << "drawn as stored: no red band on top";

        // Turning the option on reloads the picture upright.
        view->AutoOrient = true;
        page = Render(*view);
        EXPECT_EQ(TuImageSource::FullSizeOf(image->Bitmap), QSize(60, 120));
        EXPECT_TRUE(Near(At(page, 30, 10), 0xFFFF0000, 60));
        EXPECT_TRUE(Near(At(page, 30, 110), 0xFF0000FF, 60));
    }
}

TEST(PortraitPaint, AnImageLayerFramesThePhotoByItsFaceOrPlacesItAsUsualWithoutOne)
{
    ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
    if (TFaceDetectOptions::InstalledLandmarkModel().isEmpty())
        GTEST_SKIP() << "the framing is measured with the landmark model (libdlib-data)";
    const KvFaces::TScopedCacheFolder cache;
    QTemporaryDir dir;
    const QString portrait =
        Write(dir, "portrait.jpg", KvFaces::Jpeg(KvFaces::PortraitPhoto({480, 720}, 1.25, {-120, 250})));
    const QString silhouette = Write(dir, "silhouette.jpg", KvFaces::Jpeg(KvFaces::Silhouette({480, 720})));

    // A 300 x 400 frame on a page, the photo by a placeholder name as tiles read theirs.
    const auto draw = [&](const QString &APhoto, bool AAlign) {
        auto view = MakeView(300, 400);
        view->Placeholders = QStringLiteral("Photo=%1\r\n").arg(APhoto);
        view->SetReplacePlaceHolders(true);
        TDocLayer *image = view->LayerAdd(TLayerType::Image, 0, 0, 300, 400);
        image->ImagePaintMode = TBmpPaintMode::Outside;
        image->FaceAlign = AAlign;
        image->SetFileName(QStringLiteral("[Photo]"));
        return Render(*view).convertToFormat(QImage::Format_RGB32);
    };
    const auto measure = [](const QImage &APage) {
        return TFaceDetector::Detect(APage, APage.size(), TFaceDetectOptions());
    };

    const TFaceInfo aligned = measure(draw(portrait, true));
    ASSERT_TRUE(aligned.HasFace());
    EXPECT_NEAR(aligned.EyeLineY() / 400, 0.40, 0.02);
    EXPECT_NEAR(aligned.HeadHeight() / 400, 0.50, 0.025);
    EXPECT_NEAR(aligned.CentreX() / 300, 0.50, 0.02);
    const TFaceInfo plain = measure(draw(portrait, false));
    ASSERT_TRUE(plain.HasFace());
    EXPECT_GT(std::abs(plain.EyeLineY() / 400 - 0.40), 0.02);

    // The face was kept per photo file in the cache folder.
    QDirIterator entries(cache.Path() + QStringLiteral("/Kavora/faces"), {QStringLiteral("*.json")}, QDir::Files,
                         QDirIterator::Subdirectories);
    EXPECT_TRUE(entries.hasNext());

    // No face: placed as the layer says, pixel for pixel.
    EXPECT_EQ(draw(silhouette, true), draw(silhouette, false));
}
