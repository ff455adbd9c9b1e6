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
QImage Read(QImageReader &AReader, const QString &AName, const QSize &AScaledSize = QSize())
{
    EnsureAllocationLimit();
    AReader.setAutoTransform(false);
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

QImage Read(QIODevice &ADevice, const QString &AName)
{
    QImageReader reader(&ADevice);
    reader.setDecideFormatFromContent(true);
    return Read(reader, AName);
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

QSize FullSizeOf(const QImage &ABitmap)
{
    const QStringList wh = ABitmap.text(CFullSizeKey).split(QLatin1Char('x'));
    return wh.size() == 2 ? QSize(wh[0].toInt(), wh[1].toInt()) : QSize();
}

// The picture of a layer drawn at ADeviceScale, by the thread's photo decoder if any.
QImage LoadForDrawing(const TDocLayerImage &ALayer, const QString &AFilename, double ADeviceScale)
{
    const TImageFit fit = TImageFit::Of(ALayer, ADeviceScale);
    return (GPhotoDecoder ? GPhotoDecoder->Decode(AFilename, fit) : DecodeFile(AFilename, fit)).Image;
}

} // namespace

QImage Decode(const QByteArray &AData, const QString &AName)
{
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    return Read(buffer, AName);
}

QImage LoadFromFile(const QString &AFilename)
{
    QFile file(AFilename);
    OpenOrThrow(file, AFilename);
    return Read(file, AFilename);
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
    return fit;
}

double TImageFit::PixelScale(const QSize &AFullSize) const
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
    if (rects.Src.isEmpty() || rects.Dest.isEmpty())
        return 0;
    const double f = DeviceScale * std::max(rects.Dest.width() / rects.Src.width(),
                                            rects.Dest.height() / rects.Src.height());
    return f > 0 && std::isfinite(f) ? f : 0;
}

QSize TImageFit::DecodeSize(const QSize &AFullSize) const
{
    // Device pixels per picture pixel; a reduction by d keeps 1/d of them.
    const double f = PixelScale(AFullSize);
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
    QFile file(AFilename);
    OpenOrThrow(file, AFilename);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    result.FullSize = reader.size();
    result.Requested = result.FullSize;
    QSize scaled;
    // Other formats would decode in full and then be scaled: no gain, only a change.
    if (result.FullSize.isValid() && reader.format() == "jpeg") {
        const QSize want = AFit.DecodeSize(result.FullSize);
        if (want != result.FullSize)
            result.Requested = scaled = want;
    }
    result.Image = Read(reader, AFilename, scaled);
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
    const QSize full = FullSizeOf(ALayer.Bitmap);
    if (full.isEmpty() || full == ALayer.Bitmap.size())
        return false;
    const QSize want = TImageFit::Of(ALayer, ADeviceScale).DecodeSize(full);
    return want.width() > ALayer.Bitmap.width() || want.height() > ALayer.Bitmap.height();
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
    return !TuImageSource::SameTextAscii(FilenameReplaced(), FBitmapFilename);
}

bool TDocLayerImage::LoadBitmapSource()
{
    const QString resolved = FilenameReplaced();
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
                if (resolved != FBitmapFilename) {
                    try {
                        Bitmap = TuImageSource::Decode(item->Stream, resolved);
                    } catch (...) {
                        // A file that does not decode is not kept for saving.
                        if (added)
                            container->Delete(container->Count() - 1);
                        throw;
                    }
                }
                FBitmapFilename = resolved;
                found = true;
            }
        }
    } else if (!resolved.isEmpty()) {
        // A name made by placeholders is read from disk and never embedded; a path that
        // does not exist or does not decode is an error for whoever caused the load.
        // Such names are a tile's photos: a drawing decodes them only as finely as it
        // shows them.
        const double scale = TuImageSource::GDeviceScale;
        if (resolved != FBitmapFilename || TuImageSource::NeedsFinerBitmap(*this, scale))
            Bitmap = scale > 0 ? TuImageSource::LoadForDrawing(*this, resolved, scale)
                               : TuImageSource::LoadFromFile(resolved);
        FBitmapFilename = resolved;
        found = true;
    }
    if (!found) {
        FBitmapFilename.clear();
        Bitmap = QImage();
    }
    if (DocView && DocView->HideMissingImages)
        SetVisible(found);
    return found;
}
