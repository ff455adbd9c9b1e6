#include "codes/QRCode.h"
#include "codes/QRTables.h"

#include "Decode.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using KvTest::Decode;
using KvTest::TDecoded;

namespace {

// Paints the symbol at APixels per module with a four-module white quiet zone around it.
QImage Render(TQRCode &AQr, int APixels = 2)
{
    if (!AQr.Encode())
        return {};
    const int n = AQr.Matrix().Size();
    QImage img((n + 8) * APixels, (n + 8) * APixels, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    AQr.PaintBarcode(p, QRectF(4 * APixels, 4 * APixels, n * APixels, n * APixels));
    return img;
}

TDecoded EncodeAndDecode(TQRCode &AQr, int APixels = 2)
{
    const QImage img = Render(AQr, APixels);
    if (img.isNull())
        return {};
    return Decode(img, ZXing::BarcodeFormat::QRCode);
}

} // namespace

TEST(QRCodeTest, Smoke)
{
    TQRCode qr;
    qr.code = "HELLO WORLD";
    TDecoded d = EncodeAndDecode(qr);
    EXPECT_TRUE(d.Valid);
    EXPECT_EQ(d.Text, "HELLO WORLD");
    EXPECT_EQ(qr.SelectedVersion, 1);
}
