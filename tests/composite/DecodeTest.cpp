// Photos of tiles are decoded only as finely as the tile shows them, by the decoder of
// the thread that draws, a few ahead on worker threads, with the same tiles as one
// photo at a time; a photo too large to decode is refused with its name, a truncated
// one decodes as far as it goes and says so.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <thread>

#include "TilesTestSupport.h"
#include "composite/CompositeTiles.h"
#include "composite/DecodeAhead.h"
#include "composite/TileCache.h"
#include "document/ImageSource.h"
#include "global/Errors.h"
#include "render/DocRenderer.h"
#include "render/PageCompositor.h"

namespace {

using namespace KvTilesTest;
using TuImageSource::TImageFit;

// Builds a fit for the tile layout's image frame of 550 x 650, with one device pixel per unit, no
// zoom and turning to the left, so each case below changes only what it tests.
TImageFit Fit(TBmpPaintMode AMode, QSizeF AFrame = QSizeF(550, 650), double ADeviceScale = 1,
              TDocImageAutoRotateMode ARotate = TDocImageAutoRotateMode::Left, double AScale = 1)
{
    TImageFit fit;
    fit.LayerSize = AFrame;
    fit.PaintMode = AMode;
    fit.AutoRotate = ARotate;
    fit.Scale = AScale;
    fit.DeviceScale = ADeviceScale;
    return fit;
}

// Each expected size is the smallest of full, half, quarter and eighth, with sides rounded up,
// that still covers the photo's pixels shown. Inside with 4000 x 6000 in 550 x 650 scales by 650 /
// 6000, showing about 433 x 650, which an eighth (500 x 750) holds. At device scale 2, Outside
// needs 1100 x 1650, so a half. Zoom 3 needs 1650 x 2475, also a half.
TEST(DecodeSize, StrongestReductionThatStillHoldsThePixelsShown)
{
    struct TCase
    {
        const char *What;
        TImageFit Fit;
        QSize Full;
        QSize Expected;
    };
    // An unturned landscape under Outside shows 975 x 650, so a quarter still holds it. A zero
    // device scale or a frame without width gives the full size, and a photo smaller than what is
    // shown is not reduced.
    const TCase cases[] = {
        // 550 x 825 of the picture's pixels are shown: a quarter (1000 x 1500) holds them.
        {"camera photo filling a tile", Fit(TBmpPaintMode::Outside), {4000, 6000}, {1000, 1500}},
        {"twice the device pixels", Fit(TBmpPaintMode::Outside, {550, 650}, 2), {4000, 6000}, {2000, 3000}},
        {"letter-boxed: 433 x 650 shown", Fit(TBmpPaintMode::Inside), {4000, 6000}, {500, 750}},
        {"landscape turned for a portrait frame", Fit(TBmpPaintMode::Outside), {6000, 4000}, {1500, 1000}},
        {"landscape not turned", Fit(TBmpPaintMode::Outside, {550, 650}, 1, TDocImageAutoRotateMode::None),
         {6000, 4000}, {1500, 1000}},
        {"zoomed in three times", Fit(TBmpPaintMode::Scaled, {550, 650}, 1, TDocImageAutoRotateMode::Left, 3),
         {4000, 6000}, {2000, 3000}},
        {"sides rounded up as the decoder does", Fit(TBmpPaintMode::Outside), {4001, 6003}, {1001, 1501}},
        {"a small photo is shown enlarged", Fit(TBmpPaintMode::Outside), {400, 600}, {400, 600}},
        {"no more than an eighth", Fit(TBmpPaintMode::Stretch, {10, 10}), {4000, 6000}, {500, 750}},
        {"device scale unknown", Fit(TBmpPaintMode::Outside, {550, 650}, 0), {4000, 6000}, {4000, 6000}},
        {"frame without area", Fit(TBmpPaintMode::Outside, {0, 650}), {4000, 6000}, {4000, 6000}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(c.Fit.DecodeSize(c.Full), c.Expected) << c.What;
}

// A smooth picture with sharp edges: reduced decoding must keep what the tile shows.
QString WriteStructuredPhoto(const QDir &ADir, const QString &AName, QSize ASize, const char *AFormat)
{
    QImage image(ASize, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The 80-pixel checkerboard in green lies over smooth red and blue ramps. A decode
            // that lost detail would show at the sharp block edges.
            const bool block = ((x / 80) + (y / 80)) % 2 == 0;
            image.setPixel(x, y, qRgb(x * 255 / image.width(), block ? 40 : 210, y * 255 / image.height()));
        }
    const QString path = ADir.filePath(AName);
    QImageWriter writer(path, AFormat);
    writer.setQuality(95);
    return writer.write(image) ? path : QString();
}

// Mean absolute difference per colour channel, from 0 to 255, comparing unpremultiplied colours
// over AArea, which has to lie within both images.
double MeanDifference(const QImage &A, const QImage &B, const QRect &AArea)
{
    double sum = 0;
    for (int y = AArea.top(); y <= AArea.bottom(); ++y)
        for (int x = AArea.left(); x <= AArea.right(); ++x) {
            const QColor a = At(A, x, y), b = At(B, x, y);
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    return sum / (3.0 * AArea.width() * AArea.height());
}

TEST(ReducedDecode, ATileDecodesAQuarterAndLooksAsFromTheFullPhoto)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The same picture as JPEG and as PNG. The PNG decodes in full and serves as the reference for
    // the reduced JPEG decode.
    const QString jpeg = WriteStructuredPhoto(QDir(dir.path()), "big.jpg", {2400, 3600}, "jpeg");
    const QString png = WriteStructuredPhoto(QDir(dir.path()), "big.png", {2400, 3600}, "png");
    const QString tile = TileLayout();
    TDocRenderer renderer;
    QImage fromJpeg, fromPng;
    // The tile has only the image layer, so layer 0 is it, and its Bitmap holds what was decoded,
    // not what was drawn.
    renderer.RenderString(tile, &fromJpeg, nullptr, "Filename=" + jpeg, QString());
    // 550 x 825 shown of 2400 x 3600: the photo was decoded at a quarter.
    EXPECT_EQ(renderer.DocView()->GetLayers(0)->Bitmap.size(), QSize(600, 900));
    renderer.RenderString(tile, &fromPng, nullptr, "Filename=" + png, QString());
    EXPECT_EQ(renderer.DocView()->GetLayers(0)->Bitmap.size(), QSize(2400, 3600)) << "PNG decodes in full";
    ASSERT_EQ(fromJpeg.size(), QSize(600, 800));
    ASSERT_EQ(fromPng.size(), QSize(600, 800));
    // Only the image frame is compared. A mean below 3 of 255 per channel allows for JPEG loss.
    EXPECT_LT(MeanDifference(fromJpeg, fromPng, QRect(25, 25, 550, 650)), 3.0);
}

TEST(ReducedDecode, ZoomingInDecodesFinerAndZoomingOutKeepsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString jpeg = WriteStructuredPhoto(QDir(dir.path()), "big.jpg", {2400, 3600}, "jpeg");
    TDocView view;
    view.InitDocument(600, 800, true, false);
    TDocLayer *image = view.LayerAdd(TLayerType::Image, 25, 25, 550, 650);
    image->SetFileName("[Photo]");
    view.Placeholders = "Photo=" + jpeg + "\r\n";
    view.SetReplacePlaceHolders(true);
    auto render = [&view](double AScale) {
        TPageRenderOptions options;
        options.Scale = AScale;
        return TPageCompositor::Render(view, options);
    };
    // At 0.25 the frame shows about 138 x 206 of the photo's pixels, so an eighth (300 x 450)
    // suffices.
    render(0.25);
    EXPECT_EQ(image->Bitmap.size(), QSize(300, 450));
    // cacheKey differs for every newly created image, so an equal key shows the bitmap was not
    // decoded again.
    const qint64 coarse = image->Bitmap.cacheKey();
    render(0.25);
    EXPECT_EQ(image->Bitmap.cacheKey(), coarse) << "decoded once while nothing changes";
    render(1);
    EXPECT_EQ(image->Bitmap.size(), QSize(600, 900));
    render(0.25);
    EXPECT_EQ(image->Bitmap.size(), QSize(600, 900));
    // At 4 the frame needs 2200 x 3300, more than a half (1200 x 1800) holds, so the full 2400 x
    // 3600 is decoded.
    render(4);
    EXPECT_EQ(image->Bitmap.size(), QSize(2400, 3600));
}

// A JPEG whose header claims ASize (its data are those of a tiny picture).
QString WriteClaimedSizeJpeg(const QDir &ADir, const QString &AName, QSize ASize)
{
    // A real 16 x 16 JPEG gives valid markers. Only the size fields of its frame header are
    // overwritten, so the header promises far more than its data hold.
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::gray);
    QByteArray data;
    {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "jpeg").write(tiny);
    }
    // Without the marker nothing is written, and the empty path makes the caller's ASSERT fail.
    const qsizetype sof = data.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0)
        return QString();
    // Marker, length (2), precision (1), then height and width, big-endian.
    data[sof + 5] = char(ASize.height() >> 8);
    data[sof + 6] = char(ASize.height() & 0xFF);
    data[sof + 7] = char(ASize.width() >> 8);
    data[sof + 8] = char(ASize.width() & 0xFF);
    QFile file(ADir.filePath(AName));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(data);
    return file.fileName();
}

