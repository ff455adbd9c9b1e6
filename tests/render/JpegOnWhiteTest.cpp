// A page written as JPEG: a page whose every pixel is covered keeps its colours (written
// without a copy), one with see-through parts shows them on white, as on paper.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "render/ImageExport.h"

namespace {

TEST(JpegOnWhite, CoveredPixelsKeepTheirColourAndSeeThroughOnesGoOnWhite)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *Name;
        QImage::Format Format;
        QRgb Pixel;    // as stored
        QRgb Expected; // read back from the JPEG
    } cases[] = {
        {"covered, premultiplied", QImage::Format_ARGB32_Premultiplied, 0xFF2060A0, 0xFF2060A0},
        {"covered, straight", QImage::Format_ARGB32, 0xFFA04020, 0xFFA04020},
        {"half see-through", QImage::Format_ARGB32_Premultiplied, qPremultiply(0x80000000), 0xFF7F7F7F},
        {"see-through", QImage::Format_ARGB32_Premultiplied, 0x00000000, 0xFFFFFFFF},
    };
    for (const auto &c : cases) {
        QImage page(64, 48, c.Format);
        page.fill(c.Pixel);
        const QString file = dir.filePath(QStringLiteral("%1.jpg").arg(c.Name));
        TuImageExport::SaveToFile(page, file, 95, 300);
        const QImage read(file);
        ASSERT_FALSE(read.isNull()) << c.Name;
        const QRgb got = read.pixel(32, 24);
        EXPECT_NEAR(qRed(got), qRed(c.Expected), 3) << c.Name;
        EXPECT_NEAR(qGreen(got), qGreen(c.Expected), 3) << c.Name;
        EXPECT_NEAR(qBlue(got), qBlue(c.Expected), 3) << c.Name;
        EXPECT_EQ(read.dotsPerMeterX(), 11811) << c.Name << ": 300 DPI";
    }

    // A covered page with one see-through corner: white there, the colour elsewhere.
    QImage corner(64, 48, QImage::Format_ARGB32_Premultiplied);
    corner.fill(0xFF000000);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            corner.setPixel(x, y, 0x00000000);
    TuImageExport::SaveToFile(corner, dir.filePath("corner.jpg"), 95);
    const QImage read(dir.filePath("corner.jpg"));
    EXPECT_GT(qGray(read.pixel(2, 2)), 240);
    EXPECT_LT(qGray(read.pixel(40, 30)), 15);
}

} // namespace
