/*
 * Encodes arbitrary content as a QR code and checks the symbol's version, size and mask. When the
 * first byte's top bit is clear, the code keeps its default settings, as a code layer has them.
 * The painted symbol must then decode, through an independent reader, back to the content. When
 * the bit is set, the option bytes choose the encoding, correction level, version, ECI, FNC1 mode
 * and structured append, and only encoding and painting are checked.
 */
#include "QRCodeFuzz.h"

#include "Decode.h"
#include "FuzzInput.h"
#include "codes/QRCode.h"

#include <QImage>
#include <QPainter>

QString KvFuzzQRCode(const uint8_t *AData, size_t ASize)
{
    TKvFuzzInput in(AData, ASize);
    // Bytes past the end of the input read as 0, so short inputs take the layer path with its
    // defaults.
    const quint8 a = in.Byte(), b = in.Byte(), c = in.Byte(), d = in.Byte();
    const bool asLayer = (a & 0x80) == 0;
    TQRCode qr;
    if (!asLayer) {
        qr.encoding = TQRCodeEncoding(a % 5);
        qr.CorrectionLevel = TQRCodeECLevel((a >> 3) % 4);
        qr.ProcessTilde = a & 0x20;
        // Gives versions 1 to 40, the full QR range.
        qr.PreferredVersion = 1 + b % 40;
        qr.AutoConfigurate = !(b & 0x80);
        static const int CEcis[] = {-1, 3, 20, 26, 127, 128, 899, 16383, 16384, 999999};
        qr.Eci = CEcis[c % 10];
        qr.Fnc1Mode = TQRCodeFNC1Mode((c >> 4) % 3);
        qr.ApplicationIndicator = d;
        qr.StructuredAppend = c & 0x40;
        // The index comes from the low nibble and the counter from the high one. For example, d =
        // 0x3A gives index 11 and counter 4.
        qr.StructuredAppendIndex = 1 + d % 16;
        qr.StructuredAppendCounter = 1 + (d >> 4);
    }
    // Bit 0x40 reads the content as UTF-16 code units, which may include unpaired surrogates.
    qr.code = in.Text(a & 0x40);

    // A failed encode must leave the matrix empty.
    if (!qr.Encode()) {
        if (!qr.Matrix().Cells().empty())
            return QStringLiteral("content that fits no version left a symbol");
        return QString();
    }
    const TQRBitMap &m = qr.Matrix();
    // A QR symbol of version v is 17 + 4v modules on a side, for example 21 for version 1 and 177
    // for version 40.
    if (qr.SelectedVersion < 1 || qr.SelectedVersion > 40 || m.Version() != qr.SelectedVersion
        || m.Size() != 17 + 4 * m.Version())
        return QStringLiteral("version %1 with a symbol of %2 modules").arg(qr.SelectedVersion).arg(m.Size());
    // QR defines eight mask patterns, numbered 0 to 7.
    if (qr.SelectedMask() < 0 || qr.SelectedMask() > 7)
        return QStringLiteral("mask %1").arg(qr.SelectedMask());

    // Two pixels a module with a quiet zone, painted as the layer paints it.
    const int n = m.Size();
    // Two pixels a module with four modules of quiet zone on each side, so the symbol starts at
    // pixel 8.
    QImage image((n + 8) * 2, (n + 8) * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        qr.BackColor = 0;
        qr.PaintBarcode(painter, QRectF(8, 8, n * 2, n * 2));
    }
    if (!asLayer)
        return QString();
    // What the layer shows reads back as its content; unpaired surrogates have no
    // character and read as the replacement character.
    const KvTest::TDecoded decoded = KvTest::Decode(image, ZXing::BarcodeFormat::QRCode);
    if (!decoded.Valid)
        return QStringLiteral("the symbol does not read back");
    // The expected text is the content passed through UTF-8, because that is how the decoder's
    // answer looks.
    const QString expected = QString::fromUtf8(qr.code.toUtf8());
    if (decoded.Text != expected)
        return QStringLiteral("the symbol reads back as \"%1\"").arg(decoded.Text.left(80));
    return QString();
}
