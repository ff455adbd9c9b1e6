#include "document/ImageSource.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <vector>
#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "faces/FaceCache.h"
#include "faces/PhotoOrientation.h"
#include "global/Errors.h"
#include "placement/BmpFmx.h"
#include "placement/BmpTools.h"

namespace TuImageSource {

namespace {

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
}

void EnsureAllocationLimit()
{
    // Qt's default limit silently refuses camera photos of 50 MP and more.
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(AllocationLimitMB);
        return true;
    }();
    (void)limitSet;
}

// Where a reduced bitmap keeps the size of the picture it was decoded from.
const QString CFullSizeKey = QStringLiteral("KvFullSize");

// Large pixel blocks kept for reuse. Never destroyed: images may outlive everything.
class TBlockPool
{
public:
    static TBlockPool &Instance()
    {
        static TBlockPool *pool = new TBlockPool;
        return *pool;
    }

    struct TBlock
    {
        void *Data;
        size_t Size;
    };

    TBlock *Acquire(size_t ASize)
    {
        const size_t size = (ASize + CHugePage - 1) / CHugePage * CHugePage;
        {
            // The block freed last first: its pages are the likeliest still in cache.
            std::lock_guard<std::mutex> lock(FMutex);
            for (size_t i = FFree.size(); i-- > 0;)
                if (FFree[i]->Size == size) {
                    TBlock *block = FFree[i];
                    FFree.erase(FFree.begin() + qsizetype(i));
                    FFreeBytes -= size;
                    return block;
                }
        }
        void *data = std::aligned_alloc(CHugePage, size);
        if (!data)
            return nullptr;
#ifdef Q_OS_LINUX
        madvise(data, size, MADV_HUGEPAGE);
#endif
        return new TBlock{data, size};
    }

    void Release(TBlock *ABlock)
    {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            if (FFreeBytes + ABlock->Size <= CMaxFreeBytes) {
                FFree.push_back(ABlock);
                FFreeBytes += ABlock->Size;
                return;
            }
        }
        std::free(ABlock->Data);
        delete ABlock;
    }

    static void Cleanup(void *AInfo) { Instance().Release(static_cast<TBlock *>(AInfo)); }

    static constexpr size_t MinBytes = size_t(1) << 20;

private:
    static constexpr size_t CHugePage = size_t(2) << 20;
    static constexpr size_t CMaxFreeBytes = size_t(192) << 20;
    std::mutex FMutex;
    std::vector<TBlock *> FFree;
    size_t FFreeBytes = 0;
};

// The reader's image decoded at AScaledSize when valid, else at its own size.
QImage Read(QImageReader &AReader, const QString &AName, const QSize &AScaledSize = QSize(), bool AUpright = false)
{
    EnsureAllocationLimit();
    // A scaled size is one of the pixels as stored: the turn comes after decoding.
    AReader.setAutoTransform(AUpright);
    if (AScaledSize.isValid())
        AReader.setScaledSize(AScaledSize);
    // Refused here with the photo's name rather than by the decoder with a vague one.
    const QSize size = AScaledSize.isValid() ? AScaledSize : AReader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(AllocationLimitMB) * 1024 * 1024)
        throw EKvError(QStringLiteral("Image \"%1\" is too large: %2 x %3 pixels (at most %4 MB decoded)")
                           .arg(AName)
                           .arg(size.width())
                           .arg(size.height())
                           .arg(AllocationLimitMB));
    // The JPEG decoder fills an image of its output size and format when given one.
    QImage image;
    if (size.isValid() && AReader.format() == "jpeg") {
        const QImage::Format format = AReader.imageFormat();
        if (format == QImage::Format_RGB32 || format == QImage::Format_Grayscale8)
            image = NewImage(size, format);
    }
    if (!AReader.read(&image) || image.isNull())
        throw EKvError(QStringLiteral("Cannot decode image \"%1\": %2").arg(AName, AReader.errorString()));
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    if (image.isNull())
        throw EKvError(QStringLiteral("Cannot decode image \"%1\": not enough memory").arg(AName));
    return image;
}

QImage Read(QIODevice &ADevice, const QString &AName, bool AUpright, int *AExif)
{
    QImageReader reader(&ADevice);
    reader.setDecideFormatFromContent(true);
    if (AExif)
        *AExif = TuPhotoOrientation::Of(reader);
    return Read(reader, AName, QSize(), AUpright);
}

