/*
 * Checks TFaceDetector and TuLandmarkModel. DetectFile decodes a photo upright by its orientation
 * tag and finds faces. It reports the count, the largest face's box, and eye and chin positions in
 * the photo's full-size upright pixels, using the landmark model or, without it, an estimate from
 * the box. Detect does the same on an already decoded image of a stated full size. The model
 * loader and its predictor are compared point by point with dlib's own. Bad photos and bad models
 * are expected to throw EKvError.
 */
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>

#include "FaceFixtures.h"
#include "faces/FaceDetector.h"
#include "faces/LandmarkModel.h"
#include "global/Errors.h"

namespace {

class FaceDetector : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(KvFaces::Portrait().isNull()) << "the test portrait is missing: run scripts/setup.sh";
        ASSERT_TRUE(FDir.isValid());
    }

    // Writes the bytes into the temporary folder and returns the full path for the detector to
    // open.
    QString Write(const QString &AName, const QByteArray &ABytes)
    {
        QFile file(FDir.filePath(AName));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return file.fileName();
    }

    QTemporaryDir FDir;
};

struct TPlacedPortrait
{
    double Scale;
    QPointF Offset;
    int Exif; // the photo is stored turned with this tag
};

} // namespace

TEST_F(FaceDetector, FindsTheEyesAndChinOfThePortraitWhereverItSitsAndHoweverItIsStored)
{
    // 400 x 600 photos; the smaller faces are found only by the second, larger look.
    const TPlacedPortrait cases[] = {
        {1.1, {-60, 40}, 1}, {1.4, {-200, -20}, 1}, {1.9, {-250, 20}, 1}, {1.25, {-100, 150}, 6},
        {1.6, {-230, 60}, 8}, {1.2, {-40, 0}, 3},
    };
    // Each case runs with landmarks and then with the box-only estimate. The landmark run is
    // skipped when no model is installed.
    for (const bool landmarks : {true, false}) {
        TFaceDetectOptions options;
        if (!landmarks)
            options.LandmarkModel.clear();
        else if (options.LandmarkModel.isEmpty())
            continue; // the model is optional
        for (const TPlacedPortrait &c : cases) {
            SCOPED_TRACE(QStringLiteral("scale %1, EXIF %2, landmarks %3").arg(c.Scale).arg(c.Exif).arg(landmarks).toStdString());
            const QImage upright = KvFaces::PortraitPhoto(QSize(400, 600), c.Scale, c.Offset);
            const QString file = Write(QStringLiteral("p.jpg"), KvFaces::WithOrientation(
                                                                   KvFaces::Jpeg(KvFaces::StoredFor(upright, c.Exif)), c.Exif));
            const TFaceInfo info = TFaceDetector::DetectFile(file, options);
            // The size is upright even when the file is stored turned, because results are in
            // upright pixels.
            ASSERT_EQ(info.PictureSize, QSize(400, 600));
            ASSERT_EQ(info.FaceCount, 1);
            EXPECT_EQ(info.Landmarks, landmarks);
            const QPointF eye = KvFaces::InPhoto({KvFaces::PortraitFaceCentreX, KvFaces::PortraitEyeLineY}, c.Scale, c.Offset);
            const double chinY = KvFaces::InPhoto({0, KvFaces::PortraitChinY}, c.Scale, c.Offset).y();
            // The head height here follows the same rule as TFaceInfo: twice the drop from the eye
            // line to the chin.
            const double head = 2 * (chinY - eye.y());
            // Landmarks find the eyes within a few pixels; the box only says roughly
            // where they are (see the detector's bench for figures).
            const double tolerance = landmarks ? 0.03 : 0.08;
            EXPECT_NEAR(info.EyeLineY(), eye.y(), tolerance * head);
            EXPECT_NEAR(info.CentreX(), eye.x(), tolerance * head);
            EXPECT_NEAR(info.HeadHeight(), head, (landmarks ? 0.05 : 0.25) * head);
            // Whatever the estimate, the box must hold the true eye point.
            EXPECT_TRUE(info.Box.contains(eye));
        }
    }
}

