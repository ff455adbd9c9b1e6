/*
 * Reads a rendered symbol back through zxing-cpp and copies the result into a TDecoded for test
 * checks. The image is first painted over white, then turned into 8-bit grayscale, because the
 * reader gets a luminance view of those raw bytes.
 */
#pragma once
// Reads symbols back with an independent decoder (zxing-cpp).
#include <QImage>
#include <QPainter>
#include <QString>

#include <ZXing/ReadBarcode.h>

namespace KvTest {

// When no symbol is found, every field keeps its default: invalid, empty strings and -1 for the
// sequence values.
struct TDecoded
{
    bool Valid = false;
    QString Text;
    QByteArray Bytes; // content bytes without character set conversion
    QString SymbologyId;
    QString EcLevel;
    int SequenceIndex = -1;
    int SequenceSize = -1;
    QString SequenceId;
    bool HasEci = false;
};

// Composes the image over white, as a reader sees a printed symbol.
inline TDecoded Decode(const QImage &AImage, ZXing::BarcodeFormat AFormat, bool APure = true)
{
    QImage flat(AImage.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The painter lives in its own scope, so it has finished drawing before flat is converted
        // below.
        QPainter p(&flat);
        p.drawImage(0, 0, AImage);
    }
    const QImage gray = flat.convertToFormat(QImage::Format_Grayscale8);
    ZXing::DecodeHints hints;
    hints.setFormats(AFormat);
    hints.setIsPure(APure);
    hints.setTryHarder(!APure);
    hints.setTryRotate(false);
    // The stride is bytesPerLine because QImage pads each row to 4 bytes; a 101-pixel-wide image
    // has 104 bytes per row.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const ZXing::Result r = ZXing::ReadBarcode(view, hints);
    TDecoded d;
    d.Valid = r.isValid();
    if (!d.Valid)
        return d;
    d.Text = QString::fromStdString(r.text());
    d.Bytes = QByteArray(reinterpret_cast<const char *>(r.bytes().data()), qsizetype(r.bytes().size()));
    d.SymbologyId = QString::fromStdString(r.symbologyIdentifier());
    d.EcLevel = QString::fromStdString(r.ecLevel());
    d.SequenceIndex = r.sequenceIndex();
    d.SequenceSize = r.sequenceSize();
    d.SequenceId = QString::fromStdString(r.sequenceId());
    d.HasEci = r.hasECI();
    return d;
}

} // namespace KvTest