TEST(ReducedDecode, APhotoAboveTheAllocationLimitIsRefusedByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // LoadFromFile is expected to throw an EKvError whose message names the file and says too
    // large.
    const QString huge = WriteClaimedSizeJpeg(QDir(dir.path()), "huge.jpg", {40000, 40000});
    ASSERT_FALSE(huge.isEmpty());
    // FAIL records a failure when no exception comes. An exception of another type escapes this
    // catch and GoogleTest fails the test.
    try {
        TuImageSource::LoadFromFile(huge);
        FAIL() << "decoded";
    } catch (const EKvError &e) {
        EXPECT_TRUE(e.Message().contains(huge)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("too large")) << e.Message().toStdString();
    }
}

// Hands out a made-up decode for every file, remembering the fit it was asked for.
class TFakeDecoder final : public TuImageSource::IPhotoDecoder
{
public:
    int Asked = 0;
    QSize RequestedOfFit;
    // Decodes the real file with the requested fit, so size and Requested are true, then paints
    // the pixels green; a green tile shows this decoder was used.
    TuImageSource::TDecodedFile Decode(const QString &AFilename, const TuImageSource::TImageFit &AFit) override
    {
        ++Asked;
        TuImageSource::TDecodedFile real = TuImageSource::DecodeFile(AFilename, AFit);
        RequestedOfFit = real.Requested;
        real.Image.fill(0xFF00FF00);
        return real;
    }
};

