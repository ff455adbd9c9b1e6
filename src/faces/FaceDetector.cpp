#include "faces/FaceDetector.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

#include <dlib/image_processing/frontal_face_detector.h>

#include "faces/LandmarkModel.h"
#include "faces/PhotoOrientation.h"
#include "global/Errors.h"

// The detector in dlib's plain serialization, made at build time (model/).
extern const unsigned char KvFrontalFaceModel[];
extern const std::size_t KvFrontalFaceModelSize;

namespace {

const char *const CInstalledLandmarkModel = "/usr/share/dlib/shape_predictor_68_face_landmarks.dat";
// Decoded pictures above this many megabytes are refused by Qt unless raised.
constexpr int CAllocationLimitMB = 2048;
// A picture whose long side is not clearly larger than the first look gets no second.
constexpr double CSecondLookGain = 1.25;

const dlib::frontal_face_detector &Prototype()
{
    static const dlib::frontal_face_detector detector = [] {
        std::istringstream in(std::string(reinterpret_cast<const char *>(KvFrontalFaceModel), KvFrontalFaceModelSize));
        dlib::frontal_face_detector d;
        dlib::deserialize(d, in);
        return d;
    }();
    return detector;
}

// Which of the detector's five filters a look uses: the one for faces looking at the
// camera (portraits; at about half the cost), or all (also faces turned or tilted).
enum class TFilters { Front, All };

// Detecting keeps scratch state in the detector: one copy per thread and kind.
dlib::frontal_face_detector &Detector(TFilters AFilters)
{
    thread_local std::unique_ptr<dlib::frontal_face_detector> detectors[2];
    std::unique_ptr<dlib::frontal_face_detector> &detector = detectors[int(AFilters)];
    if (!detector) {
        const dlib::frontal_face_detector &all = Prototype();
        if (AFilters == TFilters::All)
            detector = std::make_unique<dlib::frontal_face_detector>(all);
        else
            detector = std::make_unique<dlib::frontal_face_detector>(
                all.get_scanner(), all.get_overlap_tester(),
                std::vector<dlib::frontal_face_detector::feature_vector_type>{all.get_w(0)});
    }
    return *detector;
}

// Landmark models by file, read once and shared (predicting does not change them).
// Kept to the end of the process: freeing a hundred megabytes at exit is wasted time.
std::shared_ptr<const TLandmarkPredictor> LandmarkModel(const QString &AFilename)
{
    static std::mutex mutex;
    static auto *models = new std::map<QString, std::shared_ptr<const TLandmarkPredictor>>;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = models->find(AFilename);
    if (it == models->end())
        it = models->emplace(AFilename, TuLandmarkModel::LoadPredictor(AFilename)).first;
    return it->second;
}

QImage Reduced(const QImage &AImage, int ALongSide)
{
    const int longSide = std::max(AImage.width(), AImage.height());
    if (longSide <= ALongSide)
        return AImage;
    return AImage.scaled(AImage.size().scaled(ALongSide, ALongSide, Qt::KeepAspectRatio), Qt::IgnoreAspectRatio,
                         Qt::SmoothTransformation);
}

// One look at AUpright reduced to ALongSide.
TFaceInfo Look(const QImage &AUpright, const QSize &AFullSize, int ALongSide, TFilters AFilters,
               const QString &ALandmarkModel)
{
    const QImage gray = Reduced(AUpright, ALongSide).convertToFormat(QImage::Format_Grayscale8);
    dlib::array2d<unsigned char> pixels(gray.height(), gray.width());
    for (int y = 0; y < gray.height(); ++y)
        std::copy_n(gray.constScanLine(y), gray.width(), &pixels[y][0]);

    std::vector<dlib::rect_detection> found;
    Detector(AFilters)(pixels, found);
    TFaceInfo info;
    info.PictureSize = AFullSize;
    const dlib::rect_detection *largest = nullptr;
    for (const dlib::rect_detection &d : found) {
        if (d.detection_confidence < TFaceDetector::MinConfidence)
            continue;
        ++info.FaceCount;
        if (!largest || d.rect.area() > largest->rect.area())
            largest = &d;
    }
    if (!largest)
        return info;

    const double fx = double(AFullSize.width()) / gray.width();
    const double fy = double(AFullSize.height()) / gray.height();
    const auto full = [&](double x, double y) { return QPointF(x * fx, y * fy); };
    const dlib::rectangle &r = largest->rect;
    // dlib's boxes include their right and bottom pixels.
    info.Box = QRectF(full(r.left(), r.top()), full(r.right() + 1, r.bottom() + 1));
    info.Confidence = largest->detection_confidence;
    if (!ALandmarkModel.isEmpty()) {
        const dlib::full_object_detection shape = (*LandmarkModel(ALandmarkModel))(pixels, r);
        if (shape.num_parts() == 68) {
            const auto mean = [&](unsigned long AFirst) {
                double x = 0, y = 0;
                for (unsigned long i = AFirst; i < AFirst + 6; ++i) {
                    x += shape.part(i).x();
                    y += shape.part(i).y();
                }
                // Landmarks are pixel positions: their middle is half a pixel on.
                return full(x / 6 + 0.5, y / 6 + 0.5);
            };
            info.EyeLeft = mean(36);
            info.EyeRight = mean(42);
            info.Chin = full(shape.part(8).x() + 0.5, shape.part(8).y() + 0.5);
            info.Landmarks = info.HeadHeight() > 0;
        }
    }
    if (!info.Landmarks) {
        const QRectF &b = info.Box;
        const double eyeY = b.top() + TFaceDetector::BoxEyeLine * b.height();
        info.EyeLeft = QPointF(b.left() + 0.3 * b.width(), eyeY);
        info.EyeRight = QPointF(b.left() + 0.7 * b.width(), eyeY);
        info.Chin = QPointF(b.center().x(), b.top() + TFaceDetector::BoxChin * b.height());
    }
    return info;
}

int LongSide(const QSize &ASize)
{
    return std::max(ASize.width(), ASize.height());
}

// AFilename decoded upright with a long side of at least ALongSide where the format
// can decode reduced (JPEG), else at full size.
QImage DecodeUpright(const QString &AFilename, int ALongSide, QSize &AFullUpright)
{
    QFile file(AFilename);
    if (!file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot open image \"%1\": %2").arg(AFilename, file.errorString()));
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    const int exif = TuPhotoOrientation::Of(reader);
    const QSize stored = reader.size();
    AFullUpright = TuPhotoOrientation::UprightSize(stored, exif);
    QSize decode = stored;
    if (stored.isValid() && reader.format() == "jpeg") {
        int d = 1;
        while (d < 8 && (LongSide(stored) + 2 * d - 1) / (2 * d) >= ALongSide)
            d *= 2;
        decode = QSize((stored.width() + d - 1) / d, (stored.height() + d - 1) / d);
        if (decode != stored)
            reader.setScaledSize(decode);
    }
    if (decode.isValid()) {
        const qint64 mb = qint64(decode.width()) * decode.height() * 4 / (1024 * 1024) + 1;
        if (mb > CAllocationLimitMB)
            throw EKvError(QStringLiteral("Image \"%1\" is too large: %2 x %3 pixels")
                               .arg(AFilename)
                               .arg(stored.width())
                               .arg(stored.height()));
        if (QImageReader::allocationLimit() < mb)
            QImageReader::setAllocationLimit(CAllocationLimitMB);
    }
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        throw EKvError(QStringLiteral("Cannot decode image \"%1\": %2").arg(AFilename, reader.errorString()));
    if (!AFullUpright.isValid())
        AFullUpright = image.size();
    return image;
}