void OpenOrThrow(QFile &AFile, const QString &AFilename)
{
    if (AFilename.isEmpty() || !AFile.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot open image \"%1\": %2")
                           .arg(AFilename, AFilename.isEmpty() ? QStringLiteral("no file name") : AFile.errorString()));
}

// The device scale image layers decode for, and who decodes their photos; each thread
// draws with its own.
thread_local double GDeviceScale = 0;
thread_local IPhotoDecoder *GPhotoDecoder = nullptr;

// The warnings of the image decoders (libjpeg's "premature end of data segment") while
// a photo decodes on this thread. They go into its TDecodedFile, naming the file there,
// instead of onto stderr without a name.
thread_local QString *GDecodeWarnings = nullptr;
QtMessageHandler GPreviousMessageHandler = nullptr;

void CaptureDecodeWarnings(QtMsgType AType, const QMessageLogContext &AContext, const QString &AMessage)
{
    if (GDecodeWarnings && AType == QtWarningMsg && AContext.category &&
        qstrncmp(AContext.category, "qt.gui.imageio", 14) == 0) {
        if (!GDecodeWarnings->isEmpty())
            GDecodeWarnings->append(QStringLiteral("; "));
        GDecodeWarnings->append(AMessage.simplified());
        return;
    }
    if (GPreviousMessageHandler)
        GPreviousMessageHandler(AType, AContext, AMessage);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(AType, AContext, AMessage)));
}

// Collects the decoder's warnings into AWarnings while it lives.
class TDecodeWarningScope
{
public:
    explicit TDecodeWarningScope(QString *AWarnings) : FPrevious(GDecodeWarnings)
    {
        static const bool installed = [] {
            GPreviousMessageHandler = qInstallMessageHandler(CaptureDecodeWarnings);
            return true;
        }();
        (void)installed;
        GDecodeWarnings = AWarnings;
    }
    ~TDecodeWarningScope() { GDecodeWarnings = FPrevious; }
    TDecodeWarningScope(const TDecodeWarningScope &) = delete;
    TDecodeWarningScope &operator=(const TDecodeWarningScope &) = delete;

private:
    QString *FPrevious;
};

QSize LabelledFullSize(const QImage &ABitmap)
{
    const QStringList wh = ABitmap.text(CFullSizeKey).split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// The picture of a layer drawn at ADeviceScale, by the thread's photo decoder if any.
TDecodedFile LoadForDrawing(const TDocLayerImage &ALayer, const QString &AFilename, double ADeviceScale)
{
    const TImageFit fit = TImageFit::Of(ALayer, ADeviceScale);
    return GPhotoDecoder ? GPhotoDecoder->Decode(AFilename, fit) : DecodeFile(AFilename, fit);
}

} // namespace

QImage Decode(const QByteArray &AData, const QString &AName, bool AUpright, int *AExif)
{
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, AName, AUpright, AExif);
}

QImage LoadFromFile(const QString &AFilename, bool AUpright, int *AExif)
{
    QFile file(AFilename);
    OpenOrThrow(file, AFilename);
    return Read(file, AFilename, AUpright, AExif);
}

QImage NewImage(const QSize &ASize, QImage::Format AFormat)
{
    if (ASize.isEmpty() || AFormat == QImage::Format_Invalid)
        return QImage();
    const int depth = QImage::toPixelFormat(AFormat).bitsPerPixel();
    const qsizetype bytesPerLine = (qsizetype(ASize.width()) * depth + 31) / 32 * 4;
    const qsizetype bytes = bytesPerLine * ASize.height();
    if (bytesPerLine <= 0 || bytes / bytesPerLine != ASize.height())
        return QImage();
    // Blocks are whole huge pages: a smaller image (a tile drawn at print size) would
    // hold two or three times its bytes; the heap serves it better.
    if (size_t(bytes) < TBlockPool::MinBytes)
        return QImage(ASize, AFormat);
    TBlockPool::TBlock *block = TBlockPool::Instance().Acquire(size_t(bytes));
    if (!block)
        return QImage();
    QImage image(static_cast<uchar *>(block->Data), ASize.width(), ASize.height(), bytesPerLine, AFormat,
                 &TBlockPool::Cleanup, block);
    if (image.isNull())
        TBlockPool::Cleanup(block);
    return image;
}