TEST_F(FaceDetector, ReportsSeveralFacesAndKeepsTheLargest)
{
    QImage photo = KvFaces::PortraitPhoto(QSize(700, 600), 1.3, {-160, 0});
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // A second portrait is drawn into the photo, overlapping the first at a smaller scale.
        p.drawImage(QRectF(QPointF(300, 120), QSizeF(512, 512) * 1.05), KvFaces::Portrait());
    }
    // One look at the whole photo, where both faces are large enough to be found.
    TFaceDetectOptions options;
    options.DetectSize = 700;
    const TFaceInfo info = TFaceDetector::Detect(photo, photo.size(), options);
    EXPECT_EQ(info.FaceCount, 2);
    const QPointF larger = KvFaces::InPhoto({KvFaces::PortraitFaceCentreX, KvFaces::PortraitEyeLineY}, 1.3, {-160, 0});
    // The reported box belongs to the larger face, which shows that the largest is kept when
    // several are found.
    EXPECT_TRUE(info.Box.contains(larger));
}

TEST_F(FaceDetector, ASilhouetteHasNoFace)
{
    const QString file = Write(QStringLiteral("s.jpg"), KvFaces::Jpeg(KvFaces::Silhouette(QSize(800, 1200))));
    const TFaceInfo info = TFaceDetector::DetectFile(file, TFaceDetectOptions());
    EXPECT_EQ(info.FaceCount, 0);
    EXPECT_FALSE(info.HasFace());
    // The picture's size is reported even when no face is found.
    EXPECT_EQ(info.PictureSize, QSize(800, 1200));
}

TEST_F(FaceDetector, ResultsAreInFullSizePixelsWhateverTheDecode)
{
    // The detector looks at a reduced picture; what it reports is in the photo's pixels.
    const QImage photo = KvFaces::PortraitPhoto(QSize(1000, 1500), 3.5, {-600, -100});
    const QString file = Write(QStringLiteral("big.jpg"), KvFaces::Jpeg(photo));
    const TFaceInfo fromFile = TFaceDetector::DetectFile(file, TFaceDetectOptions());
    // The image is half the photo's size, but the full size is passed, so the results must match
    // the file's within a few percent of the head.
    const TFaceInfo fromHalf = TFaceDetector::Detect(photo.scaled(500, 750, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                                     photo.size(), TFaceDetectOptions());
    ASSERT_TRUE(fromFile.HasFace());
    ASSERT_TRUE(fromHalf.HasFace());
    const double eyeY = KvFaces::InPhoto({0, KvFaces::PortraitEyeLineY}, 3.5, {-600, -100}).y();
    EXPECT_NEAR(fromFile.EyeLineY(), eyeY, 0.03 * fromFile.HeadHeight());
    EXPECT_NEAR(fromHalf.EyeLineY(), fromFile.EyeLineY(), 0.02 * fromFile.HeadHeight());
    EXPECT_NEAR(fromHalf.HeadHeight(), fromFile.HeadHeight(), 0.03 * fromFile.HeadHeight());
}

TEST_F(FaceDetector, APhotoThatDoesNotDecodeIsAnErrorNamingIt)
{
    // The bytes begin like a JPEG but do not decode; the error message must name the file.
    const QString file = Write(QStringLiteral("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0 this is not a picture", 27));
    try {
        TFaceDetector::DetectFile(file, TFaceDetectOptions());
        FAIL() << "no error";
    } catch (const EKvError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("broken.jpg"))) << e.Message().toStdString();
    }
    // A file that does not exist throws as well.
    EXPECT_THROW(TFaceDetector::DetectFile(FDir.filePath(QStringLiteral("missing.jpg")), TFaceDetectOptions()), EKvError);
}

TEST_F(FaceDetector, LandmarkModelReadsAsDlibReadsIt)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    if (model.isEmpty())
        GTEST_SKIP() << "no landmark model installed (libdlib-data)";
    // The project's loader and dlib's own deserialiser read the same model file, and must agree on
    // its contents.
    const std::unique_ptr<dlib::shape_predictor> ours = TuLandmarkModel::Load(model);
    dlib::shape_predictor theirs;
    dlib::deserialize(model.toStdString()) >> theirs;
    ASSERT_EQ(ours->num_parts(), 68u);
    EXPECT_EQ(ours->num_features(), theirs.num_features());

    const QImage gray = KvFaces::Portrait().convertToFormat(QImage::Format_Grayscale8);
    // Copies the grayscale rows into dlib's image type, one row at a time.
    dlib::array2d<unsigned char> pixels(gray.height(), gray.width());
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), &pixels[y][0]);
    // Boxes around the face and off it: the trees must take the same branches.
    for (const dlib::rectangle &box : {dlib::rectangle(179, 83, 266, 170), dlib::rectangle(160, 70, 290, 200),
                                       dlib::rectangle(20, 300, 140, 420)}) {
        // Both predictors run on the same pixels and box; each of the 68 points may differ by at
        // most one pixel per axis.
        const dlib::full_object_detection a = (*ours)(pixels, box), b = theirs(pixels, box);
        for (unsigned long i = 0; i < 68; ++i) {
            EXPECT_LE(std::abs(a.part(i).x() - b.part(i).x()), 1) << i;
            EXPECT_LE(std::abs(a.part(i).y() - b.part(i).y()), 1) << i;
        }
    }
}