// The first look: the picture at the detect size, for faces looking at the camera.
// Where it finds none, the second: all filters, at twice the size where the picture
// (AFiner, asked for a long side) has it.
TFaceInfo Looks(const QImage &AFirst, const QSize &AFullSize, const TFaceDetectOptions &AOptions,
                const std::function<QImage(int)> &AFiner)
{
    TFaceInfo info;
    info.PictureSize = AFullSize;
    if (AFirst.isNull() || AFullSize.isEmpty() || AOptions.DetectSize < 1)
        return info;
    const int first = std::min(AOptions.DetectSize, LongSide(AFirst.size()));
    info = Look(AFirst, AFullSize, first, TFilters::Front, AOptions.LandmarkModel);
    if (info.HasFace())
        return info;
    int second = std::min(2 * AOptions.DetectSize, LongSide(AFullSize));
    QImage image = AFirst;
    if (second > CSecondLookGain * first) {
        image = AFiner(second);
        second = std::min(second, LongSide(image.size()));
    } else {
        second = first;
    }
    return Look(image, AFullSize, second, TFilters::All, AOptions.LandmarkModel);
}

} // namespace

QString TFaceDetectOptions::InstalledLandmarkModel()
{
    const QString path = QString::fromLatin1(CInstalledLandmarkModel);
    return QFileInfo(path).isFile() ? path : QString();
}

QString TFaceDetectOptions::Signature() const
{
    QString landmarks = QStringLiteral("box");
    if (!LandmarkModel.isEmpty()) {
        const QFileInfo model(LandmarkModel);
        landmarks = QStringLiteral("landmarks:%1:%2").arg(model.fileName()).arg(model.size());
    }
    return QStringLiteral("dlib-hog front %1, all %2; %3").arg(DetectSize).arg(2 * DetectSize).arg(landmarks);
}

TFaceInfo TFaceDetector::Detect(const QImage &AUpright, const QSize &AFullSize, const TFaceDetectOptions &AOptions)
{
    return Looks(AUpright, AFullSize, AOptions, [&](int) { return AUpright; });
}

TFaceInfo TFaceDetector::DetectFile(const QString &AFilename, const TFaceDetectOptions &AOptions,
                                    const QImage &AUpright)
{
    QSize full;
    QImage image = AUpright;
    if (image.isNull() || LongSide(image.size()) < AOptions.DetectSize) {
        image = DecodeUpright(AFilename, AOptions.DetectSize, full);
    } else {
        const QSize stored = QImageReader(AFilename).size();
        full = stored.isValid() ? TuPhotoOrientation::UprightSize(stored, TuPhotoOrientation::OfFile(AFilename))
                                : image.size();
    }
    return Looks(image, full, AOptions, [&](int ALongSide) {
        return LongSide(image.size()) >= ALongSide ? image : DecodeUpright(AFilename, ALongSide, full);
    });
}
