/*
 * Reads the EXIF orientation tag through Qt's image reader and converts between tag values and
 * Qt's transformation flags. OfFile and OfData wrap a file or a byte buffer in a QImageReader and
 * pass it to Of, which maps the reader's transformation back to a tag through FromTransformations.
 * ToUpright applies the same flags to pixels that are already decoded.
 */
#include "faces/PhotoOrientation.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>

namespace TuPhotoOrientation {

int Of(QImageReader &AReader)
{
    // The handler parses the header (with the EXIF block) only; no pixel is decoded.
    return FromTransformations(AReader.transformation());
}

int OfFile(const QString &AFilename)
{
    QFile file(AFilename);
    // A file that cannot be opened reads as 1, the same as a photo without the tag.
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    QImageReader reader(&file);
    // The format is chosen from the bytes, so a missing or misleading suffix does not pick the
    // wrong handler.
    reader.setDecideFormatFromContent(true);
    return Of(reader);
}

int OfData(const QByteArray &AData)
{
    QBuffer buffer;
    buffer.setData(AData);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return Of(reader);
}

QImageIOHandler::Transformations ToTransformations(int AExif)
{
    switch (AExif) {
    case 2: return QImageIOHandler::TransformationMirror;
    case 3: return QImageIOHandler::TransformationRotate180;
    case 4: return QImageIOHandler::TransformationFlip;
    case 5: return QImageIOHandler::TransformationFlipAndRotate90;
    case 6: return QImageIOHandler::TransformationRotate90;
    case 7: return QImageIOHandler::TransformationMirrorAndRotate90;
    case 8: return QImageIOHandler::TransformationRotate270;
    default: return QImageIOHandler::TransformationNone;
    }
}

int FromTransformations(QImageIOHandler::Transformations ATransformations)
{
    // Building the inverse by trying each tag through ToTransformations keeps the two mappings
    // consistent. A flag set that no tag produces, including None, gives 1.
    for (int exif = 2; exif <= 8; ++exif)
        if (ToTransformations(exif) == ATransformations)
            return exif;
    return 1;
}

bool SwapsSides(int AExif)
{
    return AExif >= 5 && AExif <= 8;
}

QSize UprightSize(const QSize &AStored, int AExif)
{
    return SwapsSides(AExif) ? AStored.transposed() : AStored;
}

QImage ToUpright(const QImage &AStored, int AExif)
{
    // Tag 1, any value outside 2 to 8, and a null image come back unchanged.
    if (!IsTurned(AExif) || AStored.isNull())
        return AStored;
    QImage image = AStored;
    const QImageIOHandler::Transformations t = ToTransformations(AExif);
    // Mirroring runs before the quarter turn. Tag 8 maps to Rotate270, which is Mirror, Flip and
    // Rotate90 together: mirroring both ways turns the image 180 degrees, and the quarter turn
    // after it makes 270.
    if (t & (QImageIOHandler::TransformationMirror | QImageIOHandler::TransformationFlip))
        image.mirror(t & QImageIOHandler::TransformationMirror, t & QImageIOHandler::TransformationFlip);
    if (t & QImageIOHandler::TransformationRotate90)
        image = image.transformed(QTransform().rotate(90));
    return image;
}

} // namespace TuPhotoOrientation