TEST(PhotoDecoder, ATilesPhotoIsReadByTheThreadsDecoderForTheTilesFit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = WritePhoto(QDir(dir.path()), "p.jpg", 0xFFE02020, QSize(2400, 3600));
    TDocRenderer renderer;
    QImage tile;
    TFakeDecoder decoder;
    {
        // The scope installs the decoder for this thread until it ends, and the render inside it
        // must ask the decoder exactly once.
        TuImageSource::TScopedPhotoDecoder scope(&decoder);
        renderer.RenderString(TileLayout(), &tile, nullptr, "Filename=" + photo, QString());
    }
    EXPECT_EQ(decoder.Asked, 1);
    EXPECT_EQ(decoder.RequestedOfFit, QSize(600, 900)) << "a quarter holds the 550 x 825 shown";
    EXPECT_TRUE(Near(At(tile, 300, 350), 0xFF00FF00));
    // Outside the scope, and on another thread meanwhile, nobody is asked.
    TuImageSource::TScopedPhotoDecoder scope(&decoder);
    // A renderer on another thread, while this thread has a scope, must decode with the default
    // decoder, so its tile keeps the photo's red and Asked stays 1.
    std::thread other([&] {
        TDocRenderer own;
        QImage otherTile;
        own.RenderString(TileLayout(), &otherTile, nullptr, "Filename=" + photo, QString());
        EXPECT_TRUE(Near(At(otherTile, 300, 350), 0xFFE02020));
    });
    other.join();
    EXPECT_EQ(decoder.Asked, 1);
}

TEST(PhotoDecoder, ATruncatedJpegDecodesAsFarAsItGoesAndSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteStructuredPhoto(QDir(dir.path()), "whole.jpg", {400, 600}, "jpeg");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QByteArray bytes = file.readAll();
    // The whole file is decoded before it is cut, with a default fit, as the reference.
    const TuImageSource::TDecodedFile sound = TuImageSource::DecodeFile(path, TImageFit());
    EXPECT_TRUE(sound.Damage.isEmpty()) << sound.Damage.toStdString();
    // With half the bytes, the decoder is expected to return the full 400 x 600 with a Damage
    // text. Rows 0 to 99 stay as in the whole file, while rows 500 to 599 clearly differ.
    file.resize(bytes.size() / 2);
    file.close();
    const TuImageSource::TDecodedFile cut = TuImageSource::DecodeFile(path, TImageFit());
    ASSERT_EQ(cut.Image.size(), QSize(400, 600));
    EXPECT_FALSE(cut.Damage.isEmpty());
    EXPECT_LT(MeanDifference(cut.Image, sound.Image, QRect(0, 0, 400, 100)), 1.0) << "the upper part as it was";
    EXPECT_GT(MeanDifference(cut.Image, sound.Image, QRect(0, 500, 400, 100)), 10.0);
}