TEST_F(FaceDetector, LandmarkPredictorFindsDlibsPoints)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    if (model.isEmpty())
        GTEST_SKIP() << "no landmark model installed (libdlib-data)";
    const std::unique_ptr<dlib::shape_predictor> dlibs = TuLandmarkModel::Load(model);
    const std::unique_ptr<const TLandmarkPredictor> ours = TuLandmarkModel::LoadPredictor(model);
    ASSERT_EQ(ours->PartCount(), 68u);

    const QImage gray = KvFaces::PortraitPhoto(QSize(500, 700), 1.3, {-60, 90}).convertToFormat(QImage::Format_Grayscale8);
    dlib::array2d<unsigned char> pixels(gray.height(), gray.width());
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), &pixels[y][0]);
    // Faces drawn where they are, near and off them, and boxes out of the picture:
    // every point to the pixel, as frames are placed by them.
    for (const dlib::rectangle &box :
         {dlib::rectangle(150, 160, 300, 310), dlib::rectangle(120, 140, 340, 360), dlib::rectangle(170, 190, 260, 280),
          dlib::rectangle(10, 500, 120, 610), dlib::rectangle(-40, -40, 80, 80), dlib::rectangle(420, 600, 560, 740)}) {
        // Here the points must be equal exactly. The boxes include some that reach past the
        // picture's edges.
        const dlib::full_object_detection a = (*ours)(pixels, box), b = (*dlibs)(pixels, box);
        ASSERT_EQ(a.num_parts(), b.num_parts());
        for (unsigned long i = 0; i < a.num_parts(); ++i)
            EXPECT_EQ(a.part(i), b.part(i)) << "box " << box << ", point " << i;
    }
}

TEST_F(FaceDetector, ABrokenLandmarkModelIsAnError)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    QByteArray start;
    if (!model.isEmpty()) {
        QFile file(model);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The first 1 MiB of a real model, cut short. When no model is installed this stays empty
        // and repeats the empty case.
        start = file.read(1 << 20);
    }
    for (const QByteArray &bytes : {QByteArray("not a model"), QByteArray(), start}) {
        TFaceDetectOptions options;
        options.LandmarkModel = Write(QStringLiteral("model-%1.dat").arg(bytes.size()), bytes);
        EXPECT_THROW(TuLandmarkModel::Load(options.LandmarkModel), EKvError);
        // Detection with such a model throws too, so a broken model never passes silently as
        // box-only estimates.
        EXPECT_THROW(TFaceDetector::Detect(KvFaces::PortraitPhoto(QSize(400, 600), 1.6, {-230, 0}), QSize(400, 600), options),
                     EKvError);
    }
}

TEST_F(FaceDetector, ThreadsDetectAtOnceAndAgreeWithOneAlone)
{
    // Tile preparation detects on its decoding threads.
    QStringList files;
    for (int i = 0; i < 4; ++i)
        files << Write(QStringLiteral("t%1.jpg").arg(i),
                       KvFaces::Jpeg(KvFaces::PortraitPhoto(QSize(400, 600), 1.5 + 0.1 * i, {-200.0 + 10 * i, 40})));
    QList<QJsonObject> alone;
    for (const QString &f : files)
        alone << TFaceDetector::DetectFile(f, TFaceDetectOptions()).ToJson();
    // Each thread writes only its own slot, so the list needs no lock.
    QList<QJsonObject> together(files.size());
    std::vector<std::thread> threads;
    for (int i = 0; i < files.size(); ++i)
        threads.emplace_back([&, i] {
            // Three rounds per thread widen the window in which detections overlap.
            for (int round = 0; round < 3; ++round)
                together[i] = TFaceDetector::DetectFile(files[i], TFaceDetectOptions()).ToJson();
        });
    for (std::thread &t : threads)
        t.join();
    // Results from concurrent runs must equal those from one thread alone.
    EXPECT_EQ(together, alone);
}
