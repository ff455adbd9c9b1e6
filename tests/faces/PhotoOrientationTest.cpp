/*
 * Checks TuPhotoOrientation against Qt's own decoder. OfData and OfFile read the EXIF orientation
 * tag. Data or files with no tag, another format, no file, or a tag outside 1 to 8 read as 1.
 * UprightSize and ToUpright must turn a stored picture back to the upright one that QImageReader
 * gives with auto-transform on.
 */
#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "FaceFixtures.h"
#include "faces/PhotoOrientation.h"

namespace {

// An upright picture whose quarters differ, so any turn or mirror shows.
QImage Quarters()
{
    // 40 x 60 and not square, so any quarter turn also shows in the size.
    QImage image(40, 60, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, 20, 30, Qt::red);
    p.fillRect(20, 0, 20, 30, Qt::green);
    p.fillRect(0, 30, 20, 30, Qt::blue);
    p.fillRect(20, 30, 20, 30, Qt::yellow);
    return image;
}

// The colours at the middles of the four quarters, compared loosely (JPEG).
bool SameQuarters(const QImage &A, const QImage &B)
{
    if (A.size() != B.size())
        return false;
    // The middle of each 20 x 30 quarter, away from edges that JPEG blurs.
    for (QPoint at : {QPoint(10, 15), QPoint(30, 15), QPoint(10, 45), QPoint(30, 45)}) {
        const QColor a = A.pixelColor(at), b = B.pixelColor(at);
        // Up to 40 per channel is allowed for JPEG loss; any turn or mirror moves a whole colour
        // and differs by far more.
        if (std::abs(a.red() - b.red()) > 40 || std::abs(a.green() - b.green()) > 40 ||
            std::abs(a.blue() - b.blue()) > 40)
            return false;
    }
    return true;
}

} // namespace

TEST(PhotoOrientation, EveryTagReadFromTheHeaderAndTurnedAsTheDecoderTurnsIt)
{
    const QImage upright = Quarters();
    for (int exif = 1; exif <= 8; ++exif) {
        SCOPED_TRACE(exif);
        const QImage stored = KvFaces::StoredFor(upright, exif);
        const QByteArray file = KvFaces::WithOrientation(KvFaces::Jpeg(stored, 95), exif);
        // Each of the eight tags must read back exactly as written into the header.
        EXPECT_EQ(TuPhotoOrientation::OfData(file), exif);
        EXPECT_EQ(TuPhotoOrientation::IsTurned(exif), exif != 1);
        // Tags that swap the sides must give back the upright 40 x 60 from the stored size.
        EXPECT_EQ(TuPhotoOrientation::UprightSize(stored.size(), exif), upright.size());

        QBuffer buffer;
        buffer.setData(file);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage decoded = reader.read();
        // The fixture stores what the decoder turns upright, and so does ToUpright.
        EXPECT_TRUE(SameQuarters(decoded, upright));
        EXPECT_TRUE(SameQuarters(TuPhotoOrientation::ToUpright(stored, exif), upright));
    }
}

TEST(PhotoOrientation, NoTagAnOtherFormatOrNoFileReadsAsUpright)
{
    const QImage picture = Quarters();
    // A JPEG with no orientation tag reads as upright.
    EXPECT_EQ(TuPhotoOrientation::OfData(KvFaces::Jpeg(picture)), 1);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    EXPECT_EQ(TuPhotoOrientation::OfData(png), 1);
    // Bytes that are no image at all read as upright rather than failing.
    EXPECT_EQ(TuPhotoOrientation::OfData(QByteArray("not an image")), 1);
    QTemporaryDir dir;
    // A missing file also reads as upright, not as an error.
    EXPECT_EQ(TuPhotoOrientation::OfFile(dir.filePath(QStringLiteral("missing.jpg"))), 1);
    // A tag outside 1..8 is no turn.
    EXPECT_EQ(TuPhotoOrientation::OfData(KvFaces::WithOrientation(KvFaces::Jpeg(picture), 9)), 1);
}
