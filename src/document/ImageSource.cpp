#include "document/ImageSource.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "document/DocLayer.h"
#include "document/DocView.h"
#include "document/FileContainer.h"
#include "global/Errors.h"

namespace TuImageSource {

namespace {

char16_t AsciiLower(char16_t AChar)
{
    return AChar >= u'A' && AChar <= u'Z' ? char16_t(AChar + (u'a' - u'A')) : AChar;
}

QImage Read(QIODevice &ADevice, const QString &AName)
{
    // Qt's default limit silently refuses camera photos of 50 MP and more.
    static const bool limitSet = [] {
        QImageReader::setAllocationLimit(AllocationLimitMB);
        return true;
    }();
    (void)limitSet;
    QImageReader reader(&ADevice);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw EKvError(QStringLiteral("Cannot decode image \"%1\": %2").arg(AName, reader.errorString()));
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    if (image.isNull())
        throw EKvError(QStringLiteral("Cannot decode image \"%1\": not enough memory").arg(AName));
    return image;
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
    if (AFilename.isEmpty() || !file.open(QIODevice::ReadOnly))
        throw EKvError(QStringLiteral("Cannot open image \"%1\": %2")
                           .arg(AFilename, AFilename.isEmpty() ? QStringLiteral("no file name") : file.errorString()));
    return Read(file, AFilename);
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
        if (resolved != FBitmapFilename)
            Bitmap = TuImageSource::LoadFromFile(resolved);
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
