// Cost of finding faces: per photo of camera size (decoded reduced, detected, landmarks)
// by the size of the first look; the detection alone; reading the landmark model (ours
// against dlib's reader) and setting up the detector (built in against dlib's header);
// a cached answer. And how well the box alone tells eyes and head (without the
// landmark model), against the landmarks, over the test portrait at 60 sizes.
// The whole-run comparison is run-faces-bench.sh.
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <sstream>

#include <dlib/image_processing/frontal_face_detector.h>
#include <dlib/image_processing/shape_predictor.h>

#include "FaceFixtures.h"
#include "faces/FaceCache.h"
#include "faces/FaceDetector.h"
#include "faces/LandmarkModel.h"

extern const unsigned char KvFrontalFaceModel[];
extern const std::size_t KvFrontalFaceModelSize;

namespace {

// A 1600 x 2400 JPEG at quality 90 with sensor-like noise, the head about 28 % of its
// height, made once.
const QString &CameraPhoto()
{
    static QTemporaryDir dir;
    static QString path;
    if (path.isEmpty()) {
        QImage photo = KvFaces::PortraitPhoto(QSize(1600, 2400), 4.4, {-180, 300});
        uint64_t state = 88172645463325252ull;
        for (int y = 0; y < photo.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
            for (int x = 0; x < photo.width(); ++x) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                const int n = int(state & 15) - 8;
                const QRgb c = line[x];
                line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
            }
        }
        path = QDir(dir.path()).filePath(QStringLiteral("Camera_Photo.jpg"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(KvFaces::Jpeg(photo));
    }
    return path;
}

TFaceDetectOptions Options(int ASize, bool ALandmarks = true)
{
    TFaceDetectOptions options;
    options.DetectSize = ASize;
    if (!ALandmarks)
        options.LandmarkModel.clear();
    return options;
}

void BM_DetectFile(benchmark::State &AState)
{
    const TFaceDetectOptions options = Options(int(AState.range(0)), AState.range(1) != 0);
    TFaceDetector::DetectFile(CameraPhoto(), options); // the models read once
    int faces = 0;
    for (auto _ : AState)
        faces = TFaceDetector::DetectFile(CameraPhoto(), options).FaceCount;
    AState.counters["faces"] = faces;
}
BENCHMARK(BM_DetectFile)->ArgsProduct({{300, 400, 500, 600}, {1}})->Args({400, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

// Detection on a picture already decoded at the size of a tile's drawing.
void BM_DetectDecoded(benchmark::State &AState)
{
    const QImage decoded = QImage(CameraPhoto()).scaled(400, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const TFaceDetectOptions options = Options(400);
    TFaceDetector::Detect(decoded, QSize(1600, 2400), options);
    for (auto _ : AState)
        benchmark::DoNotOptimize(TFaceDetector::Detect(decoded, QSize(1600, 2400), options));
}
BENCHMARK(BM_DetectDecoded)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LandmarkModelOurs(benchmark::State &AState)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    if (model.isEmpty()) {
        AState.SkipWithError("no landmark model installed");
        return;
    }
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuLandmarkModel::LoadPredictor(model));
}
BENCHMARK(BM_LandmarkModelOurs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The same file read into dlib's own structure (what the tests compare against).
void BM_LandmarkModelOursAsDlib(benchmark::State &AState)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    if (model.isEmpty()) {
        AState.SkipWithError("no landmark model installed");
        return;
    }
    for (auto _ : AState)
        benchmark::DoNotOptimize(TuLandmarkModel::Load(model));
}
BENCHMARK(BM_LandmarkModelOursAsDlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_LandmarkModelDlib(benchmark::State &AState)
{
    const QString model = TFaceDetectOptions::InstalledLandmarkModel();
    if (model.isEmpty()) {
        AState.SkipWithError("no landmark model installed");
        return;
    }
    for (auto _ : AState) {
        dlib::shape_predictor predictor;
        dlib::deserialize(model.toStdString()) >> predictor;
        benchmark::DoNotOptimize(predictor);
    }
}
BENCHMARK(BM_LandmarkModelDlib)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DetectorFromDlibHeader(benchmark::State &AState)
{
    for (auto _ : AState)
        benchmark::DoNotOptimize(dlib::get_frontal_face_detector());
}
BENCHMARK(BM_DetectorFromDlibHeader)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_DetectorBuiltIn(benchmark::State &AState)
{
    for (auto _ : AState) {
        std::istringstream in(std::string(reinterpret_cast<const char *>(KvFrontalFaceModel), KvFrontalFaceModelSize));
        dlib::frontal_face_detector detector;
        dlib::deserialize(detector, in);
        benchmark::DoNotOptimize(detector);
    }
}
BENCHMARK(BM_DetectorBuiltIn)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CachedAnswer(benchmark::State &AState)
{
    QTemporaryDir dir;
    const TFaceCache cache(dir.path());
    const TFaceDetectOptions options = Options(400);
    cache.Faces(CameraPhoto(), options);
    for (auto _ : AState)
        benchmark::DoNotOptimize(cache.Faces(CameraPhoto(), options));
}
BENCHMARK(BM_CachedAnswer)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Errors of the box's estimate against the landmarks, as shares of the head height:
// the eye line's (mean and standard deviation) and the head height's (standard
// deviation and largest).
void BM_BoxEstimateAccuracy(benchmark::State &AState)
{
    if (TFaceDetectOptions::InstalledLandmarkModel().isEmpty()) {
        AState.SkipWithError("no landmark model installed");
        return;
    }
    double eyeSum = 0, eyeSq = 0, headSq = 0, headMax = 0;
    int n = 0;
    for (auto _ : AState) {
        for (int i = 0; i < 30; ++i)
            for (const double x : {-150.0, -60.0}) {
                const double scale = 0.9 + 0.05 * i;
                const QImage photo = KvFaces::PortraitPhoto(QSize(480, 720), scale, {x, 60});
                const TFaceInfo marks = TFaceDetector::Detect(photo, photo.size(), Options(400));
                const TFaceInfo box = TFaceDetector::Detect(photo, photo.size(), Options(400, false));
                if (!marks.HasFace() || !box.HasFace())
                    continue;
                const double head = marks.HeadHeight();
                const double eye = (box.EyeLineY() - marks.EyeLineY()) / head;
                const double h = box.HeadHeight() / head - 1;
                eyeSum += eye;
                eyeSq += eye * eye;
                headSq += h * h;
                headMax = std::max(headMax, std::abs(h));
                ++n;
            }
    }
    AState.counters["photos"] = n;
    AState.counters["eye_mean"] = eyeSum / n;
    AState.counters["eye_sd"] = std::sqrt(eyeSq / n - (eyeSum / n) * (eyeSum / n));
    AState.counters["head_sd"] = std::sqrt(headSq / n);
    AState.counters["head_max"] = headMax;
}
BENCHMARK(BM_BoxEstimateAccuracy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
