#pragma once
// A real face for the face tests: scikit-image's public-domain portrait (astronaut.png,
// 512 x 512; the setup script takes it out of Debian's python3-skimage), pasted at
// other sizes and places into generated photos, stored turned with an orientation tag
// as cameras do; and a silhouette that has no face.
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>

namespace KvFaces {

// Where the portrait's face is, found by looking at the picture (512 x 512 pixels).
inline constexpr double PortraitEyeLineY = 103;
inline constexpr double PortraitFaceCentreX = 224;
inline constexpr double PortraitChinY = 178;

inline QString PortraitFile()
{
    const QString cached = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/kavora-test-data/astronaut.png");
    for (const QString &path : {QStringLiteral("/usr/lib/python3/dist-packages/skimage/data/astronaut.png"), cached})
        if (QFileInfo(path).isFile())
            return path;
    return QString();
}

// Null when the portrait is missing (scripts/setup.sh fetches it).
inline QImage Portrait()
{
    static const QImage portrait = QImage(PortraitFile()).convertToFormat(QImage::Format_RGB32);
    return portrait;
}

// A studio-like backdrop of ASize with the portrait scaled by AScale, its top-left
// corner at AOffset (parts may fall outside).
inline QImage PortraitPhoto(QSize ASize, double AScale, QPointF AOffset)
{
    QImage photo(ASize, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient backdrop(0, 0, 0, ASize.height());
    backdrop.setColorAt(0, QColor(190, 196, 204));
    backdrop.setColorAt(1, QColor(120, 128, 140));
    p.fillRect(photo.rect(), backdrop);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(AOffset, QSizeF(Portrait().size()) * AScale), Portrait());
    return photo;
}

// Where a point of the portrait lands in PortraitPhoto(.., AScale, AOffset).
inline QPointF InPhoto(QPointF APortraitPoint, double AScale, QPointF AOffset)
{
    return APortraitPoint * AScale + AOffset;
}

// A head-and-shoulders shape in one flat colour: what a person looks like with no face.
inline QImage Silhouette(QSize ASize)
{
    QImage photo(ASize, QImage::Format_RGB32);
    photo.fill(QColor(200, 205, 210));
    QPainter p(&photo);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = ASize.width(), h = ASize.height();
    QPainterPath person;
    person.addEllipse(QPointF(w / 2, h * 0.35), w * 0.2, h * 0.17);
    person.addRoundedRect(QRectF(w * 0.1, h * 0.6, w * 0.8, h * 0.6), w * 0.2, w * 0.2);
    p.fillPath(person, QColor(70, 60, 55));
    return photo;
}

inline QByteArray Jpeg(const QImage &AImage, int AQuality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(AQuality);
    writer.write(AImage);
    return bytes;
}

// AJpeg with an EXIF block holding only the orientation tag (Qt's writer turns the
// pixels instead of writing a tag).
inline QByteArray WithOrientation(const QByteArray &AJpeg, int AExif)
{
    QByteArray tiff("II*\0\x08\0\0\0", 8); // little-endian TIFF header, first directory at 8
    const auto u16 = [&](quint16 v) { char c[2]; qToLittleEndian(v, c); tiff.append(c, 2); };
    const auto u32 = [&](quint32 v) { char c[4]; qToLittleEndian(v, c); tiff.append(c, 4); };
    u16(1);                                      // one entry:
    u16(0x0112); u16(3); u32(1); u16(quint16(AExif)); u16(0); // Orientation, SHORT, 1 value
    u32(0);                                      // no further directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const quint16 length = quint16(exif.size() + 2);
    QByteArray segment("\xFF\xE1", 2);
    segment.append(char(length >> 8));
    segment.append(char(length & 0xFF));
    return AJpeg.left(2) + segment + exif + AJpeg.mid(2);
}

// The pixels a camera stores for the upright picture AUpright when it writes the
// orientation tag AExif (turning them as the tag says gives AUpright back).
inline QImage StoredFor(const QImage &AUpright, int AExif)
{
    const auto turned = [](const QImage &AImage, int ADegrees) {
        return AImage.transformed(QTransform().rotate(ADegrees));
    };
    switch (AExif) {
    case 2: return AUpright.mirrored(true, false);
    case 3: return turned(AUpright, 180);
    case 4: return AUpright.mirrored(false, true);
    case 5: return turned(AUpright, 270).mirrored(false, true);
    case 6: return turned(AUpright, 270);
    case 7: return turned(AUpright, 270).mirrored(true, false);
    case 8: return turned(AUpright, 90);
    default: return AUpright;
    }
}

// While one lives, the face cache ($XDG_CACHE_HOME/Kavora/faces) is a folder of the
// test's own, empty at first.
class TScopedCacheFolder
{
public:
    TScopedCacheFolder() : FOld(qgetenv("XDG_CACHE_HOME")), FHad(qEnvironmentVariableIsSet("XDG_CACHE_HOME"))
    {
        (void)Portrait(); // found in the real cache folder first
        qputenv("XDG_CACHE_HOME", QFile::encodeName(FDir.path()));
    }
    ~TScopedCacheFolder()
    {
        if (FHad)
            qputenv("XDG_CACHE_HOME", FOld);
        else
            qunsetenv("XDG_CACHE_HOME");
    }
    TScopedCacheFolder(const TScopedCacheFolder &) = delete;
    TScopedCacheFolder &operator=(const TScopedCacheFolder &) = delete;
    QString Path() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
    QByteArray FOld;
    bool FHad;
};

} // namespace KvFaces