TImageFit TImageFit::Of(const TDocLayerImage &ALayer, double ADeviceScale)
{
    TImageFit fit;
    fit.LayerSize = QSizeF(ALayer.Width(), ALayer.Height());
    fit.PaintMode = ALayer.ImagePaintMode;
    fit.AutoRotate = ALayer.ImageAutoRotateMode;
    fit.AlignH = ALayer.ImageAlignH;
    fit.AlignV = ALayer.ImageAlignV;
    fit.Scale = ALayer.ImageScale;
    fit.DeltaX = ALayer.ImageDeltaX;
    fit.DeltaY = ALayer.ImageDeltaY;
    fit.DeviceScale = ADeviceScale;
    fit.Upright = ALayer.DocView && ALayer.DocView->AutoOrient;
    fit.FaceAlign = ALayer.FaceAlign;
    fit.FaceParams = ALayer.FaceParams;
    return fit;
}

double TImageFit::PixelScale(const QSize &AFullSize, const TFaceInfo *AFace) const
{
    if (!(DeviceScale > 0) || AFullSize.isEmpty() || !(LayerSize.width() > 0) || !(LayerSize.height() > 0))
        return 0;
    // The picture as the painter turns it for auto-rotation.
    QSizeF picture(AFullSize);
    if (AutoRotate != TDocImageAutoRotateMode::None &&
        TuBmpTools::Orientation(picture.width(), picture.height()) !=
            TuBmpTools::Orientation(LayerSize.width(), LayerSize.height()))
        picture.transpose();
    const TPaintRects rects = TuBmpFmx::CalcPaintRects(picture, QRectF(), QRectF(QPointF(0, 0), LayerSize), PaintMode,
                                                       AlignH, AlignV, Scale, DeltaX, DeltaY);
    double f = 0;
    if (!rects.Src.isEmpty() && !rects.Dest.isEmpty())
        f = DeviceScale * std::max(rects.Dest.width() / rects.Src.width(), rects.Dest.height() / rects.Src.height());
    if (FaceAlign) {
        // Framed by a face, a portrait shows about half of what covers the frame (its
        // head half the frame high, where a photographer leaves about as much around
        // it). Assumed before the face is known and kept after, so that a photo decodes
        // the same whether its face was already known or not; a face framed closer
        // asks for more.
        const double cover = std::max(LayerSize.width() / AFullSize.width(), LayerSize.height() / AFullSize.height());
        f = std::max(f, 2 * DeviceScale * cover);
        TFaceGeometry face;
        if (AFace && TuFaceAlign::FaceInDrawing(*AFace, 1, QSizeF(AFullSize), face)) {
            const TFacePlacement placement = TuFaceAlign::Place(LayerSize, QSizeF(AFullSize), face, FaceParams);
            if (placement.IsValid())
                f = std::max(f, DeviceScale * placement.Scale);
        }
    }
    return f > 0 && std::isfinite(f) ? f : 0;
}

QSize TImageFit::DecodeSize(const QSize &AFullSize, const TFaceInfo *AFace) const
{
    // Device pixels per picture pixel; a reduction by d keeps 1/d of them.
    const double f = PixelScale(AFullSize, AFace);
    if (!(f > 0))
        return AFullSize;
    int d = 1;
    while (d < 8 && f * (2 * d) <= 1)
        d *= 2;
    return QSize((AFullSize.width() + d - 1) / d, (AFullSize.height() + d - 1) / d);
}