TEST(DecodeAhead, QueueHandsOutInOrderDropsWhatWasPassedAndFailsSoftly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    // Every job asks for 100 x 150 from 400 x 600, an exact quarter, so Requested and the image
    // size agree.
    const TImageFit fit = Fit(TBmpPaintMode::Outside, {100, 150});
    QList<TDecodeAheadQueue::TJob> jobs;
    for (int i = 0; i < 6; ++i)
        jobs.append({WritePhoto(d, QStringLiteral("q%1.jpg").arg(i), Palette(i), QSize(400, 600)), fit});
    // Job 6 names a file that does not exist, to see how a failed decode is handed back.
    jobs.append({d.filePath("missing.jpg"), fit});
    TDecodeAheadQueue queue(jobs, 2, 2);
    // A job not started yet is left to the caller; waiting lets the workers make the
    // two jobs after the last one taken.
    auto settle = [&queue] { queue.WaitUntilIdle(); };
    settle();
    TuImageSource::TDecodedFile result;
    // Take succeeds only for a job a worker has finished. A second Take of the same file returns
    // false.
    ASSERT_TRUE(queue.Take(jobs[0].Filename, result));
    EXPECT_EQ(result.FullSize, QSize(400, 600));
    EXPECT_EQ(result.Requested, QSize(100, 150));
    EXPECT_EQ(result.Image.size(), QSize(100, 150));
    EXPECT_TRUE(Near(At(result.Image, 50, 75), Palette(0)));
    EXPECT_FALSE(queue.Take(jobs[0].Filename, result)) << "each job once";
    settle();
    EXPECT_TRUE(queue.Take(jobs[2].Filename, result)) << "a later job, the one between dropped";
    EXPECT_TRUE(Near(At(result.Image, 50, 75), Palette(2)));
    // Job 1 lay before the taken job 2 and was dropped, so its result is no longer offered.
    EXPECT_FALSE(queue.Take(jobs[1].Filename, result));
    settle();
    // Taking job 4 likewise passes job 3, and the next wait lets the workers reach jobs 5 and 6.
    EXPECT_TRUE(queue.Take(jobs[4].Filename, result));
    settle();
    EXPECT_FALSE(queue.Take(jobs[6].Filename, result)) << "a failed decode is left to the caller";
    EXPECT_FALSE(queue.Take(d.filePath("other.jpg"), result));
}

TEST(DecodeAhead, TilesAreTheSameWithAndWithoutWorkers)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList photos;
    for (int i = 0; i < 8; ++i)
        photos.append(WriteNoisyPhoto(QDir(dir.path()), QStringLiteral("n%1.jpg").arg(i), {1200, 1800}, unsigned(i)));
    // Prepares the same eight tiles with AThreads decode-ahead workers, then restores the earlier
    // setting so later tests keep it.
    auto prepare = [&photos](int AThreads) {
        const int saved = TuCompositeTiles::DecodeAheadThreads();
        TuCompositeTiles::SetDecodeAheadThreads(AThreads);
        // Nothing from the cache: each way decodes and renders every tile.
        TuTileCache::Clear();
        TDocView view;
        TDocLayer *layer = AddComposite(view, photos, TileLayout("[Filename]", "[FilenameNoExt]"));
        TuCompositeTiles::UpdateCompositeTiles(view, true, nullptr);
        // No tile hits confirms that each tile was rendered in this run and not taken from the
        // other run.
        EXPECT_EQ(TuTileCache::Stats().TileHits, 0);
        TuCompositeTiles::SetDecodeAheadThreads(saved);
        return layer->TileBitmapList;
    };
    const QList<QImage> sequential = prepare(0);
    const QList<QImage> ahead = prepare(2);
    ASSERT_EQ(sequential.size(), 8);
    ASSERT_EQ(ahead.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(sequential[i] == ahead[i]) << "tile " << i;
    // Different noise seeds make the tiles differ, so the comparison above cannot pass merely
    // because every tile is alike.
    EXPECT_FALSE(sequential[0] == sequential[1]);
}

} // namespace

namespace {

TEST(ImagePool, ABlockReturnsForReuseOnlyWhenItsLastImageIsGone)
{
    const QSize size(700, 500);
    // NewImage takes its memory from a pool. The block address shows whether a freed block came
    // back.
    QImage first = TuImageSource::NewImage(size, QImage::Format_RGB32);
    ASSERT_EQ(first.size(), size);
    first.fill(0xFFFF0000);
    const uchar *block = first.constBits();
    // An implicitly shared copy keeps the block in use after first is released.
    QImage shared = first;
    first = QImage();
    QImage second = TuImageSource::NewImage(size, QImage::Format_RGB32);
    second.fill(0xFF0000FF);
    EXPECT_NE(second.constBits(), block) << "still in use by the shared copy";
    EXPECT_EQ(shared.pixel(350, 250), 0xFFFF0000);
    shared = QImage();
    QImage third = TuImageSource::NewImage(size, QImage::Format_RGB32);
    EXPECT_EQ(third.constBits(), block) << "used again once free";
    EXPECT_TRUE(TuImageSource::NewImage(QSize(0, 10), QImage::Format_RGB32).isNull());
}

} // namespace
