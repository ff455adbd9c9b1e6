#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "TestSupport.h"

// The test environment itself: an offscreen GUI application with the known fonts.
TEST(Smoke, OffscreenPainterAndFonts)
{
    EXPECT_FALSE(KvTest::LoadTestFonts().isEmpty());
    QImage img(10, 10, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(QRect(0, 0, 5, 5), Qt::red);
    p.end();
    EXPECT_EQ(img.pixel(1, 1), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(img.pixel(8, 8)), 0);
}