TDecodedFile DecodeFile(const QString &AFilename, const TImageFit &AFit)
{
    TDecodedFile result;
    TDecodeWarningScope warnings(&result.Damage);
    // Decodes as finely as the drawing needs, a face in it counted when it stands.
    const auto decode = [&](const TFaceInfo *AFace) {
        QFile file(AFilename);
        OpenOrThrow(file, AFilename);
        QImageReader reader(&file);
        reader.setDecideFormatFromContent(true);
        const QSize stored = reader.size();
        result.Exif = TuPhotoOrientation::Of(reader);
        result.FullSize = AFit.Upright ? TuPhotoOrientation::UprightSize(stored, result.Exif) : stored;
        result.Requested = result.FullSize;
        QSize scaled;
        // Other formats would decode in full and then be scaled: no gain, only a change.
        if (stored.isValid() && reader.format() == "jpeg") {
            const QSize want = AFit.DecodeSize(result.FullSize, AFit.FaceStands(result.Exif) ? AFace : nullptr);
            if (want != result.FullSize) {
                result.Requested = want;
                // The reader scales the pixels as stored; the turn comes after.
                scaled = result.FullSize != stored ? want.transposed() : want;
            }
        }
        result.Image = Read(reader, AFilename, scaled, AFit.Upright);
    };
    const TFaceDetectOptions options;
    const TFaceCache cache;
    TFaceInfo known;
    const bool looked = AFit.FaceAlign && cache.Lookup(AFilename, options, known);
    decode(looked ? &known : nullptr);
    if (AFit.FaceAlign && AFit.FaceStands(result.Exif)) {
        if (looked) {
            result.Face = known;
        } else {
            // Found on this decode (the detector reduces it further) and kept for next
            // time; a face framed closer than assumed asks for a finer decode, the one
            // the next run makes at once.
            result.Face = cache.Faces(AFilename, options, UprightForFaces(result.Image, result.Exif, AFit.Upright));
            const QSize finer = AFit.DecodeSize(result.FullSize, &result.Face);
            if (finer.width() > result.Image.width() || finer.height() > result.Image.height()) {
                const TFaceInfo face = result.Face;
                decode(&face);
                result.Face = face;
            }
        }
    }
    // Labelled now, while nobody shares the pixels: a label set later on a decode that
    // is kept for reuse would copy them.
    if (result.Image.size() != result.FullSize)
        result.Image.setText(CFullSizeKey,
                             QStringLiteral("%1x%2").arg(result.FullSize.width()).arg(result.FullSize.height()));
    return result;
}

TScopedDeviceScale::TScopedDeviceScale(double ADeviceScale) : FPrevious(GDeviceScale)
{
    GDeviceScale = ADeviceScale;
}

TScopedDeviceScale::~TScopedDeviceScale()
{
    GDeviceScale = FPrevious;
}

TScopedPhotoDecoder::TScopedPhotoDecoder(IPhotoDecoder *ADecoder) : FPrevious(GPhotoDecoder)
{
    GPhotoDecoder = ADecoder;
}

TScopedPhotoDecoder::~TScopedPhotoDecoder()
{
    GPhotoDecoder = FPrevious;
}

bool NeedsFinerBitmap(const TDocLayerImage &ALayer, double ADeviceScale)
{
    if (ALayer.Bitmap.isNull() || !(ADeviceScale > 0))
        return false;
    const QSize full = LabelledFullSize(ALayer.Bitmap);
    if (full.isEmpty() || full == ALayer.Bitmap.size())
        return false;
    const QSize want = TImageFit::Of(ALayer, ADeviceScale).DecodeSize(full, &ALayer.BitmapFace);
    return want.width() > ALayer.Bitmap.width() || want.height() > ALayer.Bitmap.height();
}

QSize FullSizeOf(const QImage &ABitmap)
{
    const QSize full = LabelledFullSize(ABitmap);
    return full.isEmpty() ? ABitmap.size() : full;
}

TFaceFraming FaceFraming(const TDocLayerImage &ALayer, const QSizeF &AFrame, double AFrameHeightInches, double AMinDpi)
{
    if (!ALayer.FaceAlign || ALayer.Bitmap.isNull())
        return TFaceFraming();
    return TuFaceAlign::Frame(ALayer.BitmapFace, ALayer.BitmapUpright ? 1 : ALayer.BitmapExif,
                              QSizeF(FullSizeOf(ALayer.Bitmap)), AFrame, ALayer.FaceParams, AFrameHeightInches, AMinDpi);
}

QImage UprightForFaces(const QImage &AImage, int AExif, bool AUpright)
{
    if (AUpright || !TuPhotoOrientation::IsTurned(AExif))
        return AImage;
    // A mirrored picture is mirrored back; a turned one has no upright face to frame.
    return AExif == 2 ? AImage.mirrored(true, false) : QImage();
}

bool SameTextAscii(const QString &A, const QString &B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i)
        if (AsciiLower(A.at(i).unicode()) != AsciiLower(B.at(i).unicode()))
            return false;
    return true;
}

} // namespace TuImageSource

bool TDocLayerImage::BitmapSourceChanged() const
{
    return !TuImageSource::SameTextAscii(FilenameReplaced(), FBitmapFilename) || OrientationStale() ||
           (FaceAlign && !Bitmap.isNull() && BitmapFace.PictureSize.isEmpty());
}

bool TDocLayerImage::OrientationStale() const
{
    return TuPhotoOrientation::IsTurned(BitmapExif) && BitmapUpright != (DocView && DocView->AutoOrient);
}

void TDocLayerImage::FindFaces(const QString &AFile)
{
    const QImage upright = TuImageSource::UprightForFaces(Bitmap, BitmapExif, BitmapUpright);
    const QSize full = TuPhotoOrientation::UprightSize(Bitmap.size(), BitmapUpright ? 1 : BitmapExif);
    BitmapFace = TFaceInfo();
    BitmapFace.PictureSize = full;
    if (upright.isNull())
        return;
    const TFaceDetectOptions options;
    BitmapFace = AFile.isEmpty() ? TFaceDetector::Detect(upright, full, options)
                                 : TFaceCache().Faces(AFile, options, upright);
}

bool TDocLayerImage::LoadBitmapSource()
{
    const QString resolved = FilenameReplaced();
    const bool upright = DocView && DocView->AutoOrient;
    bool found = false;
    if (TuImageSource::SameTextAscii(resolved, FFileName)) {
        // No placeholder changed the name: the picture travels in the document's
        // container, taken from disk the first time it is needed.
        TFileContainer *container = DocView ? DocView->FileContainer() : nullptr;
        if (container && !resolved.isEmpty()) {
            const QString tag = DocView->FileContainerItemTagStr;
            TFileItem *item = container->ItemOfFilenameAndTagStr(resolved, tag);
            bool added = false;
            if (!item && QFileInfo(resolved).isFile()) {
                item = container->Add();
                added = true;
                try {
                    item->LoadFileFromFile(resolved);
                } catch (...) {
                    container->Delete(container->Count() - 1);
                    throw;
                }
                item->TagStr = tag;
            }
            if (item) {
                if (resolved != FBitmapFilename || OrientationStale()) {
                    try {
                        Bitmap = TuImageSource::Decode(item->Stream, resolved, upright, &BitmapExif);
                    } catch (...) {
                        // A file that does not decode is not kept for saving.
                        if (added)
                            container->Delete(container->Count() - 1);
                        throw;
                    }
                    BitmapUpright = upright;
                    BitmapFace = TFaceInfo();
                }
                FBitmapFilename = resolved;
                found = true;
                // The stored picture may differ from a file of that name on disk now.
                if (FaceAlign && BitmapFace.PictureSize.isEmpty())
                    FindFaces(QString());
            }
        }
    } else if (!resolved.isEmpty()) {
        // A name made by placeholders is read from disk and never embedded; a path that
        // does not exist or does not decode is an error for whoever caused the load.
        // Such names are a tile's photos: a drawing decodes them only as finely as it
        // shows them (and finds their faces as it decodes).
        const double scale = TuImageSource::GDeviceScale;
        if (resolved != FBitmapFilename || OrientationStale() || TuImageSource::NeedsFinerBitmap(*this, scale) ||
            (FaceAlign && BitmapFace.PictureSize.isEmpty())) {
            BitmapFace = TFaceInfo();
            if (scale > 0) {
                const TuImageSource::TDecodedFile decoded = TuImageSource::LoadForDrawing(*this, resolved, scale);
                Bitmap = decoded.Image;
                BitmapExif = decoded.Exif;
                BitmapFace = decoded.Face;
                // A face that cannot stand in the drawing is not looked for.
                if (FaceAlign && BitmapFace.PictureSize.isEmpty())
                    BitmapFace.PictureSize =
                        TuPhotoOrientation::UprightSize(decoded.FullSize, upright ? 1 : decoded.Exif);
            } else {
                Bitmap = TuImageSource::LoadFromFile(resolved, upright, &BitmapExif);
                BitmapUpright = upright;
                if (FaceAlign)
                    FindFaces(resolved);
            }
            BitmapUpright = upright;
        }
        FBitmapFilename = resolved;
        found = true;
    }
    if (!found) {
        FBitmapFilename.clear();
        Bitmap = QImage();
        BitmapExif = 1;
        BitmapFace = TFaceInfo();
    }
    if (DocView && DocView->HideMissingImages)
        SetVisible(found);
    return found;
}
